// Saved games: the line, the dialogs, the bytes on disk and on the wire, and
// the files and folders that must not leave a half-written file or a
// half-loaded board.

#include "platform/colors.h"
#include "rawlinked.h"
#include "sizelimit.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "wire/gamefile.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Written out in full rather than built with boardLine(), so that a mistake in the encoder cannot
// hide in the expected value. It is 64 letters, one per square, and the save tests expect it on
// disk with "\r\n" after it.
const QByteArray OpeningLine = "fhgjighfeeeeeeeedndndndnndndndnddndndndnndndndndooooooooprqtsqrp";

// The text "<missing>" stands for a file that cannot be opened, so a comparison fails with a
// telling value and is not mistaken for an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed check in here records the failure but returns only from this helper, so the calling
// test runs on. The bytes are on disk on return, because the QFile closes when it goes out of
// scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A line that differs from the opening position on every row.
QByteArray sampleLine()
{
    QByteArray line;
    const QByteArray letters = "defghijklnopqrstuv";
    // There are 18 letters and 7 shares no factor with 18, so the first 18 squares use each letter
    // once. Square 0 gets index 0, square 1 index 7, and square 8 index 56 % 18 = 2, so each row
    // starts two letters further on than the one above. The letter m is absent, as the refusal
    // test needs it to be unknown.
    for (int i = 0; i < 64; ++i) line += letters[(i * 7) % letters.size()];
    return line;
}

// Whether a board shows what a line says. An empty square keeps the colour
// of its last piece, so only its code is compared.
bool showsLine(Tavlo& app, const QByteArray& line)
{
    const auto squares = gamefile::readBoard(line);
    // A line that readBoard() rejects counts as not shown, so a bad expected line fails the test.
    if (!squares) return false;
    const auto board = testkit::boardOf(app);
    for (int i = 0; i < 64; ++i) {
        const protocol::Square& s = squares->at(i);
        if (board[i].first != s.code) return false;
        if (s.code != 0 && board[i].second != (s.white ? 1 : 0)) return false;
    }
    return true;
}

} // namespace

// Qt Test runs init() and cleanup() around every data row, so each row starts with an empty folder
// and a linked copy at the opening position. File dialogs and message boxes go through link->rec,
// which supplies the chosen path and records what was asked and shown.
class tst_SavedGame : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineOfTheOpeningPosition();
    void saveDialogAndExampleFile();
    void cancelledDialogsTouchNothing();
    void openSendsTheWholeLine_data();
    void openSendsTheWholeLine();
    void openThatIsRefused_data();
    void openThatIsRefused();
    void openThroughALink();
    void saveThatFailsKeepsTheOldFile_data();
    void saveThatFailsKeepsTheOldFile();
    void roundTripBetweenTwoCopies();
    void saveInReadOnlyFolder_data();
    void saveInReadOnlyFolder();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    // Declared after tmp, so it is also destroyed before the folder if cleanup() did not run.
    std::unique_ptr<RawLinked> link;
    // Only builds the name; nothing is created on disk, which the tests with missing files and
    // folders rely on.
    QString path(const QString& name) const { return tmp->filePath(name); }
};

void tst_SavedGame::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    link = std::make_unique<RawLinked>();
    QVERIFY(link->start());
}

void tst_SavedGame::cleanup()
{
    // The copy goes before the folder, so that it does not outlive the files it was given.
    link.reset();
    tmp.reset();
}

void tst_SavedGame::lineOfTheOpeningPosition()
{
    // Checks the encoder alone, without menu or dialog, so a failure here explains failures in the
    // save tests.
    QCOMPARE(gamefile::boardLine(link->app->board.squares()), OpeningLine);
}

