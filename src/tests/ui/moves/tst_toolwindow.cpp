// The tool window: layout, fonts, the turn marker, nickname clicks over the
// link, the pop-up menu, keep-on-top, resizing, the game clock, and under a
// window manager its close key and its coming back once minimized.

#include "platform/colors.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

class tst_ToolWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void fontsAndColours();
    void standsAgainstTheMainWindow();
    void highlight_data();
    void highlight();
    void resizeChangesWidthsOnly();
    void headerReachesAcrossAWiderWindow();
    void popupMenu_data();
    void popupMenu();
    void alwaysOnTop();
    void clock_data();
    void clock();
    void nicknameClicksPassTheTurn();
    void playerCannotCloseIt();
    void closedByWindowManager();
    void comesBackWithTheMainWindow_data();
    void comesBackWithTheMainWindow();
    void nicknameShowsInCaptions_data();
    void nicknameShowsInCaptions();

private:
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    frmToolWindow* tool = nullptr;
    frmChess* chess = nullptr;
};

void tst_ToolWindow::init()
{
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    chess = &app->Chess.load();
    tool = app->ToolWindow.get();
    QVERIFY(tool);
}

void tst_ToolWindow::cleanup() { app.reset(); }

void tst_ToolWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twipsRect");
    QTest::newRow("picContain") << "picContain" << QRect(0, 0, 15000, 1545);
    QTest::newRow("lshape") << "lshape" << QRect(0, 465, 375, 375);
    QTest::newRow("lbl3D0") << "lbl3D0" << QRect(465, 465, 15000, 375);
    QTest::newRow("lbl3D1") << "lbl3D1" << QRect(495, 495, 15000, 360);
    QTest::newRow("lblNick") << "lblNick" << QRect(480, 480, 15000, 375);
    QTest::newRow("rshape") << "rshape" << QRect(0, 1095, 375, 375);
    QTest::newRow("lblOpNick") << "lblOpNick" << QRect(480, 1080, 15000, 375);
}

void tst_ToolWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twipsRect);
    const QHash<QString, QWidget*> controls = {
        {"picContain", tool->picContain}, {"lshape", tool->lshape},   {"lbl3D0", tool->lbl3D[0]},
        {"lbl3D1", tool->lbl3D[1]},       {"lblNick", tool->lblNick}, {"rshape", tool->rshape},
        {"lblOpNick", tool->lblOpNick},
    };
    QCOMPARE(controls[name]->geometry(),
             twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
}

