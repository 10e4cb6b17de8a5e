/*
 * Steps a counter between 0 and Steps on timer ticks and passes it to the board window; Form_Load
 * must run first, since it picks the starting end.
 */
#include "ui/moves/frmcoords.h"

#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"

frmCoords::frmCoords(Desk& app) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), app_(app)
{
    // Showing it must display nothing: the window only carries the timer.
    setAttribute(Qt::WA_DontShowOnScreen);
    setGeometry(twips::rect(-10000, 10050, 1350, 1170));
    Timer1.setInterval(TickMs);
    connect(&Timer1, &QTimer::timeout, this, &frmCoords::Timer1_Timer);
}

void frmCoords::Form_Load()
{
    CoordStep = app_.ShowCoords ? 0 : Steps;
    Timer1.start();
}

void frmCoords::Timer1_Timer()
{
    // ShowCoords is read again on each tick, so switching it off at step 25 turns the slide round
    // to 24.
    CoordStep += app_.ShowCoords ? 1 : -1;
    if (frmChess* chess = app_.Chess.get()) chess->slideCoords(CoordStep, Steps);
    if (CoordStep <= 0 || CoordStep >= Steps) {
        Timer1.stop();
        app_.Coords.unload();
    }
}
