/*
 * Compares the whole text first, since "me" would otherwise read as code 0 with payload "e".
 */
#include "link/wire.h"

namespace wire {

Inbound read(const QByteArray& message)
{
    Inbound in;
    if (message == "me") {
        in.kind = Inbound::PeerTakesTurn;
        return in;
    }
    if (message == "you") {
        in.kind = Inbound::PeerGivesTurn;
        return in;
    }
    // An empty message gives code 0 and an empty payload.
    const char first = message.isEmpty() ? '\0' : message.at(0);
    in.code = first >= '0' && first <= '9' ? first - '0' : 0;
    in.payload = QString::fromLatin1(message.mid(1));
    return in;
}

} // namespace wire
