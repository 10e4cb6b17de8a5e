#include "ui/board/boardview.h"

#include "game/boardmodel.h"
#include "platform/colors.h"
#include "platform/picturebox.h"
#include "platform/twips.h"
#include "ui/board/glyphs.h"
#include "ui/board/squarecolors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <utility>
#include <vector>

BoardView::BoardView(const BoardModel& model, QWidget* client) : QObject(client), model_(model)
{
    for (int i = 0; i < 64; ++i) {
        auto* sq = new PictureBox(client, PictureBox::Border::Sunken);
        sq->moveTwips(840 * (i % 8), 840 * (i / 8), 845, 845);
        sq->setBackColor(squarecolors::of(i));
        connect(sq, &PictureBox::MouseDown, this,
                [this, i](Qt::MouseButton b, Qt::KeyboardModifiers s, QPoint p) { emit mouseDown(i, b, s, p); });
        connect(sq, &PictureBox::MouseMove, this,
                [this, i](Qt::MouseButtons b, Qt::KeyboardModifiers s, QPoint p) { emit mouseMove(i, b, s, p); });
        squ_[size_t(i)] = sq;
        redraw(i);
    }
    connect(&model, &BoardModel::squareChanged, this, &BoardView::redraw);
}

int BoardView::indexOf(const QObject* w) const
{
    for (int i = 0; i < 64; ++i)
        if (squ_[size_t(i)] == w) return i;
    return -1;
}

std::array<QObject*, 64> BoardView::watch(QObject* filter) const
{
    std::array<QObject*, 64> watched{};
    for (int i = 0; i < 64; ++i) {
        squ_[size_t(i)]->installEventFilter(filter);
        watched[size_t(i)] = squ_[size_t(i)];
    }
    return watched;
}

QRect BoardView::frameOf(int i) const { return squ_[size_t(i)]->geometry(); }

void BoardView::nameSquare(int i, const QString& text) const
{
    // Setting the same name again would tell the reader of a change.
    if (squ_[size_t(i)]->accessibleName() != text) squ_[size_t(i)]->setAccessibleName(text);
}

void BoardView::holdPointer(int i) const { squ_[size_t(i)]->grabMouse(); }

void BoardView::letPointerGo(int i) const { squ_[size_t(i)]->releaseMouse(); }

void BoardView::followPointer() const
{
    for (PictureBox* sq : squ_) sq->setMouseTracking(true);
}

QPoint BoardView::twipsAt(int i, QPoint global) const
{
    const QPoint p = squ_[size_t(i)]->mapFromGlobal(global);
    return QPoint(twips::fromPx(p.x()), twips::fromPx(p.y()));
}

void BoardView::redraw(int i)
{
    PictureBox& sq = *squ_[size_t(i)];
    const int code = model_.codeOf(i);
    if (glyphs::Glyph g = glyphs::forCode(code))
        g(sq, model_.whiteAt(i) ? 1 : 0);
    else
        sq.Cls();
}

void BoardView::drawLandingMark(int i, bool white)
{
    PictureBox& sq = *squ_[size_t(i)];
    const long c = white ? colors::White : colors::Black;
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

void BoardView::recolour()
{
    for (int i = 0; i < 64; ++i) {
        const QColor c = squarecolors::of(i);
        if (squ_[size_t(i)]->BackColor() == c) continue;
        squ_[size_t(i)]->setBackColor(c);
        redraw(i);
    }
}

namespace boardfirst {
namespace {

class Queue : public QObject {
public:
    using QObject::QObject;
    void add(QObject* context, std::function<void()> work)
    {
        work_.emplace_back(context, std::move(work));
        if (posted_) return;
        posted_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        posted_ = false;
        // Work run now may queue more: that goes after the next paint.
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> now;
        now.swap(work_);
        for (auto& [context, work] : now)
            if (context) work();
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> work_;
    bool posted_ = false;
};

} // namespace

void later(QObject* context, std::function<void()> work)
{
    static QPointer<Queue> queue;
    if (!queue) queue = new Queue(QCoreApplication::instance());
    queue->add(context, std::move(work));
}

} // namespace boardfirst
