#pragma once
// Plays a complete WAVE image held in memory, asynchronously: the call
// returns at once while the sound plays. A new sound cuts off the one still
// playing. Where no sound can be played (no audio device, no sound server,
// an image it cannot read) it stays silent and says nothing.
//
// Each running copy has its own player, held by its Tavlo object.
//
// The player keeps one sink, made at the first sound, for the rest of its
// life: every sound is converted once to one layout and read from a stream
// of ours (SoundStream), so a new sound only changes what that stream reads,
// and between sounds the sink is suspended and costs nothing.
//
// Calls on the sink can themselves let waiting events run, and those events
// may ask for another sound. So the player never releases a sink while it is
// inside a call on it: a sound asked for meanwhile is read as soon as that
// call has returned, and a sink that is let go is deleted later from the
// event loop.

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <optional>

class QAudioSink;
class SoundStream;

class WavePlayer : public QObject {
    Q_OBJECT
public:
    explicit WavePlayer(QObject* owner);
    ~WavePlayer() override;

    // The bytes of a built-in sound (resource ":/CUSTOM/<id>"); empty when
    // there is no such sound.
    static QByteArray resource(int id);

    // The PCM layout of a WAVE image and where its samples lie.
    struct Wave {
        QAudioFormat format;
        qsizetype dataOffset = 0;
        qsizetype dataSize = 0;
    };
    static std::optional<Wave> parse(const QByteArray& image);

    // The samples of a WAVE image in the layout every sound is played in
    // (SoundStream::format()); empty when the image cannot be read.
    static QByteArray samples(const QByteArray& image);

    // Plays built-in sound id.
    void PlayResource(int id);
    // Plays an image; its samples are kept until the sound has finished or
    // has been replaced by the next one.
    void play(const QByteArray& image);
    void stop();

    // True from the start of a sound until it has been heard out, cut off or
    // has failed.
    bool playing() const;

signals:
    // Every sound asked for, whether or not the desktop could play it.
    void Requested(int id);

private:
    void playSamples(const QByteArray& samples);
    // Brings the sink where the sound asks for: running while one is to be
    // heard, suspended otherwise; opens it first, or lets a broken one go.
    void settle();
    // Makes the sink and starts it reading the sound; false without a device.
    bool open();
    void sinkStateChanged(QAudio::State state);
    // Lets the current sink go; it is deleted once the event loop is back.
    void release();

    // The one sink, and the stream it reads (the sink's child, so it lives
    // exactly as long as the sink).
    QAudioSink* sink_ = nullptr;
    SoundStream* stream_ = nullptr;
    QByteArray device_;
    // The sound asked for last, converted, and whether it is still to be
    // heard.
    QByteArray samples_;
    bool playing_ = false;
    // Fires once the sound's last sample has also left the sound server's
    // buffer, that is, has been heard.
    QTimer heard_;
    // Set while the player is inside a call on the sink.
    bool busy_ = false;
    // The built-in sounds converted so far, by id.
    QHash<int, QByteArray> converted_;
};
