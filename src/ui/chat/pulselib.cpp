#include "ui/chat/pulselib.h"

#include <dlfcn.h>

// Its calls are bound as they are first made: most of what it and the
// libraries it pulls in offer is never called, and binding it all up front
// only costs memory.
const pulselib::Pulse* pulselib::pulse()
{
    static const Pulse* loaded = []() -> const Pulse* {
        void* lib = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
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
