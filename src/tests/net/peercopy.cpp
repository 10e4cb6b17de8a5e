// peercopy: one quiet copy of Tavlo in a process of its own, the other side
// for a test that needs two copies to meet as two programs do, each with its
// own event loop (peerprocess.h starts and drives it).
//
// It runs on the offscreen platform; its boxes are answered OK and its file
// dialogs with no file, as a test's recorder answers them. It reads commands
// from its standard input, one a line, and answers each (but "together")
// with exactly one line on its standard output that starts with the
// command's word. The
// lines that have arrived run one after another without the event loop
// between them (but for what a command runs itself, as a sound does). It
// ends when its input closes, so a test that dies never leaves it behind.
// Text is UTF-8 on one line: "\\", "\n" and "\r" stand for a backslash and
// the line ends (peerlines::escape). Started with --no-port-mapping, it asks
// no router, as the program does; with --settings FILE it remembers in that
// INI file instead of keeping nothing beyond its run.
//
//   (on start)                    ready
//   lease <seconds>               lease ok          (how long the router lends the host's mapping)
//   host <port> <nick>            host <the port it listens on; 0: it does not>
//   join <port> <address> <nick>  join ok
//   together <n>                  (no answer) the next n lines run together, once all have come
//   drag <from> <to>              drag ok           (the mouse, square to square)
//   remove <square>               remove ok         (right button, Trash in the change dialog)
//   say <text>                    say ok            (typed into the chat entry, then Enter)
//   newchess                      newchess <ms>     (Game > New > Chess; the monotonic clock once it returned)
//   sounds on|off                 sounds ok         (Play Sounds; also counts the sounds afresh)
//   heard <id>                    heard <n>         (sounds asked for with that id since "sounds")
//   board                         board <64 letters>, or "board -" without a board
//   log                           log <the chat log's text>
//   opnick                        opnick <the other player's nickname>
//   mode                          mode framed|plain|mixed   (how the copy sends and reads)
//   internet                      internet <the waiting window's line about the router>, "internet -" without one
//   link                          link up|down|none  (whether it waits for a lost peer; none: cannot)
//   history                       history <the move history's lines, one "\n" between each>
//   box                           box <boxes shown so far> <the last one's prompt>
//   ended                         ended yes|no
//   menuquit                      menuquit ok       (Game > Quit)
//   saveto <path>                 saveto ok         (the next box is answered Yes, its save dialog with <path>)
//   quit                          quit ok, then the copy ends
// A command that cannot be done answers "<word> no: <why>".

#include "net/portmapper.h"
#include "peerprocess.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/historylist.h"
#include "ui/remembered.h"
#include "wire/protocol.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

class PeerCopy {
public:
    PeerCopy() : input_(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { readInput(); });
        reply("ready");
    }
    // The copy goes before the application does.
    ~PeerCopy() { app_.reset(); }

