// The saved game line on its own: the board letters both ways, and which
// lines a game can be opened from. Built on the Qt Core library alone.

#include "wire/gamefile.h"

#include <QTest>

namespace {
// The empty squares in the middle rows are d and n in turn, which are code 0 in the two colours.
const QByteArray OpeningLine = "fhgjighfeeeeeeeedndndndnndndndnddndndndnndndndndooooooooprqtsqrp";
} // namespace

class tst_GameFile : public QObject {
    Q_OBJECT
private slots:
    void letters();
    void readBoard_data();
    void readBoard();
};

void tst_GameFile::letters()
{
    QCOMPARE(protocol::letterFor(0, false), 'd');
    // A letter is d plus the code, and 10 more for white: code 8 in white is 18 past d, which is
    // v.
    QCOMPARE(protocol::letterFor(8, true), 'v');
    QList<protocol::Square> squares;
    // Codes repeat every 9 squares and colours every 2, so the first 18 squares already cover each
    // code in both colours. Code 0 is black at i = 0 and white at i = 9.
    for (int i = 0; i < 64; ++i) squares.append({i % 9, i % 2 == 1});
    const QByteArray line = gamefile::boardLine(squares);
    QCOMPARE(line.size(), 64);
    const auto back = gamefile::readBoard(line);
    QVERIFY(back);
    for (int i = 0; i < 64; ++i) {
        QCOMPARE(back->at(i).code, squares[i].code);
        QCOMPARE(back->at(i).white, squares[i].white);
    }
}

void tst_GameFile::readBoard_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("opening") << OpeningLine << true;
    // The 18 letters repeated four times make 72, cut to the 64 a board needs.
    QTest::newRow("every letter") << QByteArray("defghijklnopqrstuv").repeated(4).left(64) << true;
    QTest::newRow("longer than 64") << OpeningLine + "xyz\x01\xff" << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("63 letters") << OpeningLine.left(63) << false;
    // m lies in the gap between the black letters, which end at l, and the white ones, which start
    // at n.
    QTest::newRow("m (code 9)") << QByteArray(64, 'm') << false;
    QTest::newRow("w (code 19)") << OpeningLine.left(63) + "w" << false;
    QTest::newRow("c (below d)") << "c" + OpeningLine.mid(1) << false;
    QTest::newRow("upper case") << "F" + OpeningLine.mid(1) << false;
    // One letter is replaced, so the line keeps its 64 bytes and only the NUL can be the cause of
    // the refusal. Adding a plain "\0" would append nothing and leave 63.
    QTest::newRow("NUL") << OpeningLine.left(10) + QByteArray(1, '\0') + OpeningLine.mid(11) << false;
    QTest::newRow("byte 0xe4") << OpeningLine.left(5) + "\xe4" + OpeningLine.mid(6) << false;
}

void tst_GameFile::readBoard()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QString why;
    const auto squares = gamefile::readBoard(line, &why);
    QCOMPARE(squares.has_value(), accepted);
    if (!accepted) {
        QVERIFY(!why.isEmpty());
        return;
    }
    QCOMPARE(squares->size(), 64);
    for (int i = 0; i < 64; ++i) QCOMPARE(protocol::letterFor(squares->at(i).code, squares->at(i).white), line[i]);
    // firstLine must drop the line end and the second line but keep the bytes past the 64 letters.
    QCOMPARE(gamefile::firstLine(line + "\r\nsecond\r\n"), line);
}

QTEST_APPLESS_MAIN(tst_GameFile)
#include "tst_gamefile.moc"
