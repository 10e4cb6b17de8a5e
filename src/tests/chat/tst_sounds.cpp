// The eight built-in sounds against their table, and PlayResSound where no
// sound can be played: silent, unharmed, and events run only when sounds
// are on.

#include "board/frmchess.h"
#include "chat/waveplayer.h"
#include "testkit.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

class tst_Sounds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void waveFiles_data();
    void waveFiles();
    void unknownIdIsSilent();
    void playResSound_data();
    void playResSound();
};

// Qt Test runs this once before the other slots, so the variable is set before any player is made.
// The address leads to no socket, so a sound server on the machine running the tests cannot change
// the outcome.
void tst_Sounds::initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-sound"); }

// Sizes are whole files, headers included, and seconds are rounded to two places. Mate, for
// instance, has 2 channels of 2 bytes each, so 274492 / 4 / 22050 gives 3.112, slightly too long
// because the header is counted in.
void tst_Sounds::waveFiles_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("seconds");
    QTest::newRow("101 move") << 101 << 4328 << 8 << 1 << 11025 << 0.39;
    QTest::newRow("103 new game") << 103 << 130048 << 16 << 1 << 22050 << 2.95;
    QTest::newRow("104 check") << 104 << 68536 << 16 << 1 << 22050 << 1.55;
    QTest::newRow("105 mate") << 105 << 274492 << 16 << 2 << 22050 << 3.11;
    QTest::newRow("106 win") << 106 << 657008 << 16 << 2 << 22050 << 7.45;
    QTest::newRow("107 wake up") << 107 << 47112 << 16 << 1 << 22050 << 1.07;
    QTest::newRow("108 chat") << 108 << 760 << 8 << 1 << 11025 << 0.06;
    QTest::newRow("109 key") << 109 << 316 << 16 << 1 << 22050 << 0.01;
}

void tst_Sounds::waveFiles()
{
    QFETCH(int, id);
    QFETCH(int, size);
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(double, seconds);
    const QByteArray image = WavePlayer::resource(id);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.left(4), QByteArray("RIFF"));
    // The RIFF length field leaves out the first 8 bytes of the file: one of 4328 bytes must say
    // 4320.
    QCOMPARE(qFromLittleEndian<quint32>(image.constData() + 4), quint32(size - 8));
    QCOMPARE(qFromLittleEndian<quint16>(image.constData() + 20), quint16(1)); // PCM
    const auto wave = WavePlayer::parse(image);
    QVERIFY(wave);
    // WAV data of 8 bits is unsigned and of 16 bits signed, so the sample format has to follow the
    // width.
    QCOMPARE(wave->format.sampleFormat(), bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    QCOMPARE(wave->format.channelCount(), channels);
    QCOMPARE(wave->format.sampleRate(), rate);
    // The samples must run to the last byte. The peak loop below relies on it, since it stops at
    // the end of the image and not at the end of the data.
    QCOMPARE(wave->dataOffset + wave->dataSize, qsizetype(size));
    const double length = double(wave->dataSize) / (channels * bits / 8) / rate;
    QVERIFY2(qAbs(length - seconds) < 0.005, qPrintable(QString::number(length)));

    // A sound, not silence: it reaches a fair level somewhere.
    int peak = 0;
    // The i + 1 bound keeps a 16-bit read inside the image; with 8 bits it merely leaves out the
    // last sample.
    for (qsizetype i = wave->dataOffset; i + 1 < image.size(); i += bits / 8) {
        // Silence is 128 in 8-bit data, so a byte of 200 becomes 72 * 256 = 18432, on the same
        // scale as the 16-bit samples.
        const int v = bits == 8 ? (quint8(image[i]) - 128) * 256 : qFromLittleEndian<qint16>(image.constData() + i);
        peak = qMax(peak, qAbs(v));
    }
    QVERIFY2(peak > 4000 && peak < 32767, qPrintable(QString::number(peak)));
}

void tst_Sounds::unknownIdIsSilent()
{
    QVERIFY(WavePlayer::resource(102).isEmpty());
    WavePlayer p(nullptr);
    p.PlayResource(102);
    // A RIFF header with no chunk after it. The length is given because the zero bytes would
    // otherwise end the literal early.
    p.play(QByteArray("RIFF\x04\0\0\0WAVE", 12));
    QVERIFY(!p.playing());
}

void tst_Sounds::playResSound_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("sounds on") << true;
    QTest::newRow("sounds off") << false;
}

void tst_Sounds::playResSound()
{
    QFETCH(bool, on);
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    frmChess& chess = app.Chess.load();
    if (!on) chess.mnuPlaySounds->trigger();
    QCOMPARE(chess.mnuPlaySounds->isChecked(), on);
    QSignalSpy asked(&app.player(), &WavePlayer::Requested);

    bool ran = false;
    // Queued before the call, so the flag can be set by the check below only if PlayResSound
    // itself runs events.
    QTimer::singleShot(0, &app, [&] { ran = true; });
    QVERIFY(app.mdl.PlayResSound(106) == Sounded::CopyRuns);
    // With sounds on, waiting events run inside the call; with them off
    // nothing happens at all.
    QCOMPARE(ran, on);
    QCOMPARE(asked.size(), on ? 1 : 0);
    // No sound server here: nothing plays and nothing breaks.
    QVERIFY(!app.player().playing());
    QCOMPARE(rec.boxes.size(), 0);

    // Called directly, the handler flips the check mark itself. The second call puts it back,
    // which the last step needs.
    chess.mnuPlaySounds_Click();
    QCOMPARE(chess.mnuPlaySounds->isChecked(), !on);
    chess.mnuPlaySounds_Click();

    // The caller learns when an event that ran inside the sound ended the copy.
    if (on) {
        // Only with sounds on: otherwise the call runs no events, so End would not come before it
        // returns.
        QTimer::singleShot(0, &app, [&] { app.End(); });
        QVERIFY(app.mdl.PlayResSound(106) == Sounded::CopyEnded);
    }
}

QTEST_MAIN(tst_Sounds)
#include "tst_sounds.moc"
