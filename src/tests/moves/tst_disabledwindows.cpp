// While a window of ours keeps the main window (and, for the instructions and
// the about window, the tool window) disabled, the player's mouse starts
// nothing there: no drag, no turn toggle, no nickname click. What the peer
// sends is still applied. The copy is a guest of a raw host, which sees
// every byte the copy sends.

#include "board/frmchess.h"
#include "moves/frmshowmove.h"
#include "moves/frmtoolwindow.h"
#include "rawlinked.h"
#include "startup/frminstructions.h"
#include "testkit.h"

#include <QtTest>

namespace {

QPoint middle(QWidget* w) { return w->rect().center(); }

using Opener = void (*)(Tavlo&);

void openChange(Tavlo& app) { app.Chess.get()->OpenChangeDialog(20, QPoint(400, 400)); }
void openInstructions(Tavlo& app) { app.Chess.get()->mnuInstructions_Click(); }
void openReplay(Tavlo& app)
{
    app.Chess.get()->mnuShowLast_Click();
    // Held in mid-flight for as long as the test needs it.
    app.ShowMove.get()->hundredth.stop();
}
void openAbout(Tavlo& app) { app.Chess.get()->mnuAbout_Click(); }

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
    link->chess->mnuPlaySounds->setChecked(false);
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
    QTest::newRow("change dialog") << Opener(openChange) << false;
    QTest::newRow("instructions") << Opener(openInstructions) << true;
    QTest::newRow("replay marker") << Opener(openReplay) << false;
    QTest::newRow("about") << Opener(openAbout) << true;
}

void tst_DisabledWindows::playerStartsNothing()
{
    QFETCH(Opener, open);
    QFETCH(bool, toolDisabled);
    frmChess& c = *link->chess;
    frmToolWindow& tool = *link->app->ToolWindow.get();
    auto myTurn = [&] { return tool.lblNick->font().bold(); };
    QVERIFY(!myTurn()); // the host starts

    open(*link->app);
    QVERIFY(!c.isEnabled());
    QCOMPARE(!tool.isEnabled(), toolDisabled);

    // A left drag of the black pawn from E2 to E4.
    QTest::mousePress(c.squ[12], Qt::LeftButton, {}, middle(c.squ[12]));
    QVERIFY(!QGuiApplication::overrideCursor());
    QTest::mouseMove(c.squ[28], middle(c.squ[28]));
    QTest::mouseRelease(c.squ[28], Qt::LeftButton, {}, middle(c.squ[28]));
    QCOMPARE(c.codeOf(12), 1);
    QCOMPARE(c.codeOf(28), 0);

    // The middle button on a square, which the window's background hears too.
    QTest::mouseClick(c.squ[28], Qt::MiddleButton, {}, middle(c.squ[28]));
    QVERIFY(!myTurn());

    // A click on the own name claims the turn, where the tool window still
    // takes clicks.
    QTest::mouseClick(tool.lblNick, Qt::LeftButton);
    QCOMPARE(myTurn(), !toolDisabled);

    // The host's move still lands: white pawn E7 to E5.
    link->peer.send("15236");
    QTRY_COMPARE(c.codeOf(36), 1);
    QCOMPARE(c.codeOf(52), 0);
    QVERIFY(myTurn());

    QCOMPARE(link->sentSoFar(), QByteArray(toolDisabled ? "" : "me"));
}

QTEST_MAIN(tst_DisabledWindows)
#include "tst_disabledwindows.moc"
