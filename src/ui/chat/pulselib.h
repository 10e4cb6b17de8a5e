/*
 * Keeps one list of call names and expands it twice: here into a table of function pointers, and
 * in pulselib.cpp into the lookups that fill it. pulse() hands out that table or null, so a caller
 * tests the pointer once and then makes its calls through it. The helpers below take the table as
 * an argument and cover two duties that come with those calls: giving back operation handles and
 * holding the loop's lock.
 */
#pragma once
// The client library of the PulseAudio sound server, loaded when the first
// sound plays rather than with the program, and the few of its calls that
// Tavlo makes.

#include <pulse/pulseaudio.h>

// The few calls of libpulse we make, looked up when the first sound plays.
#define TAVLO_PULSE_CALLS(X)                                                                                           \
    X(threaded_mainloop_new)                                                                                           \
    X(threaded_mainloop_free)                                                                                          \
    X(threaded_mainloop_start)                                                                                         \
    X(threaded_mainloop_stop)                                                                                          \
    X(threaded_mainloop_lock)                                                                                          \
    X(threaded_mainloop_unlock)                                                                                        \
    X(threaded_mainloop_wait)                                                                                          \
    X(threaded_mainloop_signal)                                                                                        \
    X(threaded_mainloop_get_api)                                                                                       \
    X(proplist_new)                                                                                                    \
    X(proplist_sets)                                                                                                   \
    X(proplist_free)                                                                                                   \
    X(sample_spec_valid)                                                                                               \
    X(rtclock_now)                                                                                                     \
    X(context_new_with_proplist)                                                                                       \
    X(context_unref)                                                                                                   \
    X(context_connect)                                                                                                 \
    X(context_disconnect)                                                                                              \
    X(context_get_state)                                                                                               \
    X(context_set_state_callback)                                                                                      \
    X(context_rttime_new)                                                                                              \
    X(context_play_sample_with_proplist)                                                                               \
    X(context_kill_sink_input)                                                                                         \
    X(context_remove_sample)                                                                                           \
    X(stream_new_with_proplist)                                                                                        \
    X(stream_unref)                                                                                                    \
    X(stream_connect_upload)                                                                                           \
    X(stream_finish_upload)                                                                                            \
    X(stream_disconnect)                                                                                               \
    X(stream_get_state)                                                                                                \
    X(stream_set_state_callback)                                                                                       \
    X(stream_write)                                                                                                    \
    X(operation_unref)

namespace pulselib {

// A name added to the list gets its field and its lookup together. pulse() returns null if even
// one lookup fails, so behind a non-null result no field is null.
struct Pulse {
// X(stream_write) becomes a field stream_write with the type of &pa_stream_write. decltype does
// not evaluate its operand, so the header's declarations are used here without linking the program
// to libpulse.
#define TAVLO_PULSE_FIELD(name) decltype(&pa_##name) name = nullptr;
    TAVLO_PULSE_CALLS(TAVLO_PULSE_FIELD)
#undef TAVLO_PULSE_FIELD
};

// libpulse, loaded at the first call and kept; null where it is not
// installed.
const Pulse* pulse();

// Drops the operation's handle: nothing here waits on one.
inline void forget(const Pulse* pa, pa_operation* op)
{
    // A call that could not be made returns null instead of an operation, and libpulse's unref
    // does not take null. Dropping the handle does not cancel the operation: its callback still
    // comes, as SampleCache::removeSamples relies on.
    if (op) pa->operation_unref(op);
}

// Holds the loop's lock for a scope, early returns included. The loop's own thread runs the
// callbacks with this lock already held, so they work on the shared state without a Locked of
// their own. The scope has to close before the loop is stopped or freed, as SampleCache::release
// does with its inner block: stopping waits for the loop's thread, which may need the lock.
class Locked {
public:
    // Only for threads other than the loop's own; libpulse does not allow this call from a
    // callback.
    Locked(const Pulse* pa, pa_threaded_mainloop* loop) : pa_(pa), loop_(loop) { pa_->threaded_mainloop_lock(loop_); }
    ~Locked() { pa_->threaded_mainloop_unlock(loop_); }
    // A copy would unlock a second time for a single lock.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    // Neither pointer is owned; both must outlive the scope, since the destructor goes through
    // them.
    const Pulse* pa_;
    pa_threaded_mainloop* loop_;
};

} // namespace pulselib