void tst_SavedGame::saveDialogAndExampleFile()
{
    const QString file = path("opening.tvl");
    // This path is the answer the next file dialog gives, so it has to be set before the menu item
    // is triggered.
    link->rec.file = file;
    link->chess->menu.mnuSaveGame->trigger();

    QCOMPARE(link->rec.dialogs.size(), 1);
    const FileDialogRequest& rq = link->rec.dialogs.first();
    QVERIFY(rq.save);
    QCOMPARE(rq.title, QString("Save Game as"));
    QCOMPARE(rq.filter, QString("Tavlo Game (*.tvl)|*.tvl"));
    QCOMPARE(rq.flags, 0x200006);
    QCOMPARE(rq.initDir, QCoreApplication::applicationDirPath());

    QCOMPARE(readAll(file), OpeningLine + "\r\n");
    QVERIFY(link->rec.boxes.isEmpty());
    QCOMPARE(link->sentSoFar(), QByteArray()); // saving sends nothing

    // A name without the extension is written as typed.
    link->rec.file = path("plain");
    link->chess->menu.mnuSaveGame->trigger();
    QCOMPARE(readAll(path("plain")), OpeningLine + "\r\n");
}

void tst_SavedGame::cancelledDialogsTouchNothing()
{
    // With no file set, the dialog answers as if the user had cancelled it.
    link->rec.file.reset();
    const auto before = testkit::boardOf(*link->app);
    link->chess->menu.mnuSaveGame->trigger();
    link->chess->menu.mnuOpenGame->trigger();
    QCOMPARE(link->rec.dialogs.size(), 2);
    // Dialogs are recorded in order: the save dialog is at 0 and the open dialog at 1.
    QCOMPARE(link->rec.dialogs.at(1).title, QString("Open Game"));
    QCOMPARE(link->rec.dialogs.at(1).flags, 0x200004);
    QVERIFY(!link->rec.dialogs.at(1).save);
    QCOMPARE(testkit::boardOf(*link->app), before);
    QVERIFY(link->rec.boxes.isEmpty());
    // The folder was new in init(), so a file listed here could only come from the cancelled save.
    QVERIFY(QDir(tmp->path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(link->sentSoFar(), QByteArray());
}

void tst_SavedGame::openSendsTheWholeLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("64 letters") << sampleLine() + "\r\n" << sampleLine();
    // The first 64 characters set the board, but all 70 must go out on the wire.
    QTest::newRow("70 characters") << sampleLine() + "abc123\r\n" << sampleLine() + "abc123";
    QTest::newRow("second line ignored") << sampleLine() + "\r\n" + OpeningLine + "\r\n" << sampleLine();
    QTest::newRow("no line end") << sampleLine() << sampleLine();
    // Exactly at the bound: 64 sample letters plus LongestFirstLine - 64 more. The line end and
    // the second line come on top and must not count towards it.
    const QByteArray longest = sampleLine() + QByteArray(gamefile::LongestFirstLine - 64, 'd');
    QTest::newRow("longest first line") << longest + "\r\n" + sampleLine() << longest;
}

void tst_SavedGame::openSendsTheWholeLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, line);
    const QString file = path("game.tvl");
    writeFile(file, content);
    link->rec.file = file;
    link->chess->menu.mnuOpenGame->trigger();

    QVERIFY(link->rec.boxes.isEmpty());
    QVERIFY(showsLine(*link->app, line));
    // The message is "1__" followed by the first line without its line end, whatever else the file
    // holds.
    QCOMPARE(link->sentSoFar(), "1__" + line);
}

