#pragma once
// Plays a complete WAVE image held in memory, asynchronously: the call
// returns at once while the sound plays. A new sound cuts off the one still
// playing. Where no sound can be played (no audio device, no sound server,
// an image it cannot read) it stays silent and says nothing.
//
// Each running copy has its own player, held by its Tavlo object. It keeps
// one stream at the sound server (SoundStream), opened at the first sound:
// every sound is converted once to one layout, a new sound only replaces
// what that stream plays, and between sounds the stream is corked and costs
// nothing. Nothing it does waits for the server or lets waiting events run.

#include "ui/chat/pcmformat.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <optional>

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
        PcmFormat format;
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
    // The sound is over: heard out, or given up on.
    void over();

    // The one stream, made at the first sound.
    SoundStream* stream_ = nullptr;
    // Whether the sound asked for last is still to be heard.
    bool playing_ = false;
    // Should the server never say the sound has played out, it is over a
    // good while after it could have been heard all the same.
    QTimer stall_;
    // The short built-in sounds converted so far, by id, and the long one
    // asked for last, until it has been heard.
    QHash<int, QByteArray> converted_;
    int longId_ = 0;
    QByteArray longSamples_;
};
