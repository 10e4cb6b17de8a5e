/*
 * Drives whole copies of the program inside the test's process by calling window handlers and
 * sending mouse and key events, then reads the outcome back from the windows. A recorder is
 * attached before a copy's windows load, so that boxes and file dialogs are answered without a
 * user. Helpers that wait for a copy's answer use QTest::qWaitFor, which keeps the event loop
 * turning so that both ends of a connection can make progress.
 */
#include "testkit.h"

#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/moves/frmchange.h"
#include "wire/framedmode.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace testkit {

// The callbacks hold rec by reference and read answer and file at each request, so a test can
// change them between two boxes. The recorder must outlive the copy: Solo and Pair declare
// recorders first, as members are destroyed in reverse order.
void attach(Tavlo& app, Recorder& rec)
{
    app.ui.answerBox = [&rec](const MsgBoxRequest& rq) {
        rec.boxes.append(rq);
        return rec.answer;
    };
    app.ui.answerFile = [&rec](const FileDialogRequest& rq) {
        rec.dialogs.append(rq);
        return rec.file;
    };
    app.ui.onEnd = [&rec] { rec.ended = true; };
    // A waiting copy asks the router to forward its port only where the
    // test has a network of its own, which no real router is on.
    app.mapPort = qEnvironmentVariableIsSet("TAVLO_OWN_NETWORK");
}

// The comma expression attaches the recorder before Chess.load() runs, so a box raised while
// loading is already answered. This relies on Solo declaring rec, app and chess in that order.
Solo::Solo() : app(std::make_unique<Tavlo>(0)), chess((attach(*app, rec), app->Chess.load())) {}

void host(Tavlo& app, const QString& nick)
{
    frmWelcome& w = app.Welcome.load();
    w.txtNick->setText(nick);
    w.rdoHost->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand.
    w.rdoHost_Click();
    w.cmdGo_Click();
}

void join(Tavlo& app, const QString& nick, const QString& address)
{
    frmWelcome& w = app.Welcome.load();
    w.txtNick->setText(nick);
    w.txtHost->setText(address);
    w.cmdGo_Click();
}

quint16 listeningPort(Tavlo& app) { return app.Control.loaded() ? app.session.socket().ListeningPort() : 0; }

std::unique_ptr<Pair> connectPair(const QString& hostNick, const QString& guestNick)
{
    auto pair = std::make_unique<Pair>();
    pair->hostApp = std::make_unique<Tavlo>(0);
    attach(*pair->hostApp, pair->hostRec);
    host(*pair->hostApp, hostNick);
    const quint16 port = listeningPort(*pair->hostApp);
    if (!port) return nullptr;
    pair->guestApp = std::make_unique<Tavlo>(port);
    // The host answers at once; on a slow, shared machine (a sanitizer's
    // build) once may come later than a player's network would take.
    pair->guestApp->session.probeWaitMs = SlowProbeWaitMs;
    attach(*pair->guestApp, pair->guestRec);
    join(*pair->guestApp, guestNick);
    Pair& p = *pair;
    // Open windows are not enough: each side must also know the other's nickname. After 5 seconds
    // without that, the pair is destroyed and the caller gets null.
    const bool up = QTest::qWaitFor(
        [&] {
            return p.h().Chess.loaded() && p.g().Chess.loaded() && p.h().Chess.get()->game().OpNick == guestNick &&
                   p.g().Chess.get()->game().OpNick == hostNick;
        },
        5000);
    return up ? std::move(pair) : nullptr;
}

bool RawPeer::connectTo(quint16 port)
{
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(QHostAddress::LocalHost, port);
    return socket_->waitForConnected(5000);
}

quint16 RawPeer::listen()
{
    server_.listen(QHostAddress::LocalHost, 0);
    return server_.serverPort();
}

bool RawPeer::waitConnected(int ms)
{
    // A socket already held is judged by its state at once; only a listening peer waits up to ms.
    if (socket_) return socket_->state() == QAbstractSocket::ConnectedState;
    const bool ok = QTest::qWaitFor([&] { return server_.hasPendingConnections(); }, ms);
    if (!ok) return false;
    socket_.reset(server_.nextPendingConnection());
    // The server is the parent of sockets it hands out; clearing that leaves socket_ as sole
    // owner.
    socket_->setParent(nullptr);
    return true;
}

void RawPeer::send(const QByteArray& bytes)
{
    socket_->write(bytes);
    socket_->flush();
}

