#include "ui/chat/soundstream.h"

#include <cstring>

namespace {
// The sound server starts a stream only once its buffer has filled, and the
// first milliseconds after it starts again are lost: a click shorter than
// that would never be heard. A breath of silence before every sound fills it.
constexpr qint64 LeadUs = 30000;
// Behind every sound as much silence as the server buffers: it starts
// playing again only once that much has come, and a click arriving after
// a pause would otherwise wait there unheard.
constexpr qint64 TailUs = 100000;

qsizetype silence(qint64 us)
{
    const QAudioFormat f = SoundStream::format();
    return f.bytesForFrames(f.framesForDuration(us));
}
} // namespace

SoundStream::SoundStream(QObject* parent) : QIODevice(parent)
{
    // Unbuffered: what is read is what the sink asked for, nothing read ahead
    // of a sound that may be replaced the next moment.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

QAudioFormat SoundStream::format()
{
    QAudioFormat f;
    f.setSampleFormat(QAudioFormat::Int16);
    f.setChannelCount(2);
    f.setSampleRate(22050);
    return f;
}

void SoundStream::play(const QByteArray& samples)
{
    samples_ = samples;
    pos_ = 0;
    const bool any = !samples_.isEmpty();
    lead_ = any ? silence(LeadUs) : 0;
    tail_ = any ? silence(TailUs) : 0;
    // A sink that found nothing to read has stopped asking; this wakes it.
    if (any) emit readyRead();
}

qint64 SoundStream::durationUs(const QByteArray& samples)
{
    return LeadUs + format().durationForBytes(int(samples.size())) + TailUs;
}

qint64 SoundStream::bytesAvailable() const
{
    return lead_ + samples_.size() - pos_ + tail_ + QIODevice::bytesAvailable();
}

qint64 SoundStream::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    auto zeros = [&](qsizetype& left) {
        const qint64 n = qMin<qint64>(left, maxSize - done);
        std::memset(data + done, 0, size_t(n));
        left -= n;
        done += n;
        return n > 0;
    };
    zeros(lead_);
    if (done < maxSize && pos_ < samples_.size()) {
        const qint64 n = qMin<qint64>(samples_.size() - pos_, maxSize - done);
        std::memcpy(data + done, samples_.constData() + pos_, size_t(n));
        pos_ += n;
        done += n;
    }
    if (pos_ == samples_.size() && zeros(tail_) && tail_ == 0) emit soundRead();
    return done;
}
