// Recovering message boundaries from joined and split reads.

#include "wire/framing.h"

#include <QTest>

using Messages = QList<QByteArray>;

namespace {

// Eight rows of eight make the 64 letters a board load needs. Squares use the letters d to l and n
// to v, so an m, a digit or an x cannot belong to the board line.
const QByteArray board64 = "fhgjighf"
                           "eeeeeeee"
                           "dndndndn"
                           "ndndndnd"
                           "dndndndn"
                           "ndndndnd"
                           "oooooooo"
                           "prqtsqrp";

// Every message a correct peer sends, and whether it runs to the end of its
// read: chat, nicknames, and a board load followed by letters that are
// neither square letters nor messages.
struct Sample {
    QByteArray bytes;
    // True when bytes joined on behind stay part of this message; everyPairJoined then expects one
    // message instead of two.
    bool runsToEnd;
};
const QList<Sample>& samples()
{
    // The board load with ffd can still be followed by another message, because f and d are square
    // letters and only lengthen its line. In abcdef the a is neither a square letter nor the start
    // of a message, so that sample runs on.
    static const QList<Sample> all = {
        {"15236", false},
        {"10118", false},
        {"35", false},
        {"363", false},
        {"30", false},
        {"403616777215", false},
        {"41210", false},
        {"1new", false},
        {"1newc", false},
        {"1clear", false},
        {"me", false},
        {"you", false},
        {"0check", true},
        {"0hello there", true},
        {"01234", true},
        {"2Me", true},
        {"1__" + board64, false},
        {"1__" + board64 + "ffd", false},
        {"1__" + board64 + "abcdef", true},
    };
    return all;
}

// Plays the reads into one fresh framer in order and then flushes it, so a held tail shows up too.
// The joined list does not tell what came from feed and what from flush; holdsOnlyWhatCannotEndYet
// checks that.
Messages run(const QList<QByteArray>& reads)
{
    MessageFramer f;
    Messages out;
    for (const QByteArray& r : reads) out += f.feed(r);
    out += f.flush();
    return out;
}

QByteArray times(int n, const QByteArray& m) { return m.repeated(n); }
Messages listOf(int n, const QByteArray& m) { return Messages(n, m); }

} // namespace

class tst_Framing : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void everyMessageAlone();
    void everyPairJoined();
    void everySplit();
    void holdsOnlyWhatCannotEndYet_data();
    void holdsOnlyWhatCannotEndYet();
};

