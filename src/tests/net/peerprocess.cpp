/*
 * Drives a peercopy child by exchanging text lines over its standard input and output. A command
 * method builds one line, sends it, blocks until the answer line with the same first word arrives,
 * and turns the rest into a value or a failure value. The child must be started before any
 * command, because its "ready" line is read first. The pair at the end sets such a child against a
 * copy living in this process and waits until each knows the other's nickname.
 */
#include "peerprocess.h"

#include "ui/board/frmchess.h"
#include "wire/protocol.h"

#include <QDeadlineTimer>
#include <QTest>

#ifndef TAVLO_PEERCOPY
#error "TAVLO_PEERCOPY names the peercopy program (src/tests/net/extra.cmake)"
#endif

namespace {
// A command's first word, which its answer starts with.
QByteArray wordOf(const QByteArray& command)
{
    const qsizetype space = command.indexOf(' ');
    return space < 0 ? command : command.left(space);
}

// An answer that must be "ok".
bool done(const QByteArray& command, const std::optional<QByteArray>& a)
{
    // A missing answer compares unequal to "ok", so silence and a refusal such as "no: no board"
    // both fail here, and both are printed.
    if (a == "ok") return true;
    qWarning("peercopy: \"%s\" answered \"%s\"", command.constData(), a ? a->constData() : "nothing");
    return false;
}
} // namespace

PeerProcess::~PeerProcess()
{
    // End of input makes the child leave its event loop by itself; the kill is only for one that
    // does not within 5 seconds.
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool PeerProcess::start(const QStringList& wrapper)
{
    // What the child says on its standard error (a warning, a sanitizer's
    // report) shows in the test's output as it comes.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With the wrapper {"ip", "netns", "exec", "N"} the program started is ip, and the peercopy
    // path becomes the last argument after N.
    if (wrapper.isEmpty())
        process_.start(QStringLiteral(TAVLO_PEERCOPY), {});
    else
        process_.start(wrapper.first(), wrapper.mid(1) << QStringLiteral(TAVLO_PEERCOPY));
    if (!process_.waitForStarted(AnswerWaitMs)) {
        qWarning("peercopy did not start: %s", qPrintable(process_.errorString()));
        return false;
    }
    return answer("ready").has_value();
}

bool PeerProcess::send(const QByteArray& lines)
{
    // One write, so that lines meant to run together reach the child at once.
    if (process_.state() != QProcess::Running || process_.write(lines) != lines.size()) return false;
    // Writing only queues the bytes, so they are pushed out here. One deadline spans all the
    // rounds, so a slow trickle cannot stretch the limit.
    const QDeadlineTimer deadline(AnswerWaitMs);
    while (process_.bytesToWrite() > 0)
        if (!process_.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    return true;
}

std::optional<QByteArray> PeerProcess::answer(const QByteArray& word)
{
    const QDeadlineTimer deadline(AnswerWaitMs);
    for (;;) {
        // Lines already buffered are used up before waiting, because the wait below reports only
        // new data.
        while (process_.canReadLine()) {
            QByteArray line = process_.readLine();
            line.chop(1);
            if (line == word) return QByteArray();
            // The space keeps a word from matching a longer one that begins with it. "heard 2"
            // gives "2", and "log " gives an empty text, which still counts as an answer.
            if (line.startsWith(word + ' ')) return line.mid(word.size() + 1);
            // An answer that came after its command had been given up on.
            qWarning("peercopy: \"%s\" while waiting for \"%s\"", line.constData(), word.constData());
        }
        // Waits on the child's output alone; this process's events wait too.
        if (deadline.hasExpired() || !process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            qWarning("peercopy: no \"%s\" answer (%s)", word.constData(),
                     process_.state() == QProcess::NotRunning ? "it has ended" : "none in time");
            return std::nullopt;
        }
    }
}

// The newline ends the command, so free text must be escaped by the caller. A refusal also comes
// back as a value, "no: " and the reason, which callers have to tell from a result.
std::optional<QByteArray> PeerProcess::ask(const QByteArray& command)
{
    if (!send(command + '\n')) return std::nullopt;
    return answer(wordOf(command));
}

std::optional<QList<QByteArray>> PeerProcess::together(const QList<QByteArray>& commands)
{
    // The child holds the batch until the announced number of lines is there, and does not answer
    // the "together" line itself. Two commands thus give three lines out and two answers back.
    QByteArray lines = "together " + QByteArray::number(commands.size()) + '\n';
    for (const QByteArray& c : commands) lines += c + '\n';
    if (!send(lines)) return std::nullopt;
    QList<QByteArray> answers;
    for (const QByteArray& c : commands) {
        const std::optional<QByteArray> a = answer(wordOf(c));
        if (!a) return std::nullopt;
        answers += *a;
    }
    return answers;
}

quint16 PeerProcess::host(const QString& nick)
{
    // The 0 is the port asked for; the answer carries the one the child listens on. A refusal is
    // not a number and becomes 0.
    return quint16(ask("host 0 " + peerlines::escape(nick)).value_or("0").toUInt());
}

bool PeerProcess::join(quint16 port, const QString& nick, const QString& address)
{
    // The nickname goes last because the child takes the rest of the line for it, spaces included.
    const QByteArray c = "join " + QByteArray::number(port) + ' ' + address.toLatin1() + ' ' + peerlines::escape(nick);
    return done(c, ask(c));
}

bool PeerProcess::drag(int from, int to)
{
    const QByteArray c = "drag " + QByteArray::number(from) + ' ' + QByteArray::number(to);
    return done(c, ask(c));
}

bool PeerProcess::sounds(bool on)
{
    const QByteArray c = on ? "sounds on" : "sounds off";
    return done(c, ask(c));
}

qint64 PeerProcess::newChess()
{
    bool ok = false;
    const qint64 at = ask("newchess").value_or("").toLongLong(&ok);
    return ok ? at : -1;
}

QByteArray PeerProcess::board()
{
    const QByteArray b = ask("board").value_or("");
    // The length check turns the "-" of a child without a board, and a refusal, into an empty
    // array.
    return b.size() == protocol::BoardSquares ? b : QByteArray();
}

QString PeerProcess::log() { return peerlines::unescape(ask("log").value_or("")); }

QString PeerProcess::opNick() { return peerlines::unescape(ask("opnick").value_or("")); }

QByteArray PeerProcess::mode() { return ask("mode").value_or(""); }

int PeerProcess::heard(int id)
{
    bool ok = false;
    const int n = ask("heard " + QByteArray::number(id)).value_or("").toInt(&ok);
    return ok ? n : -1;
}

QByteArray PeerProcess::link() { return ask("link").value_or(""); }

QStringList PeerProcess::history()
{
    const QString lines = peerlines::unescape(ask("history").value_or(""));
    // Splitting an empty text would give one empty line instead of none.
    return lines.isEmpty() ? QStringList() : lines.split('\n');
}

QString PeerProcess::lastBox(int* shown)
{
    const QByteArray a = ask("box").value_or("");
    const qsizetype space = a.indexOf(' ');
    if (shown) *shown = a.left(space).toInt();
    // "2 Save it?" gives 2 shown and the prompt "Save it?"; only the first space separates, so the
    // prompt keeps its own.
    return space < 0 ? QString() : peerlines::unescape(a.mid(space + 1));
}

bool PeerProcess::ended() { return ask("ended") == "yes"; }

bool PeerProcess::say(const QString& text)
{
    const QByteArray c = "say " + peerlines::escape(text);
    return done(c, ask(c));
}

bool PeerProcess::saveTo(const QString& path)
{
    // The child keeps this answer and file for later boxes, so this must come before the command
    // that opens the dialog.
    const QByteArray c = "saveto " + peerlines::escape(path);
    return done(c, ask(c));
}

bool PeerProcess::menuQuit() { return done("menuquit", ask("menuquit")); }

bool PeerProcess::quit()
{
    if (!ask("quit")) return false;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(AnswerWaitMs)) {
        qWarning("peercopy: still running after quit");
        return false;
    }
    // The child answers "quit ok" before it tears down its copy, so a crash or an error code from
    // that stage shows only here.
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
        qWarning("peercopy ended with %s %d", process_.exitStatus() == QProcess::NormalExit ? "code" : "signal",
                 process_.exitCode());
        return false;
    }
    return true;
}

