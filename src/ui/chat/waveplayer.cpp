/*
 * Turns WAVE images into sounds for the sample cache and judges by a local timer when each one is
 * over. Playing by id and playing by image both parse for a duration, then meet in start(), which
 * hands the cache a key and a loader that cuts the samples out of the image. When the timer fires,
 * timedOut() either ends the sound or grants it one extension. Failure, refusal and stop() also
 * end in over(), which resets the state they share.
 */
#include "ui/chat/waveplayer.h"

#include "ui/chat/samplecache.h"

#include <QFile>
#include <QtEndian>

namespace {
// The server answers a play at once, and a sound has played out its length
// later; a little more for the speaker. (The server could say when each
// playback ends, but only by telling the copy of every playback of every
// program there is.)
constexpr int HeardMs = 150;
// A server that has not answered by then is given this much more.
constexpr int StallMs = 1000;

std::optional<SampleCache::Samples> samplesOf(const QByteArray& image)
{
    const std::optional<WavePlayer::Wave> wave = WavePlayer::parse(image);
    if (!wave) return std::nullopt;
    return SampleCache::Samples{wave->format, image.mid(wave->dataOffset, wave->dataSize)};
}
} // namespace

WavePlayer::WavePlayer(QObject* owner) : QObject(owner)
{
    heard_.setSingleShot(true);
    connect(&heard_, &QTimer::timeout, this, &WavePlayer::timedOut);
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
        // Compared with what is left, so a chunk claiming more bytes than the image holds is
        // refused before its body is read.
        if (size > n - body) return std::nullopt;
        if (tag == "fmt ") {
            if (size < 16) return std::nullopt;
            const int tagFormat = qFromLittleEndian<quint16>(d + body);
            const int channels = qFromLittleEndian<quint16>(d + body + 2);
            // A rate too large for int turns negative here and is refused below.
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
        // An odd chunk has a padding byte its size leaves out: a size of 5 moves on by 6.
        pos = body + size + (size & 1); // chunks are word aligned
    }
    return std::nullopt;
}

void WavePlayer::PlayResource(int id)
{
    emit Requested(id);
    // Once the server holds a sound, playing it needs only its length.
    QByteArray image;
    auto known = durations_.constFind(id);
    if (known == durations_.constEnd()) {
        image = resource(id);
        const std::optional<Wave> wave = parse(image);
        if (!wave) {
            stop();
            return;
        }
        known = durations_.insert(id, wave->durationUs());
    }
    // On a repeat the image is still empty, so the resource is read again only if the loader runs.
    const auto imageOf = [&image, id] { return image.isEmpty() ? resource(id) : image; };
    start(QByteArray::number(id), *known, imageOf, false);
}

void WavePlayer::play(const QByteArray& image)
{
    const std::optional<Wave> wave = parse(image);
    if (!wave) {
        stop();
        return;
    }
    // Compared before image_ is overwritten: all images share one key, so this flag alone tells
    // the cache that the samples differ.
    const bool changed = image != image_;
    image_ = image;
    const auto same = [&image] { return image; };
    start("image", wave->durationUs(), same, changed);
}

void WavePlayer::start(const QByteArray& key, qint64 durationUs, const std::function<QByteArray()>& image, bool changed)
{
    if (!cache_) {
        cache_ = new SampleCache(this);
        connect(cache_, &SampleCache::failed, this, &WavePlayer::over);
    }
    late_ = false;
    // The loader refers to locals of this call and its caller, so it must not be run after play()
    // returns.
    const SampleCache::Loader load = [&image] { return samplesOf(image()); };
    playing_ = cache_->play(key, load, changed);
    if (playing_)
        heard_.start(int(durationUs / 1000) + HeardMs);
    else
        over();
}

void WavePlayer::timedOut()
{
    // With late_ set the cache is not asked again, so the second timeout is final.
    if (!late_ && !cache_->heardOut()) {
        late_ = true;
        heard_.start(StallMs);
        return;
    }
    if (late_) cache_->stop(); // it must not start later still
    over();
}

void WavePlayer::over()
{
    // The cache's failed signal can arrive with the timer still running.
    heard_.stop();
    playing_ = false;
    late_ = false;
}

void WavePlayer::stop()
{
    if (cache_) cache_->stop();
    over();
}

bool WavePlayer::playing() const { return playing_; }
