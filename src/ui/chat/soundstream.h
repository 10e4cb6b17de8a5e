#pragma once
// A copy's one stream at the PulseAudio sound server. The client library is
// loaded at the first sound, not with the program: a copy with its sounds off
// (or one that has not yet played a sound) carries none of it, nor the sound
// file codecs it pulls in. libpulse runs its own thread; nothing here waits
// for the server or lets waiting events run.
//
// Every sound is sent in one layout, format(): a breath of silence, the
// sound, a little silence behind it. A new sound drops whatever of the old
// one the server still holds, so cutting a sound off needs no new stream.
// Once a sound has played out the stream is corked, and costs nothing until
// the next one.

#include "ui/chat/pcmformat.h"

#include <QByteArray>
#include <QObject>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

class SoundStream : public QObject {
    Q_OBJECT
public:
    explicit SoundStream(QObject* parent = nullptr);
    ~SoundStream() override;

    // 16-bit samples, two channels, 22,050 frames a second: the built-in
    // sounds lose nothing in it.
    static PcmFormat format();
    // How long a sound is heard for, with the silence around it.
    static qint64 durationUs(const QByteArray& samples);

    // Plays `samples` (in format()) from now on, cutting off the sound before
    // it. False when no sound server can be reached; a server that goes away
    // later says so with failed().
    bool play(const QByteArray& samples);
    // Corks the stream: whatever is left of the sound is not heard.
    void pause();

signals:
    // The sound asked for last has been heard out.
    void heard();
    // The connection to the server is gone (or never came); the next sound
    // tries again.
    void failed();

private:
    bool reachServer();
    void release();
    // These run on libpulse's thread, with its lock held.
    static void contextChanged(pa_context* c, void* self);
    static void streamChanged(pa_stream* s, void* self);
    static void writable(pa_stream* s, size_t bytes, void* self);
    static void drained(pa_stream* s, int success, void* self);
    void openStream();
    void feed(size_t bytes);
    void startLocked();
    void tellFailed();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ready_ = false; // the stream may be written

    // Under libpulse's lock: the sound being sent and how far it has gone
    // (silence before it and after it included).
    QByteArray samples_;
    qsizetype sent_ = 0;
    bool started_ = false; // the current sound has reached the stream
    bool held_ = false;    // the server may still hold some of a sound
    bool corked_ = true;
    // Each sound has a number; a drain or a notice of an earlier sound is
    // recognised by it.
    quint64 sound_ = 0;
    // A drain asked for and not yet answered, and the sound it was asked for.
    bool draining_ = false;
    quint64 drainedSound_ = 0;
    // Which connection to the server this is: news of an earlier one that
    // failed is not news of this one.
    quint64 connection_ = 0;
};
