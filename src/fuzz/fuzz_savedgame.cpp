// The saved-game reader, given any file content: it either refuses the file
// or gives 64 squares that write back to the very letters it read.

#include "wire/gamefile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray line = gamefile::firstLine(content);
    if (line.size() > content.size()) std::abort();
    QString why;
    const std::optional<QList<protocol::Square>> board = gamefile::readBoard(line, &why);
    if (!board) {
        if (why.isEmpty()) std::abort();
        return 0;
    }
    if (board->size() != 64) std::abort();
    for (int i = 0; i < 64; ++i) {
        const protocol::Square& s = board->at(i);
        if (s.code < 0 || s.code > 8) std::abort();
        if (protocol::letterFor(s.code, s.white) != line[i]) std::abort();
    }
    return 0;
}