void RawPeer::pump()
{
    if (socket_) buffer_ += socket_->readAll();
}

bool RawPeer::waitFor(int n, int ms)
{
    return QTest::qWaitFor(
        [&] {
            pump();
            return buffer_.size() >= n;
        },
        ms);
}

// Hands over everything that has arrived, even beyond the n bytes given to waitFor(), so comparing
// the result also catches surplus bytes.
QByteArray RawPeer::take()
{
    pump();
    QByteArray b = buffer_;
    buffer_.clear();
    return b;
}

bool hostRawGuest(Tavlo& app, RawPeer& peer, bool framed, int version)
{
    host(app, QStringLiteral("Hank"));
    if (!peer.connectTo(listeningPort(app))) return false;
    QByteArray hello = "2Hank";
    if (framed) {
        peer.send(framed::offer(version));
        // The lower version is expected back, so a peer offering one above framed::Version still
        // waits for the mark of framed::Version.
        const QByteArray mark = framed::mark(qMin(version, framed::Version));
        if (!peer.waitFor(int(mark.size())) || peer.take() != mark) return false;
        peer.send(mark + framed::encode("2Raw"));
        hello = framed::encode(hello);
    } else {
        peer.send("2Raw");
    }
    if (!peer.waitFor(int(hello.size())) || peer.take() != hello) return false;
    return QTest::qWaitFor(
        [&] { return app.Chess.loaded() && app.Chess.get()->game().OpNick == QLatin1String("Raw"); });
}

bool ownNetwork()
{
    // A new namespace starts with its loopback down. The flags are read before IFF_UP is added so
    // that the others are kept.
    if (unshare(CLONE_NEWNET) != 0) return false;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &lo) == 0;
    lo.ifr_flags |= IFF_UP;
    up = up && ioctl(fd, SIOCSIFFLAGS, &lo) == 0;
    close(fd);
    return up;
}

bool makeOddFile(const QString& path, const QString& kind, qint64 bytes)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) return ::mkfifo(name.constData(), 0600) == 0;
    // Dropping the 8 characters of the prefix leaves the target: "link to /dev/zero" gives
    // "/dev/zero".
    if (kind.startsWith(QLatin1String("link to "))) return QFile::link(kind.mid(8), path);
    if (kind == QLatin1String("sparse")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(bytes);
    }
    return false;
}

QList<QPair<int, int>> boardOf(Tavlo& app)
{
    QList<QPair<int, int>> board;
    frmChess& c = *app.Chess.get();
    for (int i = 0; i < 64; ++i) board.append({c.codeOf(i), c.colorOf(i)});
    return board;
}

QRect squareRect(const frmChess& chess, int i)
{
    // Subtracting the widget's position turns its parent's co-ordinates into its own: with the
    // widget at (10, 20), a frame at (66, 20) becomes (56, 0).
    return chess.view->frameOf(i).translated(-chess.view->widget()->pos());
}

void drag(frmChess& chess, int from, int to)
{
    auto middleOf = [&chess](int i) {
        const QRect r = squareRect(chess, i);
        return r.topLeft() + QPoint(r.width() / 2, r.height() / 2);
    };
    QWidget* board = chess.view->widget();
    QTest::mousePress(board, Qt::LeftButton, {}, middleOf(from));
    QTest::mouseMove(board, middleOf(to));
    QTest::mouseRelease(board, Qt::LeftButton, {}, middleOf(to));
}

void say(frmChess& chess, const QString& line)
{
    chess.chat->txtIn->setFocus();
    chess.chat->txtIn->setText(line);
    QTest::keyClick(chess.chat->txtIn, Qt::Key_Return);
}

bool removePiece(Tavlo& app, int square)
{
    frmChess& chess = *app.Chess.get();
    const QRect box = squareRect(chess, square);
    QTest::mousePress(chess.view->widget(), Qt::RightButton, {},
                      box.topLeft() + QPoint(box.width() / 2, box.height() / 2));
    // The dialog is looked for straight after the press, without waiting, so it must open while
    // the press is being handled.
    if (!app.Change.loaded()) return false;
    app.Change.get()->cmdTrash->click();
    return true;
}

} // namespace testkit

void testkit::paste(QLineEdit* edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void testkit::type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        // For A to Z, Qt's key code is the upper-case character: 'a' goes out as 0x41 with the
        // text "a". A character outside the BMP is two QChars and so two key presses.
        const int key = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}
