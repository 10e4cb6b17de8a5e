#pragma once
// Plays a complete WAVE image held in memory, asynchronously: the call
// returns at once while the sound plays. A new sound cuts off the one still
// playing. Where no sound can be played (no audio device, no sound server,
// an image it cannot read) it stays silent and says nothing.
//
// Each running copy has its own player, held by its Tavlo object.
//
// Starting or stopping a sound can itself let waiting events run (the sound
// server's client code does), and those events may ask for another sound.
// So the player never destroys a sink while it is inside a call on it: a
// sound asked for meanwhile is remembered and started as soon as that call
// has returned, and a sink that is let go is deleted later from the event
// loop.

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>

class QAudioSink;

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

    // Plays built-in sound id.
    void PlayResource(int id);
    // Plays an image; the bytes are kept until the sound has finished or has
    // been replaced by the next one.
    void play(const QByteArray& image);
    void stop();

    // True from the start of a sound until it has been heard out, cut off or
    // has failed.
    bool playing() const;

signals:
    // Every sound asked for, whether or not the desktop could play it.
    void Requested(int id);

private:
    void start(const QByteArray& image);
    void sinkStateChanged(QAudio::State state);
    // Lets the current sink go; it is deleted once the event loop is back.
    void release();

    // The sink of the sound playing; its samples are in a QBuffer that is the
    // sink's child, so they live exactly as long as the sink.
    QAudioSink* sink_ = nullptr;
    // How long the sound playing lasts, and since when it plays.
    qint64 lengthUs_ = 0;
    QElapsedTimer since_;
    // Fires once the sound handed to the sink has also left the sound
    // server's buffer, that is, has been heard.
    QTimer heard_;
    // Set while the player is inside a call on a sink.
    bool busy_ = false;
    // The newest sound asked for while busy.
    std::optional<QByteArray> next_;
};
