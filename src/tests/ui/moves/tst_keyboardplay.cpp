// Playing the board from the keyboard: F6 between the chat entry and the
// board, the focus frame, picking up and putting down with Space and Enter,
// Esc, the change dialog from the menu key; a whole opening between two
// copies over loopback, and the bytes a keyboard move sends against a drag's.

#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/moves/keyboardplay.h"
#include "wire/protocol.h"

#include <QtTest>

namespace {

// What stands on the board: code and colour of every piece. Empty squares
// are left at code 0, since a landing mark leaves their colour behind on the
// mover's side only.
QList<QPair<int, int>> piecesOf(Tavlo& app)
{
    QList<QPair<int, int>> pieces;
    for (const auto& sq : testkit::boardOf(app)) pieces << (sq.first == 0 ? qMakePair(0, 0) : sq);
    return pieces;
}

QString lastHistoryLine(Tavlo& app)
{
    const HistoryList* list = app.ToolWindow.get()->lstHist;
    return list->count() ? list->line(list->count() - 1) : QString();
}

bool myTurn(Tavlo& app) { return app.ToolWindow.get()->lblNick->font().bold(); }

bool activate(frmChess& c)
{
    c.activateWindow();
    return QTest::qWaitForWindowActive(&c);
}

// The window shown and active, and F6 pressed in the chat entry.
bool onTheBoard(frmChess& c)
{
    c.show();
    if (!activate(c)) return false;
    QTest::keyClick(c.chat->txtIn, Qt::Key_F6);
    return c.keyboard->hasFocus();
}

// The keys a player presses to bring the frame from where it is to a square.
void walkTo(frmChess& c, int target)
{
    while (c.keyboard->focused() % 8 < target % 8) QTest::keyClick(c.keyboard, Qt::Key_Right);
    while (c.keyboard->focused() % 8 > target % 8) QTest::keyClick(c.keyboard, Qt::Key_Left);
    while (c.keyboard->focused() / 8 < target / 8) QTest::keyClick(c.keyboard, Qt::Key_Down);
    while (c.keyboard->focused() / 8 > target / 8) QTest::keyClick(c.keyboard, Qt::Key_Up);
}

// A move made as a keyboard player makes it, starting from the chat entry.
void keyboardMove(frmChess& c, int from, int to)
{
    QVERIFY(activate(c));
    if (!c.keyboard->hasFocus()) QTest::keyClick(c.chat->txtIn, Qt::Key_F6);
    QVERIFY(c.keyboard->hasFocus());
    walkTo(c, from);
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QCOMPARE(c.keyboard->held(), from);
    walkTo(c, to);
    QTest::keyClick(c.keyboard, Qt::Key_Return);
    QCOMPARE(c.keyboard->held(), -1);
}

void mouseMove(frmChess& c, int from, int to)
{
    QTest::mousePress(c.view->widget(), Qt::LeftButton, {}, testkit::squareRect(c, from).center());
    QTest::mouseMove(c.view->widget(), testkit::squareRect(c, to).center());
    QTest::mouseRelease(c.view->widget(), Qt::LeftButton, {}, testkit::squareRect(c, to).center());
}

} // namespace

class tst_KeyboardPlay : public QObject {
    Q_OBJECT
private slots:
    void openingPlayedWithoutTheMouse();
    void sameBytesAsADrag_data();
    void sameBytesAsADrag();
    void f6GoesBetweenChatAndBoard();
    void focusFrameShows();
    void escapePutsThePieceBack();
    void occupiedSquareKeepsThePiece();
    void changeDialogFromTheKeyboard_data();
    void changeDialogFromTheKeyboard();
    void boardSetAfreshLetsGo_data();
    void boardSetAfreshLetsGo();
};

