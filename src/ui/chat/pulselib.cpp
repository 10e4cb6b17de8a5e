#include "ui/chat/pulselib.h"

#include <dlfcn.h>

// Bound all at once: binding its calls only as they are first made (lazily)
// was measured to keep no less of it and its codecs resident (1.66 MB against
// 1.62 MB, in a game with its sounds on), and would turn a library missing a
// call into a crash in the middle of a game rather than silence.
const pulselib::Pulse* pulselib::pulse()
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
