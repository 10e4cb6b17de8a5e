#pragma once
// Finding where one message ends and the next begins.
//
// Messages travel with no separator, and TCP is free to join two sends into
// one read or, under load, to cut a read inside a send. Most messages have a
// fixed form, so their boundaries can be recovered:
//   "me", "you", a move "1" + four digits, "1new", "1newc", "1clear",
//   a removal "3" + the square unpadded ("35", "363"), a change "4" + two
//   digits + one digit + "0" or "16777215".
// Chat and announcements ("0...") and a nickname ("2...") have no end mark
// and run to the end of the read. A board load is "1__" and at least 64
// square letters; it goes on while square letters follow (a saved line may
// be longer), and what comes after is read as further messages when it is
// made of them; otherwise it is part of the load, to the end of the read.
//
// A read is taken apart only into messages a correct peer sends. Where it
// can be read as whole messages it is applied at once, with nothing held:
// every send leaves as its own segment, so "35" is a removal of square 5,
// not the start of "353". Where several such readings exist (a removal of
// one digit or two, chat or a nickname taking in what follows), the one
// with the fewest messages wins; then one of fixed forms only, over one
// ending in chat, over one ending in a nickname; then the one-digit removal,
// which leaves the next message its code digit.
//
// A read that can only be read as stopping inside a message ("152", a board
// load short of its 64 letters) is held and put in front of the next read.
// A short one is held whole, so that "364", which no correct peer sends,
// is refused as one message rather than read as removal 36 and a stray
// start; a long one (a flood cut by a buffer) hands on its whole messages
// at once and holds only the unfinished end. What is held and does not go
// on in the next read, or in time, goes on as one message, as it stands.
// A read with no reading at all is one message.

#include <QByteArray>
#include <QList>

class MessageFramer {
public:
    // How long a held read may wait for the rest of its message.
    static constexpr int GraceMs = 500;
    // Reads up to this long that stop inside a message are held whole: it is
    // a little more than the longest message with a fixed end, a board load.
    static constexpr int WholeHoldLimit = 80;

    // Takes one read and returns the whole messages it completes, in order.
    QList<QByteArray> feed(const QByteArray& read);
    // Hands on what is held, as one message.
    QList<QByteArray> flush();
    bool holding() const { return !held_.isEmpty(); }

    // The best reading of one buffer.
    struct Split {
        enum Kind {
            Unreadable, // no reading: the buffer is one message
            Unfinished, // whole messages, then the start of one in `tail`
            Whole,      // whole messages only
        } kind = Unreadable;
        QList<QByteArray> messages;
        QByteArray tail;
    };
    static Split split(const QByteArray& buffer);

private:
    QByteArray held_;
};
