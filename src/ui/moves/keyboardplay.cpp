#include "ui/moves/keyboardplay.h"

#include "game/boardmodel.h"
#include "ui/board/boardspeaker.h"
#include "ui/board/boardview.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/lookback.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {
// Where a key "drops" inside a square, in twips: its middle, as a pointer
// would most likely have it.
const QPoint SquareMiddle(390, 390);

bool isChangeKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
}
} // namespace

KeyboardPlay::KeyboardPlay(frmChess& board) : QWidget(board.client()), board_(board)
{
    setObjectName(QStringLiteral("keyboardPlay"));
    connect(&board_.model(), &BoardModel::piecesReplaced, this, &KeyboardPlay::putBack);
    setAccessibleDescription(QStringLiteral("Board: arrow keys move, Space picks up and puts down, Esc puts back"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reached with F6 only; clicks go through to the squares below.
    setFocusPolicy(Qt::ClickFocus);
    const QRect first = board_.view->frameOf(0);
    const QRect last = board_.view->frameOf(63);
    setGeometry(first.united(last));
    chat_ = board_.chat->txtIn;
    chat_->installEventFilter(this);
    raise();
}

QRect KeyboardPlay::frameOf(int index) const { return board_.view->frameOf(index).translated(-pos()); }

bool KeyboardPlay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == chat_.data() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardPlay::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
        moveFocus(-1, 0);
        return;
    case Qt::Key_Right:
        moveFocus(1, 0);
        return;
    case Qt::Key_Up:
        moveFocus(0, -1);
        return;
    case Qt::Key_Down:
        moveFocus(0, 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickOrDrop();
        return;
    case Qt::Key_Escape:
        if (held_ < 0) break;
        putBack();
        return;
    case Qt::Key_F6:
        board_.chat->txtIn->setFocus(Qt::ShortcutFocusReason);
        return;
    default:
        if (isChangeKey(e)) {
            putBack();
            board_.OpenChangeDialog(focused_, SquareMiddle);
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void KeyboardPlay::moveFocus(int dCol, int dRow)
{
    // The keys go the way the player sees the board.
    if (board_.view->flipped()) {
        dCol = -dCol;
        dRow = -dRow;
    }
    const int col = qBound(0, focused_ % 8 + dCol, 7);
    const int row = qBound(0, focused_ / 8 + dRow, 7);
    const int was = focused_;
    focused_ = row * 8 + col;
    if (focused_ == was) return;
    update(frameOf(was));
    update(frameOf(focused_));
    // The caption names the square, as it does for the pointer, and a held
    // piece shows its landing mark, as it does while dragged.
    board_.squ_MouseMove(focused_, {}, {}, SquareMiddle);
    if (held_ >= 0) board_.squ_DragOver(focused_, held_, SquareMiddle, 0);
    tell();
}

void KeyboardPlay::pickOrDrop()
{
    // A past board on show takes no move.
    if (board_.lookBack->active()) return;
    if (held_ < 0) {
        // Only a piece is worth picking up from the keyboard; the mouse may
        // drag an empty square, which moves nothing.
        if (board_.codeOf(focused_) == 0) return;
        held_ = focused_;
        update(frameOf(held_));
        tell();
        return;
    }
    if (focused_ == held_) {
        putBack();
        return;
    }
    // Like the mouse, a piece lands on empty squares only; on an occupied
    // one it stays in the hand.
    if (board_.codeOf(focused_) != 0) return;
    const int from = held_;
    putBack();
    QPointer<KeyboardPlay> self(this);
    board_.squ_DragDrop(focused_, from, SquareMiddle);
    // The drop hands the focus to the chat entry, as after a mouse move;
    // a keyboard player goes on from the board.
    if (!self || !isVisible()) return;
    setFocus(Qt::OtherFocusReason);
    tell();
}

void KeyboardPlay::putBack()
{
    if (held_ < 0) return;
    const int was = held_;
    held_ = -1;
    board_.Form_DragOver(was, SquareMiddle, 1); // takes the landing marks away
    update(frameOf(was));
    tell();
}

void KeyboardPlay::tell()
{
    // The reader follows the focus, which stays on this one widget; its
    // name is what stands under the frame, and what is in the hand.
    QString text = BoardSpeaker::squareText(board_, focused_);
    if (held_ >= 0 && held_ != focused_) text += QStringLiteral(", holding ") + BoardSpeaker::squareText(board_, held_);
    if (accessibleName() != text) setAccessibleName(text);
    emit focusedSquareChanged(focused_);
}

void KeyboardPlay::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update(frameOf(focused_));
    tell();
}

void KeyboardPlay::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // A piece in the hand goes back when the focus leaves (the window hides
    // before it goes, so the board is still whole here).
    putBack();
    update(frameOf(focused_));
}

void KeyboardPlay::paintEvent(QPaintEvent*)
{
    if (!hasFocus()) return;
    QPainter p(this);
    // Two rings, dark outside and light inside, so that the frame shows on
    // light and dark squares alike; the held piece's square gets a dashed one.
    const QRect r = frameOf(focused_);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(QPen(QColor(255, 255, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(r).adjusted(4, 4, -4, -4));
    if (held_ >= 0) {
        p.setPen(QPen(QColor(255, 255, 0), 2, Qt::DashLine));
        p.drawRect(QRectF(frameOf(held_)).adjusted(7, 7, -7, -7));
    }
}