void tst_Framing::cases_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<Messages>("expected");
    QTest::newRow("move then checkers") << QList<QByteArray>{"152361newc"} << Messages{"15236", "1newc"};
    // Taking 351 as the removal would leave 5236, which starts no message, so the removal has to
    // end after the 5.
    QTest::newRow("removal digit count") << QList<QByteArray>{"3515236"} << Messages{"35", "15236"};
    QTest::newRow("two-digit removal then move") << QList<QByteArray>{"36315236"} << Messages{"363", "15236"};
    // Both divisions are whole here: 351 with the chat 0118, or 35 with the move 10118.
    QTest::newRow("removal 5 then a move, not removal 51 and chat")
        << QList<QByteArray>{"3510118"} << Messages{"35", "10118"};
    QTest::newRow("removal 5 then the chat 0-0, not removal 50")
        << QList<QByteArray>{"3500-0"} << Messages{"35", "00-0"};
    QTest::newRow("removal 63 then the chat 0-0") << QList<QByteArray>{"36300-0"} << Messages{"363", "00-0"};
    // 31 with the nickname message 202Me would divide the bytes just as completely.
    QTest::newRow("removal 12 then chat, not a nickname") << QList<QByteArray>{"31202Me"} << Messages{"312", "02Me"};
    // Ending the removal at 31 would leave 015236, a chat that takes in the move.
    QTest::newRow("removal 10 then a move, not chat") << QList<QByteArray>{"31015236"} << Messages{"310", "15236"};
    // Ending the first removal at 36 would leave 315 and the nickname message 236.
    QTest::newRow("removal 36 then a move, not a nickname")
        << QList<QByteArray>{"36315236"} << Messages{"363", "15236"};
    // 363 and 35 are whole as well. The middle 3 goes to the second removal, the same exception
    // that everyPairJoined makes.
    QTest::newRow("two-digit removal then one, read the other way")
        << QList<QByteArray>{"36335"} << Messages{"36", "335"};
    // A colour has no end mark, so the first change ends where 16777215 is complete. The second is
    // square 12, code 1 and colour 0.
    QTest::newRow("change white then black")
        << QList<QByteArray>{"40361677721541210"} << Messages{"403616777215", "41210"};
    QTest::newRow("turns and a move") << QList<QByteArray>{"meyou10118"} << Messages{"me", "you", "10118"};
    QTest::newRow("move then chat to the end") << QList<QByteArray>{"152360hi 15236"} << Messages{"15236", "0hi 15236"};
    QTest::newRow("chat swallows the rest") << QList<QByteArray>{"0check15236"} << Messages{"0check15236"};
    QTest::newRow("nickname swallows the rest") << QList<QByteArray>{"2Mallory15236"} << Messages{"2Mallory15236"};
    QTest::newRow("move then board load") << QList<QByteArray>{"15236"
                                                               "1__" +
                                                               board64}
                                          << Messages{"15236", "1__" + board64};
    QTest::newRow("two board loads") << QList<QByteArray>{"1__" + board64 + "1__" + board64}
                                     << Messages{"1__" + board64, "1__" + board64};
    QTest::newRow("board load then a move")
        << QList<QByteArray>{"1__" + board64 + "15236"} << Messages{"1__" + board64, "15236"};
    // d and n are square letters and lengthen the board line past 64. The digit 1 is not, so the
    // move starts there.
    QTest::newRow("longer board line then a move and chat")
        << QList<QByteArray>{"1__" + board64 + "dn" + "15236" + "0gg"}
        << Messages{"1__" + board64 + "dn", "15236", "0gg"};
    QTest::newRow("board load then what is no message")
        << QList<QByteArray>{"1__" + board64 + "x15236"} << Messages{"1__" + board64 + "x15236"};
    // 152 can still become a move, so it waits for the 36 and does not turn the read into one
    // unknown message, as x15236 does above.
    QTest::newRow("board load then a move over two reads")
        << QList<QByteArray>{"1__" + board64 + "152", "36"} << Messages{"1__" + board64, "15236"};
    // Square 64 is off the board: the only reading of whole messages is none.
    QTest::newRow("removal of square 64 is one message") << QList<QByteArray>{"364"} << Messages{"364"};
    // Joined, the bytes would read as 36 and 415236, a change whose colour is 36. That is no valid
    // colour, so the two reads stay apart.
    QTest::newRow("removal of square 64, then a move") << QList<QByteArray>{"364", "15236"} << Messages{"364", "15236"};
    // The 4 of the held 364 and the next read make a change of square 03 with code 6 and colour
    // 16777215, so the removal ends at 36.
    QTest::newRow("removal 36 and a change cut short")
        << QList<QByteArray>{"364", "03616777215"} << Messages{"36", "403616777215"};
    QTest::newRow("removal 5, then chat 0-0") << QList<QByteArray>{"35", "00-0"} << Messages{"35", "00-0"};
    QTest::newRow("tail completed by next read") << QList<QByteArray>{"152", "36"} << Messages{"15236"};
    QTest::newRow("tail left as it stands") << QList<QByteArray>{"152"} << Messages{"152"};
    QTest::newRow("tail that does not continue") << QList<QByteArray>{"152", "0hello"} << Messages{"152", "0hello"};
    // The next read does not complete the 152 at the end, so the first read is handed on
    // unchanged. Even the complete 15236 in front is not split off.
    QTest::newRow("short read that does not continue is one message")
        << QList<QByteArray>{"15236152", "0hello"} << Messages{"15236152", "0hello"};
    // 30 whole moves, one made of 152 and 36, and 9 more make 40.
    QTest::newRow("flood cut inside a move")
        << QList<QByteArray>{times(30, "15236") + "152", "36" + times(9, "15236")} << listOf(40, "15236");
    // The reads bring 10, 30 and 24 letters, so only the third reaches 64.
    QTest::newRow("board load in three reads")
        << QList<QByteArray>{"1__" + board64.left(10), board64.mid(10, 30), board64.mid(40)}
        << Messages{"1__" + board64};
    QTest::newRow("board of other letters is one message")
        << QList<QByteArray>{"1__" + QByteArray(64, 'a')} << Messages{"1__" + QByteArray(64, 'a')};
    // The length is given because the second byte is NUL, where a plain C string would end.
    QTest::newRow("unknown bytes are one message")
        << QList<QByteArray>{QByteArray("\x80\x00z9", 4)} << Messages{QByteArray("\x80\x00z9", 4)};
    QTest::newRow("square out of range is one message") << QList<QByteArray>{"19999"} << Messages{"19999"};
    QTest::newRow("a single byte") << QList<QByteArray>{"x"} << Messages{"x"};
    // No bytes give an empty list, not a list with one empty message.
    QTest::newRow("empty read") << QList<QByteArray>{""} << Messages{};
}

