// The chat over loopback: lines on both sides, "/clear", the announcement
// words typed as chat, and the peer's text shown exactly as it was typed.

#include "rawlinked.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatentry.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"
#include "wire/framedmode.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using testkit::say;

class tst_Chat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lineOnBothSides();
    void emptyEntryDoesNothing();
    void clearEmptiesOnlyTheOwnLog_data();
    void clearEmptiesOnlyTheOwnLog();
    void wordsTypedAsChat_data();
    void wordsTypedAsChat();
    void keysClick();
    void logHandsTheFocusOn();
    void peerTextShowsLiterally();
    void longPastedLineArrivesWhole();
    void textInAnyLanguage_data();
    void textInAnyLanguage();
    void marksFollowThePeer();
    void textBetweenTwoCopies();
    void marksWaitForAComposition();
    void controlCharactersShowAsMarks_data();
    void controlCharactersShowAsMarks();
    void entryHoldsOneLine_data();
    void entryHoldsOneLine();

private:
    std::unique_ptr<testkit::Pair> pair;
    frmChess* hc = nullptr;
    frmChess* gc = nullptr;
};

void tst_Chat::initTestCase()
{
    // No sound server for this test, whatever the desktop runs.
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-sound");
}

void tst_Chat::init()
{
    pair = testkit::connectPair();
    QVERIFY(pair);
    hc = pair->h().Chess.get();
    gc = pair->g().Chess.get();
}

void tst_Chat::cleanup() { pair.reset(); }

void tst_Chat::lineOnBothSides()
{
    QSignalSpy hostSounds(&pair->h().player(), &WavePlayer::Requested);
    QSignalSpy guestSounds(&pair->g().player(), &WavePlayer::Requested);
    say(*hc, "<Gus>  1234 hello");
    QCOMPARE(hc->chat->txtOut->Text(), QString("\r\n<Hank>  <Gus>  1234 hello"));
    QCOMPARE(hc->chat->txtIn->text(), QString());
    QCOMPARE(hostSounds.takeLast().at(0).toInt(), 108);
    QTRY_COMPARE(gc->chat->txtOut->Text(), QString("\r\n<Hank>  <Gus>  1234 hello"));
    QTRY_COMPARE(guestSounds.size(), 1);
    QCOMPARE(guestSounds.at(0).at(0).toInt(), 108);

    say(*gc, "me");
    QTRY_COMPARE(hc->chat->txtOut->Text(), QString("\r\n<Hank>  <Gus>  1234 hello\r\n<Gus>  me"));
    QCOMPARE(gc->chat->txtOut->Text(), hc->chat->txtOut->Text());
    // "me" as chat is chat, not a turn claim.
    QVERIFY(pair->h().ToolWindow.get()->lblNick->font().bold());
}

void tst_Chat::emptyEntryDoesNothing()
{
    QSignalSpy sounds(&pair->h().player(), &WavePlayer::Requested);
    hc->chat->txtIn->clear();
    hc->chat->cmdDefault_Click();
    QCOMPARE(hc->chat->txtOut->Text(), QString());
    QCOMPARE(sounds.size(), 0);
    // Nothing went out: the next line arrives alone.
    say(*hc, "x");
    QTRY_COMPARE(gc->chat->txtOut->Text(), QString("\r\n<Hank>  x"));
}

void tst_Chat::clearEmptiesOnlyTheOwnLog_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("lower") << "/clear";
    QTest::newRow("upper") << "/CLEAR";
    QTest::newRow("mixed") << "/cLeAr";
}

