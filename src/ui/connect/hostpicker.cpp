/*
 * Fills one menu from two sources, the hosts a HostSearch reports and a stored list of recent
 * addresses, and ties it to a line edit. A change in either source runs refresh(), which rebuilds
 * the menu and decides whether the arrow shows; showList() only pops up what refresh() left there.
 * An event filter on the box and its window runs the search and catches the keys.
 */
#include "ui/connect/hostpicker.h"

#include "net/hostsearch.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// A small down-pointing triangle in the text colour, like a combo box's.
QIcon arrowIcon(const QWidget& box)
{
    // At a ratio of 2 the pixmap has 24 x 24 pixels, yet the painter's coordinates still run from
    // 0 to 12, so the triangle's points hold at any density.
    const qreal dpr = box.devicePixelRatioF();
    QPixmap pm(QSize(12, 12) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(box.palette().color(QPalette::Text));
    p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(pm);
}

} // namespace

HostPicker::HostPicker(QLineEdit& box, quint16 port) : QObject(&box), box_(box)
{
    search_ = new HostSearch(port, this);
    arrow_ = box.addAction(arrowIcon(box), QLineEdit::TrailingPosition);
    arrow_->setToolTip(QStringLiteral("Hosts found on the network"));
    arrow_->setVisible(false);
    list_ = new QMenu(&box);
    connect(arrow_, &QAction::triggered, this, &HostPicker::showList);
    connect(search_, &HostSearch::changed, this, &HostPicker::refresh);
    box.installEventFilter(this);
    // The window is looked up once, here, so the box must already sit in its final window.
    box.window()->installEventFilter(this);
    // A window that is already visible may send no further Show event, so the search is started by
    // hand.
    if (box.window()->isVisible()) search_->start();
}

void HostPicker::offerRecent(const QStringList& hosts)
{
    recent_ = hosts;
    refresh();
}

void HostPicker::refresh()
{
    list_->clear();
    auto offer = [this](QString label, const QString& address) {
        // A nickname is the host's own word: an & in it is no access key.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        list_->addAction(label, this, [this, address] {
            box_.setText(address);
            box_.setFocus();
        });
    };
    QStringList found;
    for (const HostSearch::Host& h : search_->hosts()) {
        offer(h.nick + QStringLiteral("  (") + h.address + QLatin1Char(')'), h.address);
        found << h.address;
    }
    // A host that answers now is offered once, with its nickname.
    QStringList recent;
    // With A found and A and B remembered, only B is listed below the separator.
    for (const QString& address : recent_)
        if (!found.contains(address)) recent << address;
    if (!found.isEmpty() && !recent.isEmpty()) list_->addSeparator();
    for (const QString& address : recent) offer(address, address);
    const bool any = !found.isEmpty() || !recent.isEmpty();
    arrow_->setVisible(any);
    // A menu still open when its last entry goes would be left empty on the screen.
    if (!any) list_->hide();
}

void HostPicker::showList()
{
    if (list_->isEmpty() || !box_.isEnabled()) return;
    list_->setMinimumWidth(box_.width());
    list_->popup(box_.mapToGlobal(QPoint(0, box_.height())));
}

bool HostPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_.window()) {
        if (event->type() == QEvent::Show) search_->start();
        if (event->type() == QEvent::Hide) search_->stop();
    } else if (watched == &box_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && k->modifiers().testFlag(Qt::AltModifier))) {
            showList();
            // The key is swallowed even when showList() had nothing to open, so the line edit does
            // not see it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
