#pragma once
// The datagrams with which a guest finds hosts on its own network, on the
// UDP port of the game's TCP port (protocol::GamePort). They are Latin-1
// text, at most MaxDatagram bytes:
//
//   query   "TAVLO 1 FIND\n"
//   answer  "TAVLO 1 HOST\n" <address> "\n" <nickname> "\n"
//
// <address> is where the host believes it is reached on the network the query
// came over (it may be empty); <nickname> is the host's nickname, 1 to
// MaxNick printable Latin-1 characters. Anything else is no datagram of ours
// and is ignored, whoever sends it: another version, a missing or extra line,
// control characters, a bad address, a size over the bound.

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

class QUdpSocket;

namespace discovery {

constexpr int Version = 1;
constexpr int MaxDatagram = 512;
constexpr int MaxNick = 64;
// The IPv6 link-local group that hosts join and guests ask; IPv4 asks by
// broadcast.
inline const char* const Group6 = "ff02::7461:766f";

struct Answer {
    QString address;
    QString nick;
};

QByteArray query();
bool isQuery(const QByteArray& datagram);

// A nickname that does not fit the datagram is cut down and stripped of
// control characters, so that a host is offered under some name rather than
// not at all.
QByteArray answer(const QString& address, const QString& nick);
std::optional<Answer> readAnswer(const QByteArray& datagram);

// How a found host is written in the Host box: an address the socket can
// connect to, with the interface of a link-local IPv6 address.
QString connectText(const QHostAddress& address);

// Makes a socket of the search or the beacon go straight to the network: a
// broadcast or a link-local group cannot pass a proxy, so the desktop's
// proxy settings are not even asked for (asking starts a thread of the
// proxy library that stays for the rest of the program).
void goDirect(QUdpSocket& socket);

} // namespace discovery
