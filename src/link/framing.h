#pragma once
// Finding where one message ends and the next begins.
//
// Messages travel with no separator, and TCP is free to join two sends into
// one read or to split one send over two reads. Most messages have a fixed
// form, so their boundaries can be recovered with certainty:
//   "me", "you", a move "1" + four digits, "1new", "1newc", "1clear",
//   a removal "3" + one or two digits, a change "4" + two digits + one digit
//   + "0" or "16777215".
// The others run to the end of the read: chat and announcements ("0..."),
// a nickname ("2...") and a board load ("1__" + at least 64 letters).
//
// A read made of fixed-form messages, optionally ending in one open-ended
// message, is taken apart into those messages. A read that stops inside a
// fixed-form message or inside a board load, or that ends in a message that
// one more character could still extend ("1new", a one-digit removal), is
// held back and put in front of the next read; its owner hands it on as it
// stands when nothing follows in time. Anything else is one message, as it is.

#include <QByteArray>
#include <QList>

class MessageFramer {
public:
    // How long a held tail may wait for the rest of its message.
    static constexpr int GraceMs = 500;

    // Takes one read and returns the whole messages it completes, in order.
    QList<QByteArray> feed(const QByteArray& read);
    // Hands on what is held, as it stands.
    QList<QByteArray> flush();
    bool holding() const { return !tail_.isEmpty(); }

    // The split of one buffer. With final set nothing is held back: the tail
    // becomes a message of its own.
    struct Split {
        QList<QByteArray> messages;
        QByteArray tail;
        bool parsed = false; // false: the buffer is not made of known forms
    };
    static Split split(const QByteArray& buffer, bool final);

private:
    QByteArray tail_;
};
