// Moving pieces with the mouse between two copies over loopback: the drag
// with its landing mark and pointer, the drop on both boards, promotion, the
// refused drop, the turn toggle and the caption.

#include "platform/colors.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/dragicon.h"
#include "ui/moves/frmtoolwindow.h"

#include <QtTest>

namespace {

QPoint middle(QRect r) { return r.center(); }
QPoint middle(QWidget* w) { return middle(w->rect()); }

// The pieces alone: an empty square that showed the landing mark keeps
// colour 0 on the mover's side only.
QList<int> codesOf(Tavlo& app)
{
    QList<int> codes;
    for (const auto& sq : testkit::boardOf(app)) codes << sq.first;
    return codes;
}

// The pointer moving over a part of a widget (a square on the board's
// widget) with no button held.
void hoverOver(QWidget* w, QRect part)
{
    QMouseEvent me(QEvent::MouseMove, middle(part), w->mapToGlobal(middle(part)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &me);
}

bool myTurn(Tavlo& app) { return app.ToolWindow.get()->lblNick->font().bold(); }

// Counts the reads a copy makes from its peer.
struct Ears {
    int count = 0;
    explicit Ears(Tavlo& app)
    {
        Winsock& tcp = app.session.socket();
        QObject::connect(&tcp, &Winsock::DataArrival, &tcp, [this] { ++count; });
    }
};

} // namespace

class tst_DragDrop : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragMovesPieceOnBothBoards();
    void whitePawnCrownedOnTopRow();
    void dropOnOccupiedSquareSendsNothing();
    void emptySquareDragged();
    void doubleClickThenDrag();
    void middleButtonTogglesTurn();
    void captionFollowsPointer_data();
    void captionFollowsPointer();
    void dragIcon();

private:
    std::unique_ptr<testkit::Pair> pair;
    frmChess* hc = nullptr;
    frmChess* gc = nullptr;
};

void tst_DragDrop::init()
{
    pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    hc = pair->h().Chess.get();
    gc = pair->g().Chess.get();
    // The guest applies what it reads at once; sounds would only slow it down.
    hc->menu.mnuPlaySounds->setChecked(false);
    gc->menu.mnuPlaySounds->setChecked(false);
}

void tst_DragDrop::cleanup()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    pair.reset();
}

void tst_DragDrop::dragMovesPieceOnBothBoards()
{
    frmChess& c = *hc;
    const QColor back44 = c.view->square(44)->BackColor();
    QCOMPARE(c.colorOf(44), 1); // a dark square starts white

    QTest::mousePress(c.view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(c, 52)));
    // The pointer is our hand while the piece travels.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->pixmap().size(), QSize(32, 32));

    QTest::mouseMove(c.view->widget(), middle(testkit::squareRect(c, 44)));
    // The landing mark on the empty square under the pointer: a band in the
    // piece's colour, cut by a cross in the square's colour, a dot in the middle.
    QCOMPARE(c.view->square(44)->pixelAt(390, 150), QColor(Qt::white));
    QCOMPARE(c.view->square(44)->pixelAt(390, 640), QColor(Qt::white));
    QCOMPARE(c.view->square(44)->pixelAt(390, 390), QColor(Qt::white));
    QCOMPARE(c.view->square(44)->pixelAt(200, 200), back44);
    QCOMPARE(c.view->square(44)->pixelAt(60, 390), back44);
    c.view->square(44)->grab().save(QDir::temp().filePath(QStringLiteral("tavlo-landing-mark.png")));
    // It leaves the empty square black, whatever colour it had.
    QCOMPARE(c.colorOf(44), 0);

    QTest::mouseMove(c.view->widget(), middle(testkit::squareRect(c, 60))); // occupied: no mark anywhere
    QCOMPARE(c.view->square(44)->pixelAt(390, 150), back44);
    QTest::mouseMove(c.view->widget(), middle(testkit::squareRect(c, 36)));
    QCOMPARE(c.view->square(36)->pixelAt(390, 150), QColor(Qt::white));
    QCOMPARE(c.view->square(44)->pixelAt(390, 150), back44);
    c.grab().save(QDir::temp().filePath(QStringLiteral("tavlo-dragging.png")));
    QTest::mouseRelease(c.view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(c, 36)));
    QVERIFY(!QGuiApplication::overrideCursor());

    QCOMPARE(c.codeOf(52), 0);
    QCOMPARE(c.codeOf(36), 1);
    QCOMPARE(c.colorOf(36), 1);
    QCOMPARE(c.model().lastFrom(), 52);
    QCOMPARE(c.model().lastTo(), 36);
    QCOMPARE(c.focusWidget(), static_cast<QWidget*>(c.chat->txtIn));
    QVERIFY(!myTurn(pair->h()));
    const HistoryList* hist = pair->h().ToolWindow.get()->lstHist;
    QCOMPARE(hist->line(hist->count() - 1), QStringLiteral("Hank: E7 - E5 (white pawn)"));

    QTRY_COMPARE(gc->codeOf(36), 1);
    QCOMPARE(gc->codeOf(52), 0);
    QCOMPARE(codesOf(pair->g()), codesOf(pair->h()));
    QVERIFY(myTurn(pair->g()));
    const HistoryList* ghist = pair->g().ToolWindow.get()->lstHist;
    QCOMPARE(ghist->line(ghist->count() - 1), QStringLiteral("Hank: E7 - E5 (white pawn)"));
}

