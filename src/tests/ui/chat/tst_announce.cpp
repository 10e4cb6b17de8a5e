// Announcements: what each copy hears, the receiver's box and the switch
// that hides it, and where the keyboard focus ends.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_Announce : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void soundsAndBoxes_data();
    void soundsAndBoxes();
    void noBoxWhileMessagesAreRefused();
    void boxShowsItsTitle_data();
    void boxShowsItsTitle();
    void floodLeavesOneBox();

private:
    std::unique_ptr<testkit::Pair> pair;
};

// The menu item the player chooses.
using Handler = QAction* MainMenu::*;
Q_DECLARE_METATYPE(Handler)

void tst_Announce::initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-sound"); }

void tst_Announce::init()
{
    pair = testkit::connectPair("Hank", "Me");
    QVERIFY(pair);
}

void tst_Announce::cleanup() { pair.reset(); }

void tst_Announce::soundsAndBoxes_data()
{
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<int>("senderSound"); // 0: none
    QTest::addColumn<int>("receiverSound");
    QTest::addColumn<QString>("box");
    QTest::newRow("check") << &MainMenu::mnuCheck << 104 << 104 << "Check!";
    QTest::newRow("checkmate") << &MainMenu::mnuCheckMate << 104 << 105 << "Checkmate!";
    QTest::newRow("stalemate") << &MainMenu::mnuStaleMate << 105 << 105 << "Stalemate!";
    QTest::newRow("wake up") << &MainMenu::mnuWakeUp << 0 << 107 << "Wake up!";
    QTest::newRow("I win") << &MainMenu::mnuIWin << 106 << 106 << "Me wins!";
}

void tst_Announce::soundsAndBoxes()
{
    QFETCH(Handler, handler);
    QFETCH(int, senderSound);
    QFETCH(int, receiverSound);
    QFETCH(QString, box);
    frmChess& sender = *pair->g().Chess.get();
    frmChess& receiver = *pair->h().Chess.get();
    sender.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sender));
    sender.activateWindow();
    sender.view->widget()->setFocus(); // the focus somewhere else first
    QSignalSpy sent(&pair->g().player(), &WavePlayer::Requested);
    QSignalSpy heard(&pair->h().player(), &WavePlayer::Requested);

    (sender.menu.*handler)->trigger();
    QTRY_COMPARE(pair->hostRec.boxes.size(), 1);
    const MsgBoxRequest& b = pair->hostRec.boxes.at(0);
    QCOMPARE(b.prompt, box);
    QCOMPARE(b.title, QString("Message"));
    QCOMPARE(b.style, int(msgbox::OKOnly));
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.at(0).at(0).toInt(), receiverSound);
    QCOMPARE(sent.size(), senderSound ? 1 : 0);
    if (senderSound) QCOMPARE(sent.at(0).at(0).toInt(), senderSound);
    QTRY_COMPARE(QApplication::focusWidget(), sender.chat->txtIn);
    // Nothing is logged on either side.
    QCOMPARE(sender.chat->txtOut->Text(), QString());
    QCOMPARE(receiver.chat->txtOut->Text(), QString());
}

void tst_Announce::noBoxWhileMessagesAreRefused()
{
    frmChess& receiver = *pair->h().Chess.get();
    receiver.menu.mnuAcceptMessages->trigger(); // as the menu does it
    QVERIFY(!receiver.menu.mnuAcceptMessages->isChecked());
    QSignalSpy heard(&pair->h().player(), &WavePlayer::Requested);
    pair->g().Chess.get()->menu.mnuCheck->trigger();
    QTRY_COMPARE(heard.size(), 1);
    QCOMPARE(heard.at(0).at(0).toInt(), 104);
    QCOMPARE(pair->hostRec.boxes.size(), 0);

    receiver.menu.mnuAcceptMessages->trigger();
    QVERIFY(receiver.menu.mnuAcceptMessages->isChecked());
    pair->g().Chess.get()->menu.mnuCheck->trigger();
    QTRY_COMPARE(pair->hostRec.boxes.size(), 1);
}

void tst_Announce::boxShowsItsTitle_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("check") << "check"
                           << "Check!";
    QTest::newRow("wake up") << "yours"
                             << "Wake up!";
}

// The real box, as the player sees it: so short a text and one button would
// make it too narrow for a title bar to show "Message" beside the window's
// icon and buttons.
void tst_Announce::boxShowsItsTitle()
{
    QFETCH(QString, word);
    QFETCH(QString, text);
    pair->h().ui.answerBox = nullptr;
    pair->g().session.sendRaw("0" + word.toLatin1());
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = pair->h().Chess.get()->findChild<QMessageBox*>()) && box->isVisible());
    QCOMPARE(box->windowTitle(), QString("Message"));
    QCOMPARE(box->text(), text);
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().first()->text().remove('&'), QString("OK"));
    QFont bold = box->font();
    bold.setBold(true);
    // The title in a bold face, and about a hundred pixels for the window's
    // icon and three title-bar buttons.
    const int needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100;
    QVERIFY2(box->width() >= needed, qPrintable(QString("%1 < %2").arg(box->width()).arg(needed)));
    box->grab().save(QDir::temp().filePath(QStringLiteral("tavlo-message-box.png")));
    box->close();
}

namespace {
// The receiver's "Message" boxes that stand on the screen.
QList<QMessageBox*> messageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->windowTitle() == "Message")
            boxes.append(b);
    return boxes;
}
} // namespace

void tst_Announce::floodLeavesOneBox()
{
    // The receiver's real boxes, left standing as a player away from the
    // keyboard would leave them.
    pair->h().ui.answerBox = nullptr;
    frmChess& sender = *pair->g().Chess.get();
    frmChess& receiver = *pair->h().Chess.get();
    receiver.show();
    QVERIFY(QTest::qWaitForWindowExposed(&receiver));
    QSignalSpy heard(&pair->h().player(), &WavePlayer::Requested);

    // Each announcement waits until it is heard, so that none is joined to
    // the next in one read.
    const int announcements = 200;
    for (int i = 0; i < announcements; ++i) {
        (i + 1 == announcements ? sender.menu.mnuCheckMate->trigger() : sender.menu.mnuCheck->trigger());
        QTRY_COMPARE(heard.size(), i + 1);
    }
    // Every one was heard; one box stands, showing the latest.
    QCOMPARE(heard.last().at(0).toInt(), 105);
    QCOMPARE(messageBoxes().size(), 1);
    QMessageBox* box = messageBoxes().first();
    QCOMPARE(box->text(), QString("Checkmate!"));
    QCOMPARE(box->textFormat(), Qt::PlainText);

    // Once it is closed, the next announcement opens a box again.
    QPointer<QMessageBox> closed = box;
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(messageBoxes().size(), 0);
    sender.menu.mnuWakeUp->trigger();
    QTRY_COMPARE(messageBoxes().size(), 1);
    QCOMPARE(messageBoxes().first()->text(), QString("Wake up!"));
}

QTEST_MAIN(tst_Announce)
#include "tst_announce.moc"
