// The main window: where every control stands, the menu tree, and the keys.

#include "platform/twips.h"
#include "testkit.h"
#include "ui/board/coordrim.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

// Checks the main window against fixed numbers and texts: geometry in twips, menu entries found by
// their path, and what keys and mouse presses do. Qt Test runs init before and cleanup after every
// test function and every data row, so no test sees changes left by another. The layout and menu
// tests read the window without showing it. Tests that depend on focus, shortcuts or activation
// show it first and wait until it is active.
class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clientArea();
    void squares();
    void controls();
    void menus_data();
    void menus();
    void announcementKeysWinInTheChatEntry_data();
    void announcementKeysWinInTheChatEntry();
    void enterPressesTheHiddenSendButton();
    void firstActivationOnly();
    void coordinateButtonToolTips();

private:
    QAction* find(const QString& path);
    std::unique_ptr<testkit::Solo> solo;
    // Points into solo, so it is valid only from init to cleanup.
    frmChess* chess = nullptr;
};

void tst_MainWindow::init()
{
    solo = std::make_unique<testkit::Solo>();
    chess = &solo->chess;
}

// Without this, the next init would build its new Solo while the old one was still alive, because
// make_unique runs before the assignment frees the old object.
void tst_MainWindow::cleanup() { solo.reset(); }

void tst_MainWindow::clientArea()
{
    // The scale is 15 twips to a pixel: 6720 / 15 = 448 and 8085 / 15 = 539. Eight columns of 840
    // twips fill the width.
    QCOMPARE(chess->client()->size(), QSize(448, 539));   // 6720 x 8085 twips
    QCOMPARE(chess->minimumSize(), chess->maximumSize()); // fixed border
    QVERIFY(!(chess->windowFlags() & Qt::WindowMaximizeButtonHint));
    // "Tavlo", followed by " - " and the nickname once the tool window has loaded.
    QCOMPARE(chess->windowTitle(), QString("Tavlo - "));
}

void tst_MainWindow::squares()
{
    // Index i runs row by row from the top left: i = 10 is column 2, row 1, so its corner is at
    // 1680, 840 twips. Squares are 845 wide on a pitch of 840, so neighbours overlap by 5 twips.
    for (int i = 0; i < 64; ++i)
        QCOMPARE(chess->view->square(i)->geometry(), twips::rect(840 * (i % 8), 840 * (i / 8), 845, 845));
    QCOMPARE(chess->view->square(0)->ScaleWidth(), 780.0);
}

void tst_MainWindow::controls()
{
    const struct {
        QWidget* w;
        // Holds twips, not pixels; QRect only carries the four numbers until twips::rect converts
        // them.
        QRect t;
    } rows[] = {
        {chess->coords->cmdShowCoord, {45, 45, 240, 240}},
        {chess->chat->txtIn, {0, 7800, 6720, 285}},
        {chess->chat->txtOut, {0, 6720, 6720, 1095}},
    };
    for (const auto& r : rows) QCOMPARE(r.w->geometry(), twips::rect(r.t.x(), r.t.y(), r.t.width(), r.t.height()));
    // Coord[0..7] are the letters along the top, Coord[8..15] the digits down the left side. For k
    // = 2, "C" is at 1980, 45 and "3" at 45, 1980.
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(chess->coords->Coord[k]->geometry(), twips::rect(300 + 840 * k, 45, 240, 240));
        QCOMPARE(chess->coords->Coord[k]->text(), QString(QChar('A' + k)));
        QCOMPARE(chess->coords->Coord[8 + k]->geometry(), twips::rect(45, 300 + 840 * k, 240, 240));
        QCOMPARE(chess->coords->Coord[8 + k]->text(), QString::number(k + 1));
    }
    // The hidden Send button is out of sight but still there.
    QVERIFY(chess->chat->cmdDefault->geometry().right() < 0);
    QCOMPARE(chess->chat->cmdDefault->text(), QString("Send"));
    QCOMPARE(chess->coords->cmdShowCoord->toolTip(), QString("Show co-ordinates"));
    // Stacking: "C" above the co-ordinate buttons, they above the squares.
    const QObjectList kids = chess->client()->children();
    // Qt keeps sibling widgets in stacking order, the last child on top, so a higher index means
    // nearer the viewer.
    QVERIFY(kids.indexOf(chess->coords->cmdShowCoord) > kids.indexOf(chess->coords->Coord[15]));
    QVERIFY(kids.indexOf(chess->coords->Coord[0]) > kids.indexOf(chess->view->widget()));
}

// Follows the path one menu level at a time, matching each text exactly, ampersands included.
// Returns null as soon as a step has no match.
QAction* tst_MainWindow::find(const QString& path)
{
    const QStringList parts = path.split(" > ");
    QList<QAction*> actions = chess->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& part : parts) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == part) found = a;
        if (!found) return nullptr;
        // An entry without a submenu leaves an empty list, so a path that goes on past it ends in
        // null.
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

