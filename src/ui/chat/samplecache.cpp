#include "ui/chat/samplecache.h"

#include "ui/chat/pulselib.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QMetaObject>

#include <unistd.h>

#include <algorithm>

using pulselib::forget;
using pulselib::Locked;
using pulselib::Pulse;
using pulselib::pulse;

namespace {
// How long the goodbye gives a server that does not answer: the samples are
// then left behind, but the copy is not held up.
constexpr pa_usec_t GoodbyeUs = 250000;

// The server's sample cache is one for all its clients: a name of our own
// for each cache in each copy.
QByteArray uniquePrefix()
{
    static QAtomicInteger<quint32> caches;
    return "tavlo-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(caches.fetchAndAddRelaxed(1)) +
           '-';
}

// Plays of ours are events, as a desktop's volume settings know them.
pa_proplist* eventProperties(const Pulse* pa)
{
    pa_proplist* props = pa->proplist_new();
    pa->proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    return props;
}

} // namespace

// A sound on its way into the server's cache.
struct SampleCache::Upload {
    SampleCache* cache = nullptr;
    QByteArray name;
    QByteArray data;
    pa_stream* stream = nullptr;
    bool sent = false;
};

SampleCache::SampleCache(QObject* parent) : QObject(parent), prefix_(uniquePrefix()), playback_(PA_INVALID_INDEX) {}

SampleCache::~SampleCache()
{
    removeSamples();
    release();
    if (playProperties_) pulse()->proplist_free(playProperties_);
}

QByteArray SampleCache::sampleName(const QByteArray& key) const { return prefix_ + key; }

bool SampleCache::reachServer()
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
    if (!playProperties_) playProperties_ = eventProperties(pa);
    if (context_) {
        pa->context_set_state_callback(context_, &SampleCache::contextChanged, this);
        // Never start a server of our own: a desktop without one stays silent.
        if (pa->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            pa->threaded_mainloop_start(loop_) >= 0)
            return true;
    }
    release();
    return false;
}