void tst_SavedGame::openThatIsRefused_data()
{
    // An empty name makes the test open the temporary folder itself; "missing.tvl" is never
    // created.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty name: no such file
    QTest::addColumn<QString>("odd");        // made by testkit::makeOddFile instead
    QTest::newRow("missing file") << "missing.tvl" << QByteArray() << "";
    QTest::newRow("empty file") << "empty.tvl" << QByteArray("") << "";
    // The second line is a full 64 letters, which must not make up for a first line of only 40.
    QTest::newRow("short line") << "short.tvl" << sampleLine().left(40) + "\r\n" + sampleLine() + "\r\n"
                                << "";
    // 63 good letters and one unknown give the right length, so the letter alone is the reason for
    // refusal. As it comes last, a loader that set squares while reading would already have
    // changed the board.
    QTest::newRow("unknown letter") << "letter.tvl" << sampleLine().left(63) + "m\r\n"
                                    << "";
    QTest::newRow("folder") << "" << QByteArray() << "";
    // 64 + LongestFirstLine characters, so the line is 64 over the bound although its first 64
    // letters are a good board.
    QTest::newRow("first line over the bound")
        << "long.tvl" << sampleLine() + QByteArray(gamefile::LongestFirstLine, 'd') + "\r\n"
        << "";
    QTest::newRow("FIFO") << "pipe.tvl" << QByteArray() << "fifo";
    QTest::newRow("link to /dev/zero") << "zero.tvl" << QByteArray() << "link to /dev/zero";
    QTest::newRow("link to /dev/urandom") << "random.tvl" << QByteArray() << "link to /dev/urandom";
    QTest::newRow("8 GB sparse file") << "sparse.tvl" << QByteArray() << "sparse";
}

void tst_SavedGame::openThatIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, odd);
    const QString file = name.isEmpty() ? tmp->path() : path(name);
    if (!odd.isEmpty())
        QVERIFY(testkit::makeOddFile(file, odd, 8LL << 30));
    else if (!name.isEmpty() && name != "missing.tvl")
        writeFile(file, content);

    // Should the copy wait on the FIFO for a writer, one comes and hands it
    // a game, which then shows as loaded; a copy that does not wait is let
    // go at once.
    std::atomic<bool> returned{false};
    std::thread writer;
    // From here to the join there must be no QVERIFY or QCOMPARE: an early return would destroy a
    // running std::thread, which ends the whole program.
    if (odd == "fifo")
        writer = std::thread([&] {
            const QByteArray fifo = QFile::encodeName(file);
            while (!returned) {
                // Without a reader on the FIFO, a non-blocking open for writing fails at once, so
                // the loop tries again every 20 ms. It succeeds only when the copy has the FIFO
                // open or is waiting in open.
                const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    const QByteArray game = sampleLine() + "\r\n";
                    [[maybe_unused]] const auto n = ::write(fd, game.constData(), size_t(game.size()));
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });

    // Squares that a partial load would have changed first.
    const auto before = testkit::boardOf(*link->app);
    const QImage square0 = link->chess->view->square(0)->image();
    link->rec.file = file;
    link->chess->menu.mnuOpenGame->trigger();
    // Has to come before the join, or a writer that never met a reader would loop forever.
    returned = true;
    if (writer.joinable()) writer.join();

    QCOMPARE(testkit::boardOf(*link->app), before);
    QCOMPARE(link->chess->view->square(0)->image(), square0);
    QCOMPARE(link->sentSoFar(), QByteArray());
    // Exactly one box, and below it must name the file, so the user learns which one was refused.
    QCOMPARE(link->rec.boxes.size(), 1);
    QCOMPARE(link->rec.boxes.first().title, QString("Oops"));
    QVERIFY2(link->rec.boxes.first().prompt.contains(QDir::toNativeSeparators(file)),
             qPrintable(link->rec.boxes.first().prompt));
}

void tst_SavedGame::openThroughALink()
{
    const QString target = path("game.tvl");
    writeFile(target, sampleLine() + "\r\n");
    // The links to devices are refused above, so this shows that the link itself is not the
    // reason: one to an ordinary file opens like the file.
    QVERIFY(QFile::link(target, path("link.tvl")));
    link->rec.file = path("link.tvl");
    link->chess->menu.mnuOpenGame->trigger();
    QVERIFY(link->rec.boxes.isEmpty());
    QVERIFY(showsLine(*link->app, sampleLine()));
    QCOMPARE(link->sentSoFar(), "1__" + sampleLine());
}

void tst_SavedGame::saveThatFailsKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing folder") << "missing folder";
    QTest::newRow("folder is a file") << "folder is a file";
    QTest::newRow("read-only folder and file") << "read-only folder and file";
    QTest::newRow("disk full") << "disk full";
}

