// The instructions viewer: the file found in the current folder, beside the
// program or in its data folder (or a box that says where it was looked
// for), line by line with CR LF, the other windows waiting while it is open,
// the tool window's keep-on-top restored afterwards, Esc, and the
// instructions that ship with Tavlo.

#include "platform/textbox.h"
#include "platform/twips.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/startup/frminstructions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the real application inside a fresh temporary folder, opens the instructions through the
// menu action or F1, and checks the window or the message box that results. The init and cleanup
// slots surround every test row, so each row starts with its own folder, application and board
// window and with an empty recorder. The expected text comes from files that the tests write into
// that folder. One test works in two processes: it copies this executable into a mock install tree
// and has the copy run a single slot, with the expected text passed in the environment.
class tst_Instructions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noFileSaysWhereItLooked_data();
    void noFileSaysWhereItLooked();
    void foundWhereInstalled_data();
    void foundWhereInstalled();
    void installedCopyOpens(); // run by foundWhereInstalled in a copy of this program
    void textHoldsEveryLineWithCrLf_data();
    void textHoldsEveryLineWithCrLf();
    void otherWindowsWaitAndOnTopFollowsTheMenu_data();
    void otherWindowsWaitAndOnTopFollowsTheMenu();
    void oddFilesAreReadBounded_data();
    void oddFilesAreReadBounded();
    void windowLayoutAndResize();
    void closingAfterTheProgramEndedIsHarmless();
    void shippedInstructions_data();
    void shippedInstructions();

private:
    void writeFile(const QByteArray& bytes);
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    // Not owned: the window belongs to app->Chess, so the pointer is stale once app is reset or
    // End() has unloaded the board. init() sets it anew for each row.
    frmChess* chess = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    // The current folder as it was before init() moved away. cleanup() returns to it, and
    // installedCopyOpens() needs it to get back to the folder its process was started in.
    QString oldCwd;
};

// The folder is changed before the application is built, so Tavlo starts in an empty folder. A
// failed check in here makes QtTest skip the test row.
void tst_Instructions::init()
{
    oldCwd = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    app = std::make_unique<Tavlo>(0);
    // The fixture object is shared by all rows, so boxes recorded by the previous row would
    // otherwise be counted again.
    rec = {};
    testkit::attach(*app, rec);
    chess = &app->Chess.load();
    chess->show();
}

// The order matters: the application goes while its folder still exists, and the current folder is
// moved back before QTemporaryDir deletes the one it pointed to.
void tst_Instructions::cleanup()
{
    app.reset();
    QDir::setCurrent(oldCwd);
    dir.reset();
}

