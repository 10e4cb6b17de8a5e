#pragma once
// The co-ordinate buttons along the board's top and left edges and the "C"
// button in their corner. From the main window's first activation on they
// wait in the corner; "C" slides them out to their homes and back
// (ui/moves/frmcoords.h keeps the time).

#include <QObject>
#include <QPushButton>

class ChatPane;
class Desk;

class CoordRim : public QObject {
    Q_OBJECT
public:
    CoordRim(Desk& app, ChatPane& chat, QWidget* client);

    // A to H along the top, then 1 to 8 down the left edge.
    QPushButton* Coord[16] = {};
    QPushButton* cmdShowCoord = nullptr;

    // Notes each button's way between the corner and its home, and puts it
    // in the corner.
    void gatherInCorner();
    // Each button `step` of `steps` of its way from the corner home.
    void slide(int step, int steps);
    // Button k's way, in twips.
    double way(int k) const { return way_[k]; }
    // The letters and digits as the board is turned: H to A and 8 to 1 when
    // it is. The buttons keep their places and their slide.
    void setFlipped(bool flipped);
    // The buttons, their letters and their slide at the board's size.
    void setZoom(qreal zoom);

    void cmdShowCoord_MouseDown(Qt::MouseButton button);
    void Coord_MouseDown(int index, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Desk& app_;
    ChatPane& chat_;
    // In twips at 100 %, as the slide counts.
    double way_[16] = {};
    qreal zoom_ = 1;
    // Where the slide stands: home until the first activation.
    int step_ = 1, steps_ = 1;
};
