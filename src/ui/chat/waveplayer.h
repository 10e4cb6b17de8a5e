#pragma once
// Plays a complete WAVE image held in memory, asynchronously: the call
// returns at once while the sound plays. A new sound cuts off the one still
// playing. Where no sound can be played (no audio device, no sound server,
// an image it cannot read) it stays silent and says nothing.
//
// Each running copy has its own player, held by its Tavlo object. Its sounds
// live in the sound server's sample cache (SampleCache): each is sent there
// once, as its image has it, and every time it is heard costs one message.
// Nothing it does waits for the server or lets waiting events run.

#include "ui/chat/pcmformat.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class SampleCache;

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
        qint64 durationUs() const { return format.durationForBytes(dataSize); }
    };
    static std::optional<Wave> parse(const QByteArray& image);

    // Plays built-in sound id.
    void PlayResource(int id);
    // Plays an image. The image last played is kept (shared, not copied),
    // so that the same image played again is not sent to the server again.
    void play(const QByteArray& image);
    void stop();

    // True from the start of a sound until it has been heard out, cut off or
    // has failed.
    bool playing() const;

    // The cache the sounds are kept in; null until the first sound.
    const SampleCache* cache() const { return cache_; }

signals:
    // Every sound asked for, whether or not the desktop could play it.
    void Requested(int id);

private:
    // Plays the sound `key`; `image` gives its image where the server needs
    // its samples.
    void start(const QByteArray& key, qint64 durationUs, const std::function<QByteArray()>& image, bool changed);
    void timedOut();
    // The sound is over: heard out, cut off, or given up on.
    void over();

    SampleCache* cache_ = nullptr;
    // Whether the sound asked for last is still to be heard, and whether the
    // server was late to play it.
    bool playing_ = false;
    bool late_ = false;
    // A sound is heard out a moment after its length from when it was asked
    // for; one the server has not said it plays by then is given a good
    // while more, and then cut off all the same.
    QTimer heard_;
    // How long each built-in sound is, once looked at; the image played last.
    QHash<int, qint64> durations_;
    QByteArray image_;
};