void SampleCache::release()
{
    if (!loop_) return;
    const Pulse* pa = pulse();
    {
        const Locked lock(pa, loop_);
        ready_ = false;
        for (const std::unique_ptr<Upload>& u : uploads_) {
            pa->stream_set_state_callback(u->stream, nullptr, nullptr);
            pa->stream_disconnect(u->stream);
            pa->stream_unref(u->stream);
        }
        uploads_.clear();
        // A new connection may be to a new server, which holds nothing of ours.
        held_.clear();
        current_.clear();
        asked_.clear();
        wanted_.clear();
        wantedSamples_.reset();
        playback_ = PA_INVALID_INDEX;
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

void SampleCache::removeSamples()
{
    if (!loop_) return;
    const Pulse* pa = pulse();
    const Locked lock(pa, loop_);
    if (!ready_ || held_.isEmpty()) return;
    // The server's playback of a sample is not the client's: it would play
    // on after the copy has gone.
    leaving_ = true;
    cutOffLocked();
    for (const QByteArray& name : std::as_const(held_)) {
        pa_operation* op = pa->context_remove_sample(context_, name.constData(), &SampleCache::answered, this);
        if (!op) continue;
        ++unanswered_;
        forget(pa, op);
    }
    held_.clear();
    current_.clear();
    auto late = [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* me = static_cast<SampleCache*>(self);
        me->late_ = true;
        pulse()->threaded_mainloop_signal(me->loop_, 0);
    };
    pa_time_event* timer = pa->context_rttime_new(context_, pa->rtclock_now() + GoodbyeUs, late, this);
    // A play still to be answered is cut off as its answer comes. A
    // connection that breaks meanwhile answers nothing more, and says so.
    while ((unanswered_ > 0 || !asked_.isEmpty()) && !late_ && timer && ready_) pa->threaded_mainloop_wait(loop_);
    if (timer) pa->threaded_mainloop_get_api(loop_)->time_free(timer);
}

void SampleCache::answered(pa_context*, int, void* self)
{
    auto* me = static_cast<SampleCache*>(self);
    --me->unanswered_;
    pulse()->threaded_mainloop_signal(me->loop_, 0);
}

bool SampleCache::play(const QByteArray& key, const Loader& load, bool changed)
{
    if (!reachServer()) return false;
    const Locked lock(pulse(), loop_);
    cutOffLocked();
    const QByteArray name = sampleName(key);
    wanted_ = name;
    wantedSamples_.reset();
    if (changed) {
        current_.remove(name);
        for (size_t i = uploads_.size(); i-- > 0;)
            if (uploads_[i]->name == name && !uploads_[i]->sent) endUpload(uploads_[i].get());
    }
    const bool onItsWay = std::any_of(uploads_.cbegin(), uploads_.cend(),
                                      [&](const std::unique_ptr<Upload>& u) { return u->name == name && !u->sent; });
    if (!current_.contains(name) && !onItsWay) {
        wantedSamples_ = load();
        if (!wantedSamples_) {
            wanted_.clear();
            return false;
        }
    }
    // Until the server answers, the sound waits for it.
    if (ready_) startLocked();
    return true;
}

void SampleCache::stop()
{
    if (!loop_) return;
    const Locked lock(pulse(), loop_);
    cutOffLocked();
}

bool SampleCache::heardOut()
{
    if (!loop_) return false;
    const Locked lock(pulse(), loop_);
    if (playback_ == PA_INVALID_INDEX) return false;
    playback_ = PA_INVALID_INDEX;
    return true;
}

void SampleCache::cutOffLocked()
{
    ++sound_;
    wanted_.clear();
    wantedSamples_.reset();
    if (playback_ == PA_INVALID_INDEX) return;
    if (ready_) forget(pulse(), pulse()->context_kill_sink_input(context_, playback_, nullptr, nullptr));
    playback_ = PA_INVALID_INDEX;
}

void SampleCache::startLocked()
{
    if (wanted_.isEmpty()) return;
    const Pulse* pa = pulse();
    if (current_.contains(wanted_)) {
        pa_operation* op =
            pa->context_play_sample_with_proplist(context_, wanted_.constData(), nullptr, PA_VOLUME_INVALID,
                                                  playProperties_, &SampleCache::playStarted, this);
        wanted_.clear();
        if (!op) {
            tellSoundFailed();
            return;
        }
        asked_.append(sound_);
        forget(pa, op);
        return;
    }
    // The samples are on their way: the sound follows them.
    if (!wantedSamples_) return;
    Samples samples = std::move(*wantedSamples_);
    wantedSamples_.reset();
    upload(wanted_, std::move(samples));
}

void SampleCache::upload(const QByteArray& name, Samples samples)
{
    const Pulse* pa = pulse();
    const PcmFormat& f = samples.format;
    const pa_sample_spec layout{f.sampleFormat() == PcmFormat::UInt8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
                                uint32_t(f.sampleRate()), uint8_t(f.channelCount())};
    const qsizetype frame = f.bytesPerFrame();
    const qsizetype bytes = frame ? samples.data.size() / frame * frame : 0;
    pa_stream* stream = nullptr;
    if (bytes > 0 && pa->sample_spec_valid(&layout)) {
        // The stream's name is the name the sample is kept under.
        pa_proplist* props = eventProperties(pa);
        stream = pa->stream_new_with_proplist(context_, name.constData(), &layout, nullptr, props);
        pa->proplist_free(props);
    }
    if (!stream) {
        wanted_.clear();
        tellSoundFailed();
        return;
    }
    auto u = std::make_unique<Upload>();
    u->cache = this;
    u->name = name;
    u->data = samples.data.left(bytes);
    u->stream = stream;
    pa->stream_set_state_callback(stream, &SampleCache::uploadChanged, u.get());
    Upload* started = u.get();
    uploads_.push_back(std::move(u));
    if (pa->stream_connect_upload(stream, size_t(bytes)) < 0) {
        if (wanted_ == name) {
            wanted_.clear();
            tellSoundFailed();
        }
        endUpload(started);
    }
}

void SampleCache::endUpload(Upload* u)
{
    const Pulse* pa = pulse();
    pa->stream_set_state_callback(u->stream, nullptr, nullptr);
    if (!u->sent) pa->stream_disconnect(u->stream);
    pa->stream_unref(u->stream);
    uploads_.erase(std::remove_if(uploads_.begin(), uploads_.end(),
                                  [u](const std::unique_ptr<Upload>& p) { return p.get() == u; }),
                   uploads_.end());
}

void SampleCache::uploadChanged(pa_stream* s, void* upload)
{
    auto* u = static_cast<Upload*>(upload);
    SampleCache* me = u->cache;
    const Pulse* pa = pulse();
    switch (pa->stream_get_state(s)) {
    case PA_STREAM_READY:
        if (u->sent) break;
        // All of it at once: the server has room for the whole sample.
        if (pa->stream_write(s, u->data.constData(), size_t(u->data.size()), nullptr, 0, PA_SEEK_RELATIVE) < 0 ||
            pa->stream_finish_upload(s) < 0)
            break; // the stream fails, and says so
        u->sent = true;
        u->data.clear();
        // The server keeps what it is sent in order: a play asked for now
        // finds the sample there.
        me->held_.insert(u->name);
        me->current_.insert(u->name);
        if (me->wanted_ == u->name) me->startLocked();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        if (!u->sent && me->wanted_ == u->name) {
            me->wanted_.clear();
            me->tellSoundFailed();
        }
        me->endUpload(u);
        break;
    default:
        break;
    }
}

void SampleCache::playStarted(pa_context*, uint32_t index, void* self)
{
    auto* me = static_cast<SampleCache*>(self);
    if (me->asked_.isEmpty()) return;
    const quint64 sound = me->asked_.takeFirst();
    if (me->leaving_) pulse()->threaded_mainloop_signal(me->loop_, 0);
    if (sound != me->sound_) {
        // A newer sound came first: this one is not to be heard any more
        // (and a copy on its way out waits until the server has ended it).
        if (index == PA_INVALID_INDEX) return;
        const pa_context_success_cb_t done = me->leaving_ ? &SampleCache::answered : nullptr;
        pa_operation* op = pulse()->context_kill_sink_input(me->context_, index, done, me);
        if (op && me->leaving_) ++me->unanswered_;
        forget(pulse(), op);
        return;
    }
    if (index == PA_INVALID_INDEX) {
        me->tellSoundFailed();
        return;
    }
    // Nobody is told: the player knows how long the sound is, and asks.
    me->playback_ = index;
}

void SampleCache::contextChanged(pa_context* c, void* self)
{
    auto* me = static_cast<SampleCache*>(self);
    switch (pulse()->context_get_state(c)) {
    case PA_CONTEXT_READY:
        me->ready_ = true;
        me->startLocked();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        me->ready_ = false;
        pulse()->threaded_mainloop_signal(me->loop_, 0); // a goodbye waits no more
        me->tellFailed();
        break;
    default:
        break;
    }
}

void SampleCache::tellSoundFailed()
{
    const quint64 sound = sound_, connection = connection_;
    QMetaObject::invokeMethod(
        this,
        [this, sound, connection] {
            if (sound == sound_ && connection == connection_) emit failed();
        },
        Qt::QueuedConnection);
}

void SampleCache::tellFailed()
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