void tst_Chat::clearEmptiesOnlyTheOwnLog()
{
    QFETCH(QString, command);
    say(*hc, "one");
    QTRY_COMPARE(gc->chat->txtOut->Text(), QString("\r\n<Hank>  one"));
    QSignalSpy sounds(&pair->h().player(), &WavePlayer::Requested);
    say(*hc, command);
    QCOMPARE(hc->chat->txtOut->Text(), QString());
    QCOMPARE(hc->chat->txtIn->text(), QString());
    QCOMPARE(sounds.size(), 1);
    QCOMPARE(sounds.at(0).at(0).toInt(), 108);
    // The next line again starts behind a blank first line.
    say(*hc, "two");
    QCOMPARE(hc->chat->txtOut->Text(), QString("\r\n<Hank>  two"));
    // The peer got "two" and nothing for the command.
    QTRY_COMPARE(gc->chat->txtOut->Text(), QString("\r\n<Hank>  one\r\n<Hank>  two"));

    // With a leading blank or more words it is chat.
    say(*hc, " /clear");
    say(*hc, "/clear all");
    QCOMPARE(hc->chat->txtOut->Text(), QString("\r\n<Hank>  two\r\n<Hank>   /clear\r\n<Hank>  /clear all"));
}

void tst_Chat::wordsTypedAsChat_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("box"); // empty: arrives as chat
    QTest::newRow("check") << "check"
                           << "Check!";
    QTest::newRow("cmate") << "cmate"
                           << "Checkmate!";
    QTest::newRow("smate") << "smate"
                           << "Stalemate!";
    QTest::newRow("yours") << "yours"
                           << "Wake up!";
    QTest::newRow("iwin") << "iwin"
                          << "Hank wins!";
    QTest::newRow("trailing blank") << "check "
                                    << "";
    QTest::newRow("capital") << "Check"
                             << "";
}

void tst_Chat::wordsTypedAsChat()
{
    QFETCH(QString, word);
    QFETCH(QString, box);
    say(*hc, word);
    // The sender logs it like any line.
    QCOMPARE(hc->chat->txtOut->Text(), "\r\n<Hank>  " + word);
    if (box.isEmpty()) {
        QTRY_COMPARE(gc->chat->txtOut->Text(), "\r\n<Hank>  " + word);
        QCOMPARE(pair->guestRec.boxes.size(), 0);
    } else {
        QTRY_COMPARE(pair->guestRec.boxes.size(), 1);
        QCOMPARE(pair->guestRec.boxes.at(0).prompt, box);
        QCOMPARE(pair->guestRec.boxes.at(0).title, QString("Message"));
        QCOMPARE(gc->chat->txtOut->Text(), QString());
    }
}

void tst_Chat::keysClick()
{
    QSignalSpy sounds(&pair->h().player(), &WavePlayer::Requested);
    hc->chat->txtIn->setFocus();
    QTest::keyClicks(hc->chat->txtIn, "ab");
    QTest::keyClick(hc->chat->txtIn, Qt::Key_Backspace);
    // Every key but Enter clicks, and still takes its effect.
    QCOMPARE(hc->chat->txtIn->text(), QString("a"));
    QCOMPARE(sounds.size(), 3);
    for (const auto& s : sounds) QCOMPARE(s.at(0).toInt(), 109);

    // With the sounds off the chat is silent.
    hc->menu.mnuPlaySounds->trigger();
    QVERIFY(!hc->menu.mnuPlaySounds->isChecked());
    sounds.clear();
    QTest::keyClicks(hc->chat->txtIn, "cd");
    QTest::keyClick(hc->chat->txtIn, Qt::Key_Return);
    QCOMPARE(sounds.size(), 0);
    QCOMPARE(hc->chat->txtOut->Text(), QString("\r\n<Hank>  acd"));
}

void tst_Chat::logHandsTheFocusOn()
{
    hc->show();
    QVERIFY(QTest::qWaitForWindowExposed(hc));
    hc->activateWindow();
    hc->chat->txtIn->setText("unfinished");
    hc->chat->txtOut->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), hc->chat->txtIn);
    QCOMPARE(hc->chat->txtIn->selectedText(), QString("unfinished"));
    QCOMPARE(hc->chat->txtIn->selectionStart(), 0);
}

