/*
 * Shows a board widget to accessibility tools as 64 separate squares among the children of its
 * client area. showSquaresIn marks the client with its view and installs a factory, which answers
 * Qt's query for a marked widget with a Client. The Client replaces the board's widget in the
 * child list by 64 places that it gets from the view. The mark must be set before Qt first asks
 * about the client, because Qt keeps the interface it has made for an object.
 */
#include "ui/board/boardaccessible.h"

#include "ui/board/boardview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace boardaccessible {
namespace {

// Set on a client area whose board shows as squares.
const char* const ViewProperty = "tavloBoardView";

class Square : public QAccessibleInterface {
public:
    Square(BoardView& view, int place) : view_(&view), place_(place) {}

    const BoardView* view() const { return view_; }
    int place() const { return place_; }

    // The view is held by a QPointer, so a square that a tool still keeps after the view is gone
    // reports itself invalid, and the other answers fall back to empty ones.
    bool isValid() const override { return view_ && view_->widget(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // The parent is the client and not the board's own widget, which Client leaves out of its
        // child list.
        return isValid() ? QAccessible::queryAccessibleInterface(view_->widget()->parentWidget()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        // A place shows the square that the board, turned or not, puts there.
        if (!isValid() || t != QAccessible::Name) return QString();
        return view_->nameOf(view_->placeOf(place_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? view_->screenRectOf(place_) : QRect(); }
    // As a plain widget of the window has it.
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        const QWidget* w = view_->widget();
        if (!w->testAttribute(Qt::WA_WState_Visible)) s.invisible = true;
        if (!w->isEnabled()) s.disabled = true;
        return s;
    }

private:
    QPointer<BoardView> view_;
    // The position on the screen from 0 to 63, which is not the square's number when the board is
    // turned; placeOf translates it.
    int place_;
};

// The client area, with the 64 squares where the board's widget stands
// among its children.
class Client : public QAccessibleWidget {
public:
    Client(QWidget* client, BoardView* view) : QAccessibleWidget(client), view_(view) {}

    int childCount() const override
    {
        const int n = QAccessibleWidget::childCount();
        // The widget's own entry goes and 64 come in: 3 children with a board among them count as
        // 66.
        return boardAt() >= 0 ? n - 1 + 64 : n;
    }
    QAccessibleInterface* child(int index) const override
    {
        const int b = boardAt();
        if (b < 0 || index < b) return QAccessibleWidget::child(index);
        if (index < b + 64) return view_->accessiblePlace(index - b);
        // With the board at 1, indexes 1 to 64 are its squares, and index 65 is the widget's old
        // neighbour at 2.
        return QAccessibleWidget::child(index - 63);
    }
    int indexOfChild(const QAccessibleInterface* c) const override
    {
        const int b = boardAt();
        // Squares are unknown to the base class, so they are looked up first. One that belongs to
        // another view is no child here.
        if (const auto* sq = dynamic_cast<const Square*>(c))
            return b >= 0 && sq->view() == view_ ? b + sq->place() : -1;
        const int r = QAccessibleWidget::indexOfChild(c);
        if (b < 0 || r < b) return r;
        // The widget itself is not shown: its squares are.
        return r == b ? -1 : r + 63;
    }

private:
    int boardAt() const
    {
        if (!view_) return -1;
        // The position is looked up on each call, as the order of the children can change. The
        // base version is named because this class's own indexOfChild calls boardAt and would
        // never return.
        return QAccessibleWidget::indexOfChild(QAccessible::queryAccessibleInterface(view_->widget()));
    }

    QPointer<BoardView> view_;
};

QAccessibleInterface* factory(const QString& key, QObject* object)
{
    // Returning null leaves the object to Qt's other factories. An unmarked widget ends the same
    // way, since the missing property gives a null view.
    if (key != QLatin1String("QWidget") || !object || !object->isWidgetType()) return nullptr;
    auto* view = qobject_cast<BoardView*>(object->property(ViewProperty).value<QObject*>());
    return view ? new Client(static_cast<QWidget*>(object), view) : nullptr;
}

} // namespace

void showSquaresIn(QWidget* client, BoardView& view)
{
    // The static runs the installation once, however many boards are shown.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // Only a pointer is stored, so the view has to be alive when Qt first asks for the client's
    // interface.
    client->setProperty(ViewProperty, QVariant::fromValue(static_cast<QObject*>(&view)));
}

// Hands out a new interface that nothing here registers or deletes; that is up to the caller.
QAccessibleInterface* makeSquare(BoardView& view, int place) { return new Square(view, place); }

} // namespace boardaccessible
