#pragma once
// The text caret blinks while the player types and then rests, shown, as it
// does on the desktops Tavlo runs on: after ten seconds without a key or a
// click it stops blinking until the next one. A copy left open through a
// game then wakes only for its clock, rather than twice a second for a caret
// nobody is looking at.
//
// The blink rate is one setting for the whole program, so there is one of
// these per process, made by the first copy that asks.

#include <QObject>
#include <QTimer>

class CaretBlink : public QObject {
public:
    static constexpr int RestAfterMs = 10000;

    // Starts the rule for this process; later calls change nothing.
    static void install(int restAfterMs = RestAfterMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CaretBlink(int restAfterMs, QObject* parent);
    void wake();
    void rest();

    QTimer rest_;
    int restAfterMs_;
    int flashMs_ = 0;
    bool resting_ = false;
};
