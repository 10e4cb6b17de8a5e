// What one run leaves for the next: each test makes a copy, plays it as a
// player would, ends it, and looks at what a new copy on the same settings
// file shows. The desktop's usual place is a scratch folder of this test's
// own (XDG_CONFIG_HOME), emptied before each case; a broken or unwritable
// file costs one warning and no box, and leaves the defaults.

#include "testkit.h"
#include "ui/board/coordrim.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/connect/hostpicker.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/remembered.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// main() hands this folder to XDG_CONFIG_HOME and init() removes it. Both work the path out here,
// so a new name has to be given in this one place only.
QString configHome() { return QDir::temp().filePath(QStringLiteral("remembered-config")); }
// Where a Remembered built without a path is expected to keep its file; whatConnectedComesBack
// compares this with settingsFile().
QString usualFile() { return configHome() + QStringLiteral("/Tavlo/Tavlo.conf"); }

// Counts the warnings about the settings file; lets every other message through.
int settingsWarnings = 0;
// What qInstallMessageHandler gave back in initTestCase. Forwarding to it keeps QtTest's own
// logging of messages at work.
QtMessageHandler passOn = nullptr;
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The prefix has to match the wording of the warning itself. Other Qt warnings are not
    // counted, so they can't upset the rows that expect exactly none or one.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Tavlo: the settings"))) ++settingsWarnings;
    if (passOn) passOn(type, context, text);
}

// True only if the file opened and took every byte. An existing file is cut to nothing first, and
// the file is closed on return, so the caller can read it at once. troubleCostsOneWarning also
// uses this to find out whether a folder takes new files.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What a player does in the welcome window: types a nickname, chooses host
// or guest, types the host's address and presses the button.
void goThroughWelcome(Tavlo& app, const QString& nick, bool asHost, const QString& address = {})
{
    frmWelcome& w = app.Welcome.load();
    w.show();
    // A failed check here marks the test as failed but returns from this helper alone; the caller
    // runs on to its own next check.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(asHost ? w.rdoHost : w.rdoGuest, Qt::LeftButton);
    // The box opens with a name already in it, "Me" or a remembered one, and typed letters would
    // be added to that.
    w.txtNick->clear();
    testkit::type(w.txtNick, nick);
    if (!asHost) {
        w.txtHost->clear();
        testkit::type(w.txtHost, address);
    }
    QTest::mouseClick(w.cmdGo, Qt::LeftButton);
}

// Null when no picker hangs below the Host box, so the caller checks before using it.
HostPicker* pickerOf(frmWelcome& w) { return w.txtHost->findChild<HostPicker*>(); }

// The entries in menu order. Separators carry no host, so they are left out and the result can be
// compared directly with the expected list.
QStringList labelsOf(QMenu* list)
{
    QStringList labels;
    for (QAction* a : list->actions())
        if (!a->isSeparator()) labels << a->text();
    return labels;
}

} // namespace

// QtTest finds these slots by name and runs them in declared order: initTestCase once, init before
// each data row, and each _data slot once before its test, to fill the table.
class tst_Remembered : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void whatConnectedComesBack_data();
    void whatConnectedComesBack();
    void recentHosts_data();
    void recentHosts();
    void valuesReadWithCare_data();
    void valuesReadWithCare();
    void menuSwitchesComeBack_data();
    void menuSwitchesComeBack();
    void windowsStandWhereTheyStood_data();
    void windowsStandWhereTheyStood();
    void troubleCostsOneWarning_data();
    void troubleCostsOneWarning();

private:
    // Lives as long as the test object, so a file written for one row is still there for the next.
    // That is why the tests remove their own path before they start.
    QTemporaryDir scratch_;
    // Mostly called with the current row's tag, which gives each row a file of its own. Two rows
    // with the same tag would share one, and a slash in a tag would point into a subfolder.
    QString file(const char* name) const { return scratch_.filePath(QString::fromLatin1(name)); }
};

void tst_Remembered::initTestCase()
{
    // Over the test's own handler, which goes on seeing every message.
    passOn = qInstallMessageHandler(countWarnings);
}

void tst_Remembered::init()
{
    QVERIFY(scratch_.isValid());
    // Also true when the folder does not exist, so the very first case passes. Only the tests that
    // use the usual place depend on this; the others name a file in scratch_.
    QVERIFY(QDir(configHome()).removeRecursively());
    settingsWarnings = 0;
}

