#pragma once
// A scroll bar that repaints only when what it shows has changed. The
// history list grows by a line with every move and keeps its newest line in
// view, so its range and value change every move while the slider, a pixel
// tall per many lines, mostly stays where it was; a plain scroll bar repaints
// itself whole for each of those changes.

#include <QRect>
#include <QScrollBar>

#include <optional>

class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;

private:
    // What a change of range, value or steps could alter on screen.
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool empty = false;
        bool operator==(const Look& o) const
        {
            return slider == o.slider && atMinimum == o.atMinimum && atMaximum == o.atMaximum && empty == o.empty;
        }
    };
    Look look() const;
    void repaintIfChanged();

    // The look the last repaint was asked for with; any paint since shows
    // at least that.
    std::optional<Look> asked_;
    bool checkPending_ = false;
};