void tst_Chat::peerTextShowsLiterally()
{
    cleanup();
    const QString html = "<b>Gus</b><img src=\"/dev/zero\">";
    pair = testkit::connectPair("Hank", html);
    QVERIFY(pair);
    hc = pair->h().Chess.get();
    gc = pair->g().Chess.get();
    frmToolWindow& ht = *pair->h().ToolWindow.get();
    frmToolWindow& gt = *pair->g().ToolWindow.get();
    QCOMPARE(ht.lblOpNick->text(), html);
    QCOMPARE(gt.lblNick->text(), html);
    for (QLabel* l : {ht.lblOpNick, gt.lblNick, gt.lbl3D[0], gt.lbl3D[1]}) QCOMPARE(l->textFormat(), Qt::PlainText);

    say(*gc, "<i>hi</i> &amp;");
    QTRY_COMPARE(hc->chat->txtOut->Text(), "\r\n<" + html + ">  <i>hi</i> &amp;");
    QVERIFY(hc->chat->txtOut->toPlainText().contains("<i>hi</i> &amp;"));

    gc->menu.mnuIWin->trigger();
    QTRY_COMPARE(pair->hostRec.boxes.size(), 1);
    QCOMPARE(pair->hostRec.boxes.at(0).prompt, html + " wins!");
}

void tst_Chat::longPastedLineArrivesWhole()
{
    cleanup();
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    // Longer than a line edit takes by default (32767).
    QString line;
    for (int i = 0; i < 40000; ++i) line += QChar('a' + i % 26);
    testkit::paste(c.chat->txtIn, line);
    QCOMPARE(c.chat->txtIn->text().size(), 40000);
    QTest::keyClick(c.chat->txtIn, Qt::Key_Return);
    QCOMPARE(c.chat->txtOut->Text(), "\r\n<Gus>  " + line);
    QCOMPARE(link.sentSoFar(), "0" + line.toLatin1());
}

namespace {
// Pixels of the red that marks what cannot be sent.
int redPixels(QWidget* w)
{
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}
} // namespace

void tst_Chat::textInAnyLanguage_data()
{
    QTest::addColumn<bool>("utf8");     // the peer takes UTF-8
    QTest::addColumn<bool>("pasted");   // else typed key by key
    QTest::addColumn<QString>("text");  // behind "café "
    QTest::addColumn<QString>("named"); // in the note; empty: no note
    const QString any = QString::fromUtf8("5\u20ac \u043f\u0440\u0438\u0432\u0435\u0442 \U0001F600");
    QTest::newRow("Latin-1 peer, euro typed") << false << false << QString::fromUtf8("5\u20ac") << "\u20ac";
    QTest::newRow("Latin-1 peer, euro pasted") << false << true << QString::fromUtf8("5\u20ac") << "\u20ac";
    QTest::newRow("Latin-1 peer, Cyrillic typed")
        << false << false << QString::fromUtf8("\u043f\u0440\u0438\u0432\u0435\u0442")
        << QString::fromUtf8("\u043f \u0440 \u0438 \u0432 \u0435 \u0442");
    QTest::newRow("Latin-1 peer, emoji pasted")
        << false << true << QString::fromUtf8("hi \U0001F600\U0001F600") << QString::fromUtf8("\U0001F600");
    QTest::newRow("Latin-1 peer, Latin-1 only") << false << true << QString::fromLatin1("\xff\xa0\xbd") << "";
    QTest::newRow("UTF-8 peer, pasted") << true << true << any << "";
    QTest::newRow("UTF-8 peer, Cyrillic typed")
        << true << false << QString::fromUtf8("\u043f\u0440\u0438\u0432\u0435\u0442") << "";
}

