#include "link/framing.h"

#include "files/gamefile.h"

#include <vector>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The two-digit square numbers 00 to 63 of moves and changes.
bool isSquarePair(char a, char b) { return isDigit(a) && isDigit(b) && (a - '0') * 10 + (b - '0') <= 63; }

enum class Fit { No, Prefix, Whole };

// Does the buffer from p on start with the literal, or end inside it?
Fit literal(const QByteArray& s, int p, const char* lit, int& len)
{
    const int n = int(qstrlen(lit));
    const int left = int(s.size()) - p;
    const int m = qMin(left, n);
    for (int k = 0; k < m; ++k)
        if (s[p + k] != lit[k]) return Fit::No;
    len = n;
    return left >= n ? Fit::Whole : Fit::Prefix;
}

// One fixed form at position p: every alternative that matches whole, in the
// order they are to be preferred, and whether the buffer ends inside one.
struct Alternatives {
    int lengths[8];
    int count = 0;
    bool prefix = false;
    void add(Fit f, int len)
    {
        if (f == Fit::Whole) lengths[count++] = len;
        if (f == Fit::Prefix) prefix = true;
    }
};

// Matches a pattern of character tests; Prefix when the buffer ends first.
template <class Test>
Fit pattern(const QByteArray& s, int p, int n, Test ok)
{
    const int left = int(s.size()) - p;
    for (int k = 0; k < qMin(left, n); ++k)
        if (!ok(k)) return Fit::No;
    return left >= n ? Fit::Whole : Fit::Prefix;
}

Alternatives fixedForms(const QByteArray& s, int p)
{
    Alternatives a;
    int len = 0;
    for (const char* lit : {"me", "you", "1newc", "1new", "1clear"}) {
        const Fit f = literal(s, p, lit, len);
        a.add(f, len);
    }
    const int left = int(s.size()) - p;
    auto at = [&](int k) { return s[p + k]; };
    switch (at(0)) {
    case '1': // move: two square pairs
        a.add(pattern(s, p, 5,
                      [&](int k) {
                          if (k == 0) return true;
                          if (!isDigit(at(k))) return false;
                          if (k == 2) return isSquarePair(at(1), at(2));
                          if (k == 4) return isSquarePair(at(3), at(4));
                          return k == 1 || k == 3 ? at(k) <= '6' : true;
                      }),
              5);
        break;
    case '3': // removal: square 0 to 63, unpadded; the one-digit square first
        if (left >= 2 && isDigit(at(1))) a.add(Fit::Whole, 2);
        if (left >= 3 && at(1) >= '1' && at(1) <= '6' && isDigit(at(2)) && (at(1) - '0') * 10 + (at(2) - '0') <= 63)
            a.add(Fit::Whole, 3);
        if (left == 1) a.prefix = true;
        break;
    case '4': { // change: square pair, piece digit, colour
        const Fit head = pattern(s, p, 4, [&](int k) {
            if (k == 0) return true;
            if (k == 1) return at(1) >= '0' && at(1) <= '6';
            if (k == 2) return isSquarePair(at(1), at(2));
            return at(3) >= '0' && at(3) <= '8';
        });
        if (head == Fit::Prefix) a.prefix = true;
        if (head == Fit::Whole) {
            for (const char* colour : {"16777215", "0"}) {
                const Fit f = literal(s, p + 4, colour, len);
                a.add(f, 4 + len);
            }
        }
        break;
    }
    default:
        break;
    }
    return a;
}

bool openEnded(const QByteArray& s, int p) { return s[p] == '0' || s[p] == '2'; }

constexpr int BoardLetters = 64;

// A board load at p: No, Prefix when the buffer ends before its 64th letter,
// or Whole with the length of "1__" and the run of square letters.
Fit boardLoad(const QByteArray& s, int p, int& len)
{
    const Fit f = literal(s, p, "1__", len);
    if (f != Fit::Whole) return f;
    int q = p + 3;
    while (q < s.size() && gamefile::isSquareLetter(s[q])) ++q;
    len = q - p;
    if (len - 3 >= BoardLetters) return Fit::Whole;
    return q == s.size() ? Fit::Prefix : Fit::No;
}

} // namespace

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
        if (openEnded(s, p)) {
            best[size_t(p)] = {Kind::Whole, 1, s[p] == '2' ? Nickname : Chat};
            continue;
        }
        int len = 0;
        const Fit board = boardLoad(s, p, len);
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
        const Alternatives a = fixedForms(s, p);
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
