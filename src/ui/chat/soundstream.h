#pragma once
// What a copy's one sound sink reads: a breath of silence, the sound asked
// for, a little silence behind it, then nothing until the next sound. Asking
// for a new sound replaces the one being read there and then, so cutting a
// sound off needs no call on the sink and no new stream at the sound server.
//
// Every sound is read in one layout, format(); the player converts each
// sound to it once.

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>

class SoundStream : public QIODevice {
    Q_OBJECT
public:
    explicit SoundStream(QObject* parent = nullptr);

    // 16-bit samples, two channels, 22,050 frames a second: the built-in
    // sounds lose nothing in it.
    static QAudioFormat format();

    // Reads `samples` (in format()) next, after the breath of silence; empty
    // samples are nothing from now on.
    void play(const QByteArray& samples);
    // How long a sound is heard for, with the silence around it.
    static qint64 durationUs(const QByteArray& samples);

    bool isSequential() const override { return true; }
    // The next sound may come at any time: the stream never ends.
    bool atEnd() const override { return false; }
    qint64 bytesAvailable() const override;

signals:
    // The sound and the silence behind it have been read; they are still on
    // their way to the speaker.
    void soundRead();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray samples_;
    qsizetype lead_ = 0; // bytes of silence still to come before the sound
    qsizetype pos_ = 0;  // bytes of the sound already read
    qsizetype tail_ = 0; // bytes of silence still to come behind it
};
