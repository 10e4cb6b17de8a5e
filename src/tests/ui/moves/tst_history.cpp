// History lines on both copies: moves, a promotion, changes and removals, and
// the focus rule for lines that arrive while the main window is disabled.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmchange.h"
#include "ui/moves/frmtoolwindow.h"

#include <QLineEdit>
#include <QTest>

namespace {
QStringList lines(Tavlo& app)
{
    QStringList l;
    const HistoryList* list = app.ToolWindow.get()->lstHist;
    for (int i = 0; i < list->count(); ++i) l << list->line(i);
    return l;
}

// The change dialog on square index, set to a piece and colour, then OK.
void changeWithDialog(Tavlo& app, int index, int code, int colour)
{
    app.Chess.get()->OpenChangeDialog(index, QPoint());
    frmChange& dlg = *app.Change.get();
    dlg.rdo[code]->setChecked(true);
    dlg.clr[colour]->setChecked(true);
    dlg.cmdOK_Click();
}

void trashWithDialog(Tavlo& app, int index)
{
    app.Chess.get()->OpenChangeDialog(index, QPoint());
    app.Change.get()->cmdTrash_Click();
}
} // namespace

class tst_History : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesOnBothSides();
    void lineFormats_data();
    void lineFormats();
    void emptyMoveWritesNothing();
    void focusRule_data();
    void focusRule();

private:
    std::unique_ptr<testkit::Pair> pair;
};

void tst_History::init()
{
    pair = testkit::connectPair();
    QVERIFY(pair);
    // Sounds would let events run in the middle of the steps; the lines must
    // not depend on them.
    pair->h().Chess.get()->menu.mnuPlaySounds->setChecked(false);
    pair->g().Chess.get()->menu.mnuPlaySounds->setChecked(false);
}

void tst_History::cleanup() { pair.reset(); }

void tst_History::linesOnBothSides()
{
    Tavlo& h = pair->h();
    Tavlo& g = pair->g();
    frmChess& hc = *h.Chess.get();
    frmChess& gc = *g.Chess.get();
    QStringList expected;
    auto bothShow = [&](const QString& line) {
        expected << line;
        QTRY_COMPARE(lines(g), expected);
        QTRY_COMPARE(lines(h), expected);
        // The new line is selected on both.
        QCOMPARE(h.ToolWindow.get()->lstHist->currentRow(), expected.size() - 1);
        QCOMPARE(g.ToolWindow.get()->lstHist->currentRow(), expected.size() - 1);
    };

    hc.squ_DragDrop(36, 52, QPoint());
    bothShow("Hank: E7 - E5 (white pawn)");
    // The guest's move: each side names the guest.
    QTRY_VERIFY(gc.codeOf(36) == 1);
    gc.squ_DragDrop(28, 12, QPoint());
    bothShow("Gus: E2 - E4 (black pawn)");

    // A change from nothing: a white pawn on the empty A3 ...
    changeWithDialog(h, 16, 1, 1);
    bothShow("Hank: A3 (nothing to white pawn)");
    // ... and a change of a piece into another.
    changeWithDialog(g, 1, 6, 0);
    bothShow("Gus: B1 (black knight to black queen)");

    // A promotion: the line still names the pawn that arrived.
    trashWithDialog(h, 8);
    bothShow("Hank: trashed A2 (black pawn)");
    QTRY_COMPARE(gc.codeOf(8), 0);
    hc.squ_DragDrop(8, 16, QPoint()); // white pawn A3 -> A2
    bothShow("Hank: A3 - A2 (white pawn)");
    trashWithDialog(h, 0); // the black castle on A1
    bothShow("Hank: trashed A1 (black castle)");
    QTRY_COMPARE(gc.codeOf(0), 0);
    hc.squ_DragDrop(0, 8, QPoint());
    bothShow("Hank: A2 - A1 (white pawn)");
    QCOMPARE(hc.codeOf(0), 6);
    QTRY_COMPARE(gc.codeOf(0), 6);

    // A removal names what was removed, from either side.
    trashWithDialog(g, 0);
    bothShow("Gus: trashed A1 (white queen)");
}

void tst_History::lineFormats_data()
{
    QTest::addColumn<int>("oldPiece");
    QTest::addColumn<QString>("trashed");
    QTest::newRow("nothing") << 0 << "x: trashed D4 (nothing)";
    QTest::newRow("black pawn") << 1 << "x: trashed D4 (black pawn)";
    QTest::newRow("black king checker") << 8 << "x: trashed D4 (black king checker)";
    QTest::newRow("white pawn") << 11 << "x: trashed D4 (white pawn)";
    QTest::newRow("white queen") << 16 << "x: trashed D4 (white queen)";
    QTest::newRow("white king checker") << 18 << "x: trashed D4 (white king checker)";
}

void tst_History::lineFormats()
{
    QFETCH(int, oldPiece);
    QFETCH(QString, trashed);
    Game& game = pair->h().game;
    game.MyNick = "x";
    game.OldPiece = oldPiece;
    game.trash(27);
    QCOMPARE(lines(pair->h()).last(), trashed);
}

void tst_History::emptyMoveWritesNothing()
{
    QVERIFY(pair->h().game.drop(30, 31)); // an empty square onto an empty square
    QVERIFY(lines(pair->h()).isEmpty());
}

void tst_History::focusRule_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("main window enabled: focus to the chat entry") << true;
    QTest::newRow("main window disabled: focus stays") << false;
}

void tst_History::focusRule()
{
    QFETCH(bool, enabled);
    frmChess& gc = *pair->g().Chess.get();
    gc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gc));
    // Somewhere else to have the focus: a window of the test's own.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), &elsewhere);
    gc.setEnabled(enabled);

    // The peer's move, sent without touching this process's focus on the
    // host's side.
    pair->h().session.sendMove(52, 36);
    QTRY_COMPARE(lines(pair->g()).size(), 1);
    if (enabled)
        QTRY_COMPARE(QApplication::focusWidget(), gc.chat->txtIn);
    else
        QCOMPARE(QApplication::focusWidget(), &elsewhere);
}

QTEST_MAIN(tst_History)
#include "tst_history.moc"
