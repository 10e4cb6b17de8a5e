#pragma once
// A copy's sounds kept in the PulseAudio server's sample cache. Each sound is
// sent to the server once, in the layout its WAVE image has (the server
// converts as it plays), and from then on playing it is one short message;
// the server makes a playback of its own for it and ends it when the sound
// is over, so between sounds there is nothing at the server that the copy
// has to feed, cork or wake for.
//
// The client library is loaded at the first sound, not with the program: a
// copy with its sounds off (or one that has not yet played a sound) carries
// none of it, nor the sound file codecs it pulls in. libpulse runs its own
// thread; nothing here waits for the server or lets waiting events run,
// except the goodbye, which waits a round trip at most (and never long) so
// that the server drops the copy's samples: they would outlive it otherwise.

#include "ui/chat/pcmformat.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_proplist;

class SampleCache : public QObject {
    Q_OBJECT
public:
    // The samples of one sound and their layout.
    struct Samples {
        PcmFormat format;
        QByteArray data;
    };
    // Gives a sound's samples when the server does not hold them yet; none
    // when they cannot be had.
    using Loader = std::function<std::optional<Samples>()>;

    explicit SampleCache(QObject* parent = nullptr);
    ~SampleCache() override;

    // Plays the sound called `key`, cutting off the one before it (also when
    // it is the same sound). Its samples are taken from `load` where the
    // server does not hold them yet, or always when `changed` says the sound
    // under that key is not the one sent before. False when no sound server
    // can be reached; what goes wrong later says so with failed().
    bool play(const QByteArray& key, const Loader& load, bool changed = false);
    // Cuts off whatever is playing.
    void stop();
    // The sound asked for last should have played out by now: true when the
    // server has said it plays it (the next sound then has nothing to cut
    // off), false when it has not said so yet.
    bool heardOut();

    // The name the server knows the sound `key` by: no other copy's, nor
    // another cache's in this copy.
    QByteArray sampleName(const QByteArray& key) const;

signals:
    // The sound asked for last will not be heard: it could not be sent or
    // played, or the connection to the server is gone (or never came). The
    // next sound tries again, sending its samples anew.
    void failed();

private:
    struct Upload;
    bool reachServer();
    void release();
    // Asks the server to drop every sample sent on this connection, and gives
    // it a moment to do so.
    void removeSamples();
    // These run on libpulse's thread, with its lock held.
    static void contextChanged(pa_context* c, void* self);
    static void uploadChanged(pa_stream* s, void* upload);
    static void playStarted(pa_context* c, uint32_t index, void* self);
    static void answered(pa_context* c, int success, void* self);
    void startLocked();
    void upload(const QByteArray& name, Samples samples);
    void endUpload(Upload* u);
    void cutOffLocked();
    void tellSoundFailed();
    void tellFailed();

    const QByteArray prefix_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    // What every play says of itself, made once.
    pa_proplist* playProperties_ = nullptr;

    // Under libpulse's lock. Whether the server can be asked things yet.
    bool ready_ = false;
    // The samples the server holds from us on this connection (to be
    // removed as the copy goes), those of them that are the sounds now
    // under their names, and those on their way to it.
    QSet<QByteArray> held_;
    QSet<QByteArray> current_;
    std::vector<std::unique_ptr<Upload>> uploads_;
    // The sound asked for last, until it is sent to the server to be
    // played; with its samples while they are not sent yet.
    QByteArray wanted_;
    std::optional<Samples> wantedSamples_;
    // Each sound has a number. The answers to the plays asked for, in the
    // order asked: a sound that a newer one cut off before its answer came
    // is cut off as it comes.
    quint64 sound_ = 0;
    QList<quint64> asked_;
    // The server's playback of the sound asked for last, once it has said.
    uint32_t playback_;
    // The goodbye: the answers it still waits for, and whether it has waited
    // long enough.
    bool leaving_ = false;
    int unanswered_ = 0;
    bool late_ = false;
    // Which connection to the server this is: news of an earlier one that
    // failed is not news of this one.
    quint64 connection_ = 0;
};
