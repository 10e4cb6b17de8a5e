/*
 * Builds and checks the search datagrams around one shared header line, so the reader compares
 * against the same bytes the writer sends. The answer's writer forces the nickname into the form
 * its reader accepts, but puts the address in unchecked. The reader returns nothing unless each
 * test passes.
 */
#include "net/discovery.h"

#include <QList>
#include <QNetworkProxy>
#include <QUdpSocket>

namespace discovery {

namespace {

const QByteArray Magic = QByteArrayLiteral("TAVLO ");

QByteArray header(const char* word) { return Magic + QByteArray::number(Version) + ' ' + word + '\n'; }

// Newline falls outside both ranges, so a nickname cannot add a field to the answer.
bool printable(uchar ch) { return (ch >= 0x20 && ch < 0x7F) || ch >= 0xA0; }

} // namespace

QByteArray query() { return header("FIND"); }

bool isQuery(const QByteArray& datagram) { return datagram == query(); }

QByteArray answer(const QString& address, const QString& nick)
{
    QByteArray name;
    for (QChar ch : nick) {
        const uchar b = ch.unicode() <= 0xFF ? uchar(ch.unicode()) : uchar('?');
        name += printable(b) ? char(b) : '?';
        // Tested after the append, so 70 letters leave exactly 64.
        if (name.size() == MaxNick) break;
    }
    if (name.isEmpty()) name = "?";
    return header("HOST") + address.toLatin1() + '\n' + name + '\n';
}

std::optional<Answer> readAnswer(const QByteArray& datagram)
{
    const QByteArray head = header("HOST");
    if (datagram.size() > MaxDatagram || !datagram.startsWith(head) || !datagram.endsWith('\n')) return std::nullopt;
    // Without chopped, the final newline would yield a third, empty field; "\nAnn\n" splits into
    // an empty address and "Ann".
    const QList<QByteArray> fields = datagram.mid(head.size()).chopped(1).split('\n');
    if (fields.size() != 2) return std::nullopt;
    const QByteArray& address = fields[0];
    const QByteArray& nick = fields[1];
    if (nick.isEmpty() || nick.size() > MaxNick) return std::nullopt;
    for (char ch : address + nick)
        if (!printable(uchar(ch))) return std::nullopt;
    if (!address.isEmpty() && QHostAddress(QString::fromLatin1(address)).isNull()) return std::nullopt;
    return Answer{QString::fromLatin1(address), QString::fromLatin1(nick)};
}

QString connectText(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) return QHostAddress(v4).toString(); // not as ::ffff:a.b.c.d
    return address.toString();
}

void goDirect(QUdpSocket& socket) { socket.setProxy(QNetworkProxy::NoProxy); }

} // namespace discovery
