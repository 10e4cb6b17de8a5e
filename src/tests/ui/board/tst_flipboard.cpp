// Misc > Flip Board turns this copy's board by half a turn: the pieces, the
// co-ordinate buttons, the pointer, the keys, the reader's squares and the
// replay of the last move all go by the board as the player sees it, while
// nothing is sent and the board itself (what is saved) stays as it was.
// Places count as the player sees them: 0 top left to 63 bottom right.

#include "platform/twips.h"
#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/coordrim.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmshowmove.h"
#include "ui/moves/keyboardplay.h"
#include "wire/gamefile.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QtTest>

namespace {

// A place on the board's widget at 100 %, worked out here rather than asked
// of the view.
QRect placeRect(int place) { return QRect(56 * (place % 8), 56 * (place / 8), 56, 56); }

QImage pictureAt(frmChess& c, int place) { return c.view->widget()->grab(placeRect(place)).toImage(); }

// The colour at a point of a place's drawing area, given in twips.
QColor colourAt(frmChess& c, int place, int x, int y)
{
    return pictureAt(c, place).pixelColor(2 + qRound(x / 15.0), 2 + qRound(y / 15.0));
}

QString nameAt(frmChess& c, int place) { return c.view->accessiblePlace(place)->text(QAccessible::Name); }

} // namespace

class tst_FlipBoard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void picturesAndCoordinatesTurn();
    void dragGoesByPlaces_data();
    void dragGoesByPlaces();
    void keysGoByPlaces_data();
    void keysGoByPlaces();
    void keyboardMoveSendsTheSquares();
    void readerFindsTheTurnedSquares();
    void lastMoveReplayFollows();
    void sendsNothingAndKeepsTheBoard();

private:
    void flip(bool on);
    std::unique_ptr<RawLinked> link;
};

void tst_FlipBoard::init()
{
    link = std::make_unique<RawLinked>();
    QVERIFY(link->startQuiet());
    link->chess->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(link->chess));
    QCOMPARE(link->sentSoFar(), QByteArray());
}

void tst_FlipBoard::cleanup() { link.reset(); }

void tst_FlipBoard::flip(bool on)
{
    QAction* item = link->chess->menu.mnuFlipBoard;
    if (item->isChecked() != on) item->trigger();
    QCOMPARE(item->isChecked(), on);
    QCOMPARE(link->chess->view->flipped(), on);
}

void tst_FlipBoard::picturesAndCoordinatesTurn()
{
    frmChess& c = *link->chess;
    QAction* item = c.menu.mnuFlipBoard;
    QVERIFY(item->isCheckable() && !item->isChecked()); // a first run shows the board as always
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QVERIFY(c.menu.mnuMisc->actions().contains(item));
    QList<QImage> before;
    for (int p = 0; p < 64; ++p) before << pictureAt(c, p);

    QTest::keyClick(&c, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(item->isChecked());
    for (int p = 0; p < 64; ++p) QVERIFY2(pictureAt(c, p) == before[63 - p], qPrintable(QString::number(p)));
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(c.coords->Coord[k]->text(), QString(QChar('H' - k)));
        QCOMPARE(c.coords->Coord[8 + k]->text(), QString::number(8 - k));
    }

    QTest::keyClick(&c, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!item->isChecked());
    for (int p = 0; p < 64; ++p) QVERIFY2(pictureAt(c, p) == before[p], qPrintable(QString::number(p)));
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(c.coords->Coord[k]->text(), QString(QChar('A' + k)));
        QCOMPARE(c.coords->Coord[8 + k]->text(), QString::number(k + 1));
    }
}

void tst_FlipBoard::dragGoesByPlaces_data()
{
    QTest::addColumn<bool>("turned");
    QTest::addColumn<int>("fromPlace");
    QTest::addColumn<int>("toPlace");
    QTest::addColumn<bool>("white");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("as set up: E7 to E5") << false << 52 << 36 << true << QByteArray("15236");
    QTest::newRow("turned: E7 to E5") << true << 11 << 27 << true << QByteArray("15236");
    QTest::newRow("turned: the knight G1 to F3") << true << 57 << 42 << false << QByteArray("10621");
    QTest::newRow("turned: the castle A1 to A4") << true << 63 << 39 << false << QByteArray("10024");
    QTest::newRow("turned: H8 to H5, the far corner") << true << 0 << 24 << true << QByteArray("16339");
}

void tst_FlipBoard::dragGoesByPlaces()
{
    QFETCH(bool, turned);
    QFETCH(int, fromPlace);
    QFETCH(int, toPlace);
    QFETCH(bool, white);
    QFETCH(QByteArray, sent);
    frmChess& c = *link->chess;
    flip(turned);
    QWidget* board = c.view->widget();
    QTest::mousePress(board, Qt::LeftButton, {}, placeRect(fromPlace).center());
    QTest::mouseMove(board, placeRect(toPlace).center());
    // The landing mark shows where the pointer is, in the piece's colour.
    QCOMPARE(colourAt(c, toPlace, 390, 150), white ? QColor(Qt::white) : QColor(Qt::black));
    QTest::mouseRelease(board, Qt::LeftButton, {}, placeRect(toPlace).center());
    QCOMPARE(link->sentSoFar(), sent);
    // The piece stands where it was put down, as the player sees it.
    QCOMPARE(colourAt(c, fromPlace, 390, 150), c.view->square(c.view->placeOf(fromPlace))->BackColor());
    QCOMPARE(pictureAt(c, toPlace), c.view->square(sent.mid(3, 2).toInt())->grab().toImage());
}

