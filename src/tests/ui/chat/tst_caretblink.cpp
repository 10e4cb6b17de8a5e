// The caret rests after a while without input and blinks again at the next
// key or click: a game left open wakes only for its clock.

#include "platform/caretblink.h"

#include <QLineEdit>
#include <QStyleHints>
#include <QtTest>

namespace {
constexpr int RestMs = 300;
// Quicker than a desktop's, so that the test sees many blinks.
constexpr int FlashMs = 100;

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

class tst_CaretBlink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void restsAndWakes_data();
    void restsAndWakes();
};

void tst_CaretBlink::initTestCase()
{
    QGuiApplication::styleHints()->setCursorFlashTime(FlashMs);
    CaretBlink::install(RestMs);
}

void tst_CaretBlink::restsAndWakes_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("woken by a key") << true;
    QTest::newRow("woken by a click") << false;
}

void tst_CaretBlink::restsAndWakes()
{
    QFETCH(bool, byKey);
    const int flash = FlashMs;
    QLineEdit entry;
    entry.show();
    entry.activateWindow();
    entry.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    PaintCounter counter;
    entry.installEventFilter(&counter);

    QTest::keyClick(&entry, Qt::Key_A);
    // Blinking while the player types...
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 3, flash * 3);
    // ...and resting, the caret shown, once nothing has come for a while.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::styleHints()->cursorFlashTime(), 0, RestMs * 10);
    QTest::qWait(50);
    counter.paints = 0;
    QTest::qWait(flash * 3 / 2);
    QCOMPARE(counter.paints, 0);

    if (byKey)
        QTest::keyClick(&entry, Qt::Key_B);
    else
        QTest::mouseClick(&entry, Qt::LeftButton);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flash);
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 3, flash * 3);
}

QTEST_MAIN(tst_CaretBlink)
#include "tst_caretblink.moc"