void tst_KeyboardPlay::openingPlayedWithoutTheMouse()
{
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    frmChess& hc = *pair->h().Chess.get();
    frmChess& gc = *pair->g().Chess.get();
    hc.menu.mnuPlaySounds->setChecked(false);
    gc.menu.mnuPlaySounds->setChecked(false);

    // An Italian opening: the host plays white from the bottom rows, the
    // guest black from the top ones, each on its own board.
    const struct {
        bool host;
        int from, to;
        const char* line;
    } moves[] = {
        {true, 52, 36, "Hank: E7 - E5 (white pawn)"},   {false, 12, 28, "Gus: E2 - E4 (black pawn)"},
        {true, 62, 45, "Hank: G8 - F6 (white knight)"}, {false, 1, 18, "Gus: B1 - C3 (black knight)"},
        {true, 61, 34, "Hank: F8 - C5 (white bishop)"}, {false, 5, 26, "Gus: F1 - C4 (black bishop)"},
    };
    for (const auto& m : moves) {
        Tavlo& mover = m.host ? pair->h() : pair->g();
        Tavlo& other = m.host ? pair->g() : pair->h();
        QVERIFY(myTurn(mover));
        keyboardMove(m.host ? hc : gc, m.from, m.to);
        QCOMPARE(lastHistoryLine(mover), QString::fromLatin1(m.line));
        QVERIFY(!myTurn(mover));
        QTRY_COMPARE(piecesOf(other), piecesOf(mover));
        QCOMPARE(lastHistoryLine(other), QString::fromLatin1(m.line));
        QTRY_VERIFY(myTurn(other));
    }
    QCOMPARE(hc.codeOf(45), 4);
    QCOMPARE(gc.codeOf(45), 4);
    QCOMPARE(piecesOf(pair->g()), piecesOf(pair->h()));
}

void tst_KeyboardPlay::sameBytesAsADrag_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("drag") << false;
    QTest::newRow("keyboard") << true;
}

void tst_KeyboardPlay::sameBytesAsADrag()
{
    QFETCH(bool, keyboard);
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    if (keyboard)
        keyboardMove(c, 12, 28);
    else
        mouseMove(c, 12, 28);
    QCOMPARE(link.sentSoFar(), QByteArray("11228"));
    QCOMPARE(lastHistoryLine(*link.app), QStringLiteral("Gus: E2 - E4 (black pawn)"));
    QCOMPARE(c.model().lastFrom(), 12);
    QCOMPARE(c.model().lastTo(), 28);
    QVERIFY(!myTurn(*link.app));
}

void tst_KeyboardPlay::f6GoesBetweenChatAndBoard()
{
    testkit::Solo solo;
    frmChess& c = solo.chess;
    c.show();
    QVERIFY(activate(c));
    c.chat->txtIn->setFocus();
    QTRY_VERIFY(c.chat->txtIn->hasFocus());
    QTest::keyClick(c.chat->txtIn, Qt::Key_F6);
    QVERIFY(c.keyboard->hasFocus());
    QTest::keyClick(c.keyboard, Qt::Key_F6);
    QVERIFY(c.chat->txtIn->hasFocus());
    // The chat entry keeps F6 out of its text.
    QCOMPARE(c.chat->txtIn->text(), QString());
}

void tst_KeyboardPlay::focusFrameShows()
{
    testkit::Solo solo;
    frmChess& c = solo.chess;
    QVERIFY(onTheBoard(c));
    QTest::keyClick(c.keyboard, Qt::Key_Up);
    QCOMPARE(c.keyboard->focused(), 44);
    // The caption names the square under the frame, as it does under the pointer.
    QVERIFY(c.windowTitle().endsWith(QStringLiteral("(E6)")));
    const QImage shot = c.client()->grab().toImage();
    shot.save(QDir::temp().filePath(QStringLiteral("tavlo-keyboard-frame.png")));
    const QRect sq = c.view->square(44)->geometry();
    const qreal dpr = shot.devicePixelRatio();
    auto at = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * dpr); };
    QCOMPARE(at(sq.left() + 1, sq.center().y()), QColor(Qt::black));
    QCOMPARE(at(sq.left() + 4, sq.center().y()), QColor(255, 255, 0));
    // No frame round the square it left.
    const QRect old = c.view->square(52)->geometry();
    QVERIFY(at(old.left() + 4, old.center().y()) != QColor(255, 255, 0));
}

void tst_KeyboardPlay::escapePutsThePieceBack()
{
    testkit::Solo solo;
    frmChess& c = solo.chess;
    QVERIFY(onTheBoard(c));
    const auto before = piecesOf(*solo.app);
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QCOMPARE(c.keyboard->held(), 52);
    QTest::keyClick(c.keyboard, Qt::Key_Up);
    // The landing mark shows on the empty square, as during a drag.
    QCOMPARE(c.view->square(44)->pixelAt(390, 150), QColor(Qt::white));
    QTest::keyClick(c.keyboard, Qt::Key_Escape);
    QCOMPARE(c.keyboard->held(), -1);
    QCOMPARE(c.view->square(44)->pixelAt(390, 150), c.view->square(44)->BackColor());
    QCOMPARE(piecesOf(*solo.app), before);
    // An empty square is nothing to pick up.
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QCOMPARE(c.keyboard->held(), -1);
}