void tst_DragDrop::whitePawnCrownedOnTopRow()
{
    // Room on the top row, on both boards alike.
    pair->h().board.empty(3);
    pair->g().board.empty(3);
    QTest::mousePress(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 51)));
    for (int sq : {43, 35, 27, 19, 11, 3}) QTest::mouseMove(hc->view->widget(), middle(testkit::squareRect(*hc, sq)));
    QTest::mouseRelease(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 3)));
    QCOMPARE(hc->codeOf(3), 6);
    QCOMPARE(hc->colorOf(3), 1);
    QTRY_COMPARE(gc->codeOf(3), 6);
    QCOMPARE(gc->colorOf(3), 1);
    QCOMPARE(gc->codeOf(51), 0);
    // The line names what arrived: the pawn.
    const HistoryList* ghist = pair->g().ToolWindow.get()->lstHist;
    QCOMPARE(ghist->line(ghist->count() - 1), QStringLiteral("Hank: D7 - D1 (white pawn)"));
}

void tst_DragDrop::dropOnOccupiedSquareSendsNothing()
{
    Ears ears(pair->g());
    QList<int> sounds;
    hc->menu.mnuPlaySounds->setChecked(true);
    connect(&pair->h().player(), &WavePlayer::Requested, this, [&](int id) { sounds << id; });
    const auto before = testkit::boardOf(pair->h());

    for (int target : {60, 52}) { // another piece, and the square it came from
        QTest::mousePress(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 52)));
        QTest::mouseMove(hc->view->widget(), middle(testkit::squareRect(*hc, target)));
        QTest::mouseRelease(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, target)));
    }
    // Dropped beside the board, on the chat log.
    QTest::mousePress(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 52)));
    QTest::mouseMove(hc->chat->txtOut, middle(hc->chat->txtOut));
    QTest::mouseRelease(hc->chat->txtOut, Qt::LeftButton, {}, middle(hc->chat->txtOut));

    QCOMPARE(testkit::boardOf(pair->h()), before);
    QVERIFY(myTurn(pair->h()));
    QCOMPARE(sounds, QList<int>{});
    // The next thing the guest hears is the turn handed over, and nothing before it.
    hc->TurnToggle();
    QTRY_VERIFY(myTurn(pair->g()));
    QCOMPARE(ears.count, 1);
    QCOMPARE(testkit::boardOf(pair->g()), before);
}

void tst_DragDrop::emptySquareDragged()
{
    const QColor back44 = hc->view->square(44)->BackColor();
    QTest::mousePress(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 36)));
    QTest::mouseMove(hc->view->widget(), middle(testkit::squareRect(*hc, 44)));
    QCOMPARE(hc->view->square(44)->pixelAt(390, 150), back44); // no mark for nothing
    QTest::mouseRelease(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 44)));
    QCOMPARE(hc->model().lastFrom(), 36);
    QCOMPARE(hc->model().lastTo(), 44);
    // Still a move: it is sent and passes the turn.
    QVERIFY(!myTurn(pair->h()));
    QTRY_VERIFY(myTurn(pair->g()));
    QCOMPARE(gc->model().lastFrom(), 36);
    QCOMPARE(gc->model().lastTo(), 44);
    QCOMPARE(codesOf(pair->g()), codesOf(pair->h()));
}

