/*
 * Switches the program-wide cursor flash time between its starting value and 0: an application
 * event filter restarts a single-shot timer on key presses, clicks and input-method events, and
 * the timer running out stops the blink.
 */
#include "platform/caretblink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>

namespace {
QPointer<CaretBlink>& instance()
{
    // The application object owns the filter; this pointer turns null by itself when the filter is
    // deleted.
    static QPointer<CaretBlink> blink;
    return blink;
}
} // namespace

void CaretBlink::install(int restAfterMs)
{
    if (instance() || !QCoreApplication::instance()) return;
    instance() = new CaretBlink(restAfterMs, QCoreApplication::instance());
}

CaretBlink::CaretBlink(int restAfterMs, QObject* parent) : QObject(parent), restAfterMs_(restAfterMs)
{
    flashMs_ = QGuiApplication::styleHints()->cursorFlashTime();
    rest_.setSingleShot(true);
    rest_.setInterval(restAfterMs_);
    connect(&rest_, &QTimer::timeout, this, &CaretBlink::rest);
    rest_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

bool CaretBlink::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
        wake();
        break;
    default:
        break;
    }
    return false;
}

void CaretBlink::wake()
{
    // One key press reaches the filter once per object it passes through;
    // the timer needs starting once.
    if (resting_) {
        resting_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(flashMs_);
    }
    // A stopped timer reports -1, so waking starts it too; at 10000 ms a running one restarts only
    // below 9000 left.
    if (rest_.remainingTime() < restAfterMs_ * 9 / 10) rest_.start();
}

void CaretBlink::rest()
{
    if (flashMs_ <= 0) return;
    resting_ = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}
