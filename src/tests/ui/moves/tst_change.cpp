// The change dialog: what it offers when it opens, where it opens, what OK,
// Trash Piece and Cancel do to the board, the wire and the history.

#include "platform/colors.h"
#include "platform/twips.h"
#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmtoolwindow.h"

#include <QTest>

namespace {
// An empty history gives an empty string, so callers can compare before and after without a
// special case.
QString lastHistLine(Tavlo& app)
{
    const HistoryList* list = app.ToolWindow.get()->lstHist;
    return list->count() ? list->line(list->count() - 1) : QString();
}

// Sets the square directly in the model, without going through the dialog. Any colour other than
// colors::White counts as black.
void put(Tavlo& app, int square, int code, long colour) { app.board.place(square, code, colour == colors::White); }
} // namespace

// Each data row gets a fresh linked copy from init(), set up for chess. bothSidesOverLoopback()
// replaces it with two connected copies.
class tst_Change : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void preselection_data();
    void preselection();
    void layoutAndOneGroupOfPieces();
    void opensNextToThePointerInsideTheWindow_data();
    void opensNextToThePointerInsideTheWindow();
    void buttons_data();
    void buttons();
    void bothSidesOverLoopback();

private:
    std::unique_ptr<RawLinked> link;
};

void tst_Change::init()
{
    link = std::make_unique<RawLinked>();
    QVERIFY(link->start());
}

void tst_Change::cleanup() { link.reset(); }

// A pawn (1) is offered as a queen (6) and a checker (7) as a king checker (8); other pieces are
// offered as they are. oldPiece is the code plus 10 for white, so a white pawn gives 1 + 10 = 11
// and a white king checker 8 + 10 = 18.
void tst_Change::preselection_data()
{
    QTest::addColumn<QString>("game"); // chess, checkers or cleared
    QTest::addColumn<int>("square");
    QTest::addColumn<int>("piece");   // -1 for none; a code puts that piece there first
    QTest::addColumn<int>("colour");  // with `piece`: the colour digit it gets
    QTest::addColumn<int>("offered"); // the piece button selected, -1 none
    QTest::addColumn<int>("offeredColour");
    QTest::addColumn<int>("oldPiece");

    QTest::newRow("black pawn offers queen") << "chess" << 8 << -1 << 0 << 6 << 0 << 1;
    QTest::newRow("white pawn offers queen") << "chess" << 52 << -1 << 0 << 6 << 1 << 11;
    QTest::newRow("white queen") << "chess" << 59 << -1 << 0 << 6 << 1 << 16;
    QTest::newRow("black king") << "chess" << 4 << -1 << 0 << 5 << 0 << 5;
    QTest::newRow("black knight") << "chess" << 1 << -1 << 0 << 4 << 0 << 4;
    QTest::newRow("white castle") << "chess" << 63 << -1 << 0 << 2 << 1 << 12;
    QTest::newRow("checker offers king checker") << "checkers" << 1 << -1 << 0 << 8 << 0 << 7;
    QTest::newRow("white king checker") << "checkers" << 40 << 8 << 1 << 8 << 1 << 18;
    QTest::newRow("empty light square, chess") << "chess" << 16 << -1 << 0 << 1 << 0 << 0;
    QTest::newRow("empty dark square, chess") << "chess" << 17 << -1 << 0 << 1 << 1 << 0;
    QTest::newRow("empty square, checkers") << "checkers" << 0 << -1 << 0 << 7 << 0 << 0;
    // Square 20 is light like 16, where black is offered. White can therefore only come from the
    // piece that stood there before.
    QTest::newRow("empty square that kept white") << "chess" << 20 << 0 << 1 << 1 << 1 << 0;
    // With no pieces on the board there is no game to go by, so no piece button is selected; black
    // is still the colour offered.
    QTest::newRow("empty board") << "cleared" << 10 << -1 << 0 << -1 << 0 << 0;
}