// Nothing typed vanishes: what a Latin-1 peer cannot take stays in the box,
// marked, a note names it, and Enter sends nothing until it is out.
void tst_Chat::textInAnyLanguage()
{
    QFETCH(bool, utf8);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(QString, named);
    cleanup();
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    c.show();
    // The session's word that the peer takes UTF-8 (the raw peer speaks
    // whatever the test says).
    if (utf8) emit link.app->session.peerTakesUtf8Changed(true);
    c.chat->txtIn->setFocus();
    testkit::type(c.chat->txtIn, QString::fromUtf8("caf\u00e9 "));
    if (pasted)
        testkit::paste(c.chat->txtIn, text);
    else
        testkit::type(c.chat->txtIn, text);
    const QString line = QString::fromUtf8("caf\u00e9 ") + text;
    QCOMPARE(c.chat->txtIn->text(), line);
    QLabel* note = c.chat->chatEntry->note();
    QCOMPARE(note->isVisible(), !named.isEmpty());
    QCOMPARE(redPixels(c.chat->txtIn) > 0, !named.isEmpty());
    if (!named.isEmpty()) {
        QVERIFY2(note->text().contains(": " + named + " ("), qPrintable(note->text()));
        QCOMPARE(c.chat->txtIn->accessibleDescription(), note->text().trimmed());
        QVERIFY(note->geometry().bottom() < c.chat->txtIn->geometry().top() + 2);
        QTest::keyClick(c.chat->txtIn, Qt::Key_Return);
        QCOMPARE(c.chat->txtIn->text(), line);
        QCOMPARE(c.chat->txtOut->Text(), QString());
        QCOMPARE(link.sentSoFar(), QByteArray());
        // Taken out, the rest goes.
        c.chat->txtIn->setText(QString::fromUtf8("caf\u00e9 "));
        QVERIFY(!note->isVisible());
        QCOMPARE(c.chat->txtIn->accessibleDescription(), QString());
        QCOMPARE(redPixels(c.chat->txtIn), 0);
        QTest::keyClick(c.chat->txtIn, Qt::Key_Return);
        QCOMPARE(c.chat->txtOut->Text(), QString::fromUtf8("\r\n<Gus>  caf\u00e9 "));
        QCOMPARE(link.sentSoFar(), QByteArray("0caf\xe9 "));
        return;
    }
    QTest::keyClick(c.chat->txtIn, Qt::Key_Return);
    // Shown as typed.
    QCOMPARE(c.chat->txtOut->Text(), "\r\n<Gus>  " + line);
    QCOMPARE(c.chat->txtOut->document()->lastBlock().text(), "<Gus>  " + line);
    const QByteArray sent = link.sentSoFar();
    if (!utf8) QCOMPARE(sent, "0" + line.toLatin1());
    QVERIFY(sent.startsWith('0'));
}

// The peer's word can come while a line waits in the box.
void tst_Chat::marksFollowThePeer()
{
    cleanup();
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    c.show();
    testkit::paste(c.chat->txtIn, QString::fromUtf8("10 \u20ac"));
    QVERIFY(c.chat->chatEntry->note()->isVisible());
    QVERIFY(redPixels(c.chat->txtIn) > 0);
    c.chat->txtIn->grab().save(QDir::temp().filePath("tavlo-chat-marked.png"));
    c.grab().save(QDir::temp().filePath("tavlo-chat-marked-window.png"));
    // The word may come while the player has the line selected.
    c.chat->txtIn->selectAll();
    emit link.app->session.peerTakesUtf8Changed(true);
    QCOMPARE(c.chat->txtIn->selectedText(), c.chat->txtIn->text());
    c.chat->txtIn->deselect(); // a selection hides the red under its own colours
    QVERIFY(c.chat->chatEntry->sendable());
    QVERIFY(!c.chat->chatEntry->note()->isVisible());
    QCOMPARE(redPixels(c.chat->txtIn), 0);
    emit link.app->session.peerTakesUtf8Changed(false);
    QVERIFY(!c.chat->chatEntry->sendable());
    QVERIFY(c.chat->chatEntry->note()->isVisible());
    QVERIFY(redPixels(c.chat->txtIn) > 0);
    // The mark moves with the text around it.
    c.chat->txtIn->setCursorPosition(0);
    testkit::type(c.chat->txtIn, "abc ");
    QCOMPARE(c.chat->txtIn->text(), QString::fromUtf8("abc 10 \u20ac"));
    QVERIFY(redPixels(c.chat->txtIn) > 0);
    QTest::keyClick(c.chat->txtIn, Qt::Key_End);
    QTest::keyClick(c.chat->txtIn, Qt::Key_Backspace);
    QVERIFY(c.chat->chatEntry->sendable());
    QCOMPARE(redPixels(c.chat->txtIn), 0);
}

