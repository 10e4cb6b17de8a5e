// A host copy against a raw socket peer: what each message does to the board,
// the turn, the history, the clock, the chat and the announcement boxes, and
// that messages no correct peer sends change nothing at all.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/chatpane.h"
#include "ui/chat/waveplayer.h"
#include "ui/connect/frmcontrol.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QtTest>

namespace {

// The board as one letter per square, in the letters of a saved game
// (d..l black codes 0..8, n..v white), with "." for every empty square.
QString boardText(Tavlo& app)
{
    // Colour 0 is black and counts up from 'd', colour 1 is white and counts up from 'n', so a
    // white pawn (code 1) becomes 'o'. Code 0 gives "." whatever the colour, so a colour left on
    // an empty square does not show here.
    frmChess& c = *app.Chess.get();
    QString s;
    for (int i = 0; i < 64; ++i) {
        const int code = c.codeOf(i);
        s += code == 0 ? QChar('.') : QChar((c.colorOf(i) ? 'n' : 'd') + code);
    }
    return s;
}

// Index 0 is A1, at the top left where black stands. The column letter is i % 8 and the row number
// i / 8 + 1, so index 52 is E7, a white pawn.
const QString ChessStart = QStringLiteral("fhgjighf"
                                          "eeeeeeee"
                                          "........"
                                          "........"
                                          "........"
                                          "........"
                                          "oooooooo"
                                          "prqtsqrp");
// 'k' and 'u' are code 7, the black and white checker; a crowned one is code 8, 'l' or 'v'.
const QString CheckersStart = QStringLiteral(".k.k.k.k"
                                             "k.k.k.k."
                                             ".k.k.k.k"
                                             "........"
                                             "........"
                                             "u.u.u.u."
                                             ".u.u.u.u"
                                             "u.u.u.u.");

// Works on its own copy of the board, so the start constants stay as they are and a row lists only
// the squares that differ.
QString edited(QString board, std::initializer_list<QPair<int, char>> edits)
{
    for (const auto& e : edits) board[e.first] = QChar(e.second);
    return board;
}

// A Qt message handler is a plain function with no object behind it, so what it collects has to be
// global. While it is installed, messages it does not keep are dropped, not printed.
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtWarningMsg && msg.contains(QLatin1String("ignored"))) warnings << msg;
}

// One host copy and a raw guest that has introduced itself.
struct Session {
    // Members are destroyed in reverse order: the peer first, then the copy, and last the recorder
    // that was attached to it.
    testkit::Recorder rec;
    std::unique_ptr<Tavlo> app;
    testkit::RawPeer peer;
    QList<int> sounds;
    // Counts the copy's DataArrival signals since the handshake; send() watches it to know that
    // its bytes were read.
    int arrivals = 0;