// Run one plays a game through the windows (or fails to reach its host);
// run two's welcome window shows what run one typed and chose.
void tst_Remembered::whatConnectedComesBack_data()
{
    QTest::addColumn<QString>("who"); // which copy of run one keeps its settings
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("hostChecked");
    QTest::addColumn<QStringList>("offered");
    // The nicknames hold letters outside ASCII, so the row also shows that they come through the
    // file unchanged.
    QTest::newRow("the guest") << "guest" << QString::fromUtf8("G\u00fcs") << false << QStringList{"127.0.0.1"};
    QTest::newRow("the host") << "host" << QString::fromUtf8("H\u00e4nk") << true << QStringList{};
    QTest::newRow("a guest that reached nobody") << "failed guest" << QStringLiteral("Me") << false << QStringList{};
}

void tst_Remembered::whatConnectedComesBack()
{
    QFETCH(QString, who);
    QFETCH(QString, nick);
    QFETCH(bool, hostChecked);
    QFETCH(QStringList, offered);
    quint16 port = 0;
    {
        // Declared before the copies and so destroyed after them; a copy never outlives the
        // recorder attached to it.
        testkit::Recorder hostRec, guestRec;
        std::unique_ptr<Tavlo> host;
        if (who == QLatin1String("failed guest")) {
            // A port that nobody listens on.
            QTcpServer probe;
            // The system picks a free port. The probe closes at the end of this block, before the
            // guest is built, so the guest's connection finds no listener.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        } else {
            // Just one copy in each row gets a Remembered, here or at the guest below. With both
            // writing to the usual file, the second run could not tell whose nickname it shows.
            host = who == QLatin1String("host") ? std::make_unique<Tavlo>(0, std::make_unique<Remembered>())
                                                : std::make_unique<Tavlo>(0);
            testkit::attach(*host, hostRec);
            goThroughWelcome(*host, QString::fromUtf8("H\u00e4nk"), true);
            // The host was built with port 0, so the port it really listens on has to be asked for
            // before the guest can be given it.
            port = testkit::listeningPort(*host);
            QVERIFY(port);
        }
        auto guest = who == QLatin1String("host") ? std::make_unique<Tavlo>(port)
                                                  : std::make_unique<Tavlo>(port, std::make_unique<Remembered>());
        guest->session.probeWaitMs = testkit::SlowProbeWaitMs;
        testkit::attach(*guest, guestRec);
        goThroughWelcome(*guest, QString::fromUtf8("G\u00fcs"), false, QStringLiteral("127.0.0.1"));
        if (host) {
            // Each side knowing the other's nickname shows that the exchange went both ways.
            // Ending a copy before that could end it before its game had opened.
            QTRY_VERIFY(guest->Chess.loaded() && host->Chess.loaded() &&
                        host->game.OpNick == QString::fromUtf8("G\u00fcs") &&
                        guest->game.OpNick == QString::fromUtf8("H\u00e4nk"));
            host->End();
        } else {
            // The retry button is the sign that the attempt has failed. Without this wait the run
            // could end while still connecting, and the row would prove nothing about a failure.
            QTRY_VERIFY(guest->Control.get()->cmdRetry->isVisible());
        }
        guest->End();
        QVERIFY(hostRec.boxes.isEmpty());
    }

    // Run one's copies were destroyed with the block above, so what the new copy shows can only
    // have come through the settings file.
    testkit::Recorder rec;
    Tavlo again(port, std::make_unique<Remembered>());
    testkit::attach(again, rec);
    QCOMPARE(again.remembered().settingsFile(), usualFile());
    frmWelcome& w = again.Welcome.load();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.txtNick->text(), nick);
    QCOMPARE(w.rdoHost->isChecked(), hostChecked);
    QCOMPARE(w.rdoGuest->isChecked(), !hostChecked);
    QCOMPARE(w.cmdGo->text(), hostChecked ? QStringLiteral("Listen") : QStringLiteral("Connect"));
    // A remembered host is offered but not filled in, even in the row where there is one.
    QCOMPARE(w.txtHost->text(), QString());
    // The host reached before is offered on the Host box, and choosing it
    // writes it there.
    HostPicker* picker = pickerOf(w);
    QVERIFY(picker);
    QCOMPARE(labelsOf(picker->list()), offered);
    QCOMPARE(picker->arrow()->isVisible(), !offered.isEmpty());
    if (!offered.isEmpty()) {
        // Triggering the action does what a click on the entry does. The list was compared with a
        // non-empty one above, so there is a first entry.
        picker->list()->actions().constFirst()->trigger();
        QCOMPARE(w.txtHost->text(), offered.constFirst());
    }
    QVERIFY(rec.boxes.isEmpty());
}