void tst_ToolWindow::fontsAndColours()
{
    QCOMPARE(tool->size(), twips::size(3240, 3570));
    QVERIFY(tool->windowFlags() & Qt::Tool);
    QVERIFY(!(tool->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(tool->lblTime->text(), QString("00:00:00"));
    QCOMPARE(tool->lblVS->text(), QString("vs."));
    QCOMPARE(tool->lblTime->geometry().top(), 0);
    QCOMPARE(tool->lblTime->height(), twips::px(465));
    QCOMPARE(tool->lblVS->geometry().top(), twips::px(840));
    QCOMPARE(tool->lstHist->geometry().topLeft(), twips::point(0, 1560));
    QCOMPARE(tool->lstHist->height(), twips::px(2010));

    QCOMPARE(tool->lblTime->font().pointSizeF(), 18.0);
    QVERIFY(tool->lblTime->font().bold());
    for (QLabel* l : {tool->lblNick, tool->lblOpNick, tool->lbl3D[0], tool->lbl3D[1]}) {
        QCOMPARE(l->font().pointSizeF(), 15.75);
        QCOMPARE(l->font().families().value(0), QString("Tahoma"));
        QCOMPARE(l->font().families().size(), 2); // and the desktop's sans-serif after it
        QCOMPARE(l->textFormat(), Qt::PlainText);
    }
    const QColor shadow = syscolors::color(syscolors::ButtonShadow);
    QCOMPARE(tool->lbl3D[0]->palette().color(QPalette::WindowText), shadow);
    QCOMPARE(tool->lbl3D[1]->palette().color(QPalette::WindowText), syscolors::color(syscolors::ButtonHighlight));
    QCOMPARE(tool->lblOpNick->palette().color(QPalette::WindowText), shadow);
    QCOMPARE(tool->lblVS->palette().color(QPalette::WindowText), shadow);
    // The embossed nickname lies in front of its two shadows.
    const QObjectList& kids = tool->picContain->children();
    QVERIFY(kids.indexOf(tool->lblNick) > kids.indexOf(tool->lbl3D[0]));
    QVERIFY(kids.indexOf(tool->lblNick) > kids.indexOf(tool->lbl3D[1]));
    // The host's discs: local white, opponent black.
    QCOMPARE(tool->lshape->BackColor, colors::White);
    QCOMPARE(tool->rshape->BackColor, colors::Black);

    // The header is painted top to bottom from white to the button face.
    tool->Form_Activate();
    QCOMPARE(tool->picContain->pixelAt(100, 1), QColor(Qt::white));
    QCOMPARE(tool->picContain->pixelAt(100, 1540), syscolors::color(syscolors::ButtonFace));
}

void tst_ToolWindow::standsAgainstTheMainWindow()
{
    chess->show();
    chess->Form_Activate();
    QTRY_COMPARE(tool->frameGeometry().left(), chess->frameGeometry().right() + 1);
    QCOMPARE(tool->frameGeometry().top(), chess->frameGeometry().top());
}

void tst_ToolWindow::highlight_data()
{
    QTest::addColumn<bool>("mine");
    QTest::newRow("the local player") << true;
    QTest::newRow("the peer") << false;
}

void tst_ToolWindow::highlight()
{
    QFETCH(bool, mine);
    tool->show();
    // Start from the opposite state, so that every step shows; the window
    // follows the board's turn marker.
    app->board.setTurn(mine ? Side::Peer : Side::Local);
    app->board.setTurn(mine ? Side::Local : Side::Peer);
    QCOMPARE(tool->MyTurn(), mine);
    QCOMPARE(tool->lblNick->font().bold(), mine);
    QCOMPARE(tool->lblOpNick->font().bold(), !mine);
    QCOMPARE(tool->lbl3D[0]->isVisible(), mine);
    QCOMPARE(tool->lbl3D[1]->isVisible(), mine);
    QCOMPARE(tool->lblNick->palette().color(QPalette::WindowText),
             mine ? QColor(255, 0, 0) : syscolors::color(syscolors::ButtonShadow));
    QCOMPARE(tool->lblOpNick->palette().color(QPalette::WindowText), syscolors::color(syscolors::ButtonShadow));
}

void tst_ToolWindow::resizeChangesWidthsOnly()
{
    tool->show();
    for (int w : {300, 500}) {
        tool->resize(w, tool->height());
        QTRY_COMPARE(tool->width(), w);
        const int outer = tool->frameGeometry().width();
        QCOMPARE(tool->lblTime->width(), outer);
        QCOMPARE(tool->lblVS->width(), outer);
        QCOMPARE(tool->lstHist->width(), outer - twips::px(120));
        QCOMPARE(tool->lstHist->height(), twips::px(2010));
        QCOMPARE(tool->lblTime->height(), twips::px(465));
    }
}

void tst_ToolWindow::headerReachesAcrossAWiderWindow()
{
    tool->show();
    tool->Form_Activate();
    // The header is far wider than the window; its picture holds the part
    // that shows.
    const qreal dpr = tool->picContain->devicePixelRatioF();
    QVERIFY(tool->picContain->width() > 3 * tool->width());
    QCOMPARE(tool->picContain->image().width(), qRound(tool->width() * dpr));
    for (int w : {tool->width() + 150, tool->width() + 400}) {
        tool->resize(w, tool->height());
        QTRY_COMPARE(tool->width(), w);
        QCOMPARE(tool->picContain->image().width(), qRound(w * dpr));
        // The part just uncovered shows the gradient too.
        const double right = twips::fromPx(w - 2);
        QCOMPARE(tool->picContain->pixelAt(right, 1), QColor(Qt::white));
        QCOMPARE(tool->picContain->pixelAt(right, 1540), syscolors::color(syscolors::ButtonFace));
        QCOMPARE(tool->picContain->pixelAt(right, 770), tool->picContain->pixelAt(100, 770));
    }
}

void tst_ToolWindow::popupMenu_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opens");
    QTest::newRow("lblNick") << "lblNick" << true;
    QTest::newRow("lblOpNick") << "lblOpNick" << true;
    QTest::newRow("lblTime") << "lblTime" << true;
    QTest::newRow("lblVS") << "lblVS" << true;
    QTest::newRow("background") << "background" << true;
    QTest::newRow("list") << "list" << false;
    QTest::newRow("disc") << "disc" << false;
    QTest::newRow("empty header") << "header" << false;
}

void tst_ToolWindow::popupMenu()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);
    tool->move(0, 0); // so that the menu needs no shifting to fit the screen
    tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    QWidget* w = nullptr;
    QPoint at(5, 5);
    if (target == "lblNick") w = tool->lblNick;
    if (target == "lblOpNick") w = tool->lblOpNick;
    if (target == "lblTime") w = tool->lblTime;
    if (target == "lblVS") w = tool->lblVS;
    if (target == "list") w = tool->lstHist->viewport();
    if (target == "disc") w = tool->lshape, at = QPoint(12, 12);
    if (target == "header") w = tool->picContain, at = QPoint(200, 100);
    if (target == "background") w = tool, at = QPoint(10, twips::px(1545)); // the strip between header and list
    QVERIFY(w);
    QTest::mouseClick(w, Qt::RightButton, {}, at);
    if (opens) {
        QTRY_VERIFY(tool->mnuHidden->isVisible());
        // It opens where the pointer is.
        QCOMPARE(tool->mnuHidden->pos(), w->mapToGlobal(at));
        tool->mnuHidden->hide();
    } else {
        QTest::qWait(50);
        QVERIFY(!tool->mnuHidden->isVisible());
    }
}

