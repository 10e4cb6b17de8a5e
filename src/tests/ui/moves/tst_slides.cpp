// The two slides: the replay of the last move and the co-ordinate buttons.
// Both take 40 ticks, whatever the distance.

#include "platform/colors.h"
#include "platform/twips.h"
#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/coordrim.h"
#include "ui/board/frmchess.h"
#include "ui/moves/frmcoords.h"
#include "ui/moves/frmshowmove.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

// Drives the replay disc and the co-ordinate slide through the same menu action and button handler
// the player uses, and checks where they start and end and how many timer ticks they take. All
// tests but the last share one linked copy, made once in `initTestCase`. Qt Test runs the slots in
// the order declared, and the order matters: the co-ordinate tests expect the labels hidden in the
// corner, which is how `initTestCase` leaves them and how each later test must leave them in turn.
class tst_Slides : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void lastMoveReplay_data();
    void lastMoveReplay();
    void coordinatesHideAtFirstActivation();
    void coordinatesSlideOutAndBack();
    void coordinateSlideReversesMidway();
    void slideEndsWithItsCopy();

private:
    // Presses "C" and counts the slide's ticks until it has unloaded itself;
    // `stopAfter` > 0 returns early after that many ticks.
    int slideCoordinates(int stopAfter = 0);
    std::unique_ptr<RawLinked> link;
};

void tst_Slides::initTestCase()
{
    link = std::make_unique<RawLinked>();
    QVERIFY(link->start());
    if (!link->chess->Activated) link->chess->activateWindow();
    QTRY_VERIFY(link->chess->Activated);
    // A slide still running here would be turned round by the first press of a later test instead
    // of a new one starting, and the tick counts would be off.
    QTRY_VERIFY(!link->app->Coords.loaded());
}

void tst_Slides::cleanupTestCase() { link.reset(); }

void tst_Slides::lastMoveReplay_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("white");
    // Start and end coincide, so each step is zero, yet the disc must still stay for all 40 ticks.
    QTest::newRow("before any move") << 0 << 0 << false;
    QTest::newRow("one square") << 52 << 44 << true;
    QTest::newRow("across the board") << 0 << 63 << false;
}

void tst_Slides::lastMoveReplay()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, white);
    frmChess& chess = *link->chess;
    chess.move(200, 100);
    // A queen moved, so that no promotion changes it.
    link->app->board.place(from, 6, white);
    // Made straight in the model, with no drag; the replay has to take both squares and the colour
    // from there.
    link->app->board.move(from, to);

    QElapsedTimer clock;
    clock.start();
    chess.menu.mnuShowLast->trigger();
    QVERIFY(link->app->ShowMove.loaded());
    frmShowMove& disc = *link->app->ShowMove.get();
    QVERIFY(!chess.isEnabled());

    const double mainLeft = twips::fromPx(chess.frameGeometry().x());
    const double mainTop = twips::fromPx(chess.frameGeometry().y());
    // In twips, 840 to a square. For 52 to 44 the column is 4 both times, so X stays at mainLeft +
    // 3617, while Y goes from mainTop + 5837 (row 6) to mainTop + 4997 (row 5): 840 twips, or 21 a
    // tick.
    QCOMPARE(disc.SlideX0, mainLeft + 840 * (from % 8) + 422 - 165);
    QCOMPARE(disc.SlideX1, mainLeft + 840 * (to % 8) + 422 - 165);
    QCOMPARE(disc.SlideY0, mainTop + 210 + 840 * (from / 8) + 422 + 165);
    QCOMPARE(disc.SlideY1, mainTop + 210 + 840 * (to / 8) + 422 + 165);

    // A disc of the moved piece's colour.
    QVERIFY(disc.mask().contains(disc.rect().center()));
    QVERIFY(!disc.mask().contains(QPoint(0, 0)));
    QCOMPARE(disc.grab().toImage().pixelColor(disc.rect().center()), white ? QColor(Qt::white) : QColor(Qt::black));

    // The disc is gone once the replay is over.
    const QPointF start(disc.SlideX0, disc.SlideY0), end(disc.SlideX1, disc.SlideY1);
    QList<QPoint> places;
    bool disabledThroughout = true;
    // Runs after the disc's own handler for the same tick, so `places` holds positions after each
    // step. By the 40th tick the board may already be enabled again, hence the exception for that
    // one.
    connect(&disc.hundredth, &QTimer::timeout, this, [&] {
        places << disc.pos();
        disabledThroughout = disabledThroughout && (places.size() == 40 || !chess.isEnabled());
    });
    QTRY_VERIFY(!link->app->ShowMove.loaded());
    const qint64 ms = clock.elapsed();

    QCOMPARE(places.size(), 40);
    QVERIFY(disabledThroughout);
    QVERIFY(chess.isEnabled());
    // The first recorded place is one step along, not the start itself; the 40th is exactly the
    // end.
    const QPointF first = start + (end - start) / 40;
    QCOMPARE(places.first(), QPoint(twips::px(first.x()), twips::px(first.y())));
    QCOMPARE(places.last(), QPoint(twips::px(end.x()), twips::px(end.y())));
    // 450 ms over 40 ticks is a little over 11 ms a tick; a replay that ran through without
    // waiting for its timer would fall below it.
    QVERIFY2(ms >= 450 && ms < 3000, qPrintable(QString::number(ms)));
}

