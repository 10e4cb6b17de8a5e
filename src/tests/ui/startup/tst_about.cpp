// The about and author windows: texts from the version, the layout, Enter,
// Esc and the close box, the enabled states through open - author - close, the
// two pictures coinciding on the screen, and the gradient strips.

#include "platform/picturebox.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/frmauthor.h"
#include "ui/startup/tintwell.h"

#include <versioninfo.h>

#include <QAction>
#include <QFontMetrics>
#include <QTest>

// Runs the real program object and drives its about and author windows through menu actions, key
// presses, clicks and direct handler calls, then reads back their state. Each test row gets a new
// Tavlo from init, with the main window shown, and loses it in cleanup. The tests reach the about
// window through openAbout and, where needed, the author window through a click on the photograph.
// The windows stack: each one opened disables those below it, and closing it must give back just
// the next one down.
class tst_About : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titleAndCaptionFromTheVersion();
    void layout_data();
    void layout();
    void closing_data();
    void closing();
    void authorSequence_data();
    void authorSequence();
    void photographsCoincide_data();
    void photographsCoincide();
    void gradientsOnActivation();

private:
    frmAboutChess& openAbout();
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
    // Both point at windows reached through app, so they hold from init to the end of the row's
    // test and are set afresh for the next row.
    frmChess* chess = nullptr;
    frmToolWindow* tool = nullptr;
};

void tst_About::init()
{
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    chess = &app->Chess.load();
    tool = &app->ToolWindow.load();
    chess->show();
}

// QtTest calls this after each data row, even a failed one. It also makes app go before the
// recorder attached to it; left to the destructor, rec would go first, being declared later.
void tst_About::cleanup() { app.reset(); }

// Opens the about window as a user would, by the main window's menu action, and returns it once it
// is on the screen. Call it after init has shown the main window.
frmAboutChess& tst_About::openAbout()
{
    chess->menu.mnuAbout->trigger();
    frmAboutChess* about = app->AboutChess.get();
    // QVERIFY expands to a bare return, which a function returning a reference cannot hold, so it
    // sits in a lambda that returns nothing.
    [&] { QVERIFY(about && QTest::qWaitForWindowExposed(about)); }();
    return *about;
}

void tst_About::titleAndCaptionFromTheVersion()
{
    frmAboutChess& about = openAbout();
    const QString version =
        QStringLiteral("%1.%2.%3").arg(versioninfo::Major).arg(versioninfo::Minor).arg(versioninfo::Revision);
    // The literal pins the release: a change to any of the three version numbers needs a change
    // here too.
    QCOMPARE(version, QString("1.0.185"));
    for (QLabel* t : about.title) {
        QCOMPARE(t->text(), "Tavlo " + version);
        QCOMPARE(t->font().pointSizeF(), 18.0);
        QVERIFY(t->font().bold());
    }
    QCOMPARE(about.windowTitle(), "About Tavlo " + version);
    QVERIFY(about.legal->text().contains("The Tavlo developers"));
    QVERIFY(about.legal->text().contains("MIT"));
    QVERIFY(!about.Label1->text().isEmpty());
    QVERIFY(about.windowIcon().availableSizes().contains(QSize(32, 32)));
}

// Positions and sizes are in twips. The first column is the key into the map in layout(), and the
// prefix "a." marks a control of the author window.
void tst_About::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twipsRect");
    QTest::newRow("picLeft") << "picLeft" << QRect(0, 0, 660, 4455);
    QTest::newRow("picTop") << "picTop" << QRect(3960, 0, 3240, 720);
    QTest::newRow("title 0") << "title0" << QRect(720, 120, 6495, 375);
    QTest::newRow("title 1") << "title1" << QRect(705, 105, 6495, 375);
    QTest::newRow("title 2") << "title2" << QRect(735, 135, 6495, 375);
    QTest::newRow("Label1") << "Label1" << QRect(720, 855, 4935, 1680);
    QTest::newRow("photo") << "photo" << QRect(5715, 840, 1485, 1815);
    QTest::newRow("legal") << "legal" << QRect(720, 2880, 6495, 975);
    QTest::newRow("cmdOK") << "cmdOK" << QRect(6480, 3960, 735, 375);
    QTest::newRow("author photo") << "a.photo" << QRect(4200, 0, 1485, 1815);
    QTest::newRow("author picGrad") << "a.picGrad" << QRect(0, 0, 4215, 2895);
    QTest::newRow("author lblPhoto") << "a.lblPhoto" << QRect(4320, 1965, 1215, 795);
    QTest::newRow("author lblTheAuthor") << "a.lblTheAuthor" << QRect(0, 0, 4095, 495);
    QTest::newRow("author picSmalGrad") << "a.picSmalGrad" << QRect(2655, 450, 1410, 30);
    QTest::newRow("author lblAuthorOf") << "a.lblAuthorOf" << QRect(0, 480, 4095, 255);
    QTest::newRow("author lblInfo") << "a.lblInfo" << QRect(0, 720, 4095, 2175);
}