    // Hosts, connects and trades nicknames. It returns true only when both names have crossed and
    // "2Hank" has been taken off the peer's buffer, so later reads hold nothing of the handshake.
    bool start(const QByteArray& nick = "Guy")
    {
        app = std::make_unique<Tavlo>(0);
        testkit::attach(*app, rec);
        testkit::host(*app, QStringLiteral("Hank"));
        if (!peer.connectTo(testkit::listeningPort(*app))) return false;
        peer.send("2" + nick);
        if (!QTest::qWaitFor([&] { return app->Chess.loaded() && app->Chess.get()->game().OpNick == nick; }))
            return false;
        if (!peer.waitFor(5) || peer.take() != "2Hank") return false;
        // Connected only after the handshake, so neither counter includes it. The copy is the
        // context object, so both connections end with it.
        QObject::connect(&app->session.socket(), &Winsock::DataArrival, app.get(), [this] { ++arrivals; });
        QObject::connect(&app->player(), &WavePlayer::Requested, app.get(), [this](int id) { sounds << id; });
        return true;
    }
    frmChess& chess() { return *app->Chess.get(); }
    frmToolWindow& tool() { return *app->ToolWindow.get(); }
    // What the copy sent the peer since the last take(), read up to a marker
    // the copy sends now: whatever it sent before comes first on the wire.
    QByteArray sentBeforeMarker()
    {
        const QByteArray marker = "0marker";
        app->session.sendRaw(marker);
        // Seven bytes is the marker alone. If the copy had sent "11228" first, the marker would
        // end at byte 12, so the wait grows a byte at a time until the buffer ends with the marker
        // or no more comes.
        for (int n = int(marker.size()); peer.waitFor(n) && !peer.received().endsWith(marker); ++n) {
        }
        const QByteArray got = peer.take();
        // Without the marker the result gets a suffix, so a comparison with an empty array fails
        // instead of passing on silence.
        return got.endsWith(marker) ? got.chopped(marker.size()) : got + " (and no marker)";
    }
    // The turn is read from what the player sees: this side's nickname is bold while it has the
    // turn.
    bool myTurn() { return tool().lblNick->font().bold(); }
    // Sends one message and waits until the copy has read it.
    bool send(const QByteArray& bytes)
    {
        // The count is taken before sending so that the arrival cannot be missed. Returning only
        // after it also keeps two messages in a row from reaching the copy in one read. Callers
        // still poll for the effect.
        const int before = arrivals;
        peer.send(bytes);
        return QTest::qWaitFor([&] { return arrivals > before; }, 5000);
    }
};

} // namespace

// Every row of every test starts a Session of its own, so no board, history or turn carries over
// from one row to the next.
class tst_Receive : public QObject {
    Q_OBJECT
private slots:
    void boardMessages_data();
    void boardMessages();
    void announcementsAndChat_data();
    void announcementsAndChat();
    void nicknames_data();
    void nicknames();
    void malformed_data();
    void malformed();
};