void tst_FlipBoard::keysGoByPlaces_data()
{
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QString>("keys"); // L, R, U, D: the arrows
    QTest::addColumn<int>("square");
    QTest::addColumn<int>("place");
    QTest::newRow("as set up: up") << false << "U" << 44 << 44;
    QTest::newRow("turned: up") << true << "U" << 60 << 3;
    QTest::newRow("turned: left") << true << "L" << 53 << 10;
    QTest::newRow("turned: down twice") << true << "DD" << 36 << 27;
    QTest::newRow("turned: right to the edge and on") << true << "RRRRR" << 48 << 15;
    QTest::newRow("turned: up to the edge, then left") << true << "UUUL" << 61 << 2;
}

void tst_FlipBoard::keysGoByPlaces()
{
    QFETCH(bool, turned);
    QFETCH(QString, keys);
    QFETCH(int, square);
    QFETCH(int, place);
    frmChess& c = *link->chess;
    flip(turned);
    QTest::keyClick(c.chat->txtIn, Qt::Key_F6);
    QVERIFY(c.keyboard->hasFocus());
    QCOMPARE(c.keyboard->focused(), 52);
    const QHash<QChar, Qt::Key> arrows{
        {'L', Qt::Key_Left}, {'R', Qt::Key_Right}, {'U', Qt::Key_Up}, {'D', Qt::Key_Down}};
    for (const QChar k : keys) QTest::keyClick(c.keyboard, arrows.value(k));
    QCOMPARE(c.keyboard->focused(), square);
    // The frame stands on the place, and the caption names its square.
    const QImage shot = c.client()->grab().toImage();
    const QRect r = placeRect(place).translated(c.view->widget()->pos());
    const qreal dpr = shot.devicePixelRatio();
    QCOMPARE(shot.pixelColor(QPoint(r.left() + 1, r.center().y()) * dpr), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(QPoint(r.left() + 4, r.center().y()) * dpr), QColor(255, 255, 0));
    QVERIFY(c.windowTitle().endsWith(nameAt(c, place).section(',', 0, 0) + ")"));
}

void tst_FlipBoard::keyboardMoveSendsTheSquares()
{
    frmChess& c = *link->chess;
    flip(true);
    QTest::keyClick(c.chat->txtIn, Qt::Key_F6);
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QCOMPARE(c.keyboard->held(), 52);
    QTest::keyClick(c.keyboard, Qt::Key_Down);
    QTest::keyClick(c.keyboard, Qt::Key_Down);
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QCOMPARE(link->sentSoFar(), QByteArray("15236"));
}

void tst_FlipBoard::readerFindsTheTurnedSquares()
{
    frmChess& c = *link->chess;
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(c.client());
    QAccessibleInterface* topLeft = c.view->accessiblePlace(0);
    const int at = client->indexOfChild(topLeft);
    QVERIFY(at >= 0);
    QCOMPARE(nameAt(c, 0), QStringLiteral("A1, black castle"));
    flip(true);
    // The reader's squares keep their order on screen; each reads as the
    // square that shows there now.
    QCOMPARE(client->indexOfChild(topLeft), at);
    QCOMPARE(client->child(at), topLeft);
    QCOMPARE(nameAt(c, 0), QStringLiteral("H8, white castle"));
    QCOMPARE(nameAt(c, 11), QStringLiteral("E7, white pawn"));
    QCOMPARE(nameAt(c, 63), QStringLiteral("A1, black castle"));
    QCOMPARE(c.view->accessibleSquare(63), topLeft);
    QCOMPARE(topLeft->rect().topLeft(), c.view->widget()->mapToGlobal(QPoint(0, 0)));
    // A move made since is read where it shows.
    link->peer.send("15236");
    QTRY_COMPARE(nameAt(c, 27), QStringLiteral("E5, white pawn"));
    QCOMPARE(nameAt(c, 11), QStringLiteral("E7, empty"));
}

void tst_FlipBoard::lastMoveReplayFollows()
{
    frmChess& c = *link->chess;
    flip(true);
    link->peer.send("15244");
    QTRY_COMPARE(c.codeOf(44), 1);
    c.menu.mnuShowLast->trigger();
    QVERIFY(link->app->ShowMove.loaded());
    const frmShowMove& disc = *link->app->ShowMove.get();
    const double mainLeft = twips::fromPx(c.frameGeometry().x());
    const double mainTop = twips::fromPx(c.frameGeometry().y());
    // From place 11 to place 19.
    QCOMPARE(disc.SlideX0, mainLeft + 840 * 3 + 422 - 165);
    QCOMPARE(disc.SlideX1, mainLeft + 840 * 3 + 422 - 165);
    QCOMPARE(disc.SlideY0, mainTop + 210 + 840 * 1 + 422 + 165);
    QCOMPARE(disc.SlideY1, mainTop + 210 + 840 * 2 + 422 + 165);
    QTRY_VERIFY(!link->app->ShowMove.loaded());
}

void tst_FlipBoard::sendsNothingAndKeepsTheBoard()
{
    frmChess& c = *link->chess;
    link->peer.send("15236");
    QTRY_COMPARE(c.codeOf(36), 1);
    const QByteArray saved = gamefile::boardLine(c.model().squares());
    const int lastFrom = c.model().lastFrom(), lastTo = c.model().lastTo();
    for (bool on : {true, false, true}) {
        flip(on);
        QCOMPARE(link->sentSoFar(), QByteArray());
        QCOMPARE(gamefile::boardLine(c.model().squares()), saved);
        QCOMPARE(c.model().lastFrom(), lastFrom);
        QCOMPARE(c.model().lastTo(), lastTo);
    }
    // A move sent afterwards still names the board's own squares.
    testkit::drag(c, 12, 28);
    QCOMPARE(link->sentSoFar(), QByteArray("11228"));
}

QTEST_MAIN(tst_FlipBoard)
#include "tst_flipboard.moc"