// Each kind prepares a target that cannot be saved to. Where an old file exists, it holds the
// sample line and not the opening position, so any overwriting shows even though both are 66 bytes
// long.
void tst_SavedGame::saveThatFailsKeepsTheOldFile()
{
    QFETCH(QString, kind);
    const QByteArray old = sampleLine() + "\r\n";
    QString file;
    std::unique_ptr<FileSizeLimit> limit;
    if (kind == "missing folder") {
        file = path("nowhere/game.tvl");
    } else if (kind == "folder is a file") {
        writeFile(path("plainfile"), "x");
        file = path("plainfile/game.tvl");
    } else if (kind == "read-only folder and file") {
        // Permissions do not stop the superuser, so the save would succeed and the test would fail
        // for the wrong reason.
        if (geteuid() == 0) QSKIP("the superuser writes into read-only folders");
        QVERIFY(QDir(tmp->path()).mkdir("ro"));
        file = path("ro/game.tvl");
        writeFile(file, old);
        QFile::setPermissions(file, QFile::ReadOwner);
        // Taken away last, since the file could not be created in a read-only folder. The execute
        // right stays so that the file can still be reached.
        QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner);
    } else {
        file = path("game.tvl");
        writeFile(file, old);
        // Set only after the old file is written. The save needs 66 bytes, so a limit of 20 stops
        // it part way, as a full disk would.
        limit = std::make_unique<FileSizeLimit>(20);
    }

    link->rec.file = file;
    link->chess->menu.mnuSaveGame->trigger();
    // Lifted straight after the save, so that it affects nothing that the checks below write.
    limit.reset();
    // Gives the folder its write right back so that the temporary folder can be removed. For the
    // other kinds there is no "ro", and the failed call is ignored.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(link->rec.boxes.size(), 1);
    QCOMPARE(link->rec.boxes.first().title, QString("Oops"));
    QVERIFY2(link->rec.boxes.first().prompt.contains(QDir::toNativeSeparators(file)),
             qPrintable(link->rec.boxes.first().prompt));
    // The first two kinds have no old file, so only the box and the listing are checked for them.
    if (QFile::exists(file)) QCOMPARE(readAll(file), old);
    // No temporary file is left beside it either.
    const QStringList left = QDir(QFileInfo(file).path()).entryList(QDir::Files);
    QVERIFY2(left.size() <= 1, qPrintable(left.join(' ')));
}

void tst_SavedGame::roundTripBetweenTwoCopies()
{
    auto pair = testkit::connectPair();
    QVERIFY(pair);
    frmChess& h = *pair->h().Chess.get();
    frmChess& g = *pair->g().Chess.get();

    // A position neither side had: a few pieces moved, changed and removed.
    BoardModel& board = pair->h().board;
    board.place(52, 0, false);
    board.place(36, 1, true);
    board.place(3, 8, true);
    board.place(20, 7, false);

    const QString file = path("round.tvl");
    pair->hostRec.file = file;
    h.menu.mnuSaveGame->trigger();
    const QByteArray saved = readAll(file);
    // 64 letters and the two bytes of the line end.
    QCOMPARE(saved.size(), 66);
    QVERIFY(saved.endsWith("\r\n"));

    // Both boards elsewhere, then the guest opens the host's file.
    h.menu.mnuNewCheckers->trigger();
    // The guest must have taken in the new game before it opens the file. Otherwise the host's
    // message could arrive late and overwrite the loaded board.
    QTRY_VERIFY(showsLine(pair->g(), gamefile::boardLine(pair->h().board.squares())));
    pair->guestRec.file = file;
    g.menu.mnuOpenGame->trigger();
    QVERIFY(pair->guestRec.boxes.isEmpty());

    QVERIFY(showsLine(pair->g(), saved.left(64)));
    // The guest shows the file at once, but the host learns of it over the connection, so this
    // check has to wait.
    QTRY_VERIFY(showsLine(pair->h(), saved.left(64)));
}

