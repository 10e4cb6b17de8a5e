#include "wire/framing.h"

#include "wire/protocol.h"

#include <vector>

using protocol::Fit;

MessageFramer::Split MessageFramer::split(const QByteArray& s)
{
    using Kind = Split::Kind;
    Split out;
    const int n = int(s.size());
    if (n == 0) {
        out.kind = Kind::Whole;
        return out;
    }
    // For each position p, the best reading of the buffer from p on. Whole
    // messages beat an unfinished end, which beats no reading. Then, as only
    // a removal can be read in two ways (one digit or two), and chat or a
    // nickname may take in whatever follows:
    //   the fewest messages: "36300-0" is removal 63 and the chat "0-0",
    //     not removals 36 and 0 and the chat "-0";
    //   fixed forms only, over an end in chat, over an end in a nickname
    //     (sent once, first): "3510118" is removal 5 and a move, not removal
    //     51 and the chat "118";
    //   the one-digit removal, which leaves the next message its code
    //     digit: "3500-0" is removal 5 and the chat "0-0".
    // Filled from the end, so that the walk below can pick the alternative
    // at each step.
    enum End { Fixed, Chat, Nickname };
    struct Reading {
        Kind kind = Kind::Unreadable;
        int count = 0;
        End end = Fixed;
        bool operator>(const Reading& o) const
        {
            if (kind != o.kind) return kind > o.kind;
            if (count != o.count) return count < o.count;
            return end < o.end;
        }
        Reading after() const { return {kind, count + 1, end}; }
    };
    std::vector<Reading> best(size_t(n) + 1);
    std::vector<int> choice(size_t(n) + 1, 0); // the length taken at p; 0: the rest is one piece
    best[size_t(n)] = {Kind::Whole, 0, Fixed};
    for (int p = n - 1; p >= 0; --p) {
        if (protocol::openEndedAt(s, p)) {
            best[size_t(p)] = {Kind::Whole, 1, s[p] == '2' ? Nickname : Chat};
            continue;
        }
        int len = 0;
        const Fit board = protocol::boardLoadAt(s, p, &len);
        if (board == Fit::Whole) {
            // What follows the letters stands on its own where it can be read
            // at all; else the load runs to the end of the read.
            const Reading& rest = best[size_t(p + len)];
            if (rest.kind != Kind::Unreadable) {
                best[size_t(p)] = rest.after();
                choice[size_t(p)] = len;
            } else {
                best[size_t(p)] = {Kind::Whole, 1, Chat};
            }
            continue;
        }
        const protocol::Alternatives a = protocol::fixedFormsAt(s, p);
        Reading here = a.prefix || board == Fit::Prefix ? Reading{Kind::Unfinished, 1, Fixed} : Reading{};
        for (int k = 0; k < a.count; ++k) {
            const Reading rest = best[size_t(p + a.lengths[k])].after();
            if (rest.kind != Kind::Unreadable && rest > here) {
                here = rest;
                choice[size_t(p)] = a.lengths[k];
            }
        }
        best[size_t(p)] = here;
    }
    out.kind = best[0].kind;
    if (out.kind == Kind::Unreadable) {
        out.messages.append(s);
        return out;
    }
    for (int p = 0; p < n;) {
        const int take = choice[size_t(p)];
        if (take == 0) { // an open-ended message, or the unfinished end
            if (best[size_t(p)].kind == Kind::Whole)
                out.messages.append(s.mid(p));
            else
                out.tail = s.mid(p);
            break;
        }
        out.messages.append(s.mid(p, take));
        p += take;
    }
    return out;
}

QList<QByteArray> MessageFramer::feed(const QByteArray& read)
{
    if (read.isEmpty()) return {};
    const QByteArray buffer = held_ + read;
    Split sp = split(buffer);
    switch (sp.kind) {
    case Split::Whole:
        held_.clear();
        return sp.messages;
    case Split::Unfinished:
        if (buffer.size() <= WholeHoldLimit) {
            held_ = buffer;
            return {};
        }
        held_ = sp.tail;
        return sp.messages;
    case Split::Unreadable:
        break;
    }
    if (held_.isEmpty()) return sp.messages;
    // What was held does not go on here: it is one message of its own, and
    // the new read is taken by itself.
    QList<QByteArray> result = flush();
    result += feed(read);
    return result;
}

QList<QByteArray> MessageFramer::flush()
{
    if (held_.isEmpty()) return {};
    QList<QByteArray> result{held_};
    held_.clear();
    return result;
}
