// The built-in sounds really reach a sound server: this test runs its own
// PulseAudio server with a null sink, plays through PlayResSound and records
// the sink's monitor. It needs the pulseaudio and parecord programs, and
// pactl to look at what the copy leaves at the server (samples, playbacks).

#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/chat/samplecache.h"
#include "ui/chat/waveplayer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <csignal>

namespace {
constexpr int Rate = 22050; // the recording: mono, 16 bits
constexpr int BytesPerSecond = Rate * 2;
constexpr int Loud = 800;    // well above the silence of a null sink
constexpr int Audible = 300; // the soft end of a sound still counts
// A new sound is written into what the sink has already rendered ahead of
// the speaker; the monitor has handed that out to the recorder already, so
// the recording lacks up to that much of the start of a sound the speaker
// does hear whole. Recorded with a sink that renders 2 ms ahead, a sound
// whose start is heard short by more than this has lost it.
constexpr double MonitorBlindSpot = 0.003;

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
    void aNewSoundCutsTheOldOff_data();
    void aNewSoundCutsTheOldOff();
    void nothingPlaysBetweenSounds();
    void nothingLeftBehind();
    void aStalledServerIsNotWaitedFor();
    // Last: it restarts the server.
    void serverRestartRecovered();

private:
    void startServer();
    void startRecorder();
    void stopProcesses();

    // What the server lists of "samples" or "sink-inputs" that belongs to
    // any copy (their names, or their playbacks' names, are ours).
    QJsonArray ours(const char* what);
    // The indexes of the copies' playbacks at the server.
    QList<qint64> playbacks();
    QStringList sampleNames();

    // Waits until `seconds` of recording lie behind `from`.
    bool recordPast(qsizetype from, double seconds);
    // Plays `id` and waits until it is heard out; the audible span heard.
    Span playHeard(int id, double length);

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
    if (program("TAVLO_PULSEAUDIO", "pulseaudio").isEmpty())
        QSKIP("pulseaudio is not installed: the sound output is not tested");
    QVERIFY2(!program("TAVLO_PARECORD", "parecord").isEmpty(),
             "parecord (pulseaudio-utils) is needed to record the sound");
    QVERIFY2(!program("TAVLO_PACTL", "pactl").isEmpty(), "pactl (pulseaudio-utils) is needed to look at the server");
    QVERIFY(dir.isValid());
    socket = dir.filePath("native");
    // Everything this process plays goes to that server.
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    startServer();
    startRecorder();
}

void tst_RealSound::startServer()
{
    // A server of our own, reachable only through its socket in our folder.
    QFile::remove(socket);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("PULSE_RUNTIME_PATH", dir.filePath("run"));
    env.insert("PULSE_STATE_PATH", dir.filePath("state"));
    env.remove("PULSE_SERVER");
    server.setProcessEnvironment(env);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program("TAVLO_PULSEAUDIO", "pulseaudio"),
                 {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-level=error", "-L",
                  "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                  "module-null-sink sink_name=tavlo_null"});
    QVERIFY2(server.waitForStarted(5000), "pulseaudio did not start");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);
}

void tst_RealSound::startRecorder()
{
    recording.clear();
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    disconnect(&recorder, nullptr, this, nullptr);
    connect(&recorder, &QProcess::readyReadStandardOutput, this,
            [this] { recording += recorder.readAllStandardOutput(); });
    recorder.start(program("TAVLO_PARECORD", "parecord"),
                   {"--server=unix:" + socket, "--device=tavlo_null.monitor", "--raw", "--format=s16le", "--rate=22050",
                    "--channels=1", "--latency-msec=2"});
    QVERIFY2(recorder.waitForStarted(5000), "parecord did not start");
    QTRY_VERIFY_WITH_TIMEOUT(recording.size() > BytesPerSecond / 10, 10000);
}