void tst_ToolWindow::alwaysOnTop()
{
    tool->show();
    QVERIFY(tool->mnuAlways->isChecked());
    QVERIFY(tool->frmext.ontop());
    QVERIFY(tool->windowFlags() & Qt::WindowStaysOnTopHint);
    tool->mnuAlways->trigger(); // as the menu does it
    QVERIFY(!tool->mnuAlways->isChecked());
    QVERIFY(!tool->frmext.ontop());
    QVERIFY(!(tool->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(tool->isVisible());
    tool->mnuAlways_Click();
    QVERIFY(tool->mnuAlways->isChecked());
    QVERIFY(tool->windowFlags() & Qt::WindowStaysOnTopHint);
}

void tst_ToolWindow::clock_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("sec");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first tick") << 0 << 0 << 0 << "00:00:01";
    QTest::newRow("leading zeros") << 1 << 5 << 8 << "01:05:09";
    QTest::newRow("a minute") << 0 << 0 << 59 << "00:01:00";
    QTest::newRow("an hour") << 0 << 59 << 59 << "01:00:00";
    QTest::newRow("three-digit hours") << 99 << 59 << 59 << "100:00:00";
}

void tst_ToolWindow::clock()
{
    QFETCH(int, hour);
    QFETCH(int, min);
    QFETCH(int, sec);
    QFETCH(QString, shown);
    QVERIFY(chess->game().onesec.isActive());
    QCOMPARE(chess->game().onesec.interval(), 1000);
    chess->game().onesec.stop();
    chess->game().ClockHour = hour, chess->game().ClockMin = min, chess->game().ClockSec = sec;
    chess->game().tick();
    QCOMPARE(tool->lblTime->text(), shown);
}

void tst_ToolWindow::nicknameClicksPassTheTurn()
{
    cleanup();
    auto pair = testkit::connectPair();
    QVERIFY(pair);
    frmToolWindow& h = *pair->h().ToolWindow.get();
    frmToolWindow& g = *pair->g().ToolWindow.get();
    QCOMPARE(pair->h().Chess.get()->windowTitle(), QString("Tavlo - Hank"));
    QCOMPARE(h.windowTitle(), QString("Hank"));
    QVERIFY(h.lblNick->font().bold()); // the host starts
    QVERIFY(!g.lblNick->font().bold());
    // The guest's discs are swapped: local black, opponent white.
    QCOMPARE(g.lshape->BackColor, colors::Black);
    QCOMPARE(g.rshape->BackColor, colors::White);

    // The guest claims the turn with a click on its own name.
    QTest::mouseClick(g.lblNick, Qt::LeftButton);
    QVERIFY(g.lblNick->font().bold());
    QTRY_VERIFY(!h.lblNick->font().bold());
    QVERIFY(h.lblOpNick->font().bold());

    // ... and hands it back with a click on the host's name.
    QTest::mouseClick(g.lblOpNick, Qt::LeftButton);
    QVERIFY(!g.lblNick->font().bold());
    QTRY_VERIFY(h.lblNick->font().bold());

    // Claiming again when it is already ours still tells the peer.
    QTest::mouseClick(h.lblNick, Qt::LeftButton);
    QTest::mouseClick(h.lblNick, Qt::LeftButton);
    QTRY_VERIFY(g.lblOpNick->font().bold());
    QVERIFY(h.lblNick->font().bold());
}

void tst_ToolWindow::playerCannotCloseIt()
{
    tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    // The close box a window manager may add, or its close key, and a close
    // of the widget itself: the window stays for the whole game.
    QVERIFY(!tool->close());
    QCloseEvent fromDesktop;
    QApplication::sendEvent(tool->windowHandle(), &fromDesktop);
    QVERIFY(!fromDesktop.isAccepted());
    QVERIFY(tool->isVisible());
    QVERIFY(app->ToolWindow.loaded());

    // The program's own end still takes it away.
    app->End();
    QVERIFY(rec.ended);
    QVERIFY(!app->ToolWindow.loaded());
}

// Under a window manager (moves/tst_toolwindow_openbox): its close key on the
// active tool window asks the window to close, which it refuses.
void tst_ToolWindow::closedByWindowManager()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server with a window manager");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY2(!xdotool.isEmpty(), "xdotool is needed to press the close key");
    int closeAsked = 0;
    struct CloseCounter : QObject {
        int& n;
        explicit CloseCounter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close) ++n;
            return false;
        }
    } counter(closeAsked);
    tool->installEventFilter(&counter);
    tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    tool->activateWindow();
    QTRY_VERIFY(tool->isActiveWindow());

    QCOMPARE(QProcess::execute(xdotool, {"key", "alt+F4"}), 0);
    QTRY_COMPARE(closeAsked, 1);
    // An accepted close would have hidden it while the event was handled.
    QVERIFY(tool->isVisible());
    tool->removeEventFilter(&counter);
}

