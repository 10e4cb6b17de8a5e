// The framed mode's reader. The first byte chooses the test:
//  even: the rest is a stream cut into reads (each led by a length byte);
//        the decoder gives back only messages whose frames are, in order,
//        exactly the bytes it took, and the reader gives back only frames
//        that stand in its input;
//  odd:  the rest is a list of messages ('\x01' between them) and the cuts
//        of their frames; decoding gives back the same list.

#include "link/framedmode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

QList<QByteArray> cuts(const QByteArray& stream, const uint8_t* lens, size_t count)
{
    QList<QByteArray> reads;
    qsizetype p = 0;
    for (size_t k = 0; p < stream.size(); ++k) {
        const qsizetype n = count ? 1 + lens[k % count] % 40 : stream.size();
        reads.append(stream.mid(p, n));
        p += n;
    }
    return reads;
}

void readAnything(const uint8_t* data, size_t size)
{
    QByteArray in;
    QList<QByteArray> reads;
    size_t p = 0;
    while (p < size) {
        const size_t len = std::min<size_t>(data[p] % 80, size - p - 1);
        reads.append(QByteArray(reinterpret_cast<const char*>(data + p + 1), qsizetype(len)));
        in += reads.last();
        p += len + 1;
    }
    framed::Decoder decoder;
    framed::Reader reader;
    QByteArray frames;
    for (const QByteArray& read : reads) {
        for (const QByteArray& m : decoder.feed(read)) {
            check(!m.isEmpty() && m.size() <= framed::MaxMessageBytes);
            frames += framed::encode(m);
        }
        const framed::Reader::Output o = reader.feed(read);
        for (const QByteArray& m : o.messages) check(in.contains(framed::encode(m)));
        check(o.plain.size() <= read.size() + framed::offer().size());
    }
    check(in.startsWith(frames));
    check(decoder.failed() || decoder.partial() || frames == in);
}

void roundTrip(const uint8_t* data, size_t size)
{
    // Up to the first '\x02': the messages; after it: the read lengths.
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = all.indexOf('\x02');
    const QByteArray list = split < 0 ? all : all.left(split);
    const QByteArray lens = split < 0 ? QByteArray() : all.mid(split + 1);
    QList<QByteArray> messages;
    for (const QByteArray& m : list.split('\x01'))
        if (!m.isEmpty()) messages.append(m);
    QByteArray stream;
    for (const QByteArray& m : messages) stream += framed::encode(m);
    framed::Decoder decoder;
    QList<QByteArray> got;
    for (const QByteArray& read : cuts(stream, reinterpret_cast<const uint8_t*>(lens.constData()), size_t(lens.size())))
        got += decoder.feed(read);
    check(!decoder.failed() && !decoder.partial());
    check(got == messages);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        readAnything(data + 1, size - 1);
    else
        roundTrip(data + 1, size - 1);
    return 0;
}
