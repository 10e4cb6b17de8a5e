// Misc > Board Size: the board at 100, 150 and 200 per cent. The squares,
// the co-ordinate buttons, the chat and the window grow together; the
// glyphs are drawn with as many more pixels as the square has (crisp, as on
// a denser screen), and shown one to one; 100 % is the window as always,
// also after another size; the size is remembered for the next run.

#include "platform/canvas.h"
#include "platform/twips.h"
#include "testkit.h"
#include "ui/board/coordrim.h"
#include "ui/board/frmchess.h"
#include "ui/board/glyphs.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmshowmove.h"
#include "ui/moves/keyboardplay.h"
#include "ui/remembered.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <qdrawutil.h>

namespace {

// A glyph drawn straight at a density, for what the board's square shows.
class Reference : public Canvas {
public:
    Reference(const QColor& back, qreal dpr) : Canvas(back), dpr_(dpr) {}

protected:
    QSize drawingSize() const override { return {52, 52}; }
    qreal drawingRatio() const override { return dpr_; }
    void changed() override {}

private:
    qreal dpr_;
};

// The pixels alone, whatever density an image says it has.
QImage pixels(const QImage& img)
{
    QImage out = img.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

void choose(frmChess& c, int percent)
{
    for (QAction* a : c.menu.mnuBoardSize->actions())
        if (a->text().remove('&') == QString::number(percent) + QStringLiteral(" %")) a->trigger();
}

} // namespace

class tst_BoardSize : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void backTo100IsTheWindowAsAlways();
    void keysStepAndTheSizeIsRemembered();
};

void tst_BoardSize::sizes_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("100 %") << 100;
    QTest::newRow("150 %") << 150;
    QTest::newRow("200 %") << 200;
}

void tst_BoardSize::sizes()
{
    QFETCH(int, percent);
    testkit::Solo solo;
    frmChess& c = solo.chess;
    c.show();
    c.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c));
    choose(c, percent);
    QCOMPARE(c.boardSize(), percent);
    const qreal z = percent / 100.0;
    auto px = [z](int at100) { return qRound(at100 * z); };

    // The menu shows the size chosen.
    int checked = 0;
    for (QAction* a : c.menu.mnuSize) checked += a->isChecked();
    QCOMPARE(checked, 1);
    QVERIFY(c.menu.mnuSize[percent == 100 ? 0 : percent == 150 ? 1 : 2]->isChecked());
    QCOMPARE(c.menu.mnuLarger->isEnabled(), percent < 200);
    QCOMPARE(c.menu.mnuSmaller->isEnabled(), percent > 100);

    // The layout, scaled from 100 %.
    QCOMPARE(c.client()->size(), QSize(px(448), px(539)));
    QCOMPARE(c.size(), c.sizeHint());
    for (int i = 0; i < 64; ++i)
        QCOMPARE(c.view->square(i)->geometry(), QRect(px(56) * (i % 8), px(56) * (i / 8), px(56), px(56)));
    QCOMPARE(c.chat->txtOut->geometry(), QRect(0, px(448), px(448), px(73)));
    QCOMPARE(c.chat->txtIn->geometry(), QRect(0, px(520), px(448), px(19)));
    QCOMPARE(c.coords->cmdShowCoord->geometry(), QRect(px(3), px(3), px(16), px(16)));
    QCOMPARE(c.coords->Coord[7]->size(), QSize(px(16), px(16)));
    QCOMPARE(c.keyboard->geometry(), c.view->widget()->geometry());

    // Every glyph drawn at the square's own density, and shown pixel for
    // pixel, on a desktop of any scale.
    const qreal dpr = c.devicePixelRatioF();
    for (int i : {0, 1, 2, 3, 4, 12, 52, 59, 62}) {
        const QImage shown = c.view->square(i)->image();
        QCOMPARE(shown.size(), QSize(qRound(px(52) * dpr), qRound(px(52) * dpr)));
        Reference ref(c.view->square(i)->BackColor(), z * dpr);
        glyphs::forCode(c.codeOf(i))(ref, c.colorOf(i));
        QCOMPARE(pixels(shown), pixels(ref.image()));
        const int e = px(2);
        const QRect inside = testkit::squareRect(c, i).adjusted(e, e, -e, -e);
        QCOMPARE(pixels(c.view->widget()->grab(inside).toImage()), pixels(shown));
        // Around it the sunken edge, as the panel function draws one.
        const QRect whole = testkit::squareRect(c, i);
        QImage framed((QSizeF(whole.size()) * dpr).toSize(), QImage::Format_RGB32);
        framed.setDevicePixelRatio(dpr);
        framed.fill(Qt::black);
        {
            QPainter p(&framed);
            qDrawShadePanel(&p, QRect(QPoint(0, 0), whole.size()), c.view->widget()->palette(), true, e);
            p.drawImage(QRect(QPoint(e, e), inside.size()), shown);
        }
        QCOMPARE(pixels(c.view->widget()->grab(whole).toImage()), pixels(framed));
    }

    // A drag at this size: the landing mark where the pointer is, the drag
    // picture as big as the board, the move made.
    QWidget* board = c.view->widget();
    QTest::mousePress(board, Qt::LeftButton, {}, testkit::squareRect(c, 52).center());
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->pixmap().deviceIndependentSize().toSize(), QSize(px(32), px(32)));
    QTest::mouseMove(board, testkit::squareRect(c, 36).center());
    QCOMPARE(c.view->square(36)->pixelAt(390, 150), QColor(Qt::white));
    QCOMPARE(board->grab(testkit::squareRect(c, 36)).toImage().pixelColor(QPoint(px(28), px(12)) * dpr),
             QColor(Qt::white));
    QTest::mouseRelease(board, Qt::LeftButton, {}, testkit::squareRect(c, 36).center());
    QCOMPARE(c.codeOf(36), 1);
    QCOMPARE(c.codeOf(52), 0);

    // The replay's disc grows with the board and glides over its squares.
    c.menu.mnuShowLast->trigger();
    QVERIFY(solo.app->ShowMove.loaded());
    const frmShowMove& disc = *solo.app->ShowMove.get();
    QCOMPARE(disc.size(), QSize(px(22), px(22)));
    const double mainLeft = twips::fromPx(c.frameGeometry().x());
    const double mainTop = twips::fromPx(c.frameGeometry().y());
    const double half = twips::fromPx(disc.width()) / 2.0;
    QCOMPARE(disc.SlideX0, double(qRound(mainLeft + (840 * 4 + 422) * z - half)));
    QCOMPARE(disc.SlideY0, double(qRound(mainTop + 210 + (840 * 6 + 422) * z + half)));
    QCOMPARE(disc.SlideY1, double(qRound(mainTop + 210 + (840 * 4 + 422) * z + half)));
    QTRY_VERIFY(!solo.app->ShowMove.loaded());
}

