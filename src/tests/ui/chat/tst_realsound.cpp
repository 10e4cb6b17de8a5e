// The built-in sounds really reach a sound server: this test runs its own
// PulseAudio server with a null sink, plays through PlayResSound and records
// the sink's monitor. It needs the pulseaudio and parecord programs (and
// pactl to look at the copy's stream).

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/waveplayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
constexpr int Rate = 22050; // the recording: mono, 16 bits
constexpr int BytesPerSecond = Rate * 2;
constexpr int Loud = 800;    // well above the silence of a null sink
constexpr int Audible = 300; // the soft end of a sound still counts

QString program(const char* envName, const char* name)
{
    const QString given = qEnvironmentVariable(envName);
    return given.isEmpty() ? QStandardPaths::findExecutable(QString::fromLatin1(name)) : given;
}

// The first and last sample above Loud from `from` on, in seconds from `from`.
struct Span {
    double start = -1, end = -1;
    double length() const { return end - start; }
};
Span loudSpan(const QByteArray& pcm, qsizetype from, int loud = Loud)
{
    Span s;
    for (qsizetype i = from & ~qsizetype(1); i + 1 < pcm.size(); i += 2) {
        const int v = qFromLittleEndian<qint16>(pcm.constData() + i);
        if (qAbs(v) < loud) continue;
        const double t = double(i - from) / BytesPerSecond;
        if (s.start < 0) s.start = t;
        s.end = t;
    }
    return s;
}
// The audible part of a built-in sound as the recording would show it: its
// samples on the 16-bit scale, stereo mixed down to mono.
Span loudSpanOfSound(int id)
{
    const QByteArray image = WavePlayer::resource(id);
    const std::optional<WavePlayer::Wave> w = WavePlayer::parse(image);
    Span s;
    if (!w) return s;
    const int channels = w->format.channelCount();
    const int bytes = w->format.bytesPerSample();
    const int frame = channels * bytes;
    const auto* d = reinterpret_cast<const uchar*>(image.constData() + w->dataOffset);
    for (qsizetype i = 0; i + frame <= w->dataSize; i += frame) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const uchar* p = d + i + c * bytes;
            sum += bytes == 1 ? (int(*p) - 128) * 256 : int(qFromLittleEndian<qint16>(p));
        }
        if (qAbs(sum / channels) < Audible) continue;
        const double t = double(i / frame) / w->format.sampleRate();
        if (s.start < 0) s.start = t;
        s.end = t;
    }
    return s;
}
} // namespace

class tst_RealSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void eachSoundHeardWhole_data();
    void eachSoundHeardWhole();
    void aNewSoundCutsTheOldOff();
    void oneStreamSuspendedBetweenSounds();

private:
    // The copy's playback streams at the server: index and whether corked.
    QList<QPair<QString, bool>> streams();

    // Waits until `seconds` of recording lie behind `from`.
    bool recordPast(qsizetype from, double seconds);

    QTemporaryDir dir;
    QString socket;
    QProcess server;
    QProcess recorder;
    QByteArray recording;
    std::unique_ptr<Tavlo> app;
    testkit::Recorder rec;
};

void tst_RealSound::initTestCase()
{
    const QString pulseaudio = program("TAVLO_PULSEAUDIO", "pulseaudio");
    if (pulseaudio.isEmpty()) QSKIP("pulseaudio is not installed: the sound output is not tested");
    const QString parecord = program("TAVLO_PARECORD", "parecord");
    QVERIFY2(!parecord.isEmpty(), "parecord (pulseaudio-utils) is needed to record the sound");
    QVERIFY(dir.isValid());

    // A server of our own, reachable only through its socket in our folder.
    socket = dir.filePath("native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("PULSE_RUNTIME_PATH", dir.filePath("run"));
    env.insert("PULSE_STATE_PATH", dir.filePath("state"));
    env.remove("PULSE_SERVER");
    server.setProcessEnvironment(env);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(pulseaudio, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-level=error",
                              "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                              "module-null-sink sink_name=tavlo_null"});
    QVERIFY2(server.waitForStarted(5000), "pulseaudio did not start");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);

    // Everything this process plays goes to that server.
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());

    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&recorder, &QProcess::readyReadStandardOutput, this,
            [this] { recording += recorder.readAllStandardOutput(); });
    recorder.start(parecord, {"--server=unix:" + socket, "--device=tavlo_null.monitor", "--raw", "--format=s16le",
                              "--rate=22050", "--channels=1", "--latency-msec=20"});
    QVERIFY2(recorder.waitForStarted(5000), "parecord did not start");
    QTRY_VERIFY_WITH_TIMEOUT(recording.size() > BytesPerSecond / 10, 10000);
}

