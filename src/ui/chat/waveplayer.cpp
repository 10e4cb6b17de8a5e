#include "ui/chat/waveplayer.h"

#include "ui/chat/soundstream.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QScopedValueRollback>
#include <QtEndian>

#include <utility>

namespace {
// How much the sound server holds ahead of the speaker: a new sound cuts the
// old one off this much later, and a sound starts this much after it is
// asked for. Small, yet well above the sink's 20 ms reads.
constexpr qint64 BufferUs = 100000;
constexpr int StallMs = 1000;
} // namespace

WavePlayer::WavePlayer(QObject* owner) : QObject(owner)
{
    heard_.setSingleShot(true);
    connect(&heard_, &QTimer::timeout, this, [this] {
        playing_ = false;
        settle();
    });
}

WavePlayer::~WavePlayer()
{
    heard_.stop();
    QAudioSink* sink = std::exchange(sink_, nullptr);
    if (!sink) return;
    sink->disconnect(this);
    stream_->disconnect(this);
    // Inside a call on the sink it must stay whole; otherwise it stops
    // reading our stream now. Either way the event loop deletes it.
    if (!busy_) sink->stop();
    sink->deleteLater();
}

QByteArray WavePlayer::resource(int id)
{
    QFile f(QStringLiteral(":/CUSTOM/%1").arg(id));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

std::optional<WavePlayer::Wave> WavePlayer::parse(const QByteArray& image)
{
    const auto* d = reinterpret_cast<const uchar*>(image.constData());
    const qsizetype n = image.size();
    if (n < 12 || image.left(4) != "RIFF" || image.mid(8, 4) != "WAVE") return std::nullopt;

    Wave w;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const QByteArray tag = image.mid(pos, 4);
        const qsizetype size = qFromLittleEndian<quint32>(d + pos + 4);
        const qsizetype body = pos + 8;
        if (size > n - body) return std::nullopt;
        if (tag == "fmt ") {
            if (size < 16) return std::nullopt;
            const int tagFormat = qFromLittleEndian<quint16>(d + body);
            const int channels = qFromLittleEndian<quint16>(d + body + 2);
            const int rate = int(qFromLittleEndian<quint32>(d + body + 4));
            const int bits = qFromLittleEndian<quint16>(d + body + 14);
            if (tagFormat != 1 || channels < 1 || channels > 2 || rate <= 0) return std::nullopt;
            if (bits == 8)
                w.format.setSampleFormat(QAudioFormat::UInt8);
            else if (bits == 16)
                w.format.setSampleFormat(QAudioFormat::Int16);
            else
                return std::nullopt;
            w.format.setChannelCount(channels);
            w.format.setSampleRate(rate);
            haveFormat = true;
        } else if (tag == "data") {
            if (!haveFormat) return std::nullopt;
            w.dataOffset = body;
            w.dataSize = size;
            return w;
        }
        pos = body + size + (size & 1); // chunks are word aligned
    }
    return std::nullopt;
}

QByteArray WavePlayer::samples(const QByteArray& image)
{
    const std::optional<Wave> wave = parse(image);
    if (!wave) return QByteArray();
    const QAudioFormat& in = wave->format;
    const QAudioFormat out = SoundStream::format();
    const int channels = in.channelCount();
    const bool eight = in.sampleFormat() == QAudioFormat::UInt8;
    const int bytes = eight ? 1 : 2;
    const qsizetype frames = wave->dataSize / (channels * bytes);
    if (frames == 0) return QByteArray();
    const auto* d = reinterpret_cast<const uchar*>(image.constData() + wave->dataOffset);
    auto sample = [&](qsizetype frame, int channel) {
        const uchar* p = d + (frame * channels + qMin(channel, channels - 1)) * bytes;
        return eight ? (int(*p) - 128) * 256 : int(qFromLittleEndian<qint16>(p));
    };

    // Other rates are met by drawing a straight line between neighbouring
    // frames; a mono sound is heard on both channels.
    const qint64 inRate = in.sampleRate(), outRate = out.sampleRate();
    const qint64 outFrames = qMax<qint64>(1, frames * outRate / inRate);
    QByteArray result(qsizetype(outFrames * out.bytesPerFrame()), Qt::Uninitialized);
    auto* o = reinterpret_cast<uchar*>(result.data());
    for (qint64 k = 0; k < outFrames; ++k) {
        const qint64 at = k * inRate;
        const qsizetype i = qsizetype(at / outRate);
        const qsizetype j = qMin(i + 1, frames - 1);
        const qint64 part = at % outRate;
        for (int c = 0; c < out.channelCount(); ++c) {
            const int a = sample(i, c), b = sample(j, c);
            qToLittleEndian<qint16>(qint16(a + (b - a) * part / outRate), o);
            o += 2;
        }
    }
    return result;
}

