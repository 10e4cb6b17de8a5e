#include "platform/closekey.h"

#include <QKeyEvent>
#include <QWidget>

namespace closekey {
namespace {

class EscCloses : public QObject {
public:
    explicit EscCloses(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        // A key a control did not take travels up to its window; the filter
        // sees it there.
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
        window_->close();
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void install(QWidget* window) { window->installEventFilter(new EscCloses(window)); }

} // namespace closekey
