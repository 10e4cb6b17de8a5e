// frmChess: mouse on the squares: drag and drop, the landing mark, the turn
// toggle, and DoMove, the one routine that moves a piece on the board.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "board/names.h"
#include "moves/dragicon.h"
#include "moves/frmtoolwindow.h"
#include "platform/caption.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "startup/tavlo.h"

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
    for (int i = 0; i < 64; ++i)
        if (w == f.squ[i]) return i;
    return OverControl;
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
        squ[dragSource_]->releaseMouse();
        QGuiApplication::restoreOverrideCursor();
        dragSource_ = -1;
        dragOver_ = Nowhere;
    };
    switch (event->type()) {
    case QEvent::Show:
        // The caption follows the pointer over the squares without a button
        // held, which needs move events without one.
        for (PictureBox* sq : squ) sq->setMouseTracking(true);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second press of a double click drags too
        auto* me = static_cast<QMouseEvent*>(event);
        if (dragSource_ >= 0) return true; // other buttons wait for the drop
        if (me->button() != Qt::LeftButton) return false;
        const int place = placeUnder(*this, me->globalPosition().toPoint());
        if (!isSquare(place)) return false;
        // Any square can be dragged, empty or not; nothing else runs on the press.
        dragSource_ = place;
        dragOver_ = Nowhere;
        squ[place]->grabMouse();
        QGuiApplication::setOverrideCursor(dragicon::cursor());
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
            if (isSquare(dragOver_)) squ_DragOver(dragOver_, source, twipsIn(squ[dragOver_], global), 1);
            if (dragOver_ == OverBackground) Form_DragOver(source, twipsIn(client_, global), 1);
            dragOver_ = place;
            if (isSquare(place)) squ_DragOver(place, source, twipsIn(squ[place], global), 0);
            if (place == OverBackground) Form_DragOver(source, twipsIn(client_, global), 0);
        } else {
            if (isSquare(place)) squ_DragOver(place, source, twipsIn(squ[place], global), 2);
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
        if (isSquare(place)) squ_DragDrop(place, source, twipsIn(squ[place], global));
        return true;
    }
    default:
        return false;
    }
}

void frmChess::squ_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    // The left button starts a drag, which dragEvent has already done.
    if (button == Qt::RightButton) OpenChangeDialog(index, pos);
    if (button == Qt::MiddleButton) TurnToggle();
}

void frmChess::Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint)
{
    if (button == Qt::MiddleButton) TurnToggle();
}

void frmChess::TurnToggle()
{
    frmToolWindow& tool = app_.ToolWindow.load();
    if (tool.MyTurn()) {
        tool.highlight(QStringLiteral("you"));
        app_.session.sendHandTurn();
    } else {
        tool.highlight(QStringLiteral("me"));
        app_.session.sendTakeTurn();
    }
}

void frmChess::squ_MouseMove(int index, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    if (dragSource_ >= 0) return;
    caption::set(this, "Tavlo - " + MyNick + " (" + names::SquareName(index) + ")");
}

void frmChess::squ_DragOver(int index, int source, QPoint, int state)
{
    if (codeOf(source) == 0) return;
    for (int i = 0; i < 64; ++i) {
        if (codeOf(i) != 0) continue;
        if (i == index)
            hover(i, squ[source]->ForeColor);
        else
            squ[i]->Cls();
    }
    if (state == 1)
        for (int i = 0; i < 64; ++i)
            if (codeOf(i) == 0) squ[i]->Cls();
}

void frmChess::Form_DragOver(int, QPoint, int)
{
    for (int i = 0; i < 64; ++i)
        if (codeOf(i) == 0) squ[i]->Cls();
}

void frmChess::hover(int i, long c)
{
    PictureBox& sq = *squ[i];
    sq.DrawWidth = 40;
    sq.ForeColor = c;
    sq.Line(390, 0, 390, 840);
    sq.DrawWidth = 14;
    sq.ForeColor = colors::fromQColor(sq.BackColor());
    sq.Line(0, 0, 780, 780);
    sq.Line(0, 780, 780, 0);
    sq.Line(0, 0, 0, 780);
    sq.Line(0, 0, 780, 0);
    sq.Line(0, 780, 780, 780);
    sq.Line(780, 0, 780, 780);
    sq.ForeColor = c;
    sq.DrawWidth = 4;
    // An outline only: the dot's inside is the pen's own width.
    const long fill = sq.FillColor;
    sq.FillColor = c;
    sq.Circle(390, 390, 30);
    sq.FillColor = fill;
    sq.DrawWidth = 1;
    sq.ForeColor = colors::Black;
}

void frmChess::squ_DragDrop(int index, int source, QPoint)
{
    if (codeOf(index) != 0) return;
    Mover = MyNick;
    DoMove(source, index);
    app_.session.sendMove(source, index);
    txtIn->setFocus();
    // The sound lets other events run; the peer may have left meanwhile.
    if (app_.mdl.PlayResSound(101) == Sounded::CopyEnded) return;
    app_.ToolWindow->highlight(QStringLiteral("you"));
}

void frmChess::DoMove(int from, int to)
{
    LastFrom = from;
    LastTo = to;
    squ[from]->Cls();
    squ[to]->Tag = squ[from]->Tag;
    squ[from]->Tag = QStringLiteral("0");
    drawmove(to, squ[from]->ForeColor);
    AddToHist();

    // Promotion on the far row, each test on what the one before left.
    const long c = squ[from]->ForeColor;
    const struct {
        long colour;
        bool farRow;
        int before, after;
    } rules[] = {
        {colors::White, to < 8, 1, 6},
        {colors::Black, to > 55, 1, 6},
        {colors::White, to < 8, 7, 8},
        {colors::Black, to > 55, 7, 8},
    };
    for (const auto& r : rules) {
        if (c == r.colour && r.farRow && codeOf(to) == r.before) {
            squ[to]->Tag = QString::number(r.after);
            drawmove(to, squ[to]->ForeColor);
        }
    }
}
