// What a received move, a board load and a clock tick repaint: only what
// changed. Everything else on screen stays as it was painted.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QPaintEvent>
#include <QSet>
#include <QtTest>

namespace {

// Notes every paint of the widgets of the given windows.
class PaintLog : public QObject {
public:
    // The chat entry is left out: its cursor blinks on a timer of its own.
    PaintLog(std::initializer_list<QWidget*> windows, const QWidget* leftOut)
    {
        for (QWidget* w : windows) {
            w->installEventFilter(this);
            for (QWidget* child : w->findChildren<QWidget*>())
                if (child != leftOut) child->installEventFilter(this);
        }
    }
    QSet<QObject*> painted;
    QHash<QObject*, QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted.insert(watched);
            regions[watched] += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// Lets everything already asked to repaint reach the screen.
void settle(QWidget* w)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

// Whether square i's part of the board's widget was painted.
bool paintedSquare(const PaintLog& log, const frmChess& board, int i)
{
    return log.painted.contains(board.view->widget()) &&
           log.regions.value(board.view->widget()).intersects(testkit::squareRect(board, i));
}

// The widgets by the names they have in the windows, the rest by their class;
// the board's widget by the squares painted on it.
QStringList names(const QSet<QObject*>& objects, const PaintLog& log, frmChess& board, frmToolWindow& tool)
{
    QHash<QObject*, QString> known{{tool.picContain, "picContain"}, {tool.lblTime, "lblTime"},
                                   {tool.lbl3D[0], "lbl3D[0]"},     {tool.lbl3D[1], "lbl3D[1]"},
                                   {tool.lblNick, "lblNick"},       {tool.lblVS, "lblVS"},
                                   {tool.lblOpNick, "lblOpNick"},   {tool.lstHist->viewport(), "lstHist"}};
    QStringList l;
    for (QObject* o : objects) {
        if (o != board.view->widget()) {
            l << known.value(o, QString::fromLatin1(o->metaObject()->className()));
            continue;
        }
        for (int i = 0; i < 64; ++i)
            if (paintedSquare(log, board, i)) l << QStringLiteral("squ[%1]").arg(i);
    }
    l.sort();
    return l;
}

} // namespace

class tst_Repaint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receivedMoveRepaintsTwoSquaresAndItsLine();
    void boardLoadRepaintsWhatChanged();
    void clockTickRepaintsItsLabel();

private:
    // Everything painted in the main window and in the tool window.
    void expectPainted(PaintLog& log, const QStringList& board, const QStringList& tool);

    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app;
    std::unique_ptr<testkit::RawPeer> peer;
    frmChess* chess = nullptr;
    frmToolWindow* tool = nullptr;
};

void tst_Repaint::init()
{
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    testkit::host(*app, QStringLiteral("Hank"));
    peer = std::make_unique<testkit::RawPeer>();
    QVERIFY(peer->connectTo(testkit::listeningPort(*app)));
    peer->send("2Guy");
    QTRY_VERIFY(app->Chess.loaded() && app->Chess.get()->game().OpNick == QLatin1String("Guy"));
    chess = app->Chess.get();
    tool = app->ToolWindow.get();
    chess->menu.mnuPlaySounds->setChecked(false);
    // The co-ordinate buttons slide out of the corner first.
    QTRY_VERIFY(!app->Coords.loaded());
    QVERIFY(QTest::qWaitForWindowExposed(chess));
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    // A first move, so that the turn labels, the list and the active window
    // are as every later move finds them.
    peer->send("15236");
    QTRY_COMPARE(tool->lstHist->count(), 1);
    tool->lblOpNick_Click(); // the turn back to the peer
    QVERIFY(!tool->lblNick->font().bold());
    settle(chess);
    settle(tool);
}

void tst_Repaint::cleanup()
{
    app.reset();
    peer.reset();
}

void tst_Repaint::expectPainted(PaintLog& log, const QStringList& board, const QStringList& inTool)
{
    settle(chess);
    settle(tool);
    QSet<QObject*> onBoard, onTool;
    for (QObject* o : log.painted) {
        auto* w = qobject_cast<QWidget*>(o);
        (w == tool || tool->isAncestorOf(w) ? onTool : onBoard) << o;
    }
    // The keyboard's focus frame lies over the squares and lets them show
    // through, so it is drawn again wherever a square below it is, and only
    // there.
    if (auto* overlay = chess->findChild<QWidget*>(QStringLiteral("keyboardPlay"));
        overlay && onBoard.remove(overlay)) {
        QRegion squares;
        for (const QString& name : board)
            squares +=
                chess->view->square(name.mid(4, name.size() - 5).toInt())->geometry().translated(-overlay->pos());
        QCOMPARE(log.regions[overlay].subtracted(squares), QRegion());
    }
    QCOMPARE(names(onBoard, log, *chess, *tool), board);
    QCOMPARE(names(onTool, log, *chess, *tool), inTool);
}

void tst_Repaint::receivedMoveRepaintsTwoSquaresAndItsLine()
{
    PaintLog log({chess, tool}, chess->chat->txtIn);
    peer->send("15135");
    QTRY_VERIFY(paintedSquare(log, *chess, 35) && paintedSquare(log, *chess, 51));
    QTRY_VERIFY(log.painted.contains(tool->lstHist->viewport()));
    // The list's new line, and the turn passing to this side in the labels.
    // lbl3D[1] reaches a pixel into lblVS.
    expectPainted(log, {"squ[35]", "squ[51]"},
                  {"lbl3D[0]", "lbl3D[1]", "lblNick", "lblOpNick", "lblVS", "lstHist", "picContain"});
    const HistoryList* list = tool->lstHist;
    // The new line, and the one before it losing its selection mark.
    const QRect newest = list->visualRect(list->model()->index(list->count() - 1, 0));
    const QRect before = list->visualRect(list->model()->index(list->count() - 2, 0));
    QCOMPARE(log.regions[list->viewport()], QRegion(newest | before));
}

void tst_Repaint::boardLoadRepaintsWhatChanged()
{
    const QByteArray start = "1__fhgjighfeeeeeeeedndndndnndndndnddndndndnndndndndoooooooopqrtsqrp";
    peer->send(start);
    QTRY_COMPARE(chess->codeOf(36), 0);
    settle(chess);
    PaintLog log({chess, tool}, chess->chat->txtIn);
    // The white pawn from E2 to E4: two squares differ from what is shown.
    QByteArray moved = start;
    moved[3 + 36] = 'o';
    moved[3 + 52] = 'd';
    peer->send(moved);
    QTRY_VERIFY(paintedSquare(log, *chess, 36) && paintedSquare(log, *chess, 52));
    expectPainted(log, {"squ[36]", "squ[52]"}, {});
    QCOMPARE(chess->codeOf(36), 1);
    QCOMPARE(chess->colorOf(36), 1);
    QCOMPARE(chess->codeOf(52), 0);
}

void tst_Repaint::clockTickRepaintsItsLabel()
{
    PaintLog log({chess, tool}, chess->chat->txtIn);
    const QString before = tool->lblTime->text();
    chess->game().tick();
    QVERIFY(tool->lblTime->text() != before);
    QTRY_VERIFY(log.painted.contains(tool->lblTime));
    expectPainted(log, {}, {"lblTime", "picContain"});
    // Under the label only: the picture behind it is not drawn again.
    QVERIFY(tool->lblTime->geometry().contains(log.regions[tool->picContain].boundingRect()));
}

QTEST_MAIN(tst_Repaint)
#include "tst_repaint.moc"
