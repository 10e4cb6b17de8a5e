/*
 * Places and labels the sixteen co-ordinate buttons and the corner button along the board's top
 * and left edges, and acts on mouse presses through an event filter. Positions are reckoned in
 * twips at 100 % and multiplied by the zoom only when a button is placed. gatherInCorner() notes
 * how far each button stands from the corner, slide() then puts it at a fraction of that way, and
 * setZoom() replays the last slide at the new size.
 */
#include "ui/board/coordrim.h"

#include "platform/playerinput.h"
#include "platform/twips.h"
#include "ui/chat/chatpane.h"
#include "ui/desk.h"
#include "ui/moves/frmcoords.h"

#include <QMouseEvent>

CoordRim::CoordRim(Desk& app, ChatPane& chat, QWidget* client) : QObject(client), app_(app), chat_(chat)
{
    for (int k = 0; k < 8; ++k) {
        Coord[k] = new QPushButton(client);
        Coord[k]->setGeometry(twips::rect(300 + 840 * k, 45, 240, 240));
        Coord[8 + k] = new QPushButton(client);
        Coord[8 + k]->setGeometry(twips::rect(45, 300 + 840 * k, 240, 240));
    }
    // Writes all sixteen labels, so every button must exist by now.
    setFlipped(false);
    for (QPushButton* b : Coord) {
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
    }

    cmdShowCoord = new QPushButton(QStringLiteral("C"), client);
    cmdShowCoord->setGeometry(twips::rect(45, 45, 240, 240));
    cmdShowCoord->setToolTip(QStringLiteral("Show co-ordinates"));
    cmdShowCoord->setFocusPolicy(Qt::NoFocus);
    cmdShowCoord->installEventFilter(this);
}

void CoordRim::setFlipped(bool flipped)
{
    for (int k = 0; k < 8; ++k) {
        // One number serves both edges: turned, the first pair reads H and 8 instead of A and 1.
        const int file = flipped ? 7 - k : k;
        Coord[k]->setText(QString(QChar('A' + file)));
        Coord[8 + k]->setText(QString::number(file + 1));
    }
}

// Call this with the buttons at their full places: it reads where they stand, and in the corner it
// would note ways of about zero.
void CoordRim::gatherInCorner()
{
    for (int k = 0; k < 8; ++k) {
        way_[k] = twips::fromPx(Coord[k]->x() / zoom_) - 45;
        way_[8 + k] = twips::fromPx(Coord[8 + k]->y() / zoom_) - 45;
    }
    slide(0, 1);
}

// Needs a nonzero `steps`. A way of 255 at step 1 of 3 gives 45 + 85 = 130 twips before zoom; step
// equal to steps is the full place.
void CoordRim::slide(int step, int steps)
{
    step_ = step;
    steps_ = steps;
    for (int k = 0; k < 8; ++k) {
        QPushButton* letter = Coord[k];
        QPushButton* digit = Coord[8 + k];
        letter->move(twips::px((45 + way_[k] * step / steps) * zoom_), letter->y());
        digit->move(digit->x(), twips::px((45 + way_[8 + k] * step / steps) * zoom_));
    }
}

void CoordRim::setZoom(qreal zoom)
{
    if (zoom == zoom_) return;
    zoom_ = zoom;
    // The first letter rests 255 twips from the corner, so a noted way is not zero.
    const bool gathered = way_[0] != 0;
    for (int k = 0; k < 8; ++k) {
        Coord[k]->setGeometry(
            twips::rect(qRound((300 + 840 * k) * zoom), qRound(45 * zoom), qRound(240 * zoom), qRound(240 * zoom)));
        Coord[8 + k]->setGeometry(
            twips::rect(qRound(45 * zoom), qRound((300 + 840 * k) * zoom), qRound(240 * zoom), qRound(240 * zoom)));
    }
    cmdShowCoord->setGeometry(
        twips::rect(qRound(45 * zoom), qRound(45 * zoom), qRound(240 * zoom), qRound(240 * zoom)));
    // The letters grow with their buttons; at 100 % they take the window's
    // font again.
    for (QPushButton* b : Coord) b->setFont(QFont());
    cmdShowCoord->setFont(QFont());
    if (zoom != 1) {
        // Taken after the reset above, so going from 150 to 200 % doesn't multiply the two zooms.
        QFont f = cmdShowCoord->font();
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * zoom);
        else
            f.setPixelSize(qRound(f.pixelSize() * zoom));
        for (QPushButton* b : Coord) b->setFont(f);
        cmdShowCoord->setFont(f);
    }
    // The buttons stand where the slide had them.
    if (gathered) slide(step_, steps_);
}

void CoordRim::cmdShowCoord_MouseDown(Qt::MouseButton)
{
    app_.ShowCoords = !app_.ShowCoords;
    app_.Coords.load().show();
    cmdShowCoord->setToolTip(QString(app_.ShowCoords ? "Hide" : "Show") + " co-ordinates");
    chat_.focus();
}

void CoordRim::Coord_MouseDown(int, Qt::MouseButton) { chat_.focus(); }

bool CoordRim::eventFilter(QObject* watched, QEvent* event)
{
    // While another window keeps the board's window disabled the buttons
    // do nothing.
    if (event->type() != QEvent::MouseButtonPress || playerinput::refused(watched, event)) return false;
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (watched == cmdShowCoord) {
        cmdShowCoord_MouseDown(button);
        // Consumes the press, so the button itself never goes down.
        return true;
    }
    for (int k = 0; k < 16; ++k)
        if (watched == Coord[k]) {
            Coord_MouseDown(k, button);
            return true;
        }
    return false;
}