void tst_ToolWindow::comesBackWithTheMainWindow_data()
{
    QTest::addColumn<QString>("how"); // what brings the main window to the front again
    QTest::newRow("main window activated") << "activated";
    QTest::newRow("both minimized, main window restored") << "restored";
    QTest::newRow("minimized twice") << "twice";
}

// Under a window manager (desktop/moves/tst_toolwindow): the tool window,
// minimized by the window manager, has no task-bar entry to come back from;
// the main window brings it back, and keeps the focus.
void tst_ToolWindow::comesBackWithTheMainWindow()
{
    QFETCH(QString, how);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server with a window manager");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    QVERIFY2(!xdotool.isEmpty(), "xdotool is needed to minimize windows");
    auto wm = [&](const char* verb, QWidget* w) {
        return QProcess::execute(xdotool, {verb, QString::number(w->winId())}) == 0;
    };
    QWidget other; // another program's window, say
    other.resize(200, 100);
    other.show();
    chess->show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(QTest::qWaitForWindowExposed(chess));
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    QVERIFY(wm("windowactivate", chess));
    QTRY_VERIFY(chess->isActiveWindow());
    const QRect where = tool->frameGeometry();

    for (int round = 0; round < (how == "twice" ? 2 : 1); ++round) {
        QVERIFY(wm("windowminimize", tool));
        QTRY_VERIFY(tool->isMinimized());
        QTRY_VERIFY(!tool->windowHandle()->isExposed());
        if (how == "restored") {
            QVERIFY(wm("windowminimize", chess));
            QTRY_VERIFY(chess->isMinimized());
        }
        QVERIFY(wm("windowactivate", &other));
        QTRY_VERIFY(other.isActiveWindow());
        QVERIFY(tool->isMinimized());
        QVERIFY(wm("windowactivate", chess));
        QTRY_VERIFY(!chess->isMinimized());
        QTRY_VERIFY(!tool->isMinimized());
        QTRY_VERIFY(tool->windowHandle()->isExposed());
        // Where it was, and the focus stays with the main window.
        QTRY_COMPARE(tool->frameGeometry(), where);
        QTRY_VERIFY(chess->isActiveWindow());
        QVERIFY(!tool->isActiveWindow());
    }
}

void tst_ToolWindow::nicknameShowsInCaptions_data()
{
    QTest::addColumn<QString>("nick");
    QTest::newRow("mark") << "a[*]b";
    QTest::newRow("mark alone") << "[*]";
    QTest::newRow("doubled mark") << "[*][*]";
    QTest::newRow("brackets round a mark") << "[[*]]";
    QTest::newRow("half a mark") << "x[*";
}

void tst_ToolWindow::nicknameShowsInCaptions()
{
    QFETCH(QString, nick);
    cleanup();
    RawLinked link;
    QVERIFY(link.start(nick));
    frmChess& c = *link.chess;
    frmToolWindow& t = *link.app->ToolWindow.get();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    // What the desktop shows, not what Qt was told.
    QCOMPARE(t.windowHandle()->title(), nick);
    QCOMPARE(c.windowHandle()->title(), "Tavlo - " + nick);
    // The caption that follows the pointer over the squares.
    const QPointF at = testkit::squareRect(c, 12).topLeft() + QPointF(5, 5);
    QMouseEvent over(QEvent::MouseMove, at, c.view->widget()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(c.view->widget(), &over);
    QCOMPARE(c.windowHandle()->title(), "Tavlo - " + nick + " (E2)");
}

QTEST_MAIN(tst_ToolWindow)
#include "tst_toolwindow.moc"
