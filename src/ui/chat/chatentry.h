#pragma once
// What the chat entry lets go: one line of any text (platform/oneline.h),
// and only what the peer can take. A peer that carries Latin-1 only (any
// plain peer) cannot take a "€", a Cyrillic letter or an emoji; such a
// character is never taken out behind the player's back. It stays in the
// box, marked in red with a wavy underline, a line just above the box says
// that it cannot be sent to this player, and Enter sends nothing until it is
// gone. A peer that takes UTF-8 takes everything.

#include <QObject>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QRect;

class ChatEntry : public QObject {
    Q_OBJECT
public:
    // `note` is where the line about what cannot be sent stands, in the
    // co-ordinates of the box's parent.
    ChatEntry(QLineEdit& box, const QRect& note);

    void setPeerTakesUtf8(bool takes);
    // Everything in the box can go to the peer as it stands.
    bool sendable() const { return unsendable_.isEmpty(); }
    // The line about what cannot be sent; hidden while everything can.
    QLabel* note() const { return note_; }

    // The characters of `text` a Latin-1 peer cannot take, each once, in
    // the order they first stand.
    static QStringList notLatin1(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void review();
    void mark();

    QLineEdit& box_;
    QLabel* note_ = nullptr;
    bool utf8_ = false;
    QStringList unsendable_;
    bool marked_ = false; // marks stand in the box
    // An input method is composing in the box: marking now would end the
    // composition (see mark()), so it waits until that is done.
    bool composing_ = false;
    bool marking_ = false; // our own event on its way
};