void tst_DragDrop::doubleClickThenDrag()
{
    // A double click is a refused drop on the square itself, then a new drag.
    QTest::mousePress(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 52)));
    QTest::mouseRelease(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 52)));
    QTest::mouseDClick(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 52)));
    QTest::mouseMove(hc->view->widget(), middle(testkit::squareRect(*hc, 44)));
    QTest::mouseRelease(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 44)));
    QCOMPARE(hc->codeOf(44), 1);
    QTRY_COMPARE(gc->codeOf(44), 1);
    QCOMPARE(gc->codeOf(52), 0);
}

void tst_DragDrop::middleButtonTogglesTurn()
{
    QVERIFY(myTurn(pair->h()));
    QTest::mouseClick(hc->view->widget(), Qt::MiddleButton, {}, middle(testkit::squareRect(*hc, 20)));
    QVERIFY(!myTurn(pair->h()));
    QTRY_VERIFY(myTurn(pair->g()));
    // The window's own background toggles too.
    QTest::mouseClick(hc->client(), Qt::MiddleButton, {}, QPoint(2, 2));
    QVERIFY(myTurn(pair->h()));
    QTRY_VERIFY(!myTurn(pair->g()));
    // From the guest's side as well.
    QTest::mouseClick(gc->view->widget(), Qt::MiddleButton, {}, middle(testkit::squareRect(*gc, 0)));
    QVERIFY(myTurn(pair->g()));
    QTRY_VERIFY(!myTurn(pair->h()));
}

void tst_DragDrop::captionFollowsPointer_data()
{
    QTest::addColumn<int>("square");
    QTest::addColumn<QString>("name");
    QTest::newRow("top left") << 0 << "A1";
    QTest::newRow("top right") << 7 << "H1";
    QTest::newRow("second row") << 8 << "A2";
    QTest::newRow("empty square") << 35 << "D5";
    QTest::newRow("bottom right") << 63 << "H8";
}

void tst_DragDrop::captionFollowsPointer()
{
    QFETCH(int, square);
    QFETCH(QString, name);
    hc->game().MyNick = QStringLiteral("Ha[*]nk");
    hoverOver(hc->view->widget(), testkit::squareRect(*hc, square));
    QCOMPARE(hc->windowHandle()->title(), "Tavlo - Ha[*]nk (" + name + ")");
    // Not while a piece is dragged.
    QTest::mousePress(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, square)));
    const QString during = hc->windowTitle();
    QTest::mouseMove(hc->view->widget(), middle(testkit::squareRect(*hc, 27)));
    QCOMPARE(hc->windowTitle(), during);
    QTest::mouseRelease(hc->view->widget(), Qt::LeftButton, {}, middle(testkit::squareRect(*hc, 27)));
}

void tst_DragDrop::dragIcon()
{
    const QImage img = dragicon::picture();
    QCOMPARE(img.size(), QSize(32, 32));
    img.scaled(256, 256).save(QDir::temp().filePath(QStringLiteral("tavlo-dragicon.png")));
    int white = 0, cyan = 0, other = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            if (c == QColor(255, 255, 255))
                ++white;
            else if (c == QColor(0, 255, 255))
                ++cyan;
            else if (c != QColor(0, 0, 0))
                ++other;
        }
    QVERIFY(white > 100);
    QVERIFY(cyan > 30);
    QCOMPARE(other, 0); // only plain colours
    // The hot spot is the finger tip, at the top of the hand.
    const QPoint hot = dragicon::cursor().hotSpot();
    QVERIFY(img.pixelColor(hot).alpha() > 0 || img.pixelColor(hot + QPoint(0, 1)).alpha() > 0);
    QVERIFY(hot.y() < 4);
}

QTEST_MAIN(tst_DragDrop)
#include "tst_dragdrop.moc"
