/*
 * Builds floods of messages, writes them to a socket from a second thread and measures how the
 * receiving copy keeps up. The sender uses the bare descriptor and reports through atomics, while
 * the stall meter and the wait for the last byte depend on the event loop of the calling thread.
 * Let the sender finish before waiting for that byte: empty queues say nothing of messages not yet
 * written. The socket has to stay open as long as the sender lives.
 */
#include "floodkit.h"

#include "app/tavlo.h"
#include "net/discovery.h"
#include "platform/winsock.h"
#include "testkit.h"

#include <QTcpSocket>
#include <QTest>

#include <cerrno>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace testkit {

QList<QByteArray> hostileDatagrams()
{
    return {
        QByteArray(),
        QByteArray(1400, 'A'),
        QByteArray("TAVLO 1 FIND"),
        QByteArray("TAVLO 1 FIND\n") + QByteArray(500, '\n'),
        QByteArray("TAVLO 1 HOST\n10.29.48.9\nMallory\n"), // a forged answer, sent to the host
        QByteArray("TAVLO 9 FIND\n"),
        QByteArray("\xFF\xFE\0\0", 4),
        discovery::query(), // genuine queries, far more than are answered
    };
}

// An unknown kind gives an empty list. Moves start with 52 to 36 and go back on odd turns, so an
// even count leaves the pawn at home.
QList<QByteArray> floodOf(const QString& kind, int count)
{
    QList<QByteArray> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (kind == QLatin1String("moves"))
            out.append(i % 2 ? QByteArray("13652") : QByteArray("15236"));
        else if (kind == QLatin1String("turns"))
            out.append(i % 2 ? QByteArray("you") : QByteArray("me"));
        else if (kind == QLatin1String("chat"))
            out.append("0line " + QByteArray::number(i));
        else if (kind == QLatin1String("unknown codes"))
            out.append("9" + QByteArray::number(i));
    }
    return out;
}

StallMeter::StallMeter()
{
    tick_.setInterval(10);
    // restart returns the time since the previous tick: about 10 ms in a free loop, about 300
    // after a block of 300.
    QObject::connect(&tick_, &QTimer::timeout, [this] { worst_ = qMax(worst_, since_.restart()); });
    since_.start();
    tick_.start();
}

ThreadedSender::ThreadedSender(qintptr fd, QList<QByteArray> messages) : messages_(std::move(messages))
{
    thread_ = std::thread([this, fd] {
        QElapsedTimer t;
        t.start();
        for (const QByteArray& m : messages_) {
            for (qsizetype at = 0; at < m.size();) {
                // A send may take only part of a message, so the loop goes on from there.
                // MSG_NOSIGNAL turns a closed connection into an error instead of a signal that
                // ends the process.
                const ssize_t n = ::send(int(fd), m.constData() + at, size_t(m.size() - at), MSG_NOSIGNAL);
                if (n > 0) {
                    at += n;
                } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                    // The socket is Qt's and non-blocking: wait until the
                    // receiver has made room.
                    pollfd p{int(fd), POLLOUT, 0};
                    ::poll(&p, 1, 1000);
                } else {
                    // finished_ is set last, so whoever sees it true also sees the final result
                    // and time.
                    ok_ = false;
                    ms_ = t.elapsed();
                    finished_ = true;
                    return;
                }
            }
        }
        ms_ = t.elapsed();
        finished_ = true;
    });
}

// Waits for the thread. If the receiver needs this thread's event loop to read, run that loop
// until finished() first.
ThreadedSender::~ThreadedSender() { thread_.join(); }

qint64 msUntilTakenIn(Tavlo& app, RawPeer& peer, int ms)
{
    QElapsedTimer t;
    t.start();
    QTcpSocket* s = peer.socket();
    Winsock& copy = app.session.socket();
    auto* copySocket = copy.findChild<QTcpSocket*>();
    if (!copySocket) return -1;
    const bool done = QTest::qWaitFor(
        [&] {
            int unsent = 0, unread = 0;
            // A failed query counts as not done yet, so a closed socket ends in -1.
            if (::ioctl(int(s->socketDescriptor()), SIOCOUTQ, &unsent) != 0) return false;
            if (::ioctl(int(copySocket->socketDescriptor()), SIOCINQ, &unread) != 0) return false;
            return s->bytesToWrite() == 0 && unsent == 0 && unread == 0 && copy.BytesReceived() == 0;
        },
        ms);
    return done ? t.elapsed() : -1;
}

} // namespace testkit
