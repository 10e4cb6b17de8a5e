/*
 * Range, value and step changes bypass QScrollBar's own handling and lead to a comparison of
 * looks, which calls update() only when the look differs from the last one asked for. The
 * comparison runs from the event queue, or directly when a Settling ends.
 */
#include "ui/moves/steadyscrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <utility>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look l;
    l.slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // Kept apart from the slider, whose rectangle can round to the same pixels one step short of
    // an end.
    l.atMinimum = value() == minimum();
    l.atMaximum = value() == maximum();
    l.empty = minimum() == maximum();
    return l;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderRangeChange && change != SliderValueChange && change != SliderStepsChange) {
        // With no look remembered, the next comparison repaints whatever it finds.
        asked_.reset();
        QScrollBar::sliderChange(change);
        return;
    }
    // A list that grows moves the range first and the value after it; the
    // look in between is not what will show. Compare once both have settled.
    if (settling_) {
        changedWhileSettling_ = true;
        return;
    }
    // A range change and a value change in one go share a single queued check.
    if (checkPending_) return;
    checkPending_ = true;
    QMetaObject::invokeMethod(this, &SteadyScrollBar::repaintIfChanged, Qt::QueuedConnection);
}

void SteadyScrollBar::repaintIfChanged()
{
    checkPending_ = false;
    const Look now = look();
    if (asked_ && *asked_ == now) return;
    asked_ = now;
    update();
}

SteadyScrollBar::Settling::Settling(SteadyScrollBar& bar) : bar_(bar) { bar_.settling_ = true; }

SteadyScrollBar::Settling::~Settling()
{
    bar_.settling_ = false;
    // A check queued earlier may still run after this one; it finds the same look and does
    // nothing.
    if (std::exchange(bar_.changedWhileSettling_, false)) bar_.repaintIfChanged();
}