void tst_RealSound::stopProcesses()
{
    for (QProcess* p : {&recorder, &server}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

void tst_RealSound::cleanupTestCase()
{
    app.reset();
    stopProcesses();
}

void tst_RealSound::init()
{
    app = std::make_unique<Tavlo>(0);
    testkit::attach(*app, rec);
    app->Chess.load();
}

void tst_RealSound::cleanup()
{
    app.reset();
    // Gone with the copy: nothing of it plays on, nor stays in the cache.
    QCOMPARE(sampleNames(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(playbacks(), QList<qint64>(), 5000);
}

QJsonArray tst_RealSound::ours(const char* what)
{
    QJsonArray found;
    QProcess pactl;
    pactl.start(program("TAVLO_PACTL", "pactl"), {"--server=unix:" + socket, "--format=json", "list", what});
    if (!pactl.waitForFinished(5000)) return found;
    const QJsonArray all = QJsonDocument::fromJson(pactl.readAllStandardOutput()).array();
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        const QString name = o.contains("name") ? o.value("name").toString()
                                                : o.value("properties").toObject().value("media.name").toString();
        if (name.startsWith("tavlo-")) found.append(o);
    }
    return found;
}

QList<qint64> tst_RealSound::playbacks()
{
    QList<qint64> found;
    for (const QJsonValue& v : ours("sink-inputs")) found.append(v.toObject().value("index").toInteger());
    return found;
}

QStringList tst_RealSound::sampleNames()
{
    QStringList found;
    for (const QJsonValue& v : ours("samples")) found.append(v.toObject().value("name").toString());
    found.sort();
    return found;
}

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
    // Nothing of it is missing, not even the first milliseconds of a click.
    // A machine under load may make the server stretch it with a short gap
    // or two (it then plays the rest late), so a span somewhat longer than
    // the sound still counts as heard whole.
    QVERIFY2(s.length() >= want.length() - MonitorBlindSpot, qPrintable(heard));
    QVERIFY2(s.length() <= want.length() + 0.3, qPrintable(heard));

    // The server keeps the sound as its image has it, for the next time.
    const std::optional<WavePlayer::Wave> w = WavePlayer::parse(WavePlayer::resource(id));
    const QJsonArray samples = ours("samples");
    QCOMPARE(samples.size(), 1);
    const QJsonObject sample = samples.first().toObject();
    QCOMPARE(sample.value("name").toString(), QString(app->player().cache()->sampleName(QByteArray::number(id))));
    const QString layout = QString("%1 %2ch %3Hz")
                               .arg(w->format.sampleFormat() == PcmFormat::UInt8 ? "u8" : "s16le")
                               .arg(w->format.channelCount())
                               .arg(w->format.sampleRate());
    QCOMPARE(sample.value("sample_specification").toString(), layout);
    const double seconds = sample.value("duration").toDouble(), kept = double(w->durationUs()) / 1e6;
    QVERIFY2(qAbs(seconds - kept) < 0.001, qPrintable(QString("kept %1 s of %2 s").arg(seconds).arg(kept)));
}

void tst_RealSound::aNewSoundCutsTheOldOff_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<double>("length");
    QTest::newRow("another sound") << int(Sound::Check) << 1.55;
    QTest::newRow("the same sound") << int(Sound::Win) << 7.45;
}

void tst_RealSound::aNewSoundCutsTheOldOff()
{
    QFETCH(int, second);
    QFETCH(double, length);
    const qsizetype from = recording.size();
    app->mdl.PlayResSound(Sound::Win); // seven and a half seconds of fanfare
    QVERIFY(QTest::qWaitFor([&] { return loudSpan(recording, from).start >= 0; }, 10000));
    QTRY_COMPARE_WITH_TIMEOUT(playbacks().size(), 1, 5000);
    const qint64 first = playbacks().constFirst();
    const double switchAt = double(recording.size() - from) / BytesPerSecond;
    app->mdl.PlayResSound(Sound(second));
    QVERIFY(app->player().playing());
    // The fanfare's playback ends at once; the new sound's alone is left.
    QTRY_VERIFY_WITH_TIMEOUT(playbacks().size() == 1 && playbacks().constFirst() != first, 5000);
    QVERIFY(recordPast(from, switchAt + length + 1.0));
    const Span s = loudSpan(recording, from);
    // Everything heard ends with the second sound.
    QVERIFY2(s.length() < switchAt + length + 0.4,
             qPrintable(QString("heard %1 s, switched at %2 s").arg(s.length()).arg(switchAt)));
    QVERIFY(s.length() > length - 0.3);
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
}

Span tst_RealSound::playHeard(int id, double length)
{
    const qsizetype from = recording.size();
    app->mdl.PlayResSound(Sound(id));
    if (!app->player().playing() || !recordPast(from, length + 0.5) ||
        !QTest::qWaitFor([&] { return !app->player().playing(); }, 5000))
        return Span();
    return loudSpan(recording, from, Audible);
}

void tst_RealSound::nothingPlaysBetweenSounds()
{
    // Sounds one after another, most cut off by the next, as a quick game
    // or fast typing asks for them: one playback at the server at most, and
    // soon none at all.
    for (int i = 0; i < 30; ++i) {
        app->mdl.PlayResSound(i % 3 ? Sound::KeyPress : Sound::Move);
        QVERIFY2(playbacks().size() <= 2, "cut off sounds play on"); // one may be on its way out
    }
    // Heard out, nothing is left at the server to feed or to wake for: an
    // idle game costs the server and the copy nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(playbacks(), QList<qint64>(), 5000);
    QCOMPARE(sampleNames().size(), 2);

    // The next sound plays from the cache, and is heard whole.
    const Span s = playHeard(int(Sound::Check), 1.55);
    QVERIFY2(s.length() >= loudSpanOfSound(104).length() - MonitorBlindSpot, qPrintable(QString::number(s.length())));
    QCOMPARE(playbacks(), QList<qint64>());
}

void tst_RealSound::nothingLeftBehind()
{
    // Two players in one copy (as two copies would be): each its own
    // samples, which go with it and leave the other's alone.
    app->mdl.PlayResSound(Sound::Move);
    auto other = std::make_unique<WavePlayer>(nullptr);
    other->PlayResource(101);
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing() && !other->playing(), 5000);
    const QString mine = app->player().cache()->sampleName("101");
    const QString its = other->cache()->sampleName("101");
    QVERIFY(mine != its);
    QCOMPARE(sampleNames(), (QStringList{mine, its}));
    // Gone in the middle of a sound: its playback goes too.
    other->PlayResource(106);
    QTRY_COMPARE_WITH_TIMEOUT(playbacks().size(), 1, 5000);
    other.reset();
    QCOMPARE(sampleNames(), QStringList{mine});
    QTRY_COMPARE_WITH_TIMEOUT(playbacks(), QList<qint64>(), 5000);
    const Span s = playHeard(101, 0.39);
    QVERIFY2(s.length() >= loudSpanOfSound(101).length() - MonitorBlindSpot, qPrintable(QString::number(s.length())));

    // A sound of the copy's own, not a built-in one: kept under a name of
    // its own, sent anew when another image comes, and gone with the copy.
    const QByteArray click = WavePlayer::resource(108), key = WavePlayer::resource(109);
    app->player().play(click);
    QTRY_COMPARE_WITH_TIMEOUT(sampleNames().size(), 2, 5000);
    const QString image = app->player().cache()->sampleName("image");
    QVERIFY(sampleNames().contains(image));
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    app->player().play(key);
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    const QJsonArray samples = ours("samples");
    const auto keySample = std::find_if(samples.begin(), samples.end(),
                                        [&](const QJsonValue& v) { return v.toObject().value("name") == image; });
    QVERIFY(keySample != samples.end());
    const double keySeconds = double(WavePlayer::parse(key)->durationUs()) / 1e6;
    QVERIFY(qAbs(keySample->toObject().value("duration").toDouble() - keySeconds) < 0.001);
    // (cleanup() sees that nothing is left once the copy has gone)
}