// Replaces the whole file, as WriteOnly truncates, so a second call in the same test changes the
// text. Without the Text flag the bytes reach the disk as given, which the line-end tests depend
// on. A failed QVERIFY leaves only this helper; the calling test goes on, already marked as
// failed.
void tst_Instructions::writeFile(const QByteArray& bytes)
{
    QFile f(dir->filePath(QStringLiteral("tavlo.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void tst_Instructions::noFileSaysWhereItLooked_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no file") << "none";
    QTest::newRow("only in another folder") << "elsewhere";
    // The name exists here but is a directory, so a mere test for existence would not be enough.
    QTest::newRow("a folder of that name") << "folder";
}

void tst_Instructions::noFileSaysWhereItLooked()
{
    QFETCH(QString, setup);
    if (setup == "elsewhere") {
        QVERIFY(QDir(dir->path()).mkdir("program"));
        QFile f(dir->filePath("program/tavlo.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Hello\r\n");
    } else if (setup == "folder") {
        QVERIFY(QDir(dir->path()).mkdir("tavlo.txt"));
    }
    // Loaded before F1 so that the checks below can show that a failed look leaves it enabled and
    // on top.
    frmToolWindow& tool = app->ToolWindow.load();
    chess->menu.mnuInstructions->trigger(); // what F1 does
    QVERIFY(!app->Instructions.loaded());
    QVERIFY(chess->isEnabled());
    QVERIFY(tool.isEnabled());
    QVERIFY(tool.frmext.ontop());
    // One box names the file and every folder looked in, one to a line.
    QCOMPARE(rec.boxes.size(), 1);
    // The first line is the message, the remaining ones are the folders, compared in the order of
    // the search: current folder, program folder, data folder. The temporary path is made
    // canonical because it may lead through a symbolic link. cleanPath folds the dots away, so
    // /x/bin/../share/tavlo is expected as /x/share/tavlo.
    const QStringList lines = rec.boxes[0].prompt.split('\n');
    QVERIFY2(lines[0].contains("tavlo.txt"), qPrintable(lines[0]));
    const QDir program(QCoreApplication::applicationDirPath());
    QCOMPARE(lines.mid(1), (QStringList{QDir(dir->path()).canonicalPath(), program.path(),
                                        QDir::cleanPath(program.filePath("../share/tavlo"))}));
}

void tst_Instructions::foundWhereInstalled_data()
{
    QTest::addColumn<QStringList>("holders"); // folders of the install that hold a tavlo.txt
    QTest::addColumn<QString>("shown");       // whose text the window shows
    QTest::newRow("beside the program") << QStringList{"bin"} << "bin";
    QTest::newRow("in the data folder") << QStringList{"share/tavlo"} << "share/tavlo";
    QTest::newRow("the program's folder first") << QStringList{"bin", "share/tavlo"} << "bin";
    QTest::newRow("the current folder first") << QStringList{"work", "bin", "share/tavlo"} << "work";
}

// A copy of this test program stands in for the installed one, in
// <prefix>/bin, and is started in <prefix>/work.
void tst_Instructions::foundWhereInstalled()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, shown);
    const QDir prefix(dir->path());
    for (const char* f : {"bin", "share/tavlo", "work"}) QVERIFY(prefix.mkpath(f));
    const QString copy = prefix.filePath("bin/tavlo");
    // The copy keeps the file permissions, so it can be run. Its own program folder is then
    // <prefix>/bin, and ../share/tavlo from there is <prefix>/share/tavlo.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    for (const QString& h : holders) {
        QFile f(prefix.filePath(h + "/tavlo.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file names the folder it lies in, so the text shown tells which one was found. With
        // holders bin and share/tavlo, the window must read "Instructions from bin".
        f.write(("Instructions from " + h + "\r\n").toLatin1());
    }
    QProcess p;
    p.setWorkingDirectory(prefix.filePath("work"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable has two uses: it carries the expected text, and its presence tells
    // installedCopyOpens() that it is not in an ordinary run.
    env.insert("TAVLO_EXPECT_INSTRUCTIONS", "Instructions from " + shown + "\r\n");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The argument makes QtTest run that one slot only, so the copy does not start further copies.
    p.start(copy, {"installedCopyOpens"});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAll();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.constData());
    // A skipped test also ends with exit code 0, so the PASS line is needed as proof that the slot
    // really ran its checks.
    QVERIFY2(out.contains("PASS   : tst_Instructions::installedCopyOpens()"), out.constData());
}

void tst_Instructions::installedCopyOpens()
{
    const QString want = qEnvironmentVariable("TAVLO_EXPECT_INSTRUCTIONS");
    if (want.isEmpty()) QSKIP("run by foundWhereInstalled");
    // init() has just moved this process into a new empty folder. Without the way back, a file in
    // "work" could not be found as the one in the current folder.
    QVERIFY(QDir::setCurrent(oldCwd)); // the folder the copy was started in
    chess->menu.mnuInstructions->trigger();
    QVERIFY(rec.boxes.isEmpty());
    QVERIFY(app->Instructions.loaded());
    QCOMPARE(app->Instructions.get()->textbox->Text(), want);
}

void tst_Instructions::textHoldsEveryLineWithCrLf_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF lines") << QByteArray("First\r\nSecond\r\n") << "First\r\nSecond\r\n";
    // The missing end is supplied: the text shown is two characters longer than the file.
    QTest::newRow("last line without an end") << QByteArray("First\r\nSecond") << "First\r\nSecond\r\n";
    QTest::newRow("bare line feeds") << QByteArray("a\nb\n") << "a\r\nb\r\n";
    QTest::newRow("bare carriage returns") << QByteArray("a\rb\r") << "a\r\nb\r\n";
    QTest::newRow("blank lines kept") << QByteArray("a\r\n\r\n\r\nb\r\n") << "a\r\n\r\n\r\nb\r\n";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("8-bit characters") << QByteArray("Caf\xe9 \xbd\r\n") << QString::fromLatin1("Caf\xe9 \xbd\r\n");
    // The length is given because the literal holds a zero byte, at which a plain conversion would
    // stop: a, NUL, b, CR and LF make 5.
    QTest::newRow("NUL byte") << QByteArray("a\0b\r\n", 5) << QString::fromLatin1("a\0b\r\n", 5);
}

void tst_Instructions::textHoldsEveryLineWithCrLf()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    writeFile(file);
    // Shortcuts act only in the active window, so the key must wait for it. F1 is sent to the chat
    // entry to show that it works while the user is typing there.
    QVERIFY(QTest::qWaitForWindowActive(chess));
    QTest::keyClick(chess->chat->txtIn, Qt::Key_F1);
    QVERIFY(app->Instructions.loaded());
    frmInstructions* ins = app->Instructions.get();
    QVERIFY(ins->isVisible());
    QCOMPARE(ins->textbox->Text(), text);
    QCOMPARE(ins->windowTitle(), QString("Instructions"));

    // The text is read anew each time the window opens.
    ins->close();
    // Closing unloads the window as well, so it is fetched again below instead of being reached
    // through ins.
    QVERIFY(!app->Instructions.loaded());
    writeFile("Changed\r\n");
    chess->menu.mnuInstructions->trigger();
    QCOMPARE(app->Instructions.get()->textbox->Text(), QString("Changed\r\n"));
}

// The first two rows are files that may block or never end, and F1 must refuse them. The other two
// are regular files that are merely long; they open, cut at the bound.
void tst_Instructions::oddFilesAreReadBounded_data()
{
    QTest::addColumn<QString>("odd"); // as testkit::makeOddFile takes it; empty: a long text file
    QTest::addColumn<bool>("opens");  // by F1
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << false;
    QTest::newRow("1 GB sparse file") << "sparse" << true;
    QTest::newRow("text past the bound") << "" << true;
}

void tst_Instructions::oddFilesAreReadBounded()
{
    QFETCH(QString, odd);
    QFETCH(bool, opens);
    const QString file = dir->filePath(frmInstructions::FileName());
    const QByteArray line = "Move the pieces by dragging them.\r\n";
    QByteArray text;
    // Whole lines of 35 bytes are added until the size first exceeds LongestFile, so between 1 and
    // 35 bytes lie past the bound and must not be shown.
    if (odd.isEmpty()) {
        while (text.size() <= frmInstructions::LongestFile) text += line;
        writeFile(text);
    } else {
        QVERIFY(testkit::makeOddFile(file, odd, 1LL << 30));
    }
    chess->menu.mnuInstructions->trigger();
    QCOMPARE(app->Instructions.loaded(), opens);
    // An open window disables the board and a refused file leaves it usable, so the two states are
    // always opposite.
    QCOMPARE(chess->isEnabled(), !opens);
    // Shown is what was read, up to the bound: a sparse file's zero bytes
    // are one line.
    if (odd == "sparse")
        QCOMPARE(app->Instructions->textbox->Text(), QString(frmInstructions::LongestFile, QChar(0)) + "\r\n");
    else if (odd.isEmpty())
        QCOMPARE(app->Instructions->textbox->Text(), frmInstructions::TextOf(text.left(frmInstructions::LongestFile)));
    // For the refused files nothing is loaded at this point. The arrow below brings the window up
    // without the menu action and its look at the file.
    if (opens) return;

    // Should the file change between F1's look and the reading, the window
    // opens empty rather than wait for a writer or read without end.
    QCOMPARE(app->Instructions->textbox->Text(), QString());
}

void tst_Instructions::otherWindowsWaitAndOnTopFollowsTheMenu_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("byEsc"); // else by the close box
    QTest::newRow("always on top checked") << true << false;
    QTest::newRow("always on top unchecked") << false << false;
    QTest::newRow("closed by Esc in the text") << true << true;
}