void tst_Receive::boardMessages_data()
{
    QTest::addColumn<QByteArray>("before"); // sent first, to set the scene
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // the board afterwards
    QTest::addColumn<bool>("turnToMe");    // the move gives this side the turn
    QTest::addColumn<int>("sound");        // 0: none
    QTest::addColumn<bool>("resets");      // history emptied, clock back to zero
    QTest::addColumn<int>("oldPiece");     // -1: not looked at
    QTest::addColumn<QString>("histLine"); // the last history line; empty: unchanged

    // Streams the values in the order of the addColumn calls above; the two orders and their types
    // must stay in step.
    auto row = [](const char* name, QByteArray before, QByteArray bytes, QString expected, bool turn, int sound,
                  bool resets, int oldPiece, QString line) {
        QTest::newRow(name) << before << bytes << expected << turn << sound << resets << oldPiece << line;
    };
    // Code 1, then two digits for each square: "15236" moves 52 (E7) to 36 (E5).
    row("move", "", "15236", edited(ChessStart, {{52, '.'}, {36, 'o'}}), true, 101, false, -1,
        "Guy: E7 - E5 (white pawn)");
    // The piece that stood on the target is simply replaced: the knight's 'h' overwrites the pawn
    // on 51. No rule of chess is checked.
    row("move onto an occupied square", "", "10151", edited(ChessStart, {{1, '.'}, {51, 'h'}}), true, 101, false, -1,
        "Guy: B1 - D7 (black knight)");
    // Square 3 is in the top row, so the pawn arrives as a queen ('t'), while the history still
    // names the pawn that set out.
    row("white pawn crowned on the top row", "", "15203", edited(ChessStart, {{52, '.'}, {3, 't'}}), true, 101, false,
        -1, "Guy: E7 - D1 (white pawn)");
    row("black pawn crowned on the bottom row", "", "10856", edited(ChessStart, {{8, '.'}, {56, 'j'}}), true, 101,
        false, -1, "Guy: A2 - A8 (black pawn)");
    // Crowning depends on colour as well as row: black is crowned only at the bottom, so this pawn
    // stays 'e'.
    row("black pawn stays on the top row", "", "10802", edited(ChessStart, {{8, '.'}, {2, 'e'}}), true, 101, false, -1,
        "Guy: A2 - C1 (black pawn)");
    row("white checker crowned", "1newc", "14007", edited(CheckersStart, {{40, '.'}, {7, 'v'}}), true, 101, false, -1,
        "Guy: A6 - H1 (white checker)");
    // Nothing changes on the board or in the history, yet the turn passes and the move sound
    // plays.
    row("empty square moved", "", "13644", ChessStart, true, 101, false, -1, "");

    // The 18 valid letters repeat over the 64 squares, so each one is loaded at least three times.
    // Both 'd' and 'n' mean empty and are expected as ".".
    QByteArray letters;
    for (int i = 0; i < 64; ++i) letters += "defghijklnopqrstuv"[i % 18];
    QString loaded;
    for (char ch : letters) loaded += (ch == 'd' || ch == 'n') ? QChar('.') : QChar(ch);
    row("board load, extra letters unused", "", "1__" + letters + "zz", loaded, false, 103, false, -1, "");
    // The board is cleared first, because on an untouched start position a "1new" that did nothing
    // would look right.
    row("new chess game", "1clear", "1new", ChessStart, false, 103, true, -1, "");
    row("new checkers game", "", "1newc", CheckersStart, false, 103, true, -1, "");
    // Clearing plays the same sound as a new game but leaves the history and the clock alone.
    row("clear board", "", "1clear", QString(64, '.'), false, 103, false, -1, "");

    // A removal takes one or two digits for its square. The old piece is recorded as its code,
    // plus 10 if white: 3 for this black bishop, 11 for the white pawn below.
    row("removal, one digit", "", "35", edited(ChessStart, {{5, '.'}}), false, 0, false, 3,
        "Guy: trashed F1 (black bishop)");
    row("removal, two digits", "", "352", edited(ChessStart, {{52, '.'}}), false, 0, false, 11,
        "Guy: trashed E7 (white pawn)");
    row("removal of an empty square", "", "340", ChessStart, false, 0, false, 0, "Guy: trashed A6 (nothing)");
    // Code 4, two digits for the square, one for the piece, the rest for the colour: 03, 6,
    // 16777215 makes a white queen on D1. Colour 0 is black.
    row("change to a white queen", "", "403616777215", edited(ChessStart, {{3, 't'}}), false, 0, false, 6,
        "Guy: D1 (black queen to white queen)");
    row("change to a black pawn", "", "44810", edited(ChessStart, {{48, 'e'}}), false, 0, false, 11,
        "Guy: A7 (white pawn to black pawn)");
    // Piece 0 has no name, so the history line ends in the blank after "black"; that blank is part
    // of the expected text.
    row("change to nothing", "", "40000", edited(ChessStart, {{0, '.'}}), false, 0, false, 2,
        "Guy: A1 (black castle to black )");
    row("code 5 ignored", "", "5hello", ChessStart, false, 0, false, -1, "");
    row("code 9 ignored", "", "91234", ChessStart, false, 0, false, -1, "");
}

