#pragma once
// Telling a player who is looking at another window that something has
// happened: the window asks for attention (the taskbar's urgency hint) and,
// where the desktop runs a freedesktop notification service on the session
// bus, one notification says what happened, replacing the one before it.
// Nothing happens while the window is the active one, and nothing breaks
// where there is no bus or no service: the call simply goes unanswered.
//
// Each running copy has its own notifier, held by its Tavlo object.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Notifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.Notifications";
    static constexpr const char* Path = "/org/freedesktop/Notifications";

    explicit Notifier(QObject* owner);

    // what: plain text, shown as it stands.
    void Tell(QWidget* window, const QString& what);

    // The id the service gave our notification on screen; 0 before any.
    uint shownId() const { return shownId_; }

signals:
    // Every notice given (the window was not active), shown or not.
    void Told(const QString& what);

private:
    void send(const QString& what);

    uint shownId_ = 0;
    bool waiting_ = false;
    // The latest notice that came while the service had not yet answered the
    // one before: sent once it has, so that it replaces that one.
    std::optional<QString> next_;
};
