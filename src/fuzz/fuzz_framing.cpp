// Any sequence of reads gives back exactly the bytes that came in, in order,
// cut into messages: nothing is lost, duplicated or invented.

#include "wire/framing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte of each chunk says how long the read is.
    MessageFramer framer;
    QByteArray in, out;
    size_t p = 0;
    while (p < size) {
        const size_t len = std::min<size_t>(data[p] % 80, size - p - 1);
        const QByteArray read(reinterpret_cast<const char*>(data + p + 1), qsizetype(len));
        p += len + 1;
        in += read;
        for (const QByteArray& m : framer.feed(read)) {
            if (m.isEmpty()) std::abort();
            out += m;
        }
    }
    for (const QByteArray& m : framer.flush()) out += m;
    if (in != out) std::abort();
    return 0;
}