void tst_About::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, twipsRect);
    frmAboutChess& about = openAbout();
    QCOMPARE(about.size(), twips::size(7275, 4395));
    // The author window is opened for every row, also for rows that measure the about window,
    // because the map below reads its controls.
    about.photo_Click();
    frmAuthor* author = app->Author.get();
    QVERIFY(author);
    const QMap<QString, QWidget*> controls = {
        {"picLeft", about.picLeft},
        {"picTop", about.picTop},
        {"title0", about.title[0]},
        {"title1", about.title[1]},
        {"title2", about.title[2]},
        {"Label1", about.Label1},
        {"photo", about.photo},
        {"legal", about.legal},
        {"cmdOK", about.cmdOK},
        {"a.photo", author->photo},
        {"a.picGrad", author->picGrad},
        {"a.lblPhoto", author->lblPhoto},
        {"a.lblTheAuthor", author->lblTheAuthor},
        {"a.picSmalGrad", author->picSmalGrad},
        {"a.lblAuthorOf", author->lblAuthorOf},
        {"a.lblInfo", author->lblInfo},
    };
    QWidget* w = controls.value(control);
    // value() gives null for a name missing from the map, so a mistyped row fails here instead of
    // crashing below.
    QVERIFY(w);
    // Author controls are placed in its client area, which lies inside its frame.
    QWidget* origin = control.startsWith("a.") ? author->photo->parentWidget() : &about;
    // mapTo needs origin to be an ancestor of the control and adds up any containers between them.
    // At 15 twips a pixel the "photo" row, 5715, 840, 1485, 1815, comes to 381, 56 and 99 x 121
    // pixels.
    QCOMPARE(QRect(w->mapTo(origin, QPoint(0, 0)), w->size()),
             twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
}

void tst_About::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("always");
    QTest::newRow("Enter, always on top") << "enter" << true;
    QTest::newRow("Enter, not on top") << "enter" << false;
    QTest::newRow("OK button") << "ok" << true;
    QTest::newRow("close box") << "close" << false;
    QTest::newRow("Esc") << "esc" << true;
}

void tst_About::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, always);
    // Set before the about window opens: that window takes the tool window off the top while it
    // shows, and closing must bring back what the menu item says. The rows with false prove that
    // closing does not simply switch it on.
    tool->mnuAlways->setChecked(always);
    frmAboutChess& about = openAbout();
    QVERIFY(!chess->isEnabled());
    QVERIFY(!tool->isEnabled());
    QVERIFY(!tool->frmext.ontop());
    QVERIFY(about.isEnabled());

    if (how == "enter")
        QTest::keyClick(&about, Qt::Key_Return);
    else if (how == "esc")
        QTest::keyClick(&about, Qt::Key_Escape);
    else if (how == "ok")
        QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    else
        about.close();
    // The unloading and the enabled states are checked without waiting, so they must be done when
    // the close returns. Activation comes from the window system later, hence QTRY below. The
    // reference about must not be used from here on.
    QVERIFY(!app->AboutChess.loaded());
    QVERIFY(chess->isEnabled());
    QVERIFY(tool->isEnabled());
    QCOMPARE(tool->frmext.ontop(), always);
    QTRY_COMPARE(QApplication::activeWindow(), chess);
}

void tst_About::authorSequence_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed by its photograph") << "photo";
    QTest::newRow("closed by the close key") << "close";
    QTest::newRow("closed by Esc") << "esc";
}

void tst_About::authorSequence()
{
    QFETCH(QString, how);
    frmAboutChess& about = openAbout();
    QTest::mouseClick(about.photo, Qt::LeftButton);
    frmAuthor* author = app->Author.get();
    QVERIFY(author);
    QVERIFY(author->isVisible());
    QVERIFY(author->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!about.isEnabled());
    QVERIFY(!chess->isEnabled());
    QVERIFY(!tool->isEnabled());
    QCOMPARE(author->lblAuthorOf->text(), QString("The Author of Tavlo"));
    QCOMPARE(author->lblTheAuthor->text(), QString("The Tavlo developers"));
    // Each text must fit its label on one line in the font really in use, which may be a
    // substitute on this desktop.
    for (QLabel* l : {author->lblTheAuthor, about.title[0]})
        QVERIFY(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->width());

    if (how == "photo")
        QTest::mouseClick(author->photo, Qt::LeftButton);
    else if (how == "esc")
        QTest::keyClick(author, Qt::Key_Escape);
    else
        author->close();
    QVERIFY(!app->Author.loaded());
    QVERIFY(about.isEnabled());
    // The about window is still open, so the main window must stay disabled; only the window
    // directly below the author window is released.
    QVERIFY(!chess->isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), &about);

    // Open it once more, then close the about window under it: both go.
    QTest::mouseClick(about.photo, Qt::LeftButton);
    QVERIFY(app->Author.loaded());
    // close() works on a disabled window, so this reaches the about window although the author
    // window covers it. The earlier author pointer is stale by now, so the checks go through
    // app->Author.
    about.close();
    QVERIFY(!app->AboutChess.loaded());
    QVERIFY(!app->Author.loaded());
    QVERIFY(chess->isEnabled());
    QVERIFY(tool->isEnabled());
}