// A player writing Chinese or Japanese composes each word in the box with
// an input method; a plain peer's marks must not end the composition.
void tst_Chat::marksWaitForAComposition()
{
    cleanup();
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    c.show();
    c.chat->txtIn->setFocus();
    auto imEvent = [&](const QString& commit, const QString& preedit) {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(commit);
        QCoreApplication::sendEvent(c.chat->txtIn, &e);
    };
    // A word is committed and the next one is being composed, in one event.
    imEvent(QString::fromUtf8("\u4f60"), "hao");
    QCOMPARE(c.chat->txtIn->text(), QString::fromUtf8("\u4f60"));
    QVERIFY(!c.chat->chatEntry->sendable());
    // The caret stands behind the composed letters, still there.
    const int composing = c.chat->txtIn->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    imEvent(QString(), QString());
    const int done = c.chat->txtIn->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    QVERIFY2(composing > done, qPrintable(QStringLiteral("%1 %2").arg(composing).arg(done)));
    // Once it is done, the mark shows.
    QTRY_VERIFY(redPixels(c.chat->txtIn) > 0);
    QVERIFY(c.chat->chatEntry->note()->isVisible());
}

// Between two copies the session has the word: once both agreed on UTF-8 a
// line in any language reaches the other log as typed; until then the box
// marks what a Latin-1 peer could not take, and sends nothing.
void tst_Chat::textBetweenTwoCopies()
{
    auto framed = [](Tavlo& a) {
        return a.session.sendMode() == framed::Mode::Framed && a.session.readMode() == framed::Mode::Framed;
    };
    QTRY_VERIFY(framed(pair->h()) && framed(pair->g()));
    gc->menu.mnuPlaySounds->setChecked(false);
    const QString line = QString::fromUtf8("\u043f\u0440\u0438\u0432\u0435\u0442 5\u20ac \U0001F600");
    testkit::paste(gc->chat->txtIn, line);
    const bool utf8 = pair->g().session.peerTakesUtf8();
    QCOMPARE(gc->chat->chatEntry->sendable(), utf8);
    QCOMPARE(gc->chat->chatEntry->note()->isHidden(), utf8);
    QTest::keyClick(gc->chat->txtIn, Qt::Key_Return);
    if (!utf8) {
        QCOMPARE(gc->chat->txtIn->text(), line);
        QCOMPARE(gc->chat->txtOut->Text(), QString());
        return;
    }
    QCOMPARE(gc->chat->txtOut->Text(), "\r\n<Gus>  " + line);
    QTRY_COMPARE(hc->chat->txtOut->Text(), "\r\n<Gus>  " + line);
}

void tst_Chat::controlCharactersShowAsMarks_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line"); // as the log shows it
    QTest::newRow("CR LF posing as a line of the host's") << "Gus"
                                                          << "fine\r\n<Hank>  I resign, you win"
                                                          << "<Gus>  fine^M^J<Hank>  I resign, you win";
    QTest::newRow("lone CR") << "Gus"
                             << "a\rb"
                             << "<Gus>  a^Mb";
    QTest::newRow("lone LF") << "Gus"
                             << "a\nb"
                             << "<Gus>  a^Jb";
    QTest::newRow("NUL, BEL, tab, ESC, DEL")
        << "Gus" << QString::fromLatin1("a\0b\x07\t\x1b\x7f", 7) << "<Gus>  a^@b^G^I^[^?";
    QTest::newRow("line end in the nickname") << "G\r\n<Hank>"
                                              << "hi"
                                              << "<G^M^J<Hank>>  hi";
    QTest::newRow("Latin-1 letters stay")
        << "Gus" << QString::fromLatin1("h\xe9llo \xa0\xff") << QString::fromLatin1("<Gus>  h\xe9llo \xa0\xff");
}