void tst_KeyboardPlay::occupiedSquareKeepsThePiece()
{
    testkit::Solo solo;
    frmChess& c = solo.chess;
    QVERIFY(onTheBoard(c));
    const auto before = piecesOf(*solo.app);
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QTest::keyClick(c.keyboard, Qt::Key_Right);
    QTest::keyClick(c.keyboard, Qt::Key_Return);
    QCOMPARE(c.keyboard->held(), 52);
    QCOMPARE(piecesOf(*solo.app), before);
    QTest::keyClick(c.keyboard, Qt::Key_Left);
    QTest::keyClick(c.keyboard, Qt::Key_Return); // on its own square: put back
    QCOMPARE(c.keyboard->held(), -1);
    QCOMPARE(piecesOf(*solo.app), before);
}

void tst_KeyboardPlay::boardSetAfreshLetsGo_data()
{
    QTest::addColumn<QByteArray>("peerSends"); // empty: the player clears the board
    QList<protocol::Square> loaded(protocol::BoardSquares);
    loaded[44] = {6, false}; // a black queen where the frame waits
    loaded[60] = {5, true};
    QTest::newRow("board load from the peer") << "1__" + protocol::lettersFor(loaded);
    QTest::newRow("new chess game from the peer") << QByteArray("1new");
    QTest::newRow("new checkers game from the peer") << QByteArray("1newc");
    QTest::newRow("clear from the peer") << QByteArray("1clear");
    QTest::newRow("the player clears the board") << QByteArray();
}

// A piece in the hand when the whole board is set afresh is gone: the next
// Enter must not put it, or the empty square it came from, down anywhere.
// (A move of the peer's hands the focus to the chat entry, which lets go.)
void tst_KeyboardPlay::boardSetAfreshLetsGo()
{
    QFETCH(QByteArray, peerSends);
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    QVERIFY(onTheBoard(c));
    QTest::keyClick(c.keyboard, Qt::Key_Space);
    QCOMPARE(c.keyboard->held(), 52);
    QTest::keyClick(c.keyboard, Qt::Key_Up);
    QCOMPARE(c.view->square(44)->pixelAt(390, 150), QColor(Qt::white)); // the landing mark
    if (peerSends.isEmpty()) {
        c.menu.mnuClear->trigger();
        QCOMPARE(link.sentSoFar(), QByteArray("1clear"));
    } else {
        const QByteArray before = link.sentSoFar();
        link.peer.send(peerSends);
        QTRY_COMPARE(c.keyboard->held(), -1);
        QCOMPARE(before, QByteArray());
    }
    QCOMPARE(c.keyboard->held(), -1);
    QVERIFY(c.keyboard->hasFocus());
    const auto set = piecesOf(*link.app);
    // What stands on the frame's square, or its emptiness, is as the board
    // was set: no landing mark left over from the piece in the hand.
    if (c.codeOf(44) == 0) QCOMPARE(c.view->square(44)->pixelAt(390, 150), c.view->square(44)->BackColor());
    QTest::keyClick(c.keyboard, Qt::Key_Return);
    if (c.codeOf(44) == 0) {
        QCOMPARE(c.keyboard->held(), -1);
    } else {
        // An occupied square under the frame: its own piece is picked up.
        QCOMPARE(c.keyboard->held(), 44);
        QTest::keyClick(c.keyboard, Qt::Key_Escape);
    }
    QCOMPARE(piecesOf(*link.app), set);
    QCOMPARE(link.sentSoFar(), QByteArray());
}

void tst_KeyboardPlay::changeDialogFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void tst_KeyboardPlay::changeDialogFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    testkit::Solo solo;
    frmChess& c = solo.chess;
    QVERIFY(onTheBoard(c));
    QTest::keyClick(c.keyboard, Qt::Key_Left);
    QTest::keyClick(c.keyboard, Qt::Key_Down);
    QCOMPARE(c.keyboard->focused(), 59);
    QTest::keyClick(c.keyboard, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(solo.app->Change.loaded());
    QVERIFY(solo.app->Change.get()->isVisible());
    QCOMPARE(solo.app->Change.get()->ChangeSquare, 59);
    QCOMPARE(c.game().OldPiece, 16); // the white queen
}

QTEST_MAIN(tst_KeyboardPlay)
#include "tst_keyboardplay.moc"