void tst_About::photographsCoincide_data()
{
    QTest::addColumn<QPoint>("aboutAt");
    QTest::newRow("where it opened") << QPoint(-1, -1);
    QTest::newRow("moved to the corner") << QPoint(5, 7);
    QTest::newRow("moved further") << QPoint(300, 211);
}

void tst_About::photographsCoincide()
{
    QFETCH(QPoint, aboutAt);
    frmAboutChess& about = openAbout();
    // A negative x means leave the window where it opened. The move must come before the click,
    // since the author window is placed when it opens.
    if (aboutAt.x() >= 0) about.move(aboutAt);
    QTest::mouseClick(about.photo, Qt::LeftButton);
    frmAuthor* author = app->Author.get();
    QVERIFY(author && QTest::qWaitForWindowExposed(author));
    const QRect mine(about.photo->mapToGlobal(QPoint(0, 0)), about.photo->size());
    const QRect its(author->photo->mapToGlobal(QPoint(0, 0)), author->photo->size());
    QCOMPARE(its, mine);
    QCOMPARE(author->photo->image(), about.photo->image());
    // The picture is smaller than its control: 95 x 117 against 99 x 121 pixels. At a device pixel
    // ratio of 2 the image holds 190 x 234.
    QCOMPARE(about.photo->image().size(), QSize(95, 117) * about.photo->image().devicePixelRatio());
}

void tst_About::gradientsOnActivation()
{
    frmAboutChess& about = openAbout();
    const long shadow = Tintwell::SysColor(0x80000010);
    const long face = Tintwell::SysColor(0x8000000F);
    const long half = *Tintwell::MixColor(face, 0xFFFFFF, 50);
    // If the two colours were equal, a flat strip would pass the picTop checks below.
    QVERIFY(half != face);
    // The last pixel column is one step short of the end colour.
    auto near = [](const QColor& got, long want) {
        // Colours held in a long keep red in the low byte, so 0x0000FF is pure red. The narrowest
        // strip, picLeft, has 660 / 15 = 44 columns, so a tolerance of 3 covers one step for
        // channels up to about 132 apart.
        const QColor w(int(want & 0xFF), int((want >> 8) & 0xFF), int((want >> 16) & 0xFF));
        return qAbs(got.red() - w.red()) <= 3 && qAbs(got.green() - w.green()) <= 3 && qAbs(got.blue() - w.blue()) <= 3;
    };
    auto exact = [](long c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };

    // Paint over the strips, then activate again: they come back.
    about.picLeft->Cls();
    about.picTop->Cls();
    // Called directly, so the result does not depend on when the desktop activates the window.
    // Without the clearing above, the strips painted on opening would pass by themselves.
    about.Form_Activate();
    QCOMPARE(about.picLeft->pixelAt(0, 600), exact(shadow));
    // pixelAt takes twips: 660 - 15 = 645 is the last pixel column.
    QVERIFY(near(about.picLeft->pixelAt(645, 600), face));
    QCOMPARE(about.picTop->pixelAt(0, 300), exact(face));
    QVERIFY(near(about.picTop->pixelAt(3225, 300), half));

    about.photo_Click();
    frmAuthor* author = app->Author.get();
    QVERIFY(author);
    author->picGrad->Cls();
    author->picSmalGrad->Cls();
    author->Form_Activate();
    QCOMPARE(author->picGrad->pixelAt(0, 2000), exact(shadow));
    QVERIFY(near(author->picGrad->pixelAt(4200, 2000), face));
    QCOMPARE(author->picSmalGrad->pixelAt(0, 0), exact(shadow));
    // This strip is 30 twips high, two pixel rows, and y = 15 reads the second; x = 1410 - 15 is
    // again the last column.
    QVERIFY(near(author->picSmalGrad->pixelAt(1395, 15), face));
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
