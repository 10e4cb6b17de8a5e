// The eight built-in sounds against their table, and PlayResSound where no
// sound can be played: silent, unharmed, and events run only when sounds
// are on. The sound library is loaded by the first sound, not before.

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/waveplayer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

class tst_Sounds : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // First: it looks at the process before any sound has played.
    void soundLibraryComesWithTheFirstSound();
    void waveFiles_data();
    void waveFiles();
    void parse_data();
    void parse();
    void unknownIdIsSilent();
    void playResSound_data();
    void playResSound();
};

void tst_Sounds::initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-sound"); }

namespace {
bool soundLibraryLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libpulse.so");
}
} // namespace

void tst_Sounds::soundLibraryComesWithTheFirstSound()
{
    QVERIFY2(!soundLibraryLoaded(), "loaded before the program started");
    {
        Tavlo app(0);
        testkit::Recorder rec;
        testkit::attach(app, rec);
        frmChess& chess = app.Chess.load();
        // A game with its sounds off never loads it.
        chess.menu.mnuPlaySounds->trigger();
        app.mdl.PlayResSound(Sound::NewGame);
        QVERIFY(!soundLibraryLoaded());
        chess.menu.mnuPlaySounds->trigger();
        QVERIFY(!soundLibraryLoaded());
        // The first sound does, even where no server answers.
        app.mdl.PlayResSound(Sound::Move);
        QVERIFY(soundLibraryLoaded());
    }
}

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
    QCOMPARE(qFromLittleEndian<quint32>(image.constData() + 4), quint32(size - 8));
    QCOMPARE(qFromLittleEndian<quint16>(image.constData() + 20), quint16(1)); // PCM
    const auto wave = WavePlayer::parse(image);
    QVERIFY(wave);
    QCOMPARE(wave->format.sampleFormat(), bits == 8 ? PcmFormat::UInt8 : PcmFormat::Int16);
    QCOMPARE(wave->format.channelCount(), channels);
    QCOMPARE(wave->format.sampleRate(), rate);
    QCOMPARE(wave->dataOffset + wave->dataSize, qsizetype(size));
    const double length = double(wave->dataSize) / (channels * bits / 8) / rate;
    QVERIFY2(qAbs(length - seconds) < 0.005, qPrintable(QString::number(length)));

    // A sound, not silence: it reaches a fair level somewhere.
    int peak = 0;
    for (qsizetype i = wave->dataOffset; i + 1 < image.size(); i += bits / 8) {
        const int v = bits == 8 ? (quint8(image[i]) - 128) * 256 : qFromLittleEndian<qint16>(image.constData() + i);
        peak = qMax(peak, qAbs(v));
    }
    QVERIFY2(peak > 4000 && peak < 32767, qPrintable(QString::number(peak)));
}

namespace {
// A WAVE image of `frames` frames, each channel a ramp of its own.
QByteArray ramp(int bits, int channels, int rate, int frames)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int v = (i * 97 + c * 5000) % 20000 - 10000;
            if (bits == 8)
                data += char(quint8(v / 256 + 128));
            else
                data += char(v & 0xff), data += char((v >> 8) & 0xff);
        }
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int k = 0; k < n; ++k) b += char((v >> (8 * k)) & 0xff);
        return b;
    };
    const int frame = channels * bits / 8;
    QByteArray fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * frame, 4) + le(frame, 2) + le(bits, 2);
    QByteArray body = "WAVE" + QByteArray("fmt ") + le(16, 4) + fmt + "data" + le(data.size(), 4) + data;
    if (data.size() & 1) body += char(0);
    return "RIFF" + le(body.size(), 4) + body;
}

// Sample `frame` of `channel` of a parsed image, on the 16-bit scale.
int sampleOf(const QByteArray& image, const WavePlayer::Wave& w, qsizetype frame, int channel)
{
    const int bytes = w.format.bytesPerSample();
    const int channels = w.format.channelCount();
    const char* p = image.constData() + w.dataOffset + (frame * channels + qMin(channel, channels - 1)) * bytes;
    return bytes == 1 ? (int(quint8(*p)) - 128) * 256 : int(qFromLittleEndian<qint16>(p));
}
} // namespace

void tst_Sounds::parse_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("8 bits, stereo, 8000 Hz") << ramp(8, 2, 8000, 801) << 8 << 2 << 8000 << 801;
    QTest::newRow("8 bits, mono, 11025 Hz, odd size") << ramp(8, 1, 11025, 333) << 8 << 1 << 11025 << 333;
    QTest::newRow("16 bits, mono, 44100 Hz") << ramp(16, 1, 44100, 4410) << 16 << 1 << 44100 << 4410;
    QTest::newRow("16 bits, stereo, 48000 Hz, one frame") << ramp(16, 2, 48000, 1) << 16 << 2 << 48000 << 1;
}

void tst_Sounds::parse()
{
    // The server is sent a sound's samples as its image holds them: the
    // layout and the place of the samples must be read right, or the sound
    // plays as noise, too fast or too slow.
    QFETCH(QByteArray, image);
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, frames);
    const auto w = WavePlayer::parse(image);
    QVERIFY(w);
    QCOMPARE(w->format.sampleFormat(), bits == 8 ? PcmFormat::UInt8 : PcmFormat::Int16);
    QCOMPARE(w->format.channelCount(), channels);
    QCOMPARE(w->format.sampleRate(), rate);
    QCOMPARE(w->dataSize, qsizetype(frames) * channels * bits / 8);
    QCOMPARE(w->durationUs(), qint64(frames) * 1000000 / rate);
    for (int i : {0, frames / 2, frames - 1})
        for (int c = 0; c < channels; ++c) {
            const int want = (i * 97 + c * 5000) % 20000 - 10000;
            const int got = sampleOf(image, *w, i, c);
            QVERIFY2(qAbs(got - want) < 256, qPrintable(QString("frame %1, channel %2").arg(i).arg(c)));
        }

    // What cannot be read is not played.
    for (const QByteArray& broken : {QByteArray("RIFF\x04\0\0\0WAVE", 12), image.left(image.size() - 2), image.left(40),
                                     QByteArray("RIFX") + image.mid(4)})
        QVERIFY(!WavePlayer::parse(broken));
}

void tst_Sounds::unknownIdIsSilent()
{
    QVERIFY(WavePlayer::resource(102).isEmpty());
    WavePlayer p(nullptr);
    p.PlayResource(102);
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
    if (!on) chess.menu.mnuPlaySounds->trigger();
    QCOMPARE(chess.menu.mnuPlaySounds->isChecked(), on);
    QSignalSpy asked(&app.player(), &WavePlayer::Requested);

    bool ran = false;
    QTimer::singleShot(0, &app, [&] { ran = true; });
    app.mdl.PlayResSound(Sound::Win);
    // The call only starts the sound: no waiting event runs inside it, so
    // nothing can change under the caller's feet.
    QVERIFY(!ran);
    QCOMPARE(asked.size(), on ? 1 : 0);
    QVERIFY(QTest::qWaitFor([&] { return ran; }));
    // No sound server here: nothing plays and nothing breaks.
    QVERIFY(!app.player().playing());
    QCOMPARE(rec.boxes.size(), 0);

    chess.menu.mnuPlaySounds->trigger();
    QCOMPARE(chess.menu.mnuPlaySounds->isChecked(), !on);
    chess.menu.mnuPlaySounds->trigger();
}

QTEST_MAIN(tst_Sounds)
#include "tst_sounds.moc"
