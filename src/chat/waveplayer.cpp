#include "chat/waveplayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QScopedValueRollback>
#include <QtEndian>

#include <utility>

namespace {
// Silence played before and behind each sound, in microseconds.
constexpr qint64 LeadUs = 30000;
constexpr qint64 SilenceUs = 500000;
} // namespace

WavePlayer::WavePlayer(QObject* owner) : QObject(owner)
{
    heard_.setSingleShot(true);
    connect(&heard_, &QTimer::timeout, this, [this] {
        // Inside a sink call the caller up the stack decides; look again soon.
        if (busy_)
            heard_.start(10);
        else
            stop();
    });
}

WavePlayer::~WavePlayer() { stop(); }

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

void WavePlayer::PlayResource(int id)
{
    emit Requested(id);
    play(resource(id));
}

void WavePlayer::play(const QByteArray& image)
{
    next_ = image;
    // A call further up the stack is inside a sink; it starts this sound as
    // soon as that call has returned.
    if (busy_) return;
    const QScopedValueRollback guard(busy_, true);
    while (next_) {
        const QByteArray wanted = *std::exchange(next_, std::nullopt);
        // Whatever is playing stops, even when the new sound cannot be played.
        release();
        start(wanted);
    }
}

void WavePlayer::start(const QByteArray& image)
{
    const std::optional<Wave> wave = parse(image);
    if (!wave) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;

    // No parent: the sink hands its parent on to the platform's sink inside
    // it, which would then die with us as well as with the sink. The sink's
    // life is ours to keep (release()).
    sink_ = new QAudioSink(device, wave->format);
    // The sound server starts a stream only once its buffer has filled, and
    // the first milliseconds of a fresh stream are lost: a click shorter than
    // that would never be heard. A breath of silence before every sound and
    // more behind it fill the buffer and let the end play out before Idle.
    const QAudioFormat& format = wave->format;
    const char zero = format.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
    const int pad = format.bytesForDuration(SilenceUs);
    const int lead = format.bytesForDuration(LeadUs);
    QByteArray samples(lead - lead % format.bytesPerFrame(), zero);
    samples += image.mid(wave->dataOffset, wave->dataSize);
    samples.append(pad - pad % format.bytesPerFrame(), zero);
    auto* buffer = new QBuffer(sink_);
    buffer->setData(samples);
    buffer->open(QIODevice::ReadOnly);
    lengthUs_ = format.durationForBytes(int(samples.size()));
    since_.start();
    connect(sink_, &QAudioSink::stateChanged, this, &WavePlayer::sinkStateChanged);
    QAudioSink* sink = sink_;
    sink->start(buffer);
    // Starting may have let another sound take its place already.
    if (sink_ == sink && sink->error() != QAudio::NoError) release();
}

void WavePlayer::sinkStateChanged(QAudio::State state)
{
    if (!sink_) return;
    if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
        heard_.start(0);
    } else if (state == QAudio::IdleState) {
        // Idle means every sample has been handed to the sound server, not
        // that it has been heard: the server's buffer still holds the end.
        // Stopping now would cut that off, so the sink waits for the rest of
        // the sound's length and then for its buffer to play out.
        const qint64 leftUs = qMax<qint64>(0, lengthUs_ - since_.nsecsElapsed() / 1000);
        const qint64 bufferUs = sink_->format().durationForBytes(int(sink_->bufferSize()));
        heard_.start(int((leftUs + bufferUs) / 1000) + 100);
    }
}

void WavePlayer::release()
{
    heard_.stop();
    QAudioSink* sink = std::exchange(sink_, nullptr);
    if (!sink) return;
    sink->disconnect(this);
    // Stopping may let events run; the sink stays whole until the event
    // loop deletes it, whoever is still inside it.
    sink->stop();
    sink->deleteLater();
}

void WavePlayer::stop()
{
    // Inside a sink call: an empty image plays nothing, and lets the sink go.
    if (busy_) {
        next_ = QByteArray();
        return;
    }
    const QScopedValueRollback guard(busy_, true);
    release();
}

bool WavePlayer::playing() const { return sink_ != nullptr; }