void tst_MainWindow::menus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checked");
    const struct {
        const char* path;
        // An empty sequence stands for an entry without a shortcut.
        QKeySequence key;
        bool checked;
    } rows[] = {
        {"&Game > &Open game...", Qt::Key_F3, false},
        {"&Game > S&ave Game...", Qt::Key_F2, false},
        {"&Game > &New game > Che&ss", Qt::CTRL | Qt::Key_F1, false},
        {"&Game > &New game > Che&ckers", Qt::SHIFT | Qt::Key_F1, false},
        {"&Game > &Clear Board", {}, false},
        {"&Game > Sa&ve Chat...", {}, false},
        {"&Game > &Play Sounds", {}, true},
        {"&Game > &Quit", {}, false},
        {"&Message > &Accept Messages", {}, true},
        {"&Message > &Send Message > &Check", Qt::CTRL | Qt::Key_C, false},
        {"&Message > &Send Message > Check &Mate", Qt::CTRL | Qt::Key_X, false},
        {"&Message > &Send Message > &Stale Mate", Qt::CTRL | Qt::Key_Z, false},
        {"&Message > &Send Message > &Wake up", Qt::CTRL | Qt::Key_W, false},
        {"&Message > &Send Message > &I win", Qt::CTRL | Qt::Key_I, false},
        {"M&isc > &Show Last Move", Qt::CTRL | Qt::Key_S, false},
        {"&Help > &Instructions", Qt::Key_F1, false},
        {"&Help > &About", {}, false},
    };
    for (const auto& r : rows) QTest::newRow(r.path) << QString(r.path) << r.key << r.checked;
}

void tst_MainWindow::menus()
{
    QFETCH(QString, path);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checked);
    QAction* a = find(path);
    // Stops the row here when the path is not found, before a is dereferenced, and prints the
    // path.
    QVERIFY2(a, qPrintable(path));
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(a->isChecked(), checked);
    // One column serves both checks because each checkable entry in the table starts checked. An
    // entry that starts unchecked but can be checked would need a column of its own.
    QCOMPARE(a->isCheckable(), checked);
    // Separators where the menus have them.
    QCOMPARE(chess->menu.mnuGame->actions().size(), 10);
    // actions() counts separators too: the table lists five entries in this submenu, which leaves
    // one of the six for a separator.
    QCOMPARE(chess->menu.mnuSend->actions().size(), 6);
}

void tst_MainWindow::announcementKeysWinInTheChatEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("item");
    // The cast matches the int column; Qt Test insists that the streamed type equals the declared
    // one.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << "&Message > &Send Message > &Check";
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << "&Message > &Send Message > Check &Mate";
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << "&Message > &Send Message > &Stale Mate";
}

void tst_MainWindow::announcementKeysWinInTheChatEntry()
{
    QFETCH(int, key);
    QFETCH(QString, item);
    chess->show();
    QVERIFY(QTest::qWaitForWindowActive(chess));
    chess->chat->txtIn->setFocus();
    chess->chat->txtIn->setText("abc");
    // A line edit normally takes these keys for copy, cut and undo. The selection gives copy and
    // cut something to act on.
    chess->chat->txtIn->selectAll();
    QSignalSpy spy(find(item), &QAction::triggered);
    QTest::keyClick(chess->chat->txtIn, Qt::Key(key), Qt::ControlModifier);
    // Ctrl+C leaves the text alone even when the entry handles it, so for that row this count is
    // the check that tells.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(chess->chat->txtIn->text(), QString("abc")); // nothing cut or undone
}

void tst_MainWindow::enterPressesTheHiddenSendButton()
{
    chess->show();
    QVERIFY(QTest::qWaitForWindowActive(chess));
    chess->chat->txtIn->setFocus();
    QSignalSpy spy(chess->chat->cmdDefault, &QPushButton::clicked);
    QTest::keyClick(chess->chat->txtIn, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void tst_MainWindow::firstActivationOnly()
{
    chess->show();
    QVERIFY(QTest::qWaitForWindowActive(chess));
    QTRY_VERIFY(chess->Activated);
    // Taken after the first activation has finished, so that any later move shows up in the last
    // comparison.
    const QPoint where = chess->pos();
    frmToolWindow& tool = *solo->app->ToolWindow.get();
    // The tool window stands against the main window's right edge.
    QCOMPARE(tool.frameGeometry().left(), chess->frameGeometry().right() + 1);
    // Frame geometry includes the title bar and borders. QRect::right() is left + width - 1, hence
    // the + 1 above for windows that touch.
    QCOMPARE(tool.frameGeometry().top(), chess->frameGeometry().top());
    // Every co-ordinate button knows how far it travels: 255 + 840 k twips.
    for (int k = 0; k < 8; ++k) {
        // The distance from the corner button at 45 to the slot at 300 + 840 k: for k = 7, 6180 -
        // 45 = 6135.
        QCOMPARE(chess->coords->way(k), 255.0 + 840 * k);
        QCOMPARE(chess->coords->way(8 + k), 255.0 + 840 * k);
    }
    // Called directly as a second activation, which must leave the window where it is.
    chess->Form_Activate();
    QCOMPARE(chess->pos(), where);
}

void tst_MainWindow::coordinateButtonToolTips()
{
    chess->show();
    QVERIFY(QTest::qWaitForWindowActive(chess));
    // Each button presses twice, so the tool tip is back to "Show" before the next button starts.
    // Only presses are sent, so the change must not wait for a release.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(chess->coords->cmdShowCoord, button);
        QCOMPARE(chess->coords->cmdShowCoord->toolTip(), QString("Hide co-ordinates"));
        QVERIFY(chess->chat->txtIn->hasFocus());
        QTest::mousePress(chess->coords->cmdShowCoord, button);
        QCOMPARE(chess->coords->cmdShowCoord->toolTip(), QString("Show co-ordinates"));
    }
    QTest::mousePress(chess->coords->Coord[3], Qt::MiddleButton);
    QVERIFY(chess->chat->txtIn->hasFocus());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