private:
    static std::unique_ptr<Remembered> remembered()
    {
        const QStringList arguments = QCoreApplication::arguments();
        const qsizetype at = arguments.indexOf(QStringLiteral("--settings"));
        if (at < 0 || at + 1 >= arguments.size()) return nullptr;
        return std::make_unique<Remembered>(arguments[at + 1]);
    }

    static void reply(const QByteArray& line)
    {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    void readInput()
    {
        char buffer[65536];
        // One read: the notifier says it will not block.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            // The test has ended, or let go of this copy.
            input_.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        waiting_.append(buffer, n);
        // A command may run the event loop (a sound does); input that comes
        // meanwhile waits, so that the commands run in their order.
        input_.setEnabled(false);
        runWaiting();
        if (!ending_) input_.setEnabled(true);
    }

    // Takes the next whole line off what has come, if there is one.
    std::optional<QByteArray> nextLine(qsizetype* from)
    {
        const qsizetype end = waiting_.indexOf('\n', *from);
        if (end < 0) return std::nullopt;
        QByteArray line = waiting_.mid(*from, end - *from);
        *from = end + 1;
        return line;
    }

    void runWaiting()
    {
        for (;;) {
            qsizetype at = 0;
            const std::optional<QByteArray> line = nextLine(&at);
            if (!line || ending_) return;
            if (line->startsWith("together ")) {
                // All n lines must be here before the first of them runs.
                const int n = line->mid(9).toInt();
                QList<QByteArray> batch;
                while (batch.size() < n) {
                    const std::optional<QByteArray> next = nextLine(&at);
                    if (!next) return;
                    batch += *next;
                }
                waiting_.remove(0, at);
                for (const QByteArray& b : batch) run(b);
            } else {
                waiting_.remove(0, at);
                run(*line);
            }
        }
    }

    void run(const QByteArray& line)
    {
        const qsizetype space = line.indexOf(' ');
        const QByteArray word = space < 0 ? line : line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        const QList<QByteArray> args = rest.split(' ');
        frmChess* chess = app_ && app_->Chess.loaded() ? app_->Chess.get() : nullptr;
        auto no = [&](const char* why) { reply(word + " no: " + why); };

        if (word == "host" || word == "join") {
            if (app_) return no("this copy has started already");
            // The nickname is the rest of the line.
            const qsizetype before = word == "host" ? 1 : 2;
            if (args.size() <= before) return no("too few words");
            const QString nick = peerlines::unescape(args.mid(before).join(' '));
            app_ = std::make_unique<Tavlo>(quint16(args[0].toUInt()), remembered());
            testkit::attach(*app_, rec_);
            if (PortMapper::offOnCommandLine(QCoreApplication::arguments())) app_->mapPort = false;
            if (lease_) app_->mapLeaseSeconds = lease_;
            QObject::connect(&app_->player(), &WavePlayer::Requested, [this](int id) { ++heard_[id]; });
            if (word == "host") {
                testkit::host(*app_, nick);
                return reply("host " + QByteArray::number(testkit::listeningPort(*app_)));
            }
            // The host answers at once; on a slow, shared machine once may
            // come later than a player's network would take.
            app_->session.probeWaitMs = testkit::SlowProbeWaitMs;
            testkit::join(*app_, nick, QString::fromLatin1(args[1]));
            return reply("join ok");
        }
        if (word == "lease" && args.size() == 1 && args[0].toInt() > 0) {
            lease_ = args[0].toInt();
            return reply("lease ok");
        }
        if (word == "quit") {
            ending_ = true;
            reply("quit ok");
            QCoreApplication::exit(0);
            return;
        }
        if (word == "board") return reply("board " + (chess ? chess->model().letters() : QByteArray("-")));
        if (word == "log") return reply("log " + peerlines::escape(chess ? chess->chat->txtOut->Text() : QString()));
        if (word == "opnick") return reply("opnick " + peerlines::escape(chess ? chess->game().OpNick : QString()));
        if (word == "mode") {
            if (!app_) return no("no copy");
            const framed::Mode send = app_->session.sendMode(), read = app_->session.readMode();
            return reply(send != read ? "mode mixed" : send == framed::Mode::Framed ? "mode framed" : "mode plain");
        }
        if (word == "internet") {
            const frmControl* c = app_ ? app_->Control.get() : nullptr;
            if (!c || c->lblInternet->isHidden()) return reply("internet -");
            return reply("internet " + peerlines::escape(c->lblInternet->text()));
        }
        if (word == "link") {
            if (!app_) return no("no copy");
            const PeerSession& s = app_->session;
            return reply(s.linkDown() ? "link down" : s.resumable() ? "link up" : "link none");
        }
        if (word == "box")
            return reply("box " + QByteArray::number(rec_.boxes.size()) + ' ' +
                         peerlines::escape(rec_.boxes.isEmpty() ? QString() : rec_.boxes.constLast().prompt));
        if (word == "saveto" && !rest.isEmpty()) {
            rec_.answer = msgbox::Yes;
            rec_.file = peerlines::unescape(rest);
            return reply("saveto ok");
        }
        if (word == "ended") return reply(rec_.ended ? "ended yes" : "ended no");
        if (word == "history") {
            const bool shown = app_ && app_->ToolWindow.loaded();
            return reply("history " +
                         peerlines::escape(shown ? app_->ToolWindow->lstHist->lines().join('\n') : QString()));
        }
        if (word == "heard") return reply("heard " + QByteArray::number(heard_.value(rest.toInt())));
        if (!chess) return no("no board");
        if (word == "drag" && args.size() == 2) {
            testkit::drag(*chess, args[0].toInt(), args[1].toInt());
            return reply("drag ok");
        }
        if (word == "remove" && args.size() == 1) {
            if (!testkit::removePiece(*app_, args[0].toInt())) return no("no change dialog");
            return reply("remove ok");
        }
        if (word == "say") {
            testkit::say(*chess, peerlines::unescape(rest));
            return reply("say ok");
        }
        if (word == "newchess") {
            chess->menu.mnuNewChess->trigger();
            return reply("newchess " + QByteArray::number(peerlines::monotonicMs()));
        }
        if (word == "menuquit") {
            chess->menu.mnuQuit->trigger();
            return reply("menuquit ok");
        }
        if (word == "sounds" && (rest == "on" || rest == "off")) {
            chess->menu.mnuPlaySounds->setChecked(rest == "on");
            heard_.clear();
            return reply("sounds ok");
        }
        no("unknown command");
    }

    QSocketNotifier input_;
    QByteArray waiting_;
    int lease_ = 0; // 0: the program's own
    bool ending_ = false;
    testkit::Recorder rec_;
    std::unique_ptr<Tavlo> app_;
    QHash<int, int> heard_;
};

} // namespace

int main(int argc, char** argv)
{
    // Never a window on anyone's screen, whatever the test's environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PeerCopy copy;
    return QApplication::exec();
}
