#pragma once
// Reading one whole message: the bare turn texts "me" and "you", or a code
// digit and its payload. A first character that is not a digit counts as
// code 0; the payload is everything after the first character. Bytes are
// Latin-1, one character each.

#include <QByteArray>
#include <QString>

namespace wire {

struct Inbound {
    enum Kind { PeerTakesTurn, PeerGivesTurn, Coded } kind = Coded;
    int code = 0;
    QString payload;
};

Inbound read(const QByteArray& message);

} // namespace wire