void tst_Remembered::recentHosts_data()
{
    QTest::addColumn<QByteArray>("left"); // the file as an earlier run left it
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<QStringList>("offered");
    QStringList ten;
    for (int i = 1; i <= 10; ++i) ten << QStringLiteral("10.0.0.%1").arg(i);
    QStringList lastEight;
    for (int i = 10; i >= 3; --i) lastEight << QStringLiteral("10.0.0.%1").arg(i);
    QTest::newRow("one") << QByteArray() << QStringList{"bob-pc"} << QStringList{"bob-pc"};
    QTest::newRow("newest first") << QByteArray() << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
    QTest::newRow("again: first, once") << QByteArray() << QStringList{"a", "b", "c", "a"}
                                        << QStringList{"a", "c", "b"};
    QTest::newRow("eight kept") << QByteArray() << ten << lastEight;
    QTest::newRow("blanks around the same address")
        << QByteArray() << QStringList{"192.168.1.7", " 192.168.1.7 "} << QStringList{"192.168.1.7"};
    QTest::newRow("an empty box is no host") << QByteArray() << QStringList{"", "a"} << QStringList{"a"};
    // Nothing is reached in this run; the list is only read. The zone after the percent sign has
    // to survive the reading.
    QTest::newRow("link-local, from the file")
        << QByteArray("[network]\nrecentHosts=fe80::1%eth0\n") << QStringList{} << QStringList{"fe80::1%eth0"};
    // The second a goes as a repeat, "b c" for the space inside it and "" for being empty. That
    // leaves a and 1 to 9, ten entries, of which the first eight stay: a and 1 to 7.
    QTest::newRow("file: repeats, a blank, a space, too many")
        << QByteArray("[network]\nrecentHosts=a, a, \"b c\", \"\", 1, 2, 3, 4, 5, 6, 7, 8, 9\n") << QStringList{}
        << QStringList{"a", "1", "2", "3", "4", "5", "6", "7"};
    // QSettings reads this as a point and not as text, which has to give an empty list.
    QTest::newRow("file: of another kind")
        << QByteArray("[network]\nrecentHosts=@Point(1 2)\n") << QStringList{} << QStringList{};
    // A host already in the list moves to the front and the rest keep their order: a, b, c becomes
    // b, a, c.
    QTest::newRow("file, then one reached again")
        << QByteArray("[network]\nrecentHosts=a, b, c\n") << QStringList{"b"} << QStringList{"b", "a", "c"};
}

void tst_Remembered::recentHosts()
{
    QFETCH(QByteArray, left);
    QFETCH(QStringList, reached);
    QFETCH(QStringList, offered);
    const QString path = file(QTest::currentDataTag());
    QFile::remove(path);
    // A row with nothing in left starts with no file at all, not with an empty one.
    if (!left.isEmpty()) QVERIFY(writeFile(path, left));
    {
        Remembered run(path);
        // Each call stands for one game opened as guest, so the order of the calls is the order of
        // age. The block ends before the list is read, and a new Remembered has to find it in the
        // file.
        for (const QString& host : reached) run.gameOpened(Role::Guest, QStringLiteral("Gus"), host);
    }
    QCOMPARE(Remembered(path).recentHosts(), offered);
    QCOMPARE(settingsWarnings, 0);
}

void tst_Remembered::valuesReadWithCare_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("sounds");
    QTest::addColumn<bool>("messages");
    QTest::addColumn<bool>("flip");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("mapPort");
    // The defaults, which the other rows fall back to wherever a value is refused or absent.
    QTest::newRow("nothing kept") << QByteArray() << "Me" << false << true << true << false << 100 << true;
    QTest::newRow("all kept") << QByteArray("[player]\nnickname=Bob\nrole=host\n"
                                            "[menus]\nplaySounds=false\nacceptMessages=false\n"
                                            "[board]\nflip=true\nsize=150\n[network]\nmapPort=false\n")
                              << "Bob" << true << false << false << true << 150 << false;
    // Each value is refused by itself and its default taken. That includes acceptMessages=0, which
    // does not count as false, and flip=yes, which does not count as true. The size 120 lies
    // between 100 and 150 and is still refused: sizes go by fixed steps, not by a range.
    QTest::newRow("of other kinds, out of range")
        << QByteArray("[player]\nnickname=@Point(1 2)\nrole=captain\n"
                      "[menus]\nplaySounds=maybe\nacceptMessages=0\n"
                      "[board]\nflip=yes\nsize=120\n[network]\nmapPort=@Rect(1 2 3 4)\n")
        << "Me" << false << true << true << false << 100 << true;
    QTest::newRow("an empty nickname, the largest board") << QByteArray("[player]\nnickname=\n[board]\nsize=200\n")
                                                          << "Me" << false << true << true << false << 200 << true;
}

