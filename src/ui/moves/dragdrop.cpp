// frmChess: mouse on the squares: drag and drop, the landing mark, the turn
// toggle; the game moves the piece.

#include "ui/board/frmchess.h"

#include "game/boardmodel.h"
#include "game/names.h"
#include "platform/caption.h"
#include "platform/twips.h"
#include "ui/board/boardview.h"
#include "ui/board/mdlchess.h"
#include "ui/chat/chatpane.h"
#include "ui/desk.h"
#include "ui/moves/dragicon.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/lookback.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace {

// Where the pointer is during a drag, besides a square index 0..63.
constexpr int Nowhere = -1;        // outside the client area
constexpr int OverBackground = 64; // the window's own background
constexpr int OverControl = 65;    // another control: buttons, chat boxes

int placeUnder(const frmChess& f, QPoint global)
{
    QWidget* client = f.client();
    const QPoint local = client->mapFromGlobal(global);
    if (!client->rect().contains(local)) return Nowhere;
    QWidget* w = client->childAt(local);
    if (!w) return OverBackground;
    const int square = f.view->squareAt(w, global);
    return square >= 0 ? square : OverControl;
}

bool isSquare(int place) { return place >= 0 && place < 64; }

QPoint twipsIn(const QWidget* w, QPoint global)
{
    const QPoint p = w->mapFromGlobal(global);
    return QPoint(twips::fromPx(p.x()), twips::fromPx(p.y()));
}

} // namespace

bool frmChess::dragEvent(QEvent* event)
{
    auto endDrag = [this] {
        view->letPointerGo(dragSource_);
        QGuiApplication::restoreOverrideCursor();
        dragSource_ = -1;
        dragOver_ = Nowhere;
    };
    switch (event->type()) {
    case QEvent::Show:
        // The caption follows the pointer over the squares without a button
        // held, which needs move events without one.
        view->followPointer();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second press of a double click drags too
        auto* me = static_cast<QMouseEvent*>(event);
        if (dragSource_ >= 0) return true; // other buttons wait for the drop
        if (me->button() != Qt::LeftButton) return false;
        const int place = placeUnder(*this, me->globalPosition().toPoint());
        if (!isSquare(place)) return false;
        // A past board on show takes no drag.
        if (lookBack->active()) return true;
        // Any square can be dragged, empty or not; nothing else runs on the press.
        dragSource_ = place;
        dragOver_ = Nowhere;
        view->holdPointer(place);
        QGuiApplication::setOverrideCursor(dragicon::cursor(view->zoom()));
        return true;
    }
    case QEvent::MouseMove: {
        if (dragSource_ < 0) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const int source = dragSource_;
        const QPoint global = me->globalPosition().toPoint();
        if (!(me->buttons() & Qt::LeftButton)) {
            // The release went astray: end the drag as if dropped nowhere.
            endDrag();
            Form_DragOver(source, twipsIn(client_, global), 1);
            return true;
        }
        const int place = placeUnder(*this, global);
        if (place != dragOver_) {
            if (isSquare(dragOver_)) squ_DragOver(dragOver_, source, view->twipsAt(dragOver_, global), 1);
            if (dragOver_ == OverBackground) Form_DragOver(source, twipsIn(client_, global), 1);
            dragOver_ = place;
            if (isSquare(place)) squ_DragOver(place, source, view->twipsAt(place, global), 0);
            if (place == OverBackground) Form_DragOver(source, twipsIn(client_, global), 0);
        } else {
            if (isSquare(place)) squ_DragOver(place, source, view->twipsAt(place, global), 2);
            if (place == OverBackground) Form_DragOver(source, twipsIn(client_, global), 2);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (dragSource_ < 0) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return true;
        const int source = dragSource_;
        const QPoint global = me->globalPosition().toPoint();
        endDrag();
        const int place = placeUnder(*this, global);
        if (isSquare(place)) squ_DragDrop(place, source, view->twipsAt(place, global));
        return true;
    }
    default:
        return false;
    }
}

void frmChess::squ_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    // The left button starts a drag, which dragEvent has already done.
    // Nothing is sent while a past board shows.
    if (lookBack->active()) return;
    if (button == Qt::RightButton) OpenChangeDialog(index, pos);
    if (button == Qt::MiddleButton) TurnToggle();
}

void frmChess::Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint)
{
    if (button == Qt::MiddleButton && !lookBack->active()) TurnToggle();
}

void frmChess::TurnToggle() { app_.game.toggleTurn(); }

void frmChess::squ_MouseMove(int index, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    if (dragSource_ >= 0) return;
    caption::set(this, "Tavlo - " + app_.game.MyNick + " (" + names::SquareName(index) + ")" + lookBack->suffix());
}

void frmChess::squ_DragOver(int index, int source, QPoint, int state)
{
    BoardModel& board = app_.board;
    if (board.codeOf(source) == 0) return;
    for (int i = 0; i < 64; ++i) {
        if (board.codeOf(i) != 0) continue;
        if (i == index) {
            // The mark has always left the square it stands on black.
            board.setColour(i, false);
            view->drawLandingMark(i, board.whiteAt(source));
        } else {
            view->redraw(i);
        }
    }
    if (state == 1)
        for (int i = 0; i < 64; ++i)
            if (board.codeOf(i) == 0) view->redraw(i);
}

void frmChess::Form_DragOver(int, QPoint, int)
{
    for (int i = 0; i < 64; ++i)
        if (app_.board.codeOf(i) == 0) view->redraw(i);
}

void frmChess::squ_DragDrop(int index, int source, QPoint)
{
    // A drag under way when the player looked back lands nowhere.
    if (lookBack->active()) return;
    if (app_.game.drop(source, index)) chat->focus();
}
