// The framed mode's reader. The first byte chooses the test, by its value
// modulo 3:
//  0: the rest is a stream cut into reads (each led by a length byte); the
//     decoder gives back only messages whose frames are, in order, exactly
//     the bytes it took, and the reader gives back only frames that stand
//     in its input;
//  1: the rest is a list of messages ('\x01' between them) and the cuts of
//     their frames; decoding gives back the same list;
//  2: the next byte says which token the reader looks for at the start, the
//     rest is a stream cut into reads; whatever is not a token at the very
//     start comes out plain, byte for byte and in order, and the reader
//     holds nothing once it has seen a byte that begins no token.

#include "wire/framedmode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

// The reads of a stream, each led by a length byte.
QList<QByteArray> readsOf(const uint8_t* data, size_t size)
{
    QList<QByteArray> reads;
    size_t p = 0;
    while (p < size) {
        const size_t len = std::min<size_t>(data[p] % 80, size - p - 1);
        reads.append(QByteArray(reinterpret_cast<const char*>(data + p + 1), qsizetype(len)));
        p += len + 1;
    }
    return reads;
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
    const QList<QByteArray> reads = readsOf(data, size);
    QByteArray in;
    for (const QByteArray& read : reads) in += read;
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

void readPlain(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    using Expect = framed::Reader::Expect;
    const Expect expect = Expect(data[0] % 3);
    framed::Reader reader(expect);
    QByteArray in, plain;
    QList<QByteArray> messages;
    int tokens = 0; // at the start of the stream, in the order looked for
    for (const QByteArray& read : readsOf(data + 1, size - 1)) {
        in += read;
        const framed::Reader::Output o = reader.feed(read);
        check(!o.offered || (expect == Expect::Offer && tokens == 0 && plain.isEmpty()));
        check(!o.marked || plain.isEmpty());
        tokens += int(o.offered.has_value()) + int(o.marked.has_value());
        plain += o.plain;
        messages += o.messages;
        if (reader.mode() == framed::Mode::Framed) continue;
        // Plain bytes come out whole and in order, behind the tokens; once
        // one byte could begin no token, nothing is held any more.
        const QByteArray rest = in.mid(tokens * framed::offer().size());
        check(rest.startsWith(plain));
        check(reader.looking() || plain == rest);
    }
    if (reader.mode() == framed::Mode::Plain) {
        plain += reader.flush();
        check(plain == in.mid(tokens * framed::offer().size()));
        check(expect != Expect::Nothing || (tokens == 0 && plain == in));
    }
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
    switch (data[0] % 3) {
    case 0:
        readAnything(data + 1, size - 1);
        break;
    case 1:
        roundTrip(data + 1, size - 1);
        break;
    default:
        readPlain(data + 1, size - 1);
    }
    return 0;
}
