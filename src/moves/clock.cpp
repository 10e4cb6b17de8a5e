// frmChess: the game clock. Each copy counts for itself; nothing is sent.

#include "board/frmchess.h"

#include "moves/frmtoolwindow.h"
#include "startup/tavlo.h"

void frmChess::onesec_Timer()
{
    ClockSec += 1;
    if (ClockSec >= 60) {
        ClockSec = 0;
        ClockMin += 1;
    }
    if (ClockMin >= 60) {
        ClockMin = 0;
        ClockHour += 1;
    }
    if (!app_.ToolWindow.loaded()) return;
    auto two = [](long v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    app_.ToolWindow.get()->lblTime->setText(two(ClockHour) + ":" + two(ClockMin) + ":" + two(ClockSec));
}
