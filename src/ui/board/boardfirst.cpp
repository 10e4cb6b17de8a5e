/*
 * Gathers callbacks behind one posted low-priority event, so that all those added before it
 * arrives run as one batch, in order, on a queue object shared by every caller.
 */
#include "ui/board/boardfirst.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <utility>
#include <vector>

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
        // Emptying work_ first keeps an add() made by a callback from changing the vector being
        // walked; as posted_ is already false, that add() posts a fresh event.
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
    // The application owns the queue, so the pointer turns null with it.
    if (!queue) queue = new Queue(QCoreApplication::instance());
    queue->add(context, std::move(work));
}

} // namespace boardfirst