void tst_Change::preselection()
{
    QFETCH(QString, game);
    QFETCH(int, square);
    QFETCH(int, piece);
    QFETCH(int, colour);
    QFETCH(int, offered);
    QFETCH(int, offeredColour);
    QFETCH(int, oldPiece);
    frmChess& chess = *link->chess;
    if (game == "checkers") {
        link->app->board.emptyAll();
        link->app->board.setUpCheckers();
    } else if (game == "cleared") {
        link->app->board.clearAll();
    }
    if (piece == 0) {
        // Places a white or black piece and takes it away again, so that the empty square
        // remembers that colour.
        put(*link->app, square, 3, colour ? colors::White : colors::Black);
        link->app->board.empty(square);
    } else if (piece > 0) {
        put(*link->app, square, piece, colour ? colors::White : colors::Black);
    }

    chess.OpenChangeDialog(square, QPoint(100, 100));
    QVERIFY(link->app->Change.loaded());
    frmChange& dlg = *link->app->Change.get();
    QVERIFY(dlg.isVisible());
    // The board window is disabled while the dialog is open, yet OpenChangeDialog() has already
    // returned, so the test can go on.
    QVERIFY(!chess.isEnabled());
    QCOMPARE(chess.game().OldPiece, oldPiece);
    QCOMPARE(dlg.ChangeSquare, square);
    // Checks all eight buttons, so a second selected one fails too. With offered at -1 none may be
    // selected.
    for (int k = 1; k <= 8; ++k) QCOMPARE(dlg.rdo[k]->isChecked(), k == offered);
    QVERIFY(dlg.clr[offeredColour]->isChecked());
    QVERIFY(!dlg.clr[1 - offeredColour]->isChecked());
    // There is nothing to trash on an empty square.
    QCOMPARE(dlg.cmdTrash->isEnabled(), chess.codeOf(square) != 0);
    dlg.cmdCancel_Click();
}

void tst_Change::layoutAndOneGroupOfPieces()
{
    frmChess& chess = *link->chess;
    // Square 9 holds a black pawn, so the queen button is preselected for the clicks further down.
    chess.OpenChangeDialog(9, QPoint(0, 0));
    frmChange& dlg = *link->app->Change.get();

    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dlg.size(), twips::size(3465, 1950));
    QCOMPARE(dlg.rdo[7]->pos(), twips::point(1440, 240));
    QCOMPARE(dlg.rdo[3]->pos(), twips::point(240, 720));
    QCOMPARE(dlg.clr[1]->pos(), twips::point(120, 480));
    QCOMPARE(dlg.cmdTrash->geometry(), twips::rect(2520, 1320, 855, 495));
    // Every caption fits its button.
    for (int k = 1; k <= 8; ++k)
        QVERIFY2(dlg.rdo[k]->sizeHint().width() <= dlg.rdo[k]->width(),
                 qPrintable(QString("%1 %2 %3").arg(k).arg(dlg.rdo[k]->sizeHint().width()).arg(dlg.rdo[k]->width())));
    for (QRadioButton* b : dlg.clr) QVERIFY(b->sizeHint().width() <= b->width());
    QCOMPARE(dlg.clr[1]->parentWidget(), dlg.Frame3);
    QCOMPARE(dlg.cmdTrash->text(), QString("Trash Piece"));
    QCOMPARE(dlg.Frame3->title(), QString("Team/Color"));
    // Leaves a picture to look at in the temporary folder. Its result is not checked, so a failure
    // to save it does not fail the test.
    dlg.grab().save(QDir::temp().filePath("tavlo-change.png"));

    // Queen is offered for the pawn; Normal in the other frame replaces it.
    QVERIFY(dlg.rdo[6]->isChecked());
    // Qt makes radio buttons exclude each other by themselves only within one parent. Across the
    // two frames the dialog has to see to it, which is what this click tests.
    QTest::mouseClick(dlg.rdo[7], Qt::LeftButton);
    QVERIFY(dlg.rdo[7]->isChecked());
    QVERIFY(!dlg.rdo[6]->isChecked());
    QTest::mouseClick(dlg.clr[1], Qt::LeftButton);
    QVERIFY(dlg.clr[1]->isChecked() && !dlg.clr[0]->isChecked());
    dlg.cmdCancel_Click();
}

