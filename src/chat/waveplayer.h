#pragma once
// Plays a complete WAVE image held in memory, asynchronously: the call
// returns at once while the sound plays. A new sound cuts off the one still
// playing. Where no sound can be played (no audio device, no sound server,
// an image it cannot read) it stays silent and says nothing.
//
// Each running copy has its own player, a child of its Tavlo object.

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <optional>

class QAudioSink;
class QBuffer;

class WavePlayer : public QObject {
    Q_OBJECT
public:
    explicit WavePlayer(QObject* owner);
    ~WavePlayer() override;

    // The player of a running copy, made on first use.
    static WavePlayer& of(QObject& owner);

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

    // Plays built-in sound id.
    void PlayResource(int id);
    // Plays an image; the bytes are kept until the sound has finished or has
    // been replaced by the next one.
    void play(const QByteArray& image);
    void stop();

    // True while a sound is being played out.
    bool playing() const;

signals:
    // Every sound asked for, whether or not the desktop could play it.
    void Requested(int id);

private:
    void finished();

    QAudioSink* sink_ = nullptr;
    // Holds the samples of the sound playing until it ends or is replaced.
    QBuffer* buffer_ = nullptr;
};
