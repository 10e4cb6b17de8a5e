// Preloaded into a real tavlo process by the start-up benchmark: the first
// image that process puts on the X server is the first paint of its first
// window (the splash). The moment is written, as CLOCK_MONOTONIC
// nanoseconds, to the file named by TAVLO_PAINT_PROBE, and the call goes on
// to libxcb unchanged.

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> noted{false};

void noteFirstPaint()
{
    if (noted.exchange(true)) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* path = std::getenv("TAVLO_PAINT_PROBE");
    if (!path) return;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        std::fclose(f);
    }
}

// The X libraries come in with the platform plugin, loaded privately, where
// RTLD_NEXT does not look: ask the library that is already loaded.
template <class F>
F next(const char* library, const char* name)
{
    void* sym = nullptr;
    if (void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD)) sym = dlsym(handle, name);
    if (!sym) sym = dlsym(RTLD_NEXT, name);
    return reinterpret_cast<F>(sym);
}

} // namespace

extern "C" {

struct xcb_connection_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, uint32_t drawable, uint32_t gc, uint16_t total_width,
                                    uint16_t total_height, uint16_t src_x, uint16_t src_y, uint16_t src_width,
                                    uint16_t src_height, int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format,
                                    uint8_t send_event, uint32_t shmseg, uint32_t offset)
{
    using Fn = decltype(&xcb_shm_put_image);
    static Fn real = next<Fn>("libxcb-shm.so.0", "xcb_shm_put_image");
    noteFirstPaint();
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x, dst_y, depth,
                format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                                uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad, uint8_t depth,
                                uint32_t data_len, const uint8_t* data)
{
    using Fn = decltype(&xcb_put_image);
    static Fn real = next<Fn>("libxcb.so.1", "xcb_put_image");
    noteFirstPaint();
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
}

// With shared-memory pixmaps the image reaches the window by a copy.
xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, uint32_t src, uint32_t dst, uint32_t gc, int16_t src_x,
                                int16_t src_y, int16_t dst_x, int16_t dst_y, uint16_t width, uint16_t height)
{
    using Fn = decltype(&xcb_copy_area);
    static Fn real = next<Fn>("libxcb.so.1", "xcb_copy_area");
    noteFirstPaint();
    return real(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
}

} // extern "C"
