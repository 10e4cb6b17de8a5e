// What a screen reader reads, through Qt's accessibility interfaces in the
// process: the 64 squares by place and piece, kept up as pieces move, change
// and vanish; the turn in words; the status line carrying received moves;
// the keyboard frame's name. The offscreen platform has no accessibility
// bridge, so the NameChanged events themselves are seen by the AT-SPI test
// (tests/ui/board/atspi_check.py), which reads the real program as a screen
// reader does.

#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/boardspeaker.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/keyboardplay.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

namespace {

QString nameOf(QAccessibleInterface* a) { return a ? a->text(QAccessible::Name) : QStringLiteral("<none>"); }
QString nameOf(QObject* o) { return nameOf(QAccessible::queryAccessibleInterface(o)); }

QStringList squareNames(frmChess& c)
{
    QStringList names;
    for (int i = 0; i < 64; ++i) names << nameOf(c.view->accessibleSquare(i));
    return names;
}

} // namespace

class tst_BoardSpeaker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void squaresNamedByPlaceAndPiece_data();
    void squaresNamedByPlaceAndPiece();
    void receivedMoveRenamesTwoSquaresAndIsAnnounced();
    void changeAndTrashRenameTheSquare();
    void turnInWords();
    void keyboardFrameNamesItsSquare();

private:
    RawLinked link;
};

void tst_BoardSpeaker::initTestCase()
{
    QVERIFY(link.start());
    QVERIFY(link.knowsPeer());
    link.chess->menu.mnuPlaySounds->setChecked(false);
    // The names are set as the squares change.
    QTRY_COMPARE(nameOf(link.chess->view->accessibleSquare(52)), QStringLiteral("E7, white pawn"));
}

void tst_BoardSpeaker::squaresNamedByPlaceAndPiece_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "A1, black castle";
    QTest::newRow("4") << 4 << "E1, black king";
    QTest::newRow("12") << 12 << "E2, black pawn";
    QTest::newRow("20") << 20 << "E3, empty";
    QTest::newRow("44") << 44 << "E6, empty";
    QTest::newRow("59") << 59 << "D8, white queen";
    QTest::newRow("63") << 63 << "H8, white castle";
}

void tst_BoardSpeaker::squaresNamedByPlaceAndPiece()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(nameOf(link.chess->view->accessibleSquare(index)), name);
    // Every square has a name of its own, and the reader finds them all in
    // the window's tree.
    const QStringList names = squareNames(*link.chess);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 64);
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(link.chess->client());
    QVERIFY(client);
    QAccessibleInterface* square = link.chess->view->accessibleSquare(index);
    QVERIFY(client->indexOfChild(square) >= 0);
    QCOMPARE(client->child(client->indexOfChild(square)), square);
    QCOMPARE(square->parent(), client);
    QCOMPARE(square->role(), QAccessible::Client); // as a plain widget's
}

void tst_BoardSpeaker::receivedMoveRenamesTwoSquaresAndIsAnnounced()
{
    frmChess& c = *link.chess;
    const QStringList before = squareNames(c);
    link.peer.send("15236");
    QTRY_COMPARE(nameOf(c.view->accessibleSquare(36)), QStringLiteral("E5, white pawn"));
    QTRY_COMPARE(nameOf(c.view->accessibleSquare(52)), QStringLiteral("E7, empty"));
    const QStringList after = squareNames(c);
    int changed = 0;
    for (int i = 0; i < 64; ++i) changed += before[i] != after[i];
    QCOMPARE(changed, 2);
    // Announced as its history line, on the status line.
    BoardSpeaker* speaker = c.findChild<BoardSpeaker*>();
    QVERIFY(speaker);
    QCOMPARE(nameOf(speaker->status()), QStringLiteral("Hank: E7 - E5 (white pawn)"));
}

void tst_BoardSpeaker::changeAndTrashRenameTheSquare()
{
    frmChess& c = *link.chess;
    BoardSpeaker* speaker = c.findChild<BoardSpeaker*>();
    link.peer.send("42010"); // a black pawn on 20
    QTRY_COMPARE(nameOf(c.view->accessibleSquare(20)), QStringLiteral("E3, black pawn"));
    link.peer.send("320"); // and gone again
    QTRY_COMPARE(nameOf(c.view->accessibleSquare(20)), QStringLiteral("E3, empty"));
    QTRY_VERIFY(nameOf(speaker->status()).contains(QStringLiteral("trashed E3")));
}

void tst_BoardSpeaker::turnInWords()
{
    frmToolWindow& tool = *link.app->ToolWindow.get();
    link.peer.send("you"); // the peer hands us the turn
    QTRY_COMPARE(nameOf(tool.lblNick), QStringLiteral("Gus to move"));
    QCOMPARE(nameOf(tool.lblOpNick), QStringLiteral("Hank"));
    link.peer.send("me");
    QTRY_COMPARE(nameOf(tool.lblOpNick), QStringLiteral("Hank to move"));
    QCOMPARE(nameOf(tool.lblNick), QStringLiteral("Gus"));
    // The clock and the history read as they show.
    QCOMPARE(nameOf(tool.lblTime), tool.lblTime->text());
    QAccessibleInterface* hist = QAccessible::queryAccessibleInterface(tool.lstHist);
    QVERIFY(hist && hist->childCount() > 0);
}

void tst_BoardSpeaker::keyboardFrameNamesItsSquare()
{
    frmChess& c = *link.chess;
    c.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c));
    QTest::keyClick(c.chat->txtIn, Qt::Key_F6);
    QVERIFY(c.keyboard->hasFocus());
    while (c.keyboard->focused() != 12)
        QTest::keyClick(c.keyboard, c.keyboard->focused() > 15 ? Qt::Key_Up : Qt::Key_Left);
    QCOMPARE(nameOf(c.keyboard), QStringLiteral("E2, black pawn"));
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QTest::keyClick(c.keyboard, Qt::Key_Down);
    QCOMPARE(nameOf(c.keyboard), QStringLiteral("E3, empty, holding E2, black pawn"));
    QTest::keyClick(c.keyboard, Qt::Key_Return);
    QCOMPARE(nameOf(c.keyboard), QStringLiteral("E3, black pawn"));
}

QTEST_MAIN(tst_BoardSpeaker)
#include "tst_boardspeaker.moc"
