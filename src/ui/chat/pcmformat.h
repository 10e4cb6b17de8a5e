#pragma once
// The layout of plain PCM samples: what a WAVE image holds and what the sound
// server is sent. Only the two sample kinds the built-in sounds use.

#include <QtGlobal>

class PcmFormat {
public:
    enum SampleFormat { UInt8, Int16 };

    SampleFormat sampleFormat() const { return sampleFormat_; }
    void setSampleFormat(SampleFormat f) { sampleFormat_ = f; }
    int channelCount() const { return channels_; }
    void setChannelCount(int n) { channels_ = n; }
    int sampleRate() const { return rate_; }
    void setSampleRate(int r) { rate_ = r; }

    int bytesPerSample() const { return sampleFormat_ == UInt8 ? 1 : 2; }
    int bytesPerFrame() const { return bytesPerSample() * channels_; }
    qint64 durationForBytes(qsizetype bytes) const
    {
        return bytesPerFrame() && rate_ ? qint64(bytes / bytesPerFrame()) * 1000000 / rate_ : 0;
    }

private:
    SampleFormat sampleFormat_ = Int16;
    int channels_ = 0;
    int rate_ = 0;
};