void tst_Receive::boardMessages()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(bool, turnToMe);
    QFETCH(int, sound);
    QFETCH(bool, resets);
    QFETCH(int, oldPiece);
    QFETCH(QString, histLine);

    Session s;
    QVERIFY(s.start());
    frmChess& c = s.chess();
    // A bare "me" hands the turn to the peer, where "0me" would be a chat line. Starting from the
    // peer's turn is what lets turnToMe show a change.
    QVERIFY(s.send("me")); // the peer takes the turn
    QTRY_VERIFY(!s.myTurn());
    if (!before.isEmpty()) {
        QVERIFY(s.send(before));
        // Both corners hold castles at the start, so finding them empty shows the clear was
        // applied. Other scenes pass straight through.
        QTRY_VERIFY((c.codeOf(0) == 0 && c.codeOf(63) == 0) || before != "1clear");
    }
    if (before == "1newc") QTRY_COMPARE(boardText(*s.app), CheckersStart);
    HistoryList* hist = s.tool().lstHist;
    hist->clear();
    // The planted line, the clock at 1:03:07 and the old piece 99 are values the message under
    // test would have to disturb. They are set after the scene message, which may itself reset
    // them.
    hist->append(QStringLiteral("earlier line"));
    c.game().ClockSec = 7, c.game().ClockMin = 3, c.game().ClockHour = 1;
    c.game().OldPiece = 99;
    s.sounds.clear();

    QVERIFY(s.send(bytes));
    QTRY_COMPARE(boardText(*s.app), expected);

    QCOMPARE(s.myTurn(), turnToMe);
    QCOMPARE(s.sounds, sound ? QList<int>{sound} : QList<int>{});
    if (resets) {
        QCOMPARE(hist->count(), 0);
        QCOMPARE(c.game().ClockSec + c.game().ClockMin + c.game().ClockHour, 0);
    } else {
        QCOMPARE(hist->line(0), QStringLiteral("earlier line"));
        QCOMPARE(c.game().ClockSec, 7);
        QCOMPARE(c.game().ClockMin, 3);
        QCOMPARE(c.game().ClockHour, 1L);
    }
    if (oldPiece >= 0) QCOMPARE(c.game().OldPiece, oldPiece);
    if (histLine.isEmpty())
        QCOMPARE(hist->count(), resets ? 0 : 1);
    else
        QCOMPARE(hist->line(hist->count() - 1), histLine);
    // boardText() hides the colour of empty squares, so the cleared colours are checked here.
    if (bytes == "1clear")
        for (int i = 0; i < 64; ++i) QCOMPARE(c.colorOf(i), 0);
    if (bytes.startsWith("1") && turnToMe) QCOMPARE(c.game().Mover, QStringLiteral("Guy"));
    // Nothing is ever answered.
    QCOMPARE(s.sentBeforeMarker(), QByteArray());
}

void tst_Receive::announcementsAndChat_data()
{
    QTest::addColumn<QByteArray>("nick");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("sound");
    QTest::addColumn<QString>("box");  // empty: no box
    QTest::addColumn<QString>("chat"); // empty: no chat line

    QTest::newRow("wake up") << QByteArray("Guy") << QByteArray("0yours") << true << 107 << "Wake up!"
                             << "";
    QTest::newRow("check") << QByteArray("Guy") << QByteArray("0check") << true << 104 << "Check!"
                           << "";
    QTest::newRow("checkmate") << QByteArray("Guy") << QByteArray("0cmate") << true << 105 << "Checkmate!"
                               << "";
    QTest::newRow("stalemate") << QByteArray("Guy") << QByteArray("0smate") << true << 105 << "Stalemate!"
                               << "";
    QTest::newRow("i win") << QByteArray("Guy") << QByteArray("0iwin") << true << 106 << "Guy wins!"
                           << "";
    QTest::newRow("i win from Me") << QByteArray("Me") << QByteArray("0iwin") << true << 106 << "Me wins!"
                                   << "";
    // Refusing messages suppresses only the box: the sound still plays, and the keyword does not
    // turn up as chat instead.
    QTest::newRow("check, not accepted") << QByteArray("Guy") << QByteArray("0check") << false << 104 << ""
                                         << "";
    QTest::newRow("wake up, not accepted") << QByteArray("Guy") << QByteArray("0yours") << false << 107 << ""
                                           << "";
    QTest::newRow("chat") << QByteArray("Guy") << QByteArray("0hello there") << true << 108 << ""
                          << "<Guy>  hello there";
    QTest::newRow("chat that reads me") << QByteArray("Guy") << QByteArray("0me") << true << 108 << ""
                                        << "<Guy>  me";
    QTest::newRow("chat keyword in capitals") << QByteArray("Guy") << QByteArray("0Check") << true << 108 << ""
                                              << "<Guy>  Check";
    // Only the first digit is the code; the digits after it are text.
    QTest::newRow("chat starting with digits") << QByteArray("Guy") << QByteArray("01234") << true << 108 << ""
                                               << "<Guy>  1234";
    QTest::newRow("chat in Latin-1") << QByteArray("Guy") << QByteArray("0caf\xe9 \xbd") << true << 108 << ""
                                     << QString::fromLatin1("<Guy>  caf\xe9 \xbd");
    // The first byte is used up as the code even when it is no digit, so the 'x' is lost from the
    // line.
    QTest::newRow("no digit first: code 0") << QByteArray("Guy") << QByteArray("xhello") << true << 108 << ""
                                            << "<Guy>  hello";
}