void tst_Instructions::otherWindowsWaitAndOnTopFollowsTheMenu()
{
    QFETCH(bool, always);
    QFETCH(bool, byEsc);
    writeFile("Hello\r\n");
    frmToolWindow& tool = app->ToolWindow.load();
    // The menu's check mark is the state to come back to. While the instructions are open the tool
    // window must not be on top in either case.
    tool.mnuAlways->setChecked(always);

    chess->menu.mnuInstructions->trigger();
    frmInstructions* ins = app->Instructions.get();
    QVERIFY(ins);
    QVERIFY(!chess->isEnabled());
    QVERIFY(!tool.isEnabled());
    QVERIFY(!tool.frmext.ontop());
    QVERIFY(!tool.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The board, the menus and the chat entry wait with the window.
    QVERIFY(!chess->view->widget()->isEnabled());
    QVERIFY(!chess->chat->txtIn->isEnabled());

    // The key goes to the text box, which has the focus, so the row shows that the read-only text
    // does not swallow Esc.
    if (byEsc) {
        QVERIFY(QTest::qWaitForWindowActive(ins));
        ins->textbox->setFocus();
        QTest::keyClick(ins->textbox, Qt::Key_Escape);
    } else {
        ins->close();
    }
    QVERIFY(!app->Instructions.loaded());
    QVERIFY(chess->isEnabled());
    QVERIFY(tool.isEnabled());
    QCOMPARE(tool.frmext.ontop(), always);
    QCOMPARE(tool.windowFlags().testFlag(Qt::WindowStaysOnTopHint), always);
}

void tst_Instructions::windowLayoutAndResize()
{
    writeFile("Hello\r\n");
    chess->menu.mnuInstructions->trigger();
    frmInstructions* ins = app->Instructions.get();
    QVERIFY(QTest::qWaitForWindowExposed(ins));
    // At 15 twips to the pixel this is 473 x 417 pixels, and the text box fills all of it.
    QCOMPARE(ins->size(), twips::size(7095, 6255));
    QCOMPARE(ins->textbox->geometry(), QRect(QPoint(0, 0), twips::size(7095, 6255)));
    const Qt::WindowFlags f = ins->windowFlags();
    QVERIFY(f.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(ins->windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(ins->textbox->isReadOnly());
    QCOMPARE(ins->textbox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The text box is compared with the size the window really got, since a window manager may
    // grant another than the one asked for. QTRY waits because the resize may arrive through the
    // event loop.
    for (const QSize s : {QSize(640, 300), QSize(1, 1), QSize(200, 700)}) {
        ins->resize(s);
        QTRY_COMPARE(ins->textbox->geometry(), QRect(QPoint(0, 0), ins->size()));
    }
    ins->showMaximized();
    QTRY_COMPARE(ins->textbox->geometry(), QRect(QPoint(0, 0), ins->size()));
}

void tst_Instructions::closingAfterTheProgramEndedIsHarmless()
{
    writeFile("Hello\r\n");
    chess->menu.mnuInstructions->trigger();
    QVERIFY(app->Instructions.loaded());
    // End() is called with the instructions still open, and both windows must be unloaded by it.
    // cleanup() then destroys an application that has already ended.
    app->End();
    QVERIFY(rec.ended);
    QVERIFY(!app->Instructions.loaded());
    QVERIFY(!app->Chess.loaded());
}

void tst_Instructions::shippedInstructions_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("source") << QStringLiteral(TAVLO_SOURCE_INSTRUCTIONS);
    QTest::newRow("beside the built program") << QStringLiteral(TAVLO_BUILT_INSTRUCTIONS);
}

void tst_Instructions::shippedInstructions()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = f.readAll();
    // TextOf would add a missing last line end, and the exact comparison at the bottom would then
    // fail.
    QVERIFY(bytes.endsWith("\r\n"));
    // Every line ends in CR LF; no stray CR or LF, nothing outside plain ASCII.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    // Each pair uses one CR and one LF, so equal counts leave none over. "a\r\nb\n" has one pair
    // but two line feeds and fails.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    for (char c : bytes) QVERIFY(c == '\r' || c == '\n' || (c >= 32 && c < 127));

    // It tells what every shortcut of the board window does.
    const QString text = QString::fromLatin1(bytes);
    // The list comes from the live window, so a new shortcut fails here until the text mentions
    // it. PortableText gives spellings such as "Ctrl+S" whatever the platform or language, and the
    // file must use the same.
    for (QAction* a : chess->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        const QString key = a->shortcut().toString(QKeySequence::PortableText);
        QVERIFY2(text.contains(key), qPrintable(key));
    }
    for (const char* topic : {"Host", "Guest", "Listen", "Connect", "Trash Piece", "turn", "/clear", "Save Game",
                              "Open game", "Always on top", "Accept Messages", "Play Sounds"})
        QVERIFY2(text.contains(QLatin1String(topic)), topic);

    // Opened from the current folder, it shows exactly its own lines.
    writeFile(bytes);
    chess->menu.mnuInstructions->trigger();
    QCOMPARE(app->Instructions.get()->textbox->Text(), text);
}

QTEST_MAIN(tst_Instructions)
#include "tst_instructions.moc"