void tst_Remembered::valuesReadWithCare()
{
    QFETCH(QByteArray, left);
    QFETCH(QString, nick);
    QFETCH(bool, host);
    QFETCH(bool, sounds);
    QFETCH(bool, messages);
    QFETCH(bool, flip);
    QFETCH(int, size);
    QFETCH(bool, mapPort);
    const QString path = file(QTest::currentDataTag());
    QFile::remove(path);
    if (!left.isEmpty()) QVERIFY(writeFile(path, left));
    {
        const Remembered r(path);
        QCOMPARE(r.lastNickname(), nick);
        QCOMPARE(r.role(), host ? Role::Host : Role::Guest);
        QCOMPARE(r.playSounds(), sounds);
        QCOMPARE(r.acceptMessages(), messages);
        QCOMPARE(r.flipBoard(), flip);
        QCOMPARE(r.boardSize(), size);
        QCOMPARE(r.mapPort(), mapPort);
    }
    // What is set comes back in the next run; what is out of range is not set.
    {
        Remembered r(path);
        // Each setting gets a value other than the one just read, so what comes back later can be
        // neither the old file nor a default.
        r.setFlipBoard(!flip);
        r.setBoardSize(size == 150 ? 200 : 150);
        // Refused, and it must leave the size set just before alone. Were it rounded or put back
        // to 100, the check below would show it.
        r.setBoardSize(175);
        r.setMapPort(!mapPort);
    }
    const Remembered r(path);
    QCOMPARE(r.flipBoard(), !flip);
    QCOMPARE(r.boardSize(), size == 150 ? 200 : 150);
    QCOMPARE(r.mapPort(), !mapPort);
    // A value that is refused is no trouble with the file, so it costs no warning.
    QCOMPARE(settingsWarnings, 0);
}

// The player switches Play Sounds, Accept Messages and Flip Board in the
// menus; the next run's main window shows them as left, its board turned
// when it was.
void tst_Remembered::menuSwitchesComeBack_data()
{
    // How often each menu entry is chosen, not whether it ends up on. An even count brings a
    // switch back to where it started.
    QTest::addColumn<int>("soundsChosen");
    QTest::addColumn<int>("messagesChosen");
    QTest::addColumn<int>("flipChosen");
    QTest::newRow("neither") << 0 << 0 << 0;
    QTest::newRow("sounds off") << 1 << 0 << 0;
    QTest::newRow("messages off") << 0 << 1 << 0;
    QTest::newRow("both off") << 1 << 1 << 0;
    QTest::newRow("sounds off and on again, messages off") << 2 << 1 << 0;
    QTest::newRow("board turned") << 0 << 0 << 1;
    QTest::newRow("board turned and back") << 0 << 0 << 2;
    QTest::newRow("sounds off, board turned") << 1 << 0 << 1;
}