void tst_RealSound::cleanupTestCase()
{
    app.reset();
    for (QProcess* p : {&recorder, &server}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

void tst_RealSound::init()
{
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    app->Chess.load();
}

void tst_RealSound::cleanup() { app.reset(); }

bool tst_RealSound::recordPast(qsizetype from, double seconds)
{
    const qsizetype want = from + qsizetype(seconds * BytesPerSecond);
    return QTest::qWaitFor([&] { return recording.size() >= want; }, int(seconds * 1000) + 10000);
}

void tst_RealSound::eachSoundHeardWhole_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("length"); // seconds, as the sound table has it
    QTest::newRow("101 move") << 101 << 0.39;
    QTest::newRow("103 new game") << 103 << 2.95;
    QTest::newRow("104 check") << 104 << 1.55;
    QTest::newRow("105 mate") << 105 << 3.11;
    QTest::newRow("106 win") << 106 << 7.45;
    QTest::newRow("107 wake up") << 107 << 1.07;
    QTest::newRow("108 chat line") << 108 << 0.06;
    QTest::newRow("109 key click") << 109 << 0.01;
}

void tst_RealSound::eachSoundHeardWhole()
{
    QFETCH(int, id);
    QFETCH(double, length);
    const Span want = loudSpanOfSound(id);
    QVERIFY2(want.start >= 0, "the sound itself is silent");

    const qsizetype from = recording.size();
    app->mdl.PlayResSound(Sound(id));
    QVERIFY2(app->player().playing() || recording.size() > from, "no sound output was found");
    QVERIFY(recordPast(from, length + 1.0));
    // Heard out, the sound is over, and nothing more is heard.
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    QVERIFY(recordPast(from, length + 1.2));
    const Span s = loudSpan(recording, from, Audible);
    const QString heard = QString("heard %1 s of %2 s").arg(s.start < 0 ? 0.0 : s.length()).arg(want.length());
    QVERIFY2(s.start >= 0, "the recording stayed silent");
    // Nothing of it is missing. A machine under load may make the server
    // stretch it with a short gap or two (it then plays the rest late), so a
    // span somewhat longer than the sound still counts as heard whole.
    QVERIFY2(s.length() >= want.length() - 0.05, qPrintable(heard));
    QVERIFY2(s.length() <= want.length() + 0.3, qPrintable(heard));
}

void tst_RealSound::aNewSoundCutsTheOldOff()
{
    const qsizetype from = recording.size();
    app->mdl.PlayResSound(Sound::Win); // seven and a half seconds of fanfare
    QVERIFY(QTest::qWaitFor([&] { return loudSpan(recording, from).start >= 0; }, 10000));
    const double switchAt = double(recording.size() - from) / BytesPerSecond;
    app->mdl.PlayResSound(Sound::Check);
    QVERIFY(recordPast(from, switchAt + 3.5));
    const Span s = loudSpan(recording, from);
    // The fanfare stopped: everything heard ends with the check sound.
    QVERIFY2(s.length() < switchAt + 1.55 + 0.4,
             qPrintable(QString("heard %1 s, switched at %2 s").arg(s.length()).arg(switchAt)));
    QVERIFY(s.length() > 1.4);
}

QList<QPair<QString, bool>> tst_RealSound::streams()
{
    QList<QPair<QString, bool>> found;
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C"); // the words looked for below
    pactl.setProcessEnvironment(env);
    pactl.start(program("TAVLO_PACTL", "pactl"), {"--server=unix:" + socket, "list", "sink-inputs"});
    if (!pactl.waitForFinished(5000)) return found;
    for (const QByteArray& line : pactl.readAllStandardOutput().split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("Sink Input #"))
            found.append({QString::fromLatin1(l.mid(12)), false});
        else if (l == "Corked: yes" && !found.isEmpty())
            found.last().second = true;
    }
    return found;
}

void tst_RealSound::oneStreamSuspendedBetweenSounds()
{
    if (program("TAVLO_PACTL", "pactl").isEmpty()) QSKIP("pactl is not installed");
    // Sounds one after another, most cut off by the next, as a quick game
    // or fast typing asks for them: one stream at the server for them all.
    for (int i = 0; i < 30; ++i) app->mdl.PlayResSound(i % 3 ? Sound::KeyPress : Sound::Move);
    QTRY_COMPARE_WITH_TIMEOUT(streams().size(), 1, 5000);
    const QString stream = streams().constFirst().first;

    // Heard out, the stream is corked: an idle game costs the server and
    // the copy nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(streams(), (QList<QPair<QString, bool>>{{stream, true}}), 5000);

    // The next sound plays on the same stream, and is heard.
    const qsizetype from = recording.size();
    app->mdl.PlayResSound(Sound::Check);
    QVERIFY(app->player().playing());
    QCOMPARE(streams(), (QList<QPair<QString, bool>>{{stream, false}}));
    QVERIFY(QTest::qWaitFor([&] { return loudSpan(recording, from).start >= 0; }, 5000));
}

QTEST_MAIN(tst_RealSound)
#include "tst_realsound.moc"