void tst_RealSound::aStalledServerIsNotWaitedFor()
{
    QVERIFY(playHeard(101, 0.39).start >= 0);
    // The server stops answering (as one swapped out or hung would).
    const qsizetype stoppedAt = recording.size();
    QElapsedTimer stopped;
    stopped.start();
    ::kill(pid_t(server.processId()), SIGSTOP);
    bool ran = false;
    QTimer::singleShot(0, this, [&] { ran = true; });
    app->mdl.PlayResSound(Sound::Move);
    QVERIFY(!ran); // the call only asks
    QVERIFY(app->player().playing());
    // Given up on a while after it could have been heard.
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    QVERIFY(ran);
    ::kill(pid_t(server.processId()), SIGCONT);

    // Once the server answers, nothing plays on and the next sound is heard
    // whole. (Whether the sound given up on was heard late cannot be told
    // here: a null sink that was stopped renders all the time it missed at
    // once, the late sound with it, before any answer can end it.)
    QTRY_COMPARE_WITH_TIMEOUT(playbacks(), QList<qint64>(), 5000);
    QVERIFY(recordPast(stoppedAt, double(stopped.elapsed()) / 1000 + 0.3)); // the missed time, rendered
    const Span s = playHeard(101, 0.39);
    QVERIFY2(s.length() >= loudSpanOfSound(101).length() - MonitorBlindSpot, qPrintable(QString::number(s.length())));
    QVERIFY2(s.length() <= loudSpanOfSound(101).length() + 0.05, qPrintable(QString::number(s.length())));
}

void tst_RealSound::serverRestartRecovered()
{
    QVERIFY(playHeard(101, 0.39).start >= 0);
    QCOMPARE(sampleNames().size(), 1);

    // The server goes, taking the cache with it; a new one comes.
    stopProcesses();
    app->mdl.PlayResSound(Sound::Move); // silent, and unharmed
    QTRY_VERIFY_WITH_TIMEOUT(!app->player().playing(), 5000);
    startServer();
    startRecorder();
    QCOMPARE(sampleNames(), QStringList());

    // The next sound reaches the new server, sends its samples anew, and is
    // heard whole.
    const Span s = playHeard(101, 0.39);
    QVERIFY2(s.length() >= loudSpanOfSound(101).length() - MonitorBlindSpot, qPrintable(QString::number(s.length())));
    QCOMPARE(sampleNames(), QStringList{app->player().cache()->sampleName("101")});
}

QTEST_MAIN(tst_RealSound)
#include "tst_realsound.moc"