void tst_Remembered::menuSwitchesComeBack()
{
    QFETCH(int, soundsChosen);
    QFETCH(int, messagesChosen);
    QFETCH(int, flipChosen);
    const QString path = file(QTest::currentDataTag());
    QFile::remove(path);
    {
        testkit::Recorder rec;
        Tavlo run(0, std::make_unique<Remembered>(path));
        testkit::attach(run, rec);
        frmChess& chess = run.Chess.load();
        QVERIFY(chess.menu.mnuPlaySounds->isChecked());
        QVERIFY(chess.menu.mnuAcceptMessages->isChecked());
        QVERIFY(!chess.menu.mnuFlipBoard->isChecked());
        QVERIFY(!chess.view->flipped());
        // trigger() toggles a checkable entry as a click does. Sounds start on, so one choice
        // gives 1 % 2 == 0, false, and the entry is off; two choices turn it on again. Flip Board
        // starts off, so there an odd count means on.
        for (int i = 0; i < soundsChosen; ++i) chess.menu.mnuPlaySounds->trigger();
        for (int i = 0; i < messagesChosen; ++i) chess.menu.mnuAcceptMessages->trigger();
        for (int i = 0; i < flipChosen; ++i) chess.menu.mnuFlipBoard->trigger();
        QCOMPARE(chess.menu.mnuPlaySounds->isChecked(), soundsChosen % 2 == 0);
        QCOMPARE(chess.menu.mnuAcceptMessages->isChecked(), messagesChosen % 2 == 0);
        QCOMPARE(chess.view->flipped(), flipChosen % 2 == 1);
        run.End();
    }
    testkit::Recorder rec;
    Tavlo again(0, std::make_unique<Remembered>(path));
    testkit::attach(again, rec);
    frmChess& chess = again.Chess.load();
    QCOMPARE(chess.menu.mnuPlaySounds->isChecked(), soundsChosen % 2 == 0);
    QCOMPARE(chess.menu.mnuAcceptMessages->isChecked(), messagesChosen % 2 == 0);
    QCOMPARE(again.remembered().playSounds(), soundsChosen % 2 == 0);
    QCOMPARE(chess.menu.mnuFlipBoard->isChecked(), flipChosen % 2 == 1);
    QCOMPARE(chess.view->flipped(), flipChosen % 2 == 1);
    // The first label on the board's rim: A as the board normally stands, H when it is turned. It
    // shows that the board itself was turned and not just the menu entry ticked.
    QCOMPARE(chess.coords->Coord[0]->text(), flipChosen % 2 == 1 ? QStringLiteral("H") : QStringLiteral("A"));
    QCOMPARE(again.remembered().flipBoard(), flipChosen % 2 == 1);
    QCOMPARE(settingsWarnings, 0);
}

// The player moves the main and the tool window; the next run opens them
// there, unless that spot is on no screen, where they take today's place.
void tst_Remembered::windowsStandWhereTheyStood_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QPoint>("toolAt");
    QTest::addColumn<bool>("mainBack");
    QTest::addColumn<bool>("toolBack");
    QTest::newRow("both on the screen") << QPoint(30, 20) << QPoint(500, 40) << true << true;
    QTest::newRow("the main window off every screen") << QPoint(5000, 4000) << QPoint(500, 40) << false << true;
    QTest::newRow("the tool window off every screen") << QPoint(30, 20) << QPoint(-3000, -900) << true << false;
}

void tst_Remembered::windowsStandWhereTheyStood()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QPoint, toolAt);
    QFETCH(bool, mainBack);
    QFETCH(bool, toolBack);
    // Gives null on a timeout instead of using QVERIFY, whose bare return does not fit a lambda
    // with a result. The caller checks the pointer.
    auto open = [](Tavlo& app) -> frmChess* {
        frmChess& chess = app.Chess.load();
        chess.show();
        if (!QTest::qWaitForWindowActive(&chess)) return nullptr;
        // Being active for the window system is not enough; the form's own flag is awaited as well
        // before positions are read or changed.
        if (!QTest::qWaitFor([&] { return chess.Activated; })) return nullptr;
        return &chess;
    };
    // Where a first run puts the main window.
    QPoint today;
    {
        testkit::Recorder rec;
        // Built without a Remembered, so no kept position can play a part. The spot is measured,
        // not written down as numbers, because it may differ from screen to screen.
        Tavlo first(0);
        testkit::attach(first, rec);
        frmChess* chess = open(first);
        QVERIFY(chess);
        today = chess->pos();
        first.End();
    }
    const QString path = file(QTest::currentDataTag());
    QFile::remove(path);
    {
        testkit::Recorder rec;
        Tavlo run(0, std::make_unique<Remembered>(path));
        testkit::attach(run, rec);
        frmChess* chess = open(run);
        QVERIFY(chess);
        // With a settings file that does not exist yet, the window has to stand where it does
        // without one.
        QCOMPARE(chess->pos(), today);
        frmToolWindow& tool = *run.ToolWindow.get();
        chess->move(mainAt);
        tool.move(toolAt);
        // The window system may carry out a move later than it was asked for. Both windows have to
        // be in place before End(), or the run could leave their old positions behind.
        QTRY_COMPARE(chess->pos(), mainAt);
        QTRY_COMPARE(tool.pos(), toolAt);
        run.End();
    }
    testkit::Recorder rec;
    Tavlo again(0, std::make_unique<Remembered>(path));
    testkit::attach(again, rec);
    frmChess* chess = open(again);
    QVERIFY(chess);
    frmToolWindow& tool = *again.ToolWindow.get();
    QCOMPARE(chess->pos(), mainBack ? mainAt : today);
    // Without a usable spot the tool window stands against the right edge of the main one, tops
    // level. QRect::right() is the last column inside, hence the + 1: a frame from 30 that is 400
    // wide has right() 429, and the tool window starts at 430.
    if (toolBack)
        QCOMPARE(tool.pos(), toolAt);
    else
        QCOMPARE(tool.frameGeometry().topLeft(),
                 QPoint(chess->frameGeometry().right() + 1, chess->frameGeometry().top()));
    QCOMPARE(settingsWarnings, 0);
}

