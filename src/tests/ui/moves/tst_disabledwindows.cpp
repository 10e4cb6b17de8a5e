// While a window of ours keeps the main window (and, for the instructions and
// the about window, the tool window) disabled, or a message box holds every
// window, the player's mouse starts nothing there: no drag, no turn toggle, no nickname click. What the peer
// sends is still applied. The copy is a guest of a raw host, which sees
// every byte the copy sends.

#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/moves/frmshowmove.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/startup/frminstructions.h"

#include <QtTest>

namespace {

// The mouse as the window system hands it over: to the widget's window at
// the middle of what the window shows of it, so that a modal box can hold it
// back.
QWindow* windowOf(QWidget* w) { return w->window()->windowHandle(); }
// Of a part of the widget, given by its rectangle there (a square on the
// board's widget), or of all of it.
QPoint middle(QWidget* w, QRect part)
{
    const QRect shown(w->mapTo(w->window(), part.topLeft()), part.size());
    return shown.intersected(w->window()->rect()).center();
}
QPoint middle(QWidget* w) { return middle(w, w->rect()); }

using Opener = void (*)(Tavlo&);

void openChange(Tavlo& app) { app.Chess.get()->OpenChangeDialog(20, QPoint(400, 400)); }
void openInstructions(Tavlo& app) { app.Chess.get()->menu.mnuInstructions->trigger(); }
void openReplay(Tavlo& app)
{
    app.Chess.get()->menu.mnuShowLast->trigger();
    // Held in mid-flight for as long as the test needs it.
    app.ShowMove.get()->hundredth.stop();
}
void openAbout(Tavlo& app) { app.Chess.get()->menu.mnuAbout->trigger(); }
// The real box, as a received announcement shows it: the copy goes on.
void openBox(Tavlo& app)
{
    app.ui.answerBox = nullptr;
    app.ui.MsgBox(app.Chess.get(), QStringLiteral("Check!"), msgbox::OKOnly, QStringLiteral("Message"),
                  msgbox::Mode::Open);
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class tst_DisabledWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playerStartsNothing_data();
    void playerStartsNothing();

private:
    QTemporaryDir dir;
    std::unique_ptr<RawLinked> link;
};

void tst_DisabledWindows::initTestCase()
{
    // The instructions open only where their file is in the current folder.
    QVERIFY(dir.isValid());
    QFile f(dir.filePath(frmInstructions::FileName()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Drag a piece.\r\n");
    f.close();
    QDir::setCurrent(dir.path());
}

void tst_DisabledWindows::init()
{
    link = std::make_unique<RawLinked>();
    QVERIFY(link->start());
    QVERIFY(link->knowsPeer());
    link->chess->menu.mnuPlaySounds->setChecked(false);
}

void tst_DisabledWindows::cleanup()
{
    link.reset();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_DisabledWindows::playerStartsNothing_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<bool>("toolDisabled");
    QTest::addColumn<bool>("toolDeaf"); // its names take no click
    QTest::newRow("change dialog") << Opener(openChange) << false << false;
    QTest::newRow("instructions") << Opener(openInstructions) << true << true;
    QTest::newRow("replay marker") << Opener(openReplay) << false << false;
    QTest::newRow("about") << Opener(openAbout) << true << true;
    QTest::newRow("message box") << Opener(openBox) << false << true;
}

void tst_DisabledWindows::playerStartsNothing()
{
    QFETCH(Opener, open);
    QFETCH(bool, toolDisabled);
    QFETCH(bool, toolDeaf);
    frmChess& c = *link->chess;
    frmToolWindow& tool = *link->app->ToolWindow.get();
    auto myTurn = [&] { return tool.lblNick->font().bold(); };
    QVERIFY(!myTurn()); // the host starts

    open(*link->app);
    // Disabled, or held behind a box that every window waits for.
    QVERIFY(!c.isEnabled() || QGuiApplication::modalWindow());
    QCOMPARE(!tool.isEnabled(), toolDisabled);

    // A left drag of the black pawn from E2 to E4.
    QTest::mousePress(windowOf(c.view->widget()), Qt::LeftButton, {},
                      middle(c.view->widget(), testkit::squareRect(c, 12)));
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::mouseMove(windowOf(c.view->widget()), middle(c.view->widget(), testkit::squareRect(c, 28)));
    QTest::mouseRelease(windowOf(c.view->widget()), Qt::LeftButton, {},
                        middle(c.view->widget(), testkit::squareRect(c, 28)));
    QCOMPARE(c.codeOf(12), 1);
    QCOMPARE(c.codeOf(28), 0);

    // The middle button on a square, which the window's background hears too.
    QTest::mouseClick(windowOf(c.view->widget()), Qt::MiddleButton, {},
                      middle(c.view->widget(), testkit::squareRect(c, 28)));
    QVERIFY(!myTurn());

    // A click on the own name claims the turn, where the tool window still
    // takes clicks.
    QTest::mouseClick(windowOf(tool.lblNick), Qt::LeftButton, {}, middle(tool.lblNick));
    QCOMPARE(myTurn(), !toolDeaf);

    // The host's move still lands: white pawn E7 to E5.
    link->peer.send("15236");
    QTRY_COMPARE(c.codeOf(36), 1);
    QCOMPARE(c.codeOf(52), 0);
    QVERIFY(myTurn());

    QCOMPARE(link->sentSoFar(), QByteArray(toolDeaf ? "" : "me"));
}

QTEST_MAIN(tst_DisabledWindows)
#include "tst_disabledwindows.moc"