void tst_Receive::announcementsAndChat()
{
    QFETCH(QByteArray, nick);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accept);
    QFETCH(int, sound);
    QFETCH(QString, box);
    QFETCH(QString, chat);

    Session s;
    QVERIFY(s.start(nick));
    frmChess& c = s.chess();
    c.menu.mnuAcceptMessages->setChecked(accept);
    const QString logBefore = c.chat->txtOut->Text();
    const bool turnBefore = s.myTurn();
    s.sounds.clear();

    QVERIFY(s.send(bytes));
    // Every row makes exactly one sound, so this is the wait that shows the message was handled
    // before the box and chat are looked at.
    QTRY_COMPARE(s.sounds, QList<int>{sound});
    if (box.isEmpty()) {
        QCOMPARE(s.rec.boxes.size(), 0);
    } else {
        QCOMPARE(s.rec.boxes.size(), 1);
        const MsgBoxRequest& rq = s.rec.boxes.first();
        QCOMPARE(rq.prompt, box);
        QCOMPARE(rq.title, QStringLiteral("Message"));
        QCOMPARE(rq.style, int(msgbox::OKOnly));
        QVERIFY(rq.mode == msgbox::Mode::Open); // the link keeps running under it
        QCOMPARE(rq.parent, static_cast<QWidget*>(&c));
    }
    if (chat.isEmpty())
        QCOMPARE(c.chat->txtOut->Text(), logBefore);
    else
        QVERIFY2(c.chat->txtOut->Text().endsWith("\r\n" + chat), qPrintable(c.chat->txtOut->Text()));
    QCOMPARE(s.myTurn(), turnBefore);
    QCOMPARE(boardText(*s.app), ChessStart);
}

void tst_Receive::nicknames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nick");
    QTest::newRow("another name") << QByteArray("2Zed") << "Zed";
    QTest::newRow("markup stays text") << QByteArray("2<img src=\"/dev/zero\"><b>x</b>")
                                       << "<img src=\"/dev/zero\"><b>x</b>";
    // Names are neither trimmed nor refused when blank or empty.
    QTest::newRow("blanks") << QByteArray("2   ") << "   ";
    QTest::newRow("empty") << QByteArray("2") << "";
}

void tst_Receive::nicknames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nick);
    Session s;
    QVERIFY(s.start());
    frmToolWindow& t = s.tool();
    QCOMPARE(t.lblOpNick->text(), QStringLiteral("Guy"));
    s.sounds.clear();
    QVERIFY(s.send(bytes));
    QTRY_COMPARE(s.chess().game().OpNick, nick);
    QCOMPARE(t.lblOpNick->text(), nick);
    // The peer's new name must reach its own label only, not the three that show this side's.
    for (QLabel* l : {t.lblNick, t.lbl3D[0], t.lbl3D[1]}) QCOMPARE(l->text(), QStringLiteral("Hank"));
    for (QLabel* l : {t.lblOpNick, t.lblNick, t.lbl3D[0], t.lbl3D[1]}) QCOMPARE(l->textFormat(), Qt::PlainText);
    QCOMPARE(s.sounds, QList<int>{});
}

