// Any datagram: it is a query, an answer or nothing, never two; an answer it
// accepts holds only what an answer may hold, and writing it again gives the
// same bytes back.

#include "net/discovery.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray d(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool query = discovery::isQuery(d);
    const auto a = discovery::readAnswer(d);
    if (query && a) std::abort();
    if (!a) return 0;
    if (d.size() > discovery::MaxDatagram || a->nick.isEmpty() || a->nick.size() > discovery::MaxNick) std::abort();
    if (discovery::answer(a->address, a->nick) != d) std::abort();
    return 0;
}
