#include "platform/notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QVariantMap>

Notifier::Notifier(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("Notifier")); }

void Notifier::Tell(QWidget* window, const QString& what)
{
    if (!window || !window->isVisible() || window->isActiveWindow()) return;
    QApplication::alert(window);
    emit Told(what);
    if (waiting_) {
        next_ = what;
        return;
    }
    send(what);
}

void Notifier::send(const QString& what)
{
    // Without a session bus to name, asking for one would have the D-Bus
    // library start a bus of its own for this display; there is nobody there
    // to show a notification.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service), QString::fromLatin1(Path),
                                                       QString::fromLatin1(Service), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)); // normal
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tavlo"));
    // The summary is plain text by the protocol, never markup: the peer's
    // words are shown as they stand. No body, for the same reason.
    call << QStringLiteral("Tavlo") << shownId_ << QStringLiteral("tavlo") << what << QString() << QStringList()
         << hints << -1;
    waiting_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        waiting_ = false;
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError()) shownId_ = reply.value();
        if (next_) {
            const QString what = *next_;
            next_.reset();
            send(what);
        }
    });
}
