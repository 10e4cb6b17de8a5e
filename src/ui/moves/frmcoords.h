#pragma once
// The never-seen window whose timer slides the co-ordinate buttons out of the
// corner to their homes, or back, in 40 steps, and then unloads itself.

#include <QTimer>
#include <QWidget>

class Desk;

class frmCoords : public QWidget {
    Q_OBJECT
public:
    // About 0.6 s for the 40 steps of a slide.
    static constexpr int TickMs = 15;
    static constexpr int Steps = 40;

    explicit frmCoords(Desk& app);

    QTimer Timer1;
    // 0 with the buttons in the corner, 40 with them at home.
    int CoordStep = 0;

    void Form_Load();
    void Timer1_Timer();

private:
    Desk& app_;
};