// The pointer is given in twips within the clicked square, not in pixels.
void tst_Change::opensNextToThePointerInsideTheWindow_data()
{
    QTest::addColumn<int>("square");
    QTest::addColumn<QPoint>("pointer");
    QTest::newRow("top left") << 0 << QPoint(150, 300);
    QTest::newRow("middle") << 27 << QPoint(400, 60);
    QTest::newRow("bottom right") << 63 << QPoint(800, 800);
    QTest::newRow("right edge") << 7 << QPoint(700, 100);
}

void tst_Change::opensNextToThePointerInsideTheWindow()
{
    QFETCH(int, square);
    QFETCH(QPoint, pointer);
    frmChess& chess = *link->chess;
    // Moved away from the screen corner, so that leaving out the window's own position would give
    // a wrong result.
    chess.move(300, 200);
    const QRect main = chess.frameGeometry();
    chess.OpenChangeDialog(square, pointer);
    frmChange& dlg = *link->app->Change.get();
    const QRect d = dlg.frameGeometry();

    // Squares are 840 twips wide. Square 27 is column 3, row 3, so with the pointer at (400, 60)
    // the dialog belongs 3 * 840 + 400 = 2920 twips right of the window's left edge and 2580 below
    // its top.
    const int wantLeft = twips::px(840 * (square % 8) + twips::fromPx(main.x()) + pointer.x());
    const int wantTop = twips::px(840 * (square / 8) + twips::fromPx(main.y()) + pointer.y());
    // Where the dialog would stick out, it is pushed back until its right edge meets the window's;
    // the next line does the same for the bottom.
    QCOMPARE(d.x(), qMin(wantLeft, main.x() + main.width() - d.width()));
    QCOMPARE(d.y(), qMin(wantTop, main.y() + main.height() - d.height()));
    QVERIFY(d.right() <= main.right() && d.bottom() <= main.bottom());
    dlg.cmdCancel_Click();
}

// A change is sent as 4, the square in two digits, the piece and the colour number: "409616777215"
// is 4, 09, 6, 16777215. Trash sends 3 and the square without padding, as in "37". In the history
// square 9 is column 1, row 1, so B2.
void tst_Change::buttons_data()
{
    QTest::addColumn<int>("square");
    QTest::addColumn<QString>("action"); // ok, trash, cancel, enter, esc
    QTest::addColumn<int>("piece");      // piece button to choose before OK, 0 none
    QTest::addColumn<int>("colour");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("code"); // square afterwards
    QTest::addColumn<QString>("line");

    QTest::newRow("OK: white queen on 9")
        << 9 << "ok" << 6 << 1 << QByteArray("409616777215") << 6 << "Gus: B2 (black pawn to white queen)";
    QTest::newRow("OK: black pawn on 40")
        << 40 << "ok" << 1 << 0 << QByteArray("44010") << 1 << "Gus: A6 (nothing to black pawn)";
    QTest::newRow("OK keeps the piece") << 0 << "ok" << 0 << 0 << QByteArray("40020") << 2
                                        << "Gus: A1 (black castle to black castle)";
    // No piece is chosen here, so Enter takes the preselected queen for the black pawn on 12.
    QTest::newRow("Enter is OK") << 12 << "enter" << 0 << 0 << QByteArray("41260") << 6
                                 << "Gus: E2 (black pawn to black queen)";
    QTest::newRow("Trash on 40") << 40 << "trash" << 0 << 0 << QByteArray("340") << 0 << "Gus: trashed A6 (white pawn)";
    QTest::newRow("Trash on 7") << 7 << "trash" << 0 << 0 << QByteArray("37") << 0 << "Gus: trashed H1 (black castle)";
    QTest::newRow("Cancel") << 9 << "cancel" << 0 << 0 << QByteArray() << 1 << "";
    QTest::newRow("Esc is Cancel") << 9 << "esc" << 0 << 0 << QByteArray() << 1 << "";
}