void tst_Framing::cases()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(Messages, expected);
    QCOMPARE(run(reads), expected);
}

void tst_Framing::everyMessageAlone()
{
    // Applied at once: nothing is held for a message that is whole.
    for (const Sample& s : samples()) {
        // Each sample gets its own framer, so nothing left from one can join the next. Chat and
        // nicknames must come out at once too, although nothing marks their end.
        MessageFramer f;
        QCOMPARE(f.feed(s.bytes), Messages{s.bytes});
        QVERIFY(!f.holding());
    }
}

void tst_Framing::everyPairJoined()
{
    for (const Sample& a : samples())
        for (const Sample& b : samples()) {
            Messages expected = a.runsToEnd ? Messages{a.bytes + b.bytes} : Messages{a.bytes, b.bytes};
            // The one reading that joining makes ambiguous: two removals,
            // where the last digit of the first may start the second ("363"
            // "35" and "36" "335"); the second keeps it.
            const QByteArray moved = a.bytes.right(1) + b.bytes;
            // For 363 and 35, moved is 335, one whole removal, so 36 and 335 are expected. For 363
            // and 363 it is 3363, which has no whole reading, and the pair stays as it was sent.
            if (a.bytes.size() == 3 && a.bytes.startsWith('3') && b.bytes.startsWith('3') &&
                MessageFramer::split(moved).kind == MessageFramer::Split::Whole)
                expected = Messages{a.bytes.left(2)} + MessageFramer::split(moved).messages;
            MessageFramer f;
            QCOMPARE(f.feed(a.bytes + b.bytes), expected);
            QVERIFY(!f.holding());
        }
}

void tst_Framing::everySplit()
{
    // Open-ended chat and nicknames carry no end mark; their split halves
    // stay two messages, exactly as they arrived. So does a send cut where
    // its first part is a whole message ("36" of "363"): sends leave as
    // segments of their own, and whole messages are not held.
    for (const Sample& s : samples()) {
        if (s.runsToEnd && !s.bytes.startsWith("1__")) continue;
        // A board load is cut only inside its code and first 64 letters. A cut at 66 leaves 63
        // letters, which must be held; from 67 on the left part would be a whole board load.
        const int limit = s.bytes.startsWith("1__") ? 3 + 64 : int(s.bytes.size());
        for (int k = 1; k < limit; ++k) {
            const QByteArray left = s.bytes.left(k), right = s.bytes.mid(k);
            const bool leftWhole = MessageFramer::split(left).kind == MessageFramer::Split::Whole;
            // 1newc cut after 1new gives 1new and c, while a cut after 1ne gives 1newc again. The
            // outer parentheses keep the commas in the braces from splitting the macro's
            // arguments.
            QCOMPARE(run({left, right}), (leftWhole ? Messages{left, right} : Messages{s.bytes}));
        }
    }
}

void tst_Framing::holdsOnlyWhatCannotEndYet_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<bool>("held");
    QTest::newRow("one-digit removal") << QByteArray("35") << false;
    QTest::newRow("new chess game") << QByteArray("1new") << false;
    QTest::newRow("move") << QByteArray("15236") << false;
    QTest::newRow("removal code alone") << QByteArray("3") << true;
    QTest::newRow("move code and two digits") << QByteArray("152") << true;
    QTest::newRow("change code and three digits") << QByteArray("4031") << true;
    // 1677 is the beginning of 16777215, so the colour can still be completed.
    QTest::newRow("change short of white") << QByteArray("40311677") << true;
    QTest::newRow("board load short of 64 letters") << QByteArray("1__" + board64.left(63)) << true;
    // The 4 may be the start of a change behind removal 36, so the read cannot be settled yet.
    QTest::newRow("removal of square 64") << QByteArray("364") << true;
    // No message begins with 5, so more bytes could not complete it and the read is handed on at
    // once.
    QTest::newRow("no message starts so") << QByteArray("5x") << false;
    QTest::newRow("chat") << QByteArray("0") << false;
}

void tst_Framing::holdsOnlyWhatCannotEndYet()
{
    QFETCH(QByteArray, read);
    QFETCH(bool, held);
    MessageFramer f;
    const Messages now = f.feed(read);
    QCOMPARE(f.holding(), held);
    QCOMPARE(now, held ? Messages{} : Messages{read});
    // A read comes out exactly once and unchanged, either from feed or from flush.
    QCOMPARE(f.flush(), held ? Messages{read} : Messages{});
}

// No application object is created, since the framer is fed by direct calls and needs no event
// loop.
QTEST_APPLESS_MAIN(tst_Framing)
#include "tst_framing.moc"
