// Leaving a game: the player who goes is asked nothing, the one who stays is
// offered the save, and a failed save does not lose the game.

#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmtoolwindow.h"
#include "wire/gamefile.h"

#include "ui/moves/historylist.h"
#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_Leaving : public QObject {
    Q_OBJECT
private slots:
    void theLeaverIsAskedNothing_data();
    void theLeaverIsAskedNothing();
    void answersToTheSaveOffer_data();
    void answersToTheSaveOffer();
    void aWholeGame();
    void lastMessagesBeforeTheClose_data();
    void lastMessagesBeforeTheClose();
};

using testkit::drag;

namespace {
QPoint middleOf(QRect r) { return r.topLeft() + QPoint(r.width() / 2, r.height() / 2); }

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

void tst_Leaving::theLeaverIsAskedNothing_data()
{
    QTest::addColumn<bool>("hostLeaves");
    QTest::addColumn<bool>("byQuit"); // else by closing the main window
    QTest::newRow("host quits") << true << true;
    QTest::newRow("guest quits") << false << true;
    QTest::newRow("host closes the window") << true << false;
    QTest::newRow("guest closes the window") << false << false;
}

void tst_Leaving::theLeaverIsAskedNothing()
{
    QFETCH(bool, hostLeaves);
    QFETCH(bool, byQuit);
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    Tavlo& leaver = hostLeaves ? pair->h() : pair->g();
    testkit::Recorder& leaverRec = hostLeaves ? pair->hostRec : pair->guestRec;
    testkit::Recorder& stayerRec = hostLeaves ? pair->guestRec : pair->hostRec;
    stayerRec.answer = msgbox::No;

    if (byQuit)
        leaver.Chess.get()->menu.mnuQuit->trigger();
    else
        leaver.Chess.get()->close();

    QVERIFY(leaverRec.ended);
    QVERIFY(leaverRec.boxes.isEmpty());
    QVERIFY(leaverRec.dialogs.isEmpty());
    QVERIFY(!leaver.Control.loaded() && !leaver.ToolWindow.loaded() && !leaver.Coords.loaded());

    QTRY_VERIFY(stayerRec.ended);
    QCOMPARE(stayerRec.boxes.size(), 1);
    const MsgBoxRequest& box = stayerRec.boxes.first();
    QCOMPARE(box.prompt, QString(hostLeaves ? "Hank" : "Gus") + " has left. Do you want to save the game?");
    QCOMPARE(box.title, QString("Tavlo"));
    QCOMPARE(box.style, msgbox::YesNo | msgbox::Exclamation);
    QVERIFY(stayerRec.dialogs.isEmpty()); // No: ended without a dialog
}

void tst_Leaving::answersToTheSaveOffer_data()
{
    QTest::addColumn<int>("answer");
    // What the save dialog answers each time: a file name, "bad" for a
    // folder that does not exist, empty for Cancel.
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("oopsBoxes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("No") << int(msgbox::No) << QStringList{} << 0 << false;
    QTest::newRow("Yes, then Cancel") << int(msgbox::Yes) << QStringList{""} << 0 << false;
    QTest::newRow("Yes, then a file") << int(msgbox::Yes) << QStringList{"left.tvl"} << 0 << true;
    QTest::newRow("Yes, a failing folder, then a file")
        << int(msgbox::Yes) << QStringList{"bad", "left.tvl"} << 1 << true;
    QTest::newRow("Yes, a failing folder, then Cancel") << int(msgbox::Yes) << QStringList{"bad", ""} << 1 << false;
}

void tst_Leaving::answersToTheSaveOffer()
{
    QFETCH(int, answer);
    QFETCH(QStringList, choices);
    QFETCH(int, oopsBoxes);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    RawLinked link;
    QVERIFY(link.start());
    QVERIFY(link.knowsPeer());

    // A position of its own, saved once through the menu for comparison.
    link.chess->menu.mnuClear->trigger();
    link.app->board.place(27, 6, true);
    link.rec.file = dir.filePath("menu.tvl");
    link.chess->menu.mnuSaveGame->trigger();
    QFile menuFile(dir.filePath("menu.tvl"));
    QVERIFY(menuFile.open(QIODevice::ReadOnly));
    const QByteArray menuBytes = menuFile.readAll();
    QCOMPARE(menuBytes.size(), 66);
    link.rec.dialogs.clear();

    link.rec.answer = answer;
    QStringList left = choices;
    link.app->ui.answerFile = [&](const FileDialogRequest& rq) -> std::optional<QString> {
        link.rec.dialogs.append(rq);
        if (left.isEmpty()) return std::nullopt;
        const QString next = left.takeFirst();
        if (next.isEmpty()) return std::nullopt;
        return next == "bad" ? dir.filePath("nowhere/left.tvl") : dir.filePath(next);
    };

    link.peer.socket()->close();
    QTRY_VERIFY(link.rec.ended);

    QCOMPARE(link.rec.boxes.size(), 1 + oopsBoxes);
    QCOMPARE(link.rec.boxes.first().title, QString("Tavlo"));
    QCOMPARE(link.rec.boxes.first().prompt, QString("Hank has left. Do you want to save the game?"));
    for (int k = 1; k <= oopsBoxes; ++k) QCOMPARE(link.rec.boxes.at(k).title, QString("Oops"));
    QCOMPARE(link.rec.dialogs.size(), choices.size());
    for (const FileDialogRequest& rq : link.rec.dialogs) {
        QVERIFY(rq.save);
        QCOMPARE(rq.title, QString("Save Game as"));
        QCOMPARE(rq.filter, QString("Tavlo Game (*.tvl)|*.tvl"));
        QCOMPARE(rq.flags, 0x200006);
    }

    QFile leftFile(dir.filePath("left.tvl"));
    QCOMPARE(leftFile.exists(), saved);
    if (saved) {
        QVERIFY(leftFile.open(QIODevice::ReadOnly));
        QCOMPARE(leftFile.readAll(), menuBytes);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), saved ? 2 : 1);
}

// Moves, a capture through the change dialog, a save, the reopen on the
// other computer, one player quitting and the other saving the game.
void tst_Leaving::aWholeGame()
{
    QTemporaryDir dir;
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    frmChess& h = *pair->h().Chess.get();
    frmChess& g = *pair->g().Chess.get();

    drag(h, 52, 36);
    QTRY_COMPARE(g.codeOf(36), 1);
    drag(g, 11, 27);
    QTRY_COMPARE(h.codeOf(27), 1);

    // The white pawn takes on 27: the black pawn goes by hand, then the move.
    QTest::mousePress(h.view->widget(), Qt::RightButton, {}, middleOf(testkit::squareRect(h, 27)));
    QVERIFY(pair->h().Change.loaded());
    pair->h().Change.get()->cmdTrash->click();
    drag(h, 36, 27);
    // A pawn stood there before: the white one is what has to arrive.
    QTRY_VERIFY(g.codeOf(27) == 1 && g.colorOf(27) == 1);
    QCOMPARE(testkit::boardOf(pair->g()), testkit::boardOf(pair->h()));

    const QString saved = dir.filePath("game.tvl");
    pair->hostRec.file = saved;
    h.menu.mnuSaveGame->trigger();
    const QByteArray game = contentOf(saved);
    QCOMPARE(game.size(), 66);

    // The guest starts afresh, then reopens the host's game.
    g.menu.mnuNewChess->trigger();
    QTRY_COMPARE(h.codeOf(52), 1);
    pair->guestRec.file = saved;
    g.menu.mnuOpenGame->trigger();
    QTRY_COMPARE(h.codeOf(52), 0);
    QCOMPARE(g.codeOf(52), 0);
    QCOMPARE(g.codeOf(27), 1);
    QCOMPARE(g.colorOf(27), 1);
    QCOMPARE(gamefile::boardLine(g.model().squares()).left(20), game.left(20));

    // The guest quits; the host keeps the game.
    pair->hostRec.answer = msgbox::Yes;
    pair->hostRec.file = dir.filePath("kept.tvl");
    const QByteArray expected = gamefile::boardLine(h.model().squares()) + "\r\n";
    g.menu.mnuQuit->trigger();
    QVERIFY(pair->guestRec.ended);
    QTRY_VERIFY(pair->hostRec.ended);
    QVERIFY(pair->guestRec.boxes.isEmpty());
    QCOMPARE(contentOf(dir.filePath("kept.tvl")), expected);
}

void tst_Leaving::lastMessagesBeforeTheClose_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("sounds");
    QTest::newRow("one move, then a close at once") << 1 << true;
    QTest::newRow("2001 moves, then a close at once") << 2001 << true;
    QTest::newRow("2001 moves, silent, then a close at once") << 2001 << false;
}

