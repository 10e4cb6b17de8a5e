#pragma once
// A copy of Tavlo in a child process (the peercopy program beside this file),
// for the tests of what two copies do close together: there each copy has
// an event loop of its own, and what one sends meets the other whenever the
// system's scheduling lets it, as between two programs on two computers.
//
// The child is driven by lines (peercopy.cpp lists them). Its answers are
// awaited without running this process's event loop, so a copy living in
// this process stands still meanwhile: what the child answers and what that
// copy shows are as of one moment, and nothing that the child sends is read
// here before the test goes on.

#include "testkit.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class frmChess;

namespace peerlines {

// Chat text, logs and nicknames on one line, in UTF-8: a backslash, a line
// feed and a carriage return are written "\\", "\n" and "\r".
inline QByteArray escape(const QString& text)
{
    QByteArray out;
    for (const char ch : text.toUtf8()) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\r')
            out += "\\r";
        else
            out += ch;
    }
    return out;
}
inline QString unescape(const QByteArray& line)
{
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch != '\\' || i + 1 == line.size()) {
            out += ch;
            continue;
        }
        const char next = line[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return QString::fromUtf8(out);
}

// Milliseconds of the system's monotonic clock, which every process on the
// computer reads alike: a time the child reports can be set against one
// taken here.
inline qint64 monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace peerlines

class PeerProcess {
public:
    // How long an answer may take: the child's start and each command, on
    // one core shared with busy loops, in a sanitizer's build.
    static constexpr int AnswerWaitMs = 30000;

    PeerProcess() = default;
    // Closes the child's input, on which it ends; kills it if it has not
    // ended within a few seconds.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts the child and waits until it says it is ready; with a
    // wrapper, as the last argument of that command (`ip netns exec NAME`).
    bool start(const QStringList& wrapper = {});
    // The child's process id (a wrapper that execs it keeps it).
    qint64 pid() const { return process_.processId(); }
    // One command and its answer: what follows the command's word on the
    // answer's line. Nothing when no answer came in time or the child ended.
    std::optional<QByteArray> ask(const QByteArray& command);
    // Commands that the child runs one after another without its event loop
    // between them, and their answers in order.
    std::optional<QList<QByteArray>> together(const QList<QByteArray>& commands);

    // The commands the tests use, answered. Failures are 0, false, empty or
    // -1, and say why on the test's output.
    quint16 host(const QString& nick);
    bool join(quint16 port, const QString& nick, const QString& address = QStringLiteral("127.0.0.1"));
    bool drag(int from, int to);
    bool sounds(bool on);
    // The child's clock (peerlines::monotonicMs) once its new chess game
    // was started.
    qint64 newChess();
    QByteArray board(); // 64 letters; empty while it has no board
    QString log();
    QString opNick();
    QByteArray mode(); // "framed", "plain" or "mixed"
    int heard(int id); // sounds asked for with that id since the last sounds()
    QByteArray link(); // "up", "down" (it waits for its peer) or "none" (it could not)
    QStringList history();
    QString lastBox(int* shown = nullptr); // the last box's prompt, and how many were shown
    bool ended();
    bool say(const QString& text);
    bool menuQuit();
    // Boxes are answered Yes from now on, and a save dialog with this file.
    bool saveTo(const QString& path);

    // Asks the child to end and waits for it: true when it ended by itself
    // with exit code 0 (a sanitizer's report or a crash makes it false).
    bool quit();

private:
    std::optional<QByteArray> answer(const QByteArray& word);
    bool send(const QByteArray& lines);
    QProcess process_;
};

// Two copies playing each other over loopback: one in this process, the
// other in a child process. `childHosts` says which of them hosts. Once
// started, both main windows are open and both nicknames known on both
// sides, as testkit::connectPair leaves two copies of one process.
struct ProcessPair {
    PeerProcess child;
    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app;

    bool start(bool childHosts, const QString& hostNick = QStringLiteral("Hank"),
               const QString& guestNick = QStringLiteral("Gus"));
    // This process's copy: its main window, and its board as 64 letters.
    frmChess& mine();
    QByteArray myBoard();
};

// A square's piece code and colour digit in a board's 64 letters; -1 when
// the board has no such square.
int codeAt(const QByteArray& letters, int square);
int colourAt(const QByteArray& letters, int square);