void WavePlayer::PlayResource(int id)
{
    emit Requested(id);
    auto it = converted_.constFind(id);
    if (it == converted_.constEnd()) it = converted_.insert(id, samples(resource(id)));
    playSamples(*it);
}

void WavePlayer::play(const QByteArray& image) { playSamples(samples(image)); }

void WavePlayer::playSamples(const QByteArray& samples)
{
    // Whatever is playing stops, even when the new sound cannot be played.
    samples_ = samples;
    playing_ = !samples_.isEmpty();
    // The sound is over once it has been read and has left the server's
    // buffer (see open()); should the sink stall, at the latest a good while
    // after it could have been heard, so that it is suspended all the same.
    if (playing_)
        heard_.start(int(SoundStream::durationUs(samples_) / 1000) + StallMs);
    else
        heard_.stop();
    if (stream_) stream_->play(samples_);
    settle();
}

void WavePlayer::stop() { playSamples(QByteArray()); }

void WavePlayer::settle()
{
    // A call further up the stack is inside the sink; it settles as soon as
    // that call has returned.
    if (busy_) return;
    const QScopedValueRollback guard(busy_, true);
    // A few rounds at most: a sink that will not change its state is left
    // as it is rather than asked forever.
    for (int round = 0; round < 4; ++round) {
        if (sink_ && sink_->state() == QAudio::StoppedState) {
            // It failed (or the sound server went away): the sound with it.
            release();
            playing_ = false;
            heard_.stop();
        }
        if (sink_ && playing_ && sink_->state() == QAudio::SuspendedState &&
            QMediaDevices::defaultAudioOutput().id() != device_) {
            // Another device became the default since the last sound.
            release();
        }
        if (!sink_) {
            if (!playing_ || !open()) {
                playing_ = false;
                heard_.stop();
                return;
            }
            continue;
        }
        const bool suspended = sink_->state() == QAudio::SuspendedState;
        if (playing_ != suspended) return;
        if (playing_)
            sink_->resume();
        else
            sink_->suspend();
    }
}

bool WavePlayer::open()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    const QAudioFormat format = SoundStream::format();
    // No parent: the sink hands its parent on to the platform's sink inside
    // it, which would then die with us as well as with the sink. The sink's
    // life is ours to keep (release()).
    sink_ = new QAudioSink(device, format);
    sink_->setBufferSize(format.bytesForDuration(BufferUs));
    stream_ = new SoundStream(sink_);
    stream_->play(samples_);
    device_ = device.id();
    connect(sink_, &QAudioSink::stateChanged, this, &WavePlayer::sinkStateChanged);
    connect(stream_, &SoundStream::soundRead, this, [this] {
        if (!sink_) return;
        // Read is not heard: the server's buffer still holds the end.
        // Suspending now would cut that off, so the sink runs on until that
        // buffer has played out.
        const qint64 bufferUs = sink_->format().durationForBytes(int(sink_->bufferSize()));
        heard_.start(int(bufferUs / 1000) + 100);
    });
    sink_->start(stream_);
    return true;
}

void WavePlayer::sinkStateChanged(QAudio::State state)
{
    // A stopped sink has failed; settle() lets it go once no call is on it.
    if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError) heard_.start(0);
}

void WavePlayer::release()
{
    QAudioSink* sink = std::exchange(sink_, nullptr);
    SoundStream* stream = std::exchange(stream_, nullptr);
    if (!sink) return;
    sink->disconnect(this);
    stream->disconnect(this);
    // Stopping may let events run; the sink stays whole until the event
    // loop deletes it, whoever is still inside it.
    sink->stop();
    sink->deleteLater();
}

bool WavePlayer::playing() const { return playing_; }