// Returns -1 if the press leaves no slide loaded or the wait runs out after 5 seconds. With
// `stopAfter` the count can come out higher than asked, since several ticks may pass between two
// looks at the condition.
int tst_Slides::slideCoordinates(int stopAfter)
{
    frmChess& chess = *link->chess;
    chess.coords->cmdShowCoord_MouseDown(Qt::LeftButton);
    frmCoords* slide = link->app->Coords.get();
    if (!slide) return -1;
    int ticks = 0;
    QMetaObject::Connection c = connect(&slide->Timer1, &QTimer::timeout, this, [&] { ++ticks; });
    const bool done =
        QTest::qWaitFor([&] { return !link->app->Coords.loaded() || (stopAfter && ticks >= stopAfter); }, 5000);
    // After an early return the slide runs on, and the lambda would write to a `ticks` that no
    // longer exists.
    disconnect(c);
    return done ? ticks : -1;
}

void tst_Slides::coordinatesHideAtFirstActivation()
{
    frmChess& chess = *link->chess;
    for (int k = 0; k < 8; ++k) {
        // The way is what a label travels from its corner place at 45: for k = 7 it is 255 + 5880
        // = 6135, which ends at 6180, the 300 + 840 * 7 of the slide test. Labels 0 to 7 travel
        // across, 8 to 15 down.
        QCOMPARE(chess.coords->way(k), 255.0 + 840 * k);
        QCOMPARE(chess.coords->way(8 + k), 255.0 + 840 * k);
        QCOMPARE(chess.coords->Coord[k]->pos(), twips::point(45, 45));
        QCOMPARE(chess.coords->Coord[8 + k]->pos(), twips::point(45, 45));
    }
    QVERIFY(!link->app->ShowCoords);
}

void tst_Slides::coordinatesSlideOutAndBack()
{
    frmChess& chess = *link->chess;
    QCOMPARE(slideCoordinates(), 40);
    QVERIFY(link->app->ShowCoords);
    QCOMPARE(chess.coords->cmdShowCoord->toolTip(), QString("Hide co-ordinates"));
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(chess.coords->Coord[k]->pos(), twips::point(300 + 840 * k, 45));
        QCOMPARE(chess.coords->Coord[8 + k]->pos(), twips::point(45, 300 + 840 * k));
    }
    chess.grab().save(QDir::temp().filePath("tavlo-coords.png"));

    QCOMPARE(slideCoordinates(), 40);
    QVERIFY(!link->app->ShowCoords);
    QCOMPARE(chess.coords->cmdShowCoord->toolTip(), QString("Show co-ordinates"));
    for (int k = 0; k < 16; ++k) QCOMPARE(chess.coords->Coord[k]->pos(), twips::point(45, 45));
}

void tst_Slides::coordinateSlideReversesMidway()
{
    frmChess& chess = *link->chess;
    QVERIFY(slideCoordinates(12) >= 12);
    frmCoords* slide = link->app->Coords.get();
    QVERIFY(slide);
    // Read from the slide rather than taken as 12, as more ticks may have passed. No events are
    // handled between here and the second press, so the way back must take exactly this many
    // ticks.
    const int step = slide->CoordStep;
    QVERIFY(step > 0 && step < 40);
    // Label 7 has the longest way across, so it is clearly between its two ends even after a few
    // ticks.
    const QPoint h = chess.coords->Coord[7]->pos();
    QVERIFY(h.x() > twips::px(45) && h.x() < twips::px(300 + 840 * 7));

    // The second press flips the direction; the same slide runs on from
    // where it was, back into the corner.
    QCOMPARE(slideCoordinates(), step);
    QVERIFY(!link->app->ShowCoords);
    for (int k = 0; k < 16; ++k) QCOMPARE(chess.coords->Coord[k]->pos(), twips::point(45, 45));
}

// A copy that ends mid-slide takes the slide's window with it: left to its
// deferred delete, the window's timer would call the copy that is gone.
void tst_Slides::slideEndsWithItsCopy()
{
    auto other = std::make_unique<RawLinked>();
    QVERIFY(other->start());
    other->chess->coords->cmdShowCoord_MouseDown(Qt::LeftButton);
    // A QPointer turns null when its object is deleted, which a plain pointer could not show.
    QPointer<frmCoords> slide = other->app->Coords.get();
    QVERIFY(slide);
    other->app->End();
    // `End()` returns with the window still there; destroying the copy is what has to delete it.
    QVERIFY(slide);
    other.reset();
    QVERIFY(slide.isNull());
}

QTEST_MAIN(tst_Slides)
#include "tst_slides.moc"
