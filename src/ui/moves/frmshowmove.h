#pragma once
// The disc that replays the last move: a round window in the moved piece's
// colour that glides from the origin square to the target square in 40
// ticks, then closes itself.

#include <QTimer>
#include <QWidget>

class Desk;

class frmShowMove : public QWidget {
    Q_OBJECT
public:
    // About 0.6 s for the 40 ticks of a replay.
    static constexpr int TickMs = 15;
    static constexpr int Steps = 40;
    // Size at design, in twips.
    static constexpr int DesignSize = 330;

    explicit frmShowMove(Desk& app);

    QTimer hundredth;
    int SlideStep = 0;
    // Start and end of the disc's left and top edge, in screen twips.
    double SlideX0 = 0, SlideX1 = 0, SlideY0 = 0, SlideY1 = 0;

    void Form_Load();
    void hundredth_Timer();
    void setBackColor(long colour);
    // The disc's size as the board's size calls for: 1, 1.5 or 2 times its own.
    void setZoom(qreal zoom);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Desk& app_;
    long back_ = 0;
};