bool ProcessPair::start(bool childHosts, const QString& hostNick, const QString& guestNick)
{
    if (!child.start()) return false;
    const QString myNick = childHosts ? guestNick : hostNick;
    const QString childNick = childHosts ? hostNick : guestNick;
    if (childHosts) {
        // The host has to listen first, since its port is needed to construct the guest's copy.
        const quint16 port = child.host(hostNick);
        if (!port) return false;
        app = std::make_unique<Tavlo>(port);
        // As connectPair's guest: the host's answer may come late on a slow machine.
        app->session.probeWaitMs = testkit::SlowProbeWaitMs;
        testkit::attach(*app, rec);
        testkit::join(*app, guestNick);
    } else {
        app = std::make_unique<Tavlo>(0);
        testkit::attach(*app, rec);
        testkit::host(*app, hostNick);
        const quint16 port = testkit::listeningPort(*app);
        if (!port || !child.join(port, guestNick)) return false;
    }
    // Waiting runs this process's event loop between checks, which the local copy needs to
    // connect. Asking the child blocks that loop, so it comes last, once the local side is ready.
    return QTest::qWaitFor(
        [&] { return app->Chess.loaded() && mine().game().OpNick == childNick && child.opNick() == myNick; },
        PeerProcess::AnswerWaitMs);
}

// Valid only once the chess window is loaded, as after a successful start.
frmChess& ProcessPair::mine() { return *app->Chess.get(); }

QByteArray ProcessPair::myBoard() { return mine().model().letters(); }

// The range is checked before the letter is read, so the empty array of a failed board request
// gives -1 for any square.
int codeAt(const QByteArray& letters, int square)
{
    const std::optional<protocol::Square> s =
        square >= 0 && square < letters.size() ? protocol::squareOf(letters[square]) : std::nullopt;
    return s ? s->code : -1;
}

int colourAt(const QByteArray& letters, int square)
{
    const std::optional<protocol::Square> s =
        square >= 0 && square < letters.size() ? protocol::squareOf(letters[square]) : std::nullopt;
    // 1 for white and 0 otherwise, which keeps -1 free for no such square.
    return s ? int(s->white) : -1;
}
