// The discovery datagrams: what a host answers and a guest asks, and which
// bytes are refused as no datagram of ours.

#include "net/discovery.h"

#include <QTest>

// Pins down the discovery datagrams byte by byte, without opening a socket. A query is one fixed
// line; an answer is a header line, an address line that may be empty and a nickname line, each
// ended by a newline. The rows for readAnswer fix what is accepted, and answerRoundTrips then
// feeds the output of answer back through it, so writer and reader have to agree. connectText is
// checked separately, as the step from a QHostAddress to text.
class tst_Datagrams : public QObject {
    Q_OBJECT
private slots:
    void query();
    void readAnswer_data();
    void readAnswer();
    void answerRoundTrips_data();
    void answerRoundTrips();
    void connectText_data();
    void connectText();
};

void tst_Datagrams::query()
{
    QCOMPARE(discovery::query(), QByteArray("TAVLO 1 FIND\n"));
    QVERIFY(discovery::isQuery("TAVLO 1 FIND\n"));
    // A query has to match exactly: a missing or doubled newline, another version or lower case is
    // enough to refuse it. The length 13 keeps the NUL that stands after the 12 characters in
    // place of the newline.
    for (const QByteArray& bad : {QByteArray("TAVLO 1 FIND"), QByteArray("TAVLO 2 FIND\n"),
                                  QByteArray("tavlo 1 find\n"), QByteArray("TAVLO 1 FIND\n\n"),
                                  QByteArray("TAVLO 1 FIND\0", 13), QByteArray(), QByteArray("TAVLO 1 HOST\n\nBob\n")})
        QVERIFY2(!discovery::isQuery(bad), bad.constData());
}

void tst_Datagrams::readAnswer_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("nick");
    // Fills the address and nickname columns of refused rows, where readAnswer returns before
    // comparing them.
    const QString none;
    QTest::newRow("v4") << QByteArray("TAVLO 1 HOST\n10.0.0.2\nBob\n") << true << "10.0.0.2"
                        << "Bob";
    QTest::newRow("link-local") << QByteArray("TAVLO 1 HOST\nfe80::1%eth0\nBob\n") << true << "fe80::1%eth0"
                                << "Bob";
    // An empty address is valid. HostSearch then lists the host under the address the datagram
    // came from, as the forged answers in the host list test show.
    QTest::newRow("no address") << QByteArray("TAVLO 1 HOST\n\nBob\n") << true << ""
                                << "Bob";
    QTest::newRow("latin-1 nick") << QByteArray("TAVLO 1 HOST\n10.0.0.2\nJ\xF6rg \xE6\n") << true << "10.0.0.2"
                                  << QString::fromLatin1("J\xF6rg \xE6");
    // Spaces count as a nickname; only a line with nothing in it is refused, as "empty nick" below
    // shows.
    QTest::newRow("blank nick") << QByteArray("TAVLO 1 HOST\n10.0.0.2\n  \n") << true << "10.0.0.2"
                                << "  ";
    // The limit is inclusive: MaxNick characters pass and one more is refused.
    QTest::newRow("longest nick") << QByteArray("TAVLO 1 HOST\n\n" + QByteArray(discovery::MaxNick, 'x') + "\n") << true
                                  << "" << QString(discovery::MaxNick, 'x');
    QTest::newRow("nick too long") << QByteArray("TAVLO 1 HOST\n\n" + QByteArray(discovery::MaxNick + 1, 'x') + "\n")
                                   << false << none << none;
    QTest::newRow("oversize") << QByteArray("TAVLO 1 HOST\n\nBob\n" + QByteArray(600, '\n')) << false << none << none;
    QTest::newRow("empty nick") << QByteArray("TAVLO 1 HOST\n10.0.0.2\n\n") << false << none << none;
    QTest::newRow("no final newline") << QByteArray("TAVLO 1 HOST\n10.0.0.2\nBob") << false << none << none;
    QTest::newRow("extra line") << QByteArray("TAVLO 1 HOST\n10.0.0.2\nBob\nmore\n") << false << none << none;
    // "Bob" would be taken for the address here, with no nickname line after it.
    QTest::newRow("missing line") << QByteArray("TAVLO 1 HOST\nBob\n") << false << none << none;
    QTest::newRow("other version") << QByteArray("TAVLO 2 HOST\n10.0.0.2\nBob\n") << false << none << none;
    QTest::newRow("other magic") << QByteArray("TAVLA 1 HOST\n10.0.0.2\nBob\n") << false << none << none;
    QTest::newRow("query") << discovery::query() << false << none << none;
    QTest::newRow("bad address") << QByteArray("TAVLO 1 HOST\n10.0.0.256\nBob\n") << false << none << none;
    // Only numeric addresses are accepted, so even a well-formed host name is refused.
    QTest::newRow("host name") << QByteArray("TAVLO 1 HOST\nexample.org\nBob\n") << false << none << none;
    // 13 bytes of header, an empty address line, then B, NUL, b and a newline make 18; without the
    // length the array would end at the NUL.
    QTest::newRow("NUL in nick") << QByteArray("TAVLO 1 HOST\n\nB\0b\n", 18) << false << none << none;
    QTest::newRow("CR in nick") << QByteArray("TAVLO 1 HOST\n\nBob\r\n") << false << none << none;
    // The literal is split because the b after \x85 would otherwise be read as another hex digit.
    // 0x85 lies among the Latin-1 control characters 0x80 to 0x9F, which are refused just like NUL
    // and CR.
    QTest::newRow("C1 control") << QByteArray("TAVLO 1 HOST\n\nB\x85"
                                              "b\n")
                                << false << none << none;
    QTest::newRow("DEL") << QByteArray("TAVLO 1 HOST\n\nB\x7F"
                                       "b\n")
                         << false << none << none;
    QTest::newRow("empty") << QByteArray() << false << none << none;
    QTest::newRow("header only") << QByteArray("TAVLO 1 HOST\n") << false << none << none;
}

