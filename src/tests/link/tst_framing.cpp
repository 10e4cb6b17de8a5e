// Recovering message boundaries from joined and split reads.

#include "link/framing.h"

#include <QTest>

using Messages = QList<QByteArray>;

namespace {

// Eight rows of eight letters. The count matters: a board load is complete once 64 letters follow
// its three-byte prefix, and everySplit relies on that length.
const QByteArray board64 = "fhgjighf" "eeeeeeee" "dndndndn" "ndndndnd" "dndndndn" "ndndndnd" "oooooooo" "prqtsqrp";

// Every message a correct peer sends, and whether it runs to the end of its read.
struct Sample {
    QByteArray bytes;
    // True when the message has no end of its own, so bytes joined behind it in the same read
    // become part of it.
    bool openEnded;
};
const QList<Sample>& samples()
{
    static const QList<Sample> all = {
        {"15236", false},         {"10118", false},       {"35", false},      {"363", false},
        {"30", false},            {"403616777215", false}, {"41210", false},   {"1new", false},
        {"1newc", false},         {"1clear", false},      {"me", false},      {"you", false},
        {"0check", true},         {"0hello there", true}, {"01234", true},    {"2Me", true},
        {"1__" + board64, true},  {"1__" + board64 + "abcdef", true},
    };
    return all;
}

// Feeds the reads in order to one framer, so a tail held from one read can be completed by the
// next. The final flush stands for no further read coming; without it a lone "1new" or "152" would
// be missing from the result.
Messages run(const QList<QByteArray>& reads)
{
    MessageFramer f;
    Messages out;
    for (const QByteArray& r : reads) out += f.feed(r);
    out += f.flush();
    return out;
}

} // namespace

class tst_Framing : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void everyMessageAlone();
    void everyPairJoined();
    void everySplit();
    void holdsOnlyWhatMayContinue();
};

void tst_Framing::cases_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<Messages>("expected");
    QTest::newRow("move then checkers") << QList<QByteArray>{"152361newc"} << Messages{"15236", "1newc"};
    // The bytes could also begin with a removal of square 51, leaving "5236". The expected cut is
    // after "35", which leaves the whole move "15236".
    QTest::newRow("removal digit count") << QList<QByteArray>{"3515236"} << Messages{"35", "15236"};
    QTest::newRow("two-digit removal then move") << QList<QByteArray>{"36315236"} << Messages{"363", "15236"};
    QTest::newRow("change white then black") << QList<QByteArray>{"40361677721541210"}
                                             << Messages{"403616777215", "41210"};
    QTest::newRow("turns and a move") << QList<QByteArray>{"meyou10118"} << Messages{"me", "you", "10118"};
    QTest::newRow("move then chat to the end") << QList<QByteArray>{"152360hi 15236"}
                                               << Messages{"15236", "0hi 15236"};
    QTest::newRow("chat swallows the rest") << QList<QByteArray>{"0check15236"} << Messages{"0check15236"};
    QTest::newRow("move then board load") << QList<QByteArray>{"15236" "1__" + board64}
                                          << Messages{"15236", "1__" + board64};
    QTest::newRow("tail completed by next read") << QList<QByteArray>{"152", "36"} << Messages{"15236"};
    QTest::newRow("tail left as it stands") << QList<QByteArray>{"152"} << Messages{"152"};
    // "0h" cannot be a target square, so the held "152" comes out alone and the new read starts a
    // message of its own.
    QTest::newRow("tail that does not continue") << QList<QByteArray>{"152", "0hello"}
                                                 << Messages{"152", "0hello"};
    // The reads end after 13, 43 and 67 bytes, so the load has to stay held across two reads.
    QTest::newRow("board load in three reads")
        << QList<QByteArray>{"1__" + board64.left(10), board64.mid(10, 30), board64.mid(40)}
        << Messages{"1__" + board64};
    // The explicit length keeps the zero byte and what follows it; a plain literal would end after
    // the first byte.
    QTest::newRow("unknown bytes are one message") << QList<QByteArray>{QByteArray("\x80\x00z9", 4)}
                                                   << Messages{QByteArray("\x80\x00z9", 4)};
    QTest::newRow("square out of range is one message") << QList<QByteArray>{"19999"} << Messages{"19999"};
    QTest::newRow("a single byte") << QList<QByteArray>{"x"} << Messages{"x"};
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
    for (const Sample& s : samples()) QCOMPARE(run({s.bytes}), Messages{s.bytes});
}

void tst_Framing::everyPairJoined()
{
    // Pairs run in both orders and include each sample with itself. "35" before "2Me" gives
    // "352Me", which must not be taken as a removal of square 52.
    for (const Sample& a : samples())
        for (const Sample& b : samples()) {
            const Messages expected = a.openEnded ? Messages{a.bytes + b.bytes} : Messages{a.bytes, b.bytes};
            QCOMPARE(run({a.bytes + b.bytes}), expected);
        }
}

void tst_Framing::everySplit()
{
    // Open-ended chat and nicknames carry no end mark; their split halves
    // stay two messages, exactly as they arrived.
    for (const Sample& s : samples()) {
        if (s.openEnded && !s.bytes.startsWith("1__")) continue;
        // A board load is cut only inside its first 67 bytes. From there on the first read would
        // already hold a full load, and "abcdef" would arrive as a read of its own.
        const int limit = s.bytes.startsWith("1__") ? 3 + 64 : int(s.bytes.size());
        for (int k = 1; k < limit; ++k)
            QCOMPARE(run({s.bytes.left(k), s.bytes.mid(k)}), Messages{s.bytes});
    }
}

void tst_Framing::holdsOnlyWhatMayContinue()
{
    // One framer serves all the calls below, so each expectation depends on what the call before
    // it left held.
    MessageFramer f;
    QCOMPARE(f.feed("15236"), Messages{"15236"});
    QVERIFY(!f.holding());
    // Held because a following "c" would make it "1newc". The next read starts with "1", which
    // settles it, and "1new" comes out ahead of the move.
    QCOMPARE(f.feed("1new"), Messages{});
    QVERIFY(f.holding());
    QCOMPARE(f.feed("15236"), (Messages{"1new", "15236"}));
    QCOMPARE(f.feed("37"), Messages{"37"}); // no square 70 to 79
    QCOMPARE(f.feed("36"), Messages{});     // could still become 363
    QCOMPARE(f.flush(), Messages{"36"});
}

QTEST_APPLESS_MAIN(tst_Framing)
#include "tst_framing.moc"
