// Saving the chat: the dialog's settings on every use and the bytes written.

#include "sizelimit.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A file that can't be opened gives a marker instead of empty bytes, so a failed comparison tells
// a missing file from an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Goes through the entry box and its default button's handler, so commands such as /clear are
// taken as they are from a player.
void say(frmChess& chess, const QString& line)
{
    chess.chat->txtIn->setText(line);
    chess.chat->cmdDefault_Click();
}
} // namespace

// Lines that must come from another player need a connected pair. The other tests use a single
// copy and put their lines into the log with out().
class tst_ChatFile : public QObject {
    Q_OBJECT
private slots:
    void bothPlayersInLogOrder();
    void afterClearTheFileIsTwoBytes();
    void cancelAndFailure();
    void controlMarksAsTheLogShowsThem();
    void textInAnyLanguage_data();
    void textInAnyLanguage();
};

void tst_ChatFile::bothPlayersInLogOrder()
{
    QTemporaryDir dir;
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    frmChess& h = *pair->h().Chess.get();
    frmChess& g = *pair->g().Chess.get();

    say(h, QStringLiteral("hello"));
    // Each side waits for the other's line before it answers; otherwise the two could cross and
    // the order in the host's log would be left to chance.
    QTRY_VERIFY(g.chat->txtOut->Text().contains("hello"));
    say(g, QStringLiteral("h\xe9llo <b>back</b>"));
    QTRY_VERIFY(h.chat->txtOut->Text().contains("back"));
    say(h, QStringLiteral("bye"));

    const QString file = dir.filePath("chat.txt");
    pair->hostRec.file = file;
    h.cd.InitDir = dir.path(); // whatever it was, each use starts in the program's folder
    h.menu.mnuSaveChat->trigger();
    // In the log each line begins with a line break, and saving adds one more at the end. The \xe9
    // is written as a single byte, and the tags stay plain text.
    QCOMPARE(readAll(file), QByteArray("\r\n<Hank>  hello\r\n<Gus>  h\xe9llo <b>back</b>\r\n<Hank>  bye\r\n"));

    QCOMPARE(pair->hostRec.dialogs.size(), 1);
    const FileDialogRequest& rq = pair->hostRec.dialogs.first();
    QVERIFY(rq.save);
    QCOMPARE(rq.title, QString("Save Chat"));
    QCOMPARE(rq.filter, QString("Text (*.txt)|*.txt"));
    QCOMPARE(rq.flags, 0x200006);
    QCOMPARE(rq.initDir, QCoreApplication::applicationDirPath());
    QVERIFY(pair->hostRec.boxes.isEmpty());
}

void tst_ChatFile::controlMarksAsTheLogShowsThem()
{
    QTemporaryDir dir;
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    frmChess& h = *pair->h().Chess.get();
    // Sent through the session and not through the entry box, so the line break and the control
    // byte reach the other side as they are.
    pair->g().session.sendChat(QStringLiteral("a\r\nb\x01"));
    // A control character is shown as a caret and the character 64 places further on: 13 becomes
    // ^M, 10 becomes ^J and 1 becomes ^A.
    QTRY_COMPARE(h.chat->txtOut->Text(), QString("\r\n<Gus>  a^M^Jb^A"));
    pair->hostRec.file = dir.filePath("chat.txt");
    h.menu.mnuSaveChat->trigger();
    // The transcript holds the lines as the log shows them: no line there
    // can pose as another player's either.
    QCOMPARE(readAll(dir.filePath("chat.txt")), QByteArray("\r\n<Gus>  a^M^Jb^A\r\n"));
}

void tst_ChatFile::afterClearTheFileIsTwoBytes()
{
    QTemporaryDir dir;
    testkit::Solo copy;
    copy.chess.out(QStringLiteral("<Hank>  something"));
    say(copy.chess, QStringLiteral("/clear"));
    copy.rec.file = dir.filePath("empty.txt");
    copy.chess.menu.mnuSaveChat->trigger();
    // The log is empty after /clear, so only the closing line break is left to write.
    QCOMPARE(readAll(dir.filePath("empty.txt")), QByteArray("\r\n"));
}

void tst_ChatFile::cancelAndFailure()
{
    QTemporaryDir dir;
    testkit::Solo copy;
    frmChess& chess = copy.chess;
    testkit::Recorder& rec = copy.rec;
    chess.out(QStringLiteral("<Hank>  keep me"));

    // No file name stands for a cancelled dialog, which must neither open a box nor leave a file.
    rec.file.reset();
    chess.menu.mnuSaveChat->trigger();
    QVERIFY(rec.boxes.isEmpty());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A folder that is not there: told, not reported as saved.
    rec.file = dir.filePath("nowhere/chat.txt");
    chess.menu.mnuSaveChat->trigger();
    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes.first().title, QString("Oops"));
    QVERIFY(rec.boxes.first().prompt.contains(QDir::toNativeSeparators(rec.file.value())));

    // A write that stops short leaves the old transcript as it was.
    const QString file = dir.filePath("old.txt");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old transcript\r\n");
    }
    rec.file = file;
    {
        // The transcript needs 19 bytes, so a cap of 5 stops the write partway. The cap holds for
        // the whole process, and the block lifts it before the checks.
        FileSizeLimit limit(5);
        chess.menu.mnuSaveChat->trigger();
    }
    QCOMPARE(rec.boxes.size(), 2);
    // Opening the old file for writing would have emptied it before the failure, so this shows
    // that it is not touched until the new text is complete.
    QCOMPARE(readAll(file), QByteArray("old transcript\r\n"));
}

void tst_ChatFile::textInAnyLanguage_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("bytes"); // the file
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("ASCII") << "<Hank>  hello" << QByteArray("\r\n<Hank>  hello\r\n");
    // Text that fits Latin-1 is written with one byte for each character and no mark in front.
    QTest::newRow("Latin-1, byte for byte")
        << QString::fromLatin1("<H\xe9l\xe8ne>  \xa0\xbd\xff") << QByteArray("\r\n<H\xe9l\xe8ne>  \xa0\xbd\xff\r\n");
    QTest::newRow("euro") << QString::fromUtf8("<Hank>  caf\u00e9 5\u20ac")
                          << bom + QByteArray("\r\n<Hank>  caf\xc3\xa9 5\xe2\x82\xac\r\n");
    QTest::newRow("Cyrillic nickname") << QString::fromUtf8("<\u0418\u0432\u0430\u043d>  hi")
                                       << bom + QByteArray("\r\n<\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd>  hi\r\n");
    // Two QChars in the string, a surrogate pair, have to come out as one sequence of four bytes.
    QTest::newRow("emoji") << QString::fromUtf8("<Hank>  \U0001F600")
                           << bom + QByteArray("\r\n<Hank>  \xf0\x9f\x98\x80\r\n");
}

void tst_ChatFile::textInAnyLanguage()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    testkit::Solo copy;
    copy.chess.out(line);
    copy.rec.file = dir.filePath("chat.txt");
    copy.chess.menu.mnuSaveChat->trigger();
    QCOMPARE(readAll(dir.filePath("chat.txt")), bytes);
    QVERIFY(copy.rec.boxes.isEmpty());
}

QTEST_MAIN(tst_ChatFile)
#include "tst_chatfile.moc"
