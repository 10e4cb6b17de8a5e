#pragma once
// What the tests share: quiet copies whose boxes and dialogs are answered by
// the test, two copies joined over loopback, and a raw socket peer that sees
// and sends exact bytes.

#include "app/tavlo.h"
#include "platform/picturebox.h"
#include "ui/board/boardview.h"
#include "wire/framedmode.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <optional>

class frmChess;
class QLineEdit;
class QWidget;

namespace testkit {

// Records what a copy showed: boxes (answered with `answer`), file dialogs
// (answered with `file`), and whether it ended.
struct Recorder {
    QList<MsgBoxRequest> boxes;
    QList<FileDialogRequest> dialogs;
    int answer = msgbox::OK;
    std::optional<QString> file;
    bool ended = false;
};

// Routes a copy's boxes, dialogs and its end into the recorder; the copy
// asks routers for nothing unless the test runs in a network of its own.
void attach(Tavlo& app, Recorder& rec);

// One copy on its own, its boxes and dialogs answered by the recorder and
// its main window (with the tool window) loaded.
struct Solo {
    Solo();
    Recorder rec;
    std::unique_ptr<Tavlo> app;
    frmChess& chess;
};

// A copy made to listen (host) or connect (guest) through its welcome window.
// A host with port 0 listens on a free port.
void host(Tavlo& app, const QString& nick);
void join(Tavlo& app, const QString& nick, const QString& address = QStringLiteral("127.0.0.1"));
quint16 listeningPort(Tavlo& app);

// How long a test's guest waits for a host that is sure to answer it over UDP.
constexpr int SlowProbeWaitMs = 5000;

// Two copies playing each other over loopback, their main windows open and
// both nicknames known on both sides.
struct Pair {
    Recorder hostRec, guestRec;
    std::unique_ptr<Tavlo> hostApp, guestApp;
    Tavlo& h() { return *hostApp; }
    Tavlo& g() { return *guestApp; }
};
std::unique_ptr<Pair> connectPair(const QString& hostNick = QStringLiteral("Hank"),
                                  const QString& guestNick = QStringLiteral("Gus"));

// A peer that speaks raw bytes. As a guest it connects to a listening copy;
// as a host it listens and a guest copy connects to it.
class RawPeer {
public:
    bool connectTo(quint16 port);
    quint16 listen();
    bool waitConnected(int ms = 5000);
    void send(const QByteArray& bytes);
    // Waits until at least n bytes have arrived since the last take().
    bool waitFor(int n, int ms = 5000);
    QByteArray take();
    QByteArray received() const { return buffer_; }
    QTcpSocket* socket() { return socket_.get(); }

private:
    void pump();
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray buffer_;
};

// Moves this process into a network namespace of its own, with only its
// loopback up, where it may (as root): then no port this test opens, UDP or
// TCP, is seen by anything else on the computer. Must run before any thread
// starts. Elsewhere the test goes on over the shared loopback, on free ports.
bool ownNetwork();

// Types text key by key, any characters (QTest's own typing knows ASCII only).
void type(QWidget* w, const QString& text);

// Pastes text into a line edit the way a player does: through the clipboard
// and Ctrl+V.
void paste(QLineEdit* edit, const QString& text);

// `app` hosts as "Hank" and `peer` joins it as "Raw"; true once both
// nicknames have been exchanged. A framed peer opens as a copy of Tavlo
// does: the offer, then its mark and its nickname in a frame, offering
// `version` of the framed form.
bool hostRawGuest(Tavlo& app, RawPeer& peer, bool framed = false, int version = framed::Version);

// A file that no command should read to its end, made at `path`: "fifo"
// (a named pipe without a writer), "link to /dev/zero", "link to
// /dev/urandom", or "sparse" (a hole of `bytes` bytes, taking no disk).
bool makeOddFile(const QString& path, const QString& kind, qint64 bytes = 0);

// The board as 64 (code, colour digit) pairs, for before/after comparisons.
QList<QPair<int, int>> boardOf(Tavlo& app);

// Square i on the board's one widget, in its co-ordinates: where the
// pointer finds the square.
QRect squareRect(const frmChess& chess, int i);

// What a player does with the mouse and keyboard: drags the piece on one
// square to another, and types a chat line and presses Enter.
void drag(frmChess& chess, int from, int to);
void say(frmChess& chess, const QString& line);
// Takes the piece off a square as a player does: the right button on it,
// then Trash in the change dialog. False when no dialog opened.
bool removePiece(Tavlo& app, int square);

} // namespace testkit

// QTEST_MAIN for a test that talks over the network: it runs in a network
// namespace of its own where it can.
#define TAVLO_NETWORK_TEST_MAIN(TestObject)                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        testkit::ownNetwork();                                                                                         \
        QApplication app(argc, argv);                                                                                  \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
