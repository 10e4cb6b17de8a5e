#pragma once
// What a flood test and the flood benchmark share: the messages of a flood,
// a sender that writes them from a thread of its own, and a meter of how
// long this thread's event loop went without turning. The sender runs apart
// so that what is measured is the copy's own time, not the sending's.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <atomic>
#include <thread>

class Tavlo;

namespace testkit {

class RawPeer;

// Datagrams no correct guest sends a host (a forged answer, a wrong version,
// junk), and a genuine query among them.
QList<QByteArray> hostileDatagrams();

// The messages of one flood of `count`: "moves" (the e-pawn back and forth),
// "turns", "chat" or "unknown codes".
QList<QByteArray> floodOf(const QString& kind, int count);

// How long the event loop went without running a 10 ms timer while the
// meter lived: what a person clicking in the meantime would wait for.
class StallMeter {
public:
    StallMeter();
    qint64 worstMs() const { return qMax(worst_, since_.elapsed()); }

private:
    QTimer tick_;
    QElapsedTimer since_;
    qint64 worst_ = 0;
};

// Writes each message with a write of its own to the socket `fd` (the raw
// peer's), from a thread of its own, as fast as the receiver takes them.
class ThreadedSender {
public:
    ThreadedSender(qintptr fd, QList<QByteArray> messages);
    ~ThreadedSender();
    bool finished() const { return finished_; }
    bool ok() const { return ok_; }
    qint64 ms() const { return ms_; }

private:
    QList<QByteArray> messages_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> ok_{true};
    std::atomic<qint64> ms_{0};
    std::thread thread_;
};

// Waits until the copy has read every byte the peer sent (nothing left with
// the sender, in the receiver's kernel queue or in the copy's own buffer);
// how long that took, or -1 after `ms`.
qint64 msUntilTakenIn(Tavlo& app, RawPeer& peer, int ms);

} // namespace testkit