void tst_SavedGame::saveInReadOnlyFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    // The folder can take no new file; a file there that may be written is
    // written in place.
    QTest::newRow("writable file") << "writable file" << true;
    // Neither way is open: the file cannot be written in place and no new one can be put beside
    // it.
    QTest::newRow("read-only file") << "read-only file" << false;
    QTest::newRow("no file yet") << "no file yet" << false;
}

// The superuser writes into any folder, so the save runs in a child copy of
// this test under the unprivileged user "nobody" where the test runs as root.
void tst_SavedGame::saveInReadOnlyFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    const QByteArray old = sampleLine() + "\r\n";
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                     QFile::ReadOther | QFile::ExeOther;
    const auto readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // A temporary folder is open to its owner only. The child may run as another user, who needs
    // read and execute rights to get through to "ro".
    QVERIFY(QFile::setPermissions(tmp->path(), all));
    QVERIFY(QDir(tmp->path()).mkdir("ro"));
    const QString file = path("ro/game.tvl");
    if (kind != "no file yet") {
        writeFile(file, old);
        const auto mode = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        // Under root the child is not the file's owner, so write rights for group and others are
        // what make the file writable to it.
        QVERIFY(QFile::setPermissions(
            file, kind == "writable file" ? mode | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther : mode));
    }
    // Last, because the file above has to be created while the folder still takes new files.
    QVERIFY(QFile::setPermissions(path("ro"), readOnly));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // main() looks for this variable and, when it is set, saves to the path in it instead of
    // running the tests, so the child does not start children of its own.
    env.insert("TAVLO_SAVE_IN_CHILD", file);
    child.setProcessEnvironment(env);
    // Lets the box texts that saveInChild() prints appear in this test's own output.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString self = QCoreApplication::applicationFilePath();
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty()) QSKIP("setpriv is needed to drop the superuser's rights");
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--", self});
    } else {
        child.start(self, {});
    }
    QVERIFY(child.waitForFinished(60000));
    // Restored before the checks, since a failing one returns at once and the folder must still be
    // removable.
    QFile::setPermissions(path("ro"), all);
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // 0: saved without a box; 2: the "Oops" box was shown.
    QCOMPARE(child.exitCode(), saved ? 0 : 2);
    // The child saved its own opening position. The copy from init() has not been touched, so its
    // board gives the same line.
    if (saved)
        QCOMPARE(readAll(file), gamefile::boardLine(link->app->board.squares()) + "\r\n");
    else if (kind != "no file yet")
        QCOMPARE(readAll(file), old);
    else
        QVERIFY(!QFile::exists(file));
    // Also catches a temporary file left behind, whether or not the save worked.
    QCOMPARE(QDir(path("ro")).entryList(QDir::Files).size(), kind == "no file yet" ? 0 : 1);
}

namespace {
// The child's part of saveInReadOnlyFolder: one copy saves its opening
// position to the given file and tells by its exit code what it showed.
int saveInChild(const QString& file)
{
    testkit::Solo solo;
    solo.rec.file = file;
    solo.chess.menu.mnuSaveGame->trigger();
    for (const MsgBoxRequest& box : solo.rec.boxes) qWarning("%s: %s", qPrintable(box.title), qPrintable(box.prompt));
    if (solo.rec.boxes.isEmpty()) return 0;
    return solo.rec.boxes.size() == 1 && solo.rec.boxes.first().title == QLatin1String("Oops") ? 2 : 1;
}
} // namespace

// Written out instead of QTEST_MAIN because the same program also serves as the child. The
// QApplication comes first, as both paths create windows.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString childFile = qEnvironmentVariable("TAVLO_SAVE_IN_CHILD");
    // Unset and empty are treated alike, and the tests run.
    if (!childFile.isEmpty()) return saveInChild(childFile);
    QTEST_SET_MAIN_SOURCE_PATH
    tst_SavedGame tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_savedgame.moc"