void tst_Datagrams::readAnswer()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, good);
    const auto a = discovery::readAnswer(datagram);
    QCOMPARE(a.has_value(), good);
    // A refused datagram leaves the optional empty, so there is nothing to look into.
    if (!good) return;
    QTEST(a->address, "address");
    QTEST(a->nick, "nick");
}

// The sender repairs a nickname where the reader would refuse it, so a host with an awkward name
// can still be found.
void tst_Datagrams::answerRoundTrips_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Bob"
                           << "Bob";
    QTest::newRow("latin-1") << QString::fromLatin1("S\xF8ren") << QString::fromLatin1("S\xF8ren");
    // Left as it is, the break would end the nickname line early and add a fourth line.
    QTest::newRow("line break") << "Bo\nb"
                                << "Bo?b";
    // Three UTF-8 bytes but one character, hence a single question mark.
    QTest::newRow("beyond latin-1") << QString::fromUtf8("\xE2\x82\xAC") << "?";
    QTest::newRow("empty") << ""
                           << "?";
    // Too long a name is cut to the limit, not refused.
    QTest::newRow("long") << QString(1000, 'y') << QString(discovery::MaxNick, 'y');
}

void tst_Datagrams::answerRoundTrips()
{
    QFETCH(QString, nick);
    const QByteArray d = discovery::answer(QStringLiteral("192.168.1.7"), nick);
    // This must hold for the 1000-character nickname too, since it is cut before it is sent.
    QVERIFY(d.size() <= discovery::MaxDatagram);
    const auto a = discovery::readAnswer(d);
    QVERIFY(a);
    QCOMPARE(a->address, QStringLiteral("192.168.1.7"));
    QTEST(a->nick, "shown");
}

void tst_Datagrams::connectText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("v4") << "10.1.2.3"
                        << "10.1.2.3";
    // A socket serving both protocols reports IPv4 peers in this mapped form; the text must be the
    // plain IPv4 address.
    QTest::newRow("v4 mapped") << "::ffff:10.1.2.3"
                               << "10.1.2.3";
    QTest::newRow("v6") << "2001:db8::5"
                        << "2001:db8::5";
    // The part after % names the interface and has to survive, as a link-local address is
    // ambiguous without it.
    QTest::newRow("link-local") << "fe80::5%lo"
                                << "fe80::5%lo";
}

void tst_Datagrams::connectText()
{
    QFETCH(QString, address);
    QTEST(discovery::connectText(QHostAddress(address)), "text");
}

// Only bytes and addresses are handled, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_Datagrams)
#include "tst_datagrams.moc"
