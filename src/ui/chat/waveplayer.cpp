#include "ui/chat/waveplayer.h"

#include "ui/chat/soundstream.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr int StallMs = 1000;
// The sounds heard with every move, chat line and key stay converted; the
// long ones of a new game, a check or a win (up to 0.6 MB each) are
// converted when asked for, which takes a millisecond at most, and let go
// once heard (asked for again and again meanwhile, as by a peer loading
// board after board, one stays converted).
constexpr qsizetype KeptBytes = 64 * 1024;
} // namespace

WavePlayer::WavePlayer(QObject* owner) : QObject(owner)
{
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, &WavePlayer::over);
}

WavePlayer::~WavePlayer() = default;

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
                w.format.setSampleFormat(PcmFormat::UInt8);
            else if (bits == 16)
                w.format.setSampleFormat(PcmFormat::Int16);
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
    const PcmFormat& in = wave->format;
    const PcmFormat out = SoundStream::format();
    const int channels = in.channelCount();
    const bool eight = in.sampleFormat() == PcmFormat::UInt8;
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
    if (it != converted_.constEnd()) {
        playSamples(*it);
        return;
    }
    if (id != longId_ || longSamples_.isEmpty()) {
        const QByteArray converted = samples(resource(id));
        if (converted.size() <= KeptBytes) {
            playSamples(*converted_.insert(id, converted));
            return;
        }
        longId_ = id;
        longSamples_ = converted;
    }
    playSamples(longSamples_);
}

void WavePlayer::play(const QByteArray& image) { playSamples(samples(image)); }

void WavePlayer::playSamples(const QByteArray& samples)
{
    // Whatever is playing stops, even when the new sound cannot be played.
    if (samples.isEmpty()) {
        if (stream_) stream_->pause();
        over();
        return;
    }
    if (!stream_) {
        stream_ = new SoundStream(this);
        connect(stream_, &SoundStream::heard, this, &WavePlayer::over);
        connect(stream_, &SoundStream::failed, this, &WavePlayer::over);
    }
    playing_ = stream_->play(samples);
    if (playing_)
        stall_.start(int(SoundStream::durationUs(samples) / 1000) + StallMs);
    else
        over();
}

void WavePlayer::over()
{
    if (stall_.isActive())
        stall_.stop();
    else if (playing_ && stream_)
        stream_->pause(); // the server never said: stop it all the same
    playing_ = false;
    longSamples_.clear();
}

void WavePlayer::stop() { playSamples(QByteArray()); }

bool WavePlayer::playing() const { return playing_; }
