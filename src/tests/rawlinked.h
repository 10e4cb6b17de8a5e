#pragma once
// A copy under test joined, as the guest, to a raw socket peer that plays the
// host: the test sees exactly the bytes the copy sends. The peer speaks the
// plain protocol only: it answers no UDP question, so the copy never offers
// the framed mode and plays plain from its first byte.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "wire/framedmode.h"

#include <QTest>

// Everything `app` sent to `peer` since the last look: a marker message goes
// behind it, so that "nothing" can be told from "not yet".
inline QByteArray sentBefore(Tavlo& app, testkit::RawPeer& peer)
{
    app.session.sendRaw("##");
    QByteArray bytes;
    if (!QTest::qWaitFor(
            [&] {
                bytes += peer.take();
                return bytes.endsWith("##");
            },
            5000))
        return "<timeout>";
    bytes.chop(2);
    return bytes;
}

struct RawLinked {
    testkit::RawPeer peer;
    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app;
    frmChess* chess = nullptr;

    // How long the copy waits for the host's UDP answer: short, as none comes.
    static constexpr int ProbeWaitMs = 50;

    // Joins and swaps nicknames; the peer's buffer is empty afterwards.
    bool start(const QString& nick = QStringLiteral("Gus"), const QString& peerNick = QStringLiteral("Hank"))
    {
        const quint16 port = peer.listen();
        app = std::make_unique<Tavlo>(port);
        app->session.probeWaitMs = ProbeWaitMs;
        testkit::attach(*app, rec);
        testkit::join(*app, nick);
        if (!peer.waitConnected()) return false;
        const QByteArray hello = "2" + nick.toLatin1();
        if (!peer.waitFor(hello.size()) || peer.take() != hello) return false;
        peer.send("2" + peerNick.toLatin1());
        if (!QTest::qWaitFor([&] { return app->Chess.loaded() && app->Chess.get()->isVisible(); }, 5000)) return false;
        chess = app->Chess.get();
        return true;
    }

    // Joined, the peer's nickname taken in, and the sounds off: for tests of
    // what the copy shows and sends, which a sound would only slow.
    bool startQuiet()
    {
        if (!start() || !knowsPeer()) return false;
        chess->menu.mnuPlaySounds->setChecked(false);
        return true;
    }

    // True once the copy has taken in the peer's nickname.
    bool knowsPeer(const QString& peerNick = QStringLiteral("Hank"))
    {
        return QTest::qWaitFor([&] { return chess->game().OpNick == peerNick; }, 5000);
    }

    // Everything the copy sent since the last call: a marker message is sent
    // behind it, so that "nothing" can be told from "not yet".
    QByteArray sentSoFar() { return sentBefore(*app, peer); }
};