void tst_Receive::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 'e' is a valid letter, so each board below is wrong only in the way its row names.
    QByteArray letters(64, 'e');
    QTest::newRow("move cut short") << QByteArray("1523");
    QTest::newRow("move off the board") << QByteArray("16499");
    // Squares run from 0 to 63, so 64 is the first one off the board; the target, 00, is valid.
    QTest::newRow("move from square 64") << QByteArray("16400");
    QTest::newRow("move with letters") << QByteArray("1ab12");
    QTest::newRow("move with a sign") << QByteArray("1-5236");
    QTest::newRow("move, empty payload") << QByteArray("1");
    QTest::newRow("removal off the board") << QByteArray("399");
    QTest::newRow("removal, empty payload") << QByteArray("3");
    QTest::newRow("removal with a letter") << QByteArray("3x");
    QTest::newRow("change off the board") << QByteArray("464116777215");
    QTest::newRow("change to piece 9") << QByteArray("403916777215");
    QTest::newRow("change to another colour") << QByteArray("40361234");
    QTest::newRow("change without a colour") << QByteArray("4036");
    QTest::newRow("change cut short") << QByteArray("40");
    QTest::newRow("board of 63 letters") << "1__" + letters.left(63);
    // 'm' lies between the black letters, which end at 'l', and the white ones, which begin at
    // 'n', so a plain check for d to v would let it through.
    QTest::newRow("board with an m") << "1__" + letters.left(63) + "m";
    QTest::newRow("board in capitals") << "1__" + QByteArray(64, 'E');
    // 10 + 1 + 53 makes 64, so the length is right and only the NUL is wrong.
    QTest::newRow("board with a NUL") << "1__" + letters.left(10) + QByteArray(1, '\0') + letters.left(53);
    QTest::newRow("board with a high byte") << "1__" + letters.left(63) + "\xe9";
}

void tst_Receive::malformed()
{
    QFETCH(QByteArray, bytes);
    Session s;
    QVERIFY(s.start());
    frmChess& c = s.chess();
    const QList<QPair<int, int>> board = testkit::boardOf(*s.app);
    QList<QImage> drawn;
    // The drawn squares are kept too, so a change that reached only the picture is caught.
    for (int i = 0; i < 64; ++i) drawn << c.view->square(i)->image();
    const int histBefore = s.tool().lstHist->count();
    s.sounds.clear();

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    // Both results are stored and checked only after the old handler is back: a failing QVERIFY
    // returns at once and would leave keepWarnings installed for the rows that follow.
    const bool sent = s.send(bytes);
    // A tail that could still grow is held for a moment; wait for its verdict.
    const bool warned = QTest::qWaitFor([] { return !warnings.isEmpty(); }, 3000);
    qInstallMessageHandler(previous);
    QVERIFY(sent);
    QVERIFY2(warned, "no line says what was ignored");
    // One bad message gives exactly one warning.
    QCOMPARE(warnings.size(), 1);

    QCOMPARE(testkit::boardOf(*s.app), board);
    for (int i = 0; i < 64; ++i) QCOMPARE(c.view->square(i)->image(), drawn[i]);
    QCOMPARE(s.tool().lstHist->count(), histBefore);
    QCOMPARE(s.sounds, QList<int>{});
    QCOMPARE(s.rec.boxes.size(), 0);
    QVERIFY(!s.rec.ended);

    // The copy goes on with the next correct message.
    QVERIFY(s.send("15236"));
    QTRY_COMPARE(boardText(*s.app), edited(ChessStart, {{52, '.'}, {36, 'o'}}));
    QCOMPARE(s.sentBeforeMarker(), QByteArray());
}

QTEST_MAIN(tst_Receive)
#include "tst_receive.moc"