void tst_BoardSize::backTo100IsTheWindowAsAlways()
{
    testkit::Solo solo;
    frmChess& c = solo.chess;
    c.show();
    c.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&c));
    // The co-ordinate buttons' first slide into the corner is over.
    QTRY_VERIFY(c.Activated && !solo.app->Coords.loaded());
    QCoreApplication::processEvents();
    const QSize window = c.size();
    QList<QRect> places;
    for (QWidget* w : c.client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) places << w->geometry();
    const QImage before = c.grab().toImage();
    choose(c, 200);
    QVERIFY(c.size() != window);
    choose(c, 100);
    QCoreApplication::processEvents();
    QCOMPARE(c.size(), window);
    QList<QRect> after;
    for (QWidget* w : c.client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) after << w->geometry();
    QCOMPARE(after, places);
    QCOMPARE(c.grab().toImage(), before);
}

void tst_BoardSize::keysStepAndTheSizeIsRemembered()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tavlo.conf"));
    {
        testkit::Recorder rec;
        Tavlo run(0, std::make_unique<Remembered>(path));
        testkit::attach(run, rec);
        frmChess& c = run.Chess.load();
        c.show();
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        QCOMPARE(c.boardSize(), 100); // a first run
        QTest::keyClick(&c, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(c.boardSize(), 150);
        QTest::keyClick(&c, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(c.boardSize(), 200);
        QTest::keyClick(&c, Qt::Key_Plus, Qt::ControlModifier); // no bigger than 200 %
        QCOMPARE(c.boardSize(), 200);
        QTest::keyClick(&c, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(c.boardSize(), 150);
        run.End();
    }
    testkit::Recorder rec;
    Tavlo again(0, std::make_unique<Remembered>(path));
    testkit::attach(again, rec);
    frmChess& c = again.Chess.load();
    QCOMPARE(c.boardSize(), 150);
    QCOMPARE(c.client()->size(), QSize(672, 809));
    QVERIFY(c.menu.mnuSize[1]->isChecked());
    QCOMPARE(again.remembered().boardSize(), 150);
}

QTEST_MAIN(tst_BoardSize)
#include "tst_boardsize.moc"