// A settings file that is damaged, can't be read, or lies in a folder that
// can't be written: the copy starts from the defaults, the player's choices
// hold for the run, no box opens, and one warning says so.
void tst_Remembered::troubleCostsOneWarning_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::newRow("damaged") << "damaged";
    QTest::newRow("half a file") << "half";
    QTest::newRow("a folder where the file should be") << "folder";
    QTest::newRow("a read-only folder") << "read-only";
}

void tst_Remembered::troubleCostsOneWarning()
{
    QFETCH(QString, trouble);
    const QString dir = file(QTest::currentDataTag());
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    QString path = dir + QStringLiteral("/Tavlo.conf");
    if (trouble == QLatin1String("damaged")) {
        QByteArray bytes;
        // 7919 is odd, so the sequence 0, 239, 222 and so on passes through all 256 byte values,
        // zero and control bytes included, and is the same in every run.
        for (int i = 0; i < 2000; ++i) bytes.append(char((i * 7919) % 256));
        QVERIFY(writeFile(path, bytes));
    } else if (trouble == QLatin1String("half")) {
        // The section line lacks its closing bracket. The nickname before the break is not used
        // either: the checks below expect "Me", not Bob.
        QVERIFY(writeFile(path, "[player]\nnickname=Bob\nrole=host\n[menus\nplaySounds=false\n"));
    } else if (trouble == QLatin1String("folder")) {
        // Makes a folder under the very name the settings file should have, so it can't be opened
        // as a file.
        QVERIFY(QDir().mkpath(path));
    } else {
        // The execute bits stay, so the folder can still be entered and searched; without the
        // write bits no file can be made in it.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        // Permissions do not bind the superuser; no one may write in /proc/self.
        if (QFileInfo(dir).isWritable() || writeFile(dir + QStringLiteral("/probe"), "x"))
            path = QStringLiteral("/proc/self/Tavlo.conf");
    }

    {
        testkit::Recorder rec;
        Tavlo run(0, std::make_unique<Remembered>(path));
        testkit::attach(run, rec);
        frmWelcome& w = run.Welcome.load();
        QCOMPARE(w.txtNick->text(), QStringLiteral("Me"));
        QVERIFY(w.rdoGuest->isChecked());
        frmChess& chess = run.Chess.load();
        QVERIFY(chess.menu.mnuPlaySounds->isChecked());
        QVERIFY(chess.menu.mnuAcceptMessages->isChecked());
        // Many keys written, each failing alike.
        chess.menu.mnuPlaySounds->trigger();
        chess.menu.mnuAcceptMessages->trigger();
        run.remembered().gameOpened(Role::Host, QStringLiteral("Hank"), QString());
        run.remembered().setBoardSize(200);
        // The run keeps what the player chose.
        QVERIFY(!chess.menu.mnuPlaySounds->isChecked());
        QCOMPARE(run.remembered().lastNickname(), QStringLiteral("Hank"));
        run.End();
        QVERIFY(rec.boxes.isEmpty());
    }
    // Counted after the copy is destroyed, so a warning from its last attempt to write would be
    // included. Several failed writes still have to add up to one.
    QCOMPARE(settingsWarnings, 1);
    // Gives the write permission back, so that scratch_ can clear the folder away at the end.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Written out in place of QTEST_MAIN because the network and the environment have to be set up
// before the QApplication exists.
int main(int argc, char** argv)
{
    testkit::ownNetwork();
    // The desktop's usual place for settings, this test's own; read once
    // per process, so set before anything asks.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    QApplication app(argc, argv);
    tst_Remembered tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_remembered.moc"