void tst_Change::buttons()
{
    QFETCH(int, square);
    QFETCH(QString, action);
    QFETCH(int, piece);
    QFETCH(int, colour);
    QFETCH(QByteArray, sent);
    QFETCH(int, code);
    QFETCH(QString, line);
    frmChess& chess = *link->chess;
    // Square 40 is empty at the start, and Trash Piece is disabled on an empty square.
    if (action == "trash" && square == 40) put(*link->app, 40, 1, colors::White);
    // Read before the dialog opens, so that Cancel and Esc can be shown to add no line.
    const QString before = lastHistLine(*link->app);

    chess.OpenChangeDialog(square, QPoint(0, 0));
    frmChange& dlg = *link->app->Change.get();
    if (piece) dlg.rdo[piece]->setChecked(true);
    if (action == "ok" || action == "enter") dlg.clr[colour]->setChecked(true);

    if (action == "ok") dlg.cmdOk->click();
    if (action == "trash") dlg.cmdTrash->click();
    if (action == "cancel") dlg.cmdCancel->click();
    if (action == "enter") QTest::keyClick(&dlg, Qt::Key_Return);
    if (action == "esc") QTest::keyClick(&dlg, Qt::Key_Escape);

    // The dialog is unloaded by now, so dlg must not be used from here on.
    QVERIFY(!link->app->Change.loaded());
    QVERIFY(chess.isEnabled());
    QCOMPARE(link->sentSoFar(), sent);
    QCOMPARE(chess.codeOf(square), code);
    if (action.startsWith('o') || action == "enter") QCOMPARE(chess.colorOf(square), colour);
    // A removed piece leaves nothing drawn.
    if (action == "trash")
        QCOMPARE(chess.view->square(square)->pixelAt(390, 390), chess.view->square(square)->BackColor());
    QCOMPARE(lastHistLine(*link->app), line.isEmpty() ? before : line);
}

void tst_Change::bothSidesOverLoopback()
{
    // The single copy is not needed here. The reset in cleanup() then finds an empty pointer and
    // does nothing.
    link.reset();
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    frmChess& h = *pair->h().Chess.get();
    frmChess& g = *pair->g().Chess.get();

    // A capture by hand: the white queen takes the pawn on 9.
    h.OpenChangeDialog(9, QPoint(10, 10));
    frmChange& dlg = *pair->h().Change.get();

    // The peer's messages still reach the board while the dialog is open.
    pair->g().game.drop(52, 36);
    QTRY_COMPARE(h.codeOf(36), 1);
    QVERIFY(!h.isEnabled());

    dlg.rdo[6]->setChecked(true);
    dlg.clr[1]->setChecked(true);
    dlg.cmdOK_Click();
    // The host has changed its own board at once; the guest's follows over the connection, hence
    // the wait.
    QTRY_COMPARE(g.codeOf(9), 6);
    QCOMPARE(g.colorOf(9), 1);
    QCOMPARE(lastHistLine(pair->h()), QString("Hank: B2 (black pawn to white queen)"));
    // Both sides name Hank, the one who made the change, not the side that shows the line.
    QTRY_COMPARE(lastHistLine(pair->g()), QString("Hank: B2 (black pawn to white queen)"));

    // Now the other way round: the guest removes the queen that the host put there, so both
    // directions are covered.
    g.OpenChangeDialog(9, QPoint(10, 10));
    pair->g().Change.get()->cmdTrash_Click();
    QTRY_COMPARE(h.codeOf(9), 0);
    QCOMPARE(lastHistLine(pair->g()), QString("Gus: trashed B2 (white queen)"));
    QTRY_COMPARE(lastHistLine(pair->h()), QString("Gus: trashed B2 (white queen)"));
    // Compares code and colour on all 64 squares, so a stray change on a square not checked above
    // would show as well.
    QCOMPARE(testkit::boardOf(pair->h()), testkit::boardOf(pair->g()));
}

QTEST_MAIN(tst_Change)
#include "tst_change.moc"