void tst_Chat::controlCharactersShowAsMarks()
{
    QFETCH(QString, nick);
    QFETCH(QString, text);
    QFETCH(QString, line);
    // The nickname as another program may send it: this one's own nickname
    // box keeps to one line.
    pair->g().session.sendNickname(nick);
    QTRY_COMPARE(hc->game().OpNick, nick);
    pair->g().session.sendChat(text);
    QTRY_COMPARE(hc->chat->txtOut->Text(), "\r\n" + line);
    // One line behind the blank first one, shown as one block.
    QCOMPARE(hc->chat->txtOut->document()->blockCount(), 2);
    QCOMPARE(hc->chat->txtOut->document()->lastBlock().text(), line);
    // The own lines keep their line ends between them.
    say(*hc, "ok");
    QCOMPARE(hc->chat->txtOut->Text(), "\r\n" + line + "\r\n<Hank>  ok");
}

void tst_Chat::entryHoldsOneLine_data()
{
    QTest::addColumn<QString>("before"); // in the box already
    QTest::addColumn<int>("at");         // where the caret stands in it
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    QTest::newRow("LF") << "" << 0 << "one\ntwo"
                        << "one two" << 7;
    QTest::newRow("CR LF") << "" << 0 << "one\r\ntwo"
                           << "one two" << 7;
    QTest::newRow("CR") << "" << 0 << "one\rtwo"
                        << "one two" << 7;
    QTest::newRow("a copied line with its line end") << "" << 0 << "hello\r\n"
                                                     << "hello " << 6;
    QTest::newRow("an empty line between") << "" << 0 << "a\r\n\r\nb"
                                           << "a  b" << 4;
    QTest::newRow("tab") << "" << 0 << "name\tscore"
                         << "name score" << 10;
    QTest::newRow("NUL, BEL, ESC, DEL") << "" << 0
                                        << QString::fromLatin1("a\0b\x07"
                                                               "c\x1b[31md\x7f",
                                                               11)
                                        << "abc[31md" << 8;
    QTest::newRow("C1 controls, NEL a line break") << "" << 0
                                                   << QString::fromLatin1("a\x85"
                                                                          "b\x90"
                                                                          "c")
                                                   << "a bc" << 4;
    QTest::newRow("VT and FF") << "" << 0 << "a\vb\fc"
                               << "a b c" << 5;
    QTest::newRow("into the middle of a line") << "ad" << 1 << "\tb\r\nc\x01"
                                               << "a b cd" << 5;
    QTest::newRow("nothing but controls") << "" << 0 << QString::fromLatin1("\0\x01\x7f", 3) << "" << 0;
}

// Whatever was pasted, the box holds one line without control characters,
// and that line is what goes on the wire.
void tst_Chat::entryHoldsOneLine()
{
    QFETCH(QString, before);
    QFETCH(int, at);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, caret);
    cleanup();
    RawLinked link;
    QVERIFY(link.startQuiet());
    frmChess& c = *link.chess;
    c.chat->txtIn->setText(before);
    c.chat->txtIn->setCursorPosition(at);
    testkit::paste(c.chat->txtIn, pasted);
    QCOMPARE(c.chat->txtIn->text(), after);
    QCOMPARE(c.chat->txtIn->cursorPosition(), caret);
    QTest::keyClick(c.chat->txtIn, Qt::Key_Return);
    QCOMPARE(link.sentSoFar(), after.isEmpty() ? QByteArray() : "0" + after.toLatin1());
}

QTEST_MAIN(tst_Chat)
#include "tst_chat.moc"