// The offered save shows the board as the peer left it: every message it
// sent before it closed is applied first.
void tst_Leaving::lastMessagesBeforeTheClose()
{
    QFETCH(int, moves);
    QFETCH(bool, sounds);
    QTemporaryDir dir;
    RawLinked link;
    QVERIFY(link.start());
    QVERIFY(link.knowsPeer());
    link.chess->menu.mnuPlaySounds->setChecked(sounds);
    const int historyBefore = link.app->ToolWindow.get()->lstHist->count();
    // The e-pawn back and forth; an odd count leaves it on 36, and the
    // square it left empty in its colour.
    QByteArray expected = gamefile::boardLine(link.app->board.squares());
    expected[36] = expected[52];
    expected[52] = protocol::letterFor(0, true);
    expected += "\r\n";
    link.rec.answer = msgbox::Yes;
    link.rec.file = dir.filePath("left.tvl");
    // The history as the question is asked: one line per move applied.
    int historyAtQuestion = -1;
    link.app->ui.answerBox = [&, answer = link.app->ui.answerBox](const MsgBoxRequest& rq) {
        historyAtQuestion = link.app->ToolWindow.get()->lstHist->count();
        return answer(rq);
    };

    for (int i = 0; i < moves; ++i) link.peer.send(i % 2 ? "13652" : "15236");
    link.peer.socket()->disconnectFromHost();

    QTRY_VERIFY(link.rec.ended);
    QCOMPARE(link.rec.boxes.size(), 1);
    QCOMPARE(link.rec.boxes.first().prompt, QString("Hank has left. Do you want to save the game?"));
    QCOMPARE(contentOf(dir.filePath("left.tvl")), expected);
    QCOMPARE(historyAtQuestion - historyBefore, moves);
}

QTEST_MAIN(tst_Leaving)
#include "tst_leaving.moc"
