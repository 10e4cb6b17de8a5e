/*
 * Moves a round window along a straight line, a fortieth of the way per tick. The four Slide ends
 * must be set before the first tick, as hundredth_Timer computes each position from them.
 * Form_Load starts the timer, and the last step stops it, tells the board and unloads the window.
 */
#include "ui/moves/frmshowmove.h"

#include "platform/colors.h"
#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"

#include <QPainter>
#include <QRegion>

frmShowMove::frmShowMove(Desk& app)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), app_(app)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(twips::size(DesignSize, DesignSize));
    // Out of sight until the first tick puts it on the board.
    move(twips::point(-10000, -10000));
    hundredth.setInterval(TickMs);
    connect(&hundredth, &QTimer::timeout, this, &frmShowMove::hundredth_Timer);
}

void frmShowMove::Form_Load()
{
    setMask(QRegion(0, 0, width(), height(), QRegion::Ellipse));
    hundredth.start();
}

void frmShowMove::setZoom(qreal zoom)
{
    const int side = qRound(DesignSize * zoom);
    setFixedSize(twips::size(side, side));
    // The mask is in pixels and does not follow the size, so it is cut again after each resize.
    setMask(QRegion(0, 0, width(), height(), QRegion::Ellipse));
}

void frmShowMove::setBackColor(long colour)
{
    back_ = colour;
    update();
}

void frmShowMove::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colors::toQColor(back_));
}

void frmShowMove::hundredth_Timer()
{
    ++SlideStep;
    // Counted from the start, so rounding never adds up: from 1000 to 3000, step 1 gives 1050 and
    // step 40 exactly 3000.
    const double left = SlideX0 + (SlideX1 - SlideX0) * SlideStep / Steps;
    const double top = SlideY0 + (SlideY1 - SlideY0) * SlideStep / Steps;
    move(twips::px(left), twips::px(top));
    if (SlideStep >= Steps) {
        hundredth.stop();
        if (frmChess* chess = app_.Chess.get()) chess->comeBack();
        SlideStep = 0;
        app_.ShowMove.unload();
    }
}
