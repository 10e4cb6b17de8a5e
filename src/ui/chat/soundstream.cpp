#include "ui/chat/soundstream.h"

#include <QMetaObject>

#include <dlfcn.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <array>

namespace {
// The sound server starts a stream only once its buffer has filled, and the
// first milliseconds after it starts again are lost: a click shorter than
// that would never be heard. A breath of silence before every sound fills it.
constexpr qint64 LeadUs = 30000;
// Behind every sound some silence, so that the sound's own end is not what
// the server stops on.
constexpr qint64 TailUs = 100000;
// What the server holds of a sound ahead of the speaker, and how little it
// asks for at a time: few wake-ups while a sound plays, yet a sound cut off
// is gone at once, as the server drops what it holds of it.
constexpr qint64 BufferUs = 250000;
constexpr qint64 RequestUs = 60000;

// The few calls of libpulse we make, looked up when the first sound plays.
#define TAVLO_PULSE_CALLS(X)                                                                                           \
    X(threaded_mainloop_new)                                                                                           \
    X(threaded_mainloop_free)                                                                                          \
    X(threaded_mainloop_start)                                                                                         \
    X(threaded_mainloop_stop)                                                                                          \
    X(threaded_mainloop_lock)                                                                                          \
    X(threaded_mainloop_unlock)                                                                                        \
    X(threaded_mainloop_get_api)                                                                                       \
    X(proplist_new)                                                                                                    \
    X(proplist_sets)                                                                                                   \
    X(proplist_free)                                                                                                   \
    X(context_new_with_proplist)                                                                                       \
    X(context_unref)                                                                                                   \
    X(context_connect)                                                                                                 \
    X(context_disconnect)                                                                                              \
    X(context_get_state)                                                                                               \
    X(context_set_state_callback)                                                                                      \
    X(stream_new_with_proplist)                                                                                        \
    X(stream_unref)                                                                                                    \
    X(stream_connect_playback)                                                                                         \
    X(stream_disconnect)                                                                                               \
    X(stream_get_state)                                                                                                \
    X(stream_set_state_callback)                                                                                       \
    X(stream_set_write_callback)                                                                                       \
    X(stream_writable_size)                                                                                            \
    X(stream_write)                                                                                                    \
    X(stream_flush)                                                                                                    \
    X(stream_cork)                                                                                                     \
    X(stream_drain)                                                                                                    \
    X(operation_unref)

struct Pulse {
#define TAVLO_PULSE_FIELD(name) decltype(&pa_##name) name = nullptr;
    TAVLO_PULSE_CALLS(TAVLO_PULSE_FIELD)
#undef TAVLO_PULSE_FIELD
};

// libpulse, loaded once and kept; null where it is not installed.
const Pulse* pulse()
{
    static const Pulse* loaded = []() -> const Pulse* {
        void* lib = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static Pulse p;
        bool all = true;
#define TAVLO_PULSE_LOOKUP(name)                                                                                       \
    p.name = reinterpret_cast<decltype(p.name)>(dlsym(lib, "pa_" #name));                                              \
    all = all && p.name;
        TAVLO_PULSE_CALLS(TAVLO_PULSE_LOOKUP)
#undef TAVLO_PULSE_LOOKUP
        return all ? &p : nullptr;
    }();
    return loaded;
}

qsizetype silence(qint64 us)
{
    const PcmFormat f = SoundStream::format();
    return f.bytesForDuration(us);
}

// Drops the operation's handle: nothing here waits on one.
void forget(const Pulse* pa, pa_operation* op)
{
    if (op) pa->operation_unref(op);
}

class Locked {
public:
    Locked(const Pulse* pa, pa_threaded_mainloop* loop) : pa_(pa), loop_(loop) { pa_->threaded_mainloop_lock(loop_); }
    ~Locked() { pa_->threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    const Pulse* pa_;
    pa_threaded_mainloop* loop_;
};
} // namespace

SoundStream::SoundStream(QObject* parent) : QObject(parent) {}

SoundStream::~SoundStream() { release(); }

PcmFormat SoundStream::format()
{
    PcmFormat f;
    f.setSampleFormat(PcmFormat::Int16);
    f.setChannelCount(2);
    f.setSampleRate(22050);
    return f;
}

qint64 SoundStream::durationUs(const QByteArray& samples)
{
    return LeadUs + format().durationForBytes(samples.size()) + TailUs;
}

bool SoundStream::reachServer()
{
    if (loop_) return true;
    const Pulse* pa = pulse();
    if (!pa) return false;
    ++connection_;
    loop_ = pa->threaded_mainloop_new();
    if (!loop_) return false;
    pa_proplist* props = pa->proplist_new();
    pa->proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tavlo");
    pa->proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tavlo");
    context_ = pa->context_new_with_proplist(pa->threaded_mainloop_get_api(loop_), "Tavlo", props);
    pa->proplist_free(props);
    if (context_) {
        pa->context_set_state_callback(context_, &SoundStream::contextChanged, this);
        // Never start a server of our own: a desktop without one stays silent.
        if (pa->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            pa->threaded_mainloop_start(loop_) >= 0)
            return true;
    }
    release();
    return false;
}

void SoundStream::release()
{
    if (!loop_) return;
    const Pulse* pa = pulse();
    {
        const Locked lock(pa, loop_);
        ready_ = false;
        draining_ = false;
        if (stream_) {
            pa->stream_set_state_callback(stream_, nullptr, nullptr);
            pa->stream_set_write_callback(stream_, nullptr, nullptr);
            pa->stream_disconnect(stream_);
            pa->stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa->context_set_state_callback(context_, nullptr, nullptr);
            pa->context_disconnect(context_);
            pa->context_unref(context_);
            context_ = nullptr;
        }
    }
    pa->threaded_mainloop_stop(loop_);
    pa->threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

bool SoundStream::play(const QByteArray& samples)
{
    if (samples.isEmpty()) {
        pause();
        return false;
    }
    if (!reachServer()) return false;
    const Locked lock(pulse(), loop_);
    ++sound_;
    samples_ = samples;
    sent_ = 0;
    started_ = false;
    // Until the stream stands, the sound waits for it.
    if (ready_) startLocked();
    return true;
}

void SoundStream::pause()
{
    if (!loop_) return;
    const Pulse* pa = pulse();
    const Locked lock(pa, loop_);
    ++sound_;
    samples_.clear();
    started_ = false;
    if (ready_ && !corked_) forget(pa, pa->stream_cork(stream_, 1, nullptr, nullptr));
    corked_ = true;
}

void SoundStream::startLocked()
{
    const Pulse* pa = pulse();
    // What the server still holds of the sound before goes; the new one
    // follows at once. (A stream that has played out holds nothing, and one
    // still playing needs no uncorking: each is a message less to the server
    // and its answer, with every move.)
    if (held_) forget(pa, pa->stream_flush(stream_, nullptr, nullptr));
    held_ = true;
    started_ = true;
    const size_t room = pa->stream_writable_size(stream_);
    if (room != size_t(-1)) feed(room);
    if (corked_) forget(pa, pa->stream_cork(stream_, 0, nullptr, nullptr));
    corked_ = false;
}

void SoundStream::feed(size_t bytes)
{
    if (!started_ || !stream_) return;
    const Pulse* pa = pulse();
    static const std::array<char, 8192> zeros{};
    const qsizetype lead = silence(LeadUs), tail = silence(TailUs);
    const qsizetype total = lead + samples_.size() + tail;
    qsizetype left = qMin<qsizetype>(qsizetype(bytes), total - sent_);
    while (left > 0) {
        // The piece of silence or sound that sent_ stands in.
        const char* from = zeros.data();
        qsizetype n = 0;
        if (sent_ < lead) {
            n = lead - sent_;
        } else if (sent_ < lead + samples_.size()) {
            from = samples_.constData() + (sent_ - lead);
            n = lead + samples_.size() - sent_;
        } else {
            n = total - sent_;
        }
        if (from == zeros.data()) n = qMin<qsizetype>(n, qsizetype(zeros.size()));
        n = qMin(n, left);
        if (pa->stream_write(stream_, from, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        sent_ += n;
        left -= n;
    }
    // All of it sent: the server says when it has played out.
    if (sent_ == total && !draining_) {
        draining_ = true;
        drainedSound_ = sound_;
        forget(pa, pa->stream_drain(stream_, &SoundStream::drained, this));
    }
}

void SoundStream::openStream()
{
    const Pulse* pa = pulse();
    const PcmFormat f = format();
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, uint32_t(f.sampleRate()), uint8_t(f.channelCount())};
    pa_proplist* props = pa->proplist_new();
    pa->proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    stream_ = pa->stream_new_with_proplist(context_, "Tavlo", &sampleFormat, nullptr, props);
    pa->proplist_free(props);
    if (!stream_) {
        tellFailed();
        return;
    }
    corked_ = true;
    held_ = false;
    pa->stream_set_state_callback(stream_, &SoundStream::streamChanged, this);
    pa->stream_set_write_callback(stream_, &SoundStream::writable, this);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(silence(BufferUs));
    attr.prebuf = uint32_t(silence(LeadUs));
    attr.minreq = uint32_t(silence(RequestUs));
    attr.fragsize = uint32_t(-1);
    if (pa->stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_START_CORKED, nullptr, nullptr) < 0)
        tellFailed();
}

void SoundStream::contextChanged(pa_context* c, void* self)
{
    auto* me = static_cast<SoundStream*>(self);
    switch (pulse()->context_get_state(c)) {
    case PA_CONTEXT_READY:
        if (!me->stream_) me->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        me->tellFailed();
        break;
    default:
        break;
    }
}

void SoundStream::streamChanged(pa_stream* s, void* self)
{
    auto* me = static_cast<SoundStream*>(self);
    switch (pulse()->stream_get_state(s)) {
    case PA_STREAM_READY:
        me->ready_ = true;
        if (!me->samples_.isEmpty() && !me->started_) me->startLocked();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        me->ready_ = false;
        me->tellFailed();
        break;
    default:
        break;
    }
}

void SoundStream::writable(pa_stream*, size_t bytes, void* self) { static_cast<SoundStream*>(self)->feed(bytes); }

void SoundStream::drained(pa_stream*, int, void* self)
{
    auto* me = static_cast<SoundStream*>(self);
    me->draining_ = false;
    if (!me->stream_ || !me->started_) return;
    const qsizetype total = silence(LeadUs) + me->samples_.size() + silence(TailUs);
    if (me->sent_ < total) return; // a newer sound is still being sent; it drains itself
    // The drain may have been asked for an earlier sound that the last one
    // cut off: only the last sound's own drain counts (failed or not: a
    // stream that broke says so itself), else the last sound is drained in
    // turn.
    if (me->drainedSound_ != me->sound_) {
        me->draining_ = true;
        me->drainedSound_ = me->sound_;
        forget(pulse(), pulse()->stream_drain(me->stream_, &SoundStream::drained, me));
        return;
    }
    me->started_ = false;
    me->samples_.clear(); // a long sound is let go of once heard
    me->held_ = false;
    me->corked_ = true;
    forget(pulse(), pulse()->stream_cork(me->stream_, 1, nullptr, nullptr));
    const quint64 sound = me->sound_;
    QMetaObject::invokeMethod(
        me,
        [me, sound] {
            if (sound == me->sound_) emit me->heard();
        },
        Qt::QueuedConnection);
}

void SoundStream::tellFailed()
{
    const quint64 connection = connection_;
    QMetaObject::invokeMethod(
        this,
        [this, connection] {
            if (connection != connection_) return; // an older connection's news
            release();
            emit failed();
        },
        Qt::QueuedConnection);
}
