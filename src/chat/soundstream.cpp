#include "chat/soundstream.h"

#include <cstring>

namespace {
// The sound server starts a stream only once its buffer has filled, and the
// first milliseconds after it starts again are lost: a click shorter than
// that would never be heard. A breath of silence before every sound fills it.
constexpr qint64 LeadUs = 30000;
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
    if (samples_.isEmpty()) {
        lead_ = 0;
        return;
    }
    const QAudioFormat f = format();
    lead_ = f.bytesForFrames(f.framesForDuration(LeadUs));
}

qint64 SoundStream::bytesAvailable() const
{
    return lead_ + samples_.size() - pos_ + QIODevice::bytesAvailable();
}

qint64 SoundStream::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    if (lead_ > 0) {
        const qint64 n = qMin<qint64>(lead_, maxSize);
        std::memset(data, 0, size_t(n));
        lead_ -= n;
        done = n;
    }
    if (done < maxSize && pos_ < samples_.size()) {
        const qint64 n = qMin<qint64>(samples_.size() - pos_, maxSize - done);
        std::memcpy(data + done, samples_.constData() + pos_, size_t(n));
        pos_ += n;
        done += n;
        if (pos_ == samples_.size()) emit soundRead();
    }
    // Silence for the rest: the sink never runs dry while it is not suspended.
    std::memset(data + done, 0, size_t(maxSize - done));
    return maxSize;
}
