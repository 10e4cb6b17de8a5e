#include "link/framing.h"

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

// One fixed form at position p: every alternative that matches whole, longest
// first, and whether the buffer ends inside one of them.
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
    case '3': // removal: square 0 to 63, unpadded
        if (left >= 3 && at(1) >= '1' && at(1) <= '6' && isDigit(at(2)) && (at(1) - '0') * 10 + (at(2) - '0') <= 63)
            a.add(Fit::Whole, 3);
        if (left >= 2 && isDigit(at(1))) a.add(Fit::Whole, 2);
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

// "1__" at p: Whole when 64 characters follow, Prefix when the buffer ends sooner.
Fit boardLoad(const QByteArray& s, int p)
{
    int len = 0;
    const Fit f = literal(s, p, "1__", len);
    if (f != Fit::Whole) return f;
    return s.size() - (p + 3) >= BoardLetters ? Fit::Whole : Fit::Prefix;
}

// A whole message that one more character could turn into a longer one.
bool extendable(const QByteArray& m)
{
    return m == "1new" || (m.size() == 2 && m[0] == '3' && m[1] >= '1' && m[1] <= '6');
}

} // namespace

MessageFramer::Split MessageFramer::split(const QByteArray& s, bool final)
{
    Split out;
    const int n = int(s.size());
    if (n == 0) {
        out.parsed = true;
        return out;
    }
    // For each position p, the best reading of the buffer from p on. A reading
    // that ends with whole messages beats one that stops inside a message;
    // then the one whose fixed forms go on longest wins: "3510118" is removal
    // 5 and a move, not removal 51 and a chat line "118". Filled from the end,
    // so that the walk below can pick the alternative at each step.
    struct Reading {
        bool whole = false;
        int reach = -1; // where the open-ended part or the tail begins; -1: no reading
        bool operator>(const Reading& o) const
        {
            if (reach < 0 || o.reach < 0) return reach > o.reach;
            return whole != o.whole ? whole : reach > o.reach;
        }
    };
    std::vector<Reading> best(size_t(n) + 1);
    std::vector<int> choice(size_t(n) + 1, 0); // the length taken at p; 0: the rest is one piece
    best[size_t(n)] = {true, n};
    for (int p = n - 1; p >= 0; --p) {
        const Fit board = boardLoad(s, p);
        if (openEnded(s, p) || board != Fit::No) {
            best[size_t(p)] = {board != Fit::Prefix, p};
            continue;
        }
        const Alternatives a = fixedForms(s, p);
        Reading here = a.prefix ? Reading{false, p} : Reading{};
        for (int k = 0; k < a.count; ++k) {
            const Reading& rest = best[size_t(p + a.lengths[k])];
            if (rest > here) {
                here = rest;
                choice[size_t(p)] = a.lengths[k];
            }
        }
        best[size_t(p)] = here;
    }
    if (best[0].reach < 0) {
        out.messages.append(s);
        return out;
    }
    out.parsed = true;
    int p = 0;
    while (p < n) {
        const int take = choice[size_t(p)];
        if (take == 0) { // the open-ended message, or where the buffer ends inside one
            if (openEnded(s, p) || boardLoad(s, p) == Fit::Whole)
                out.messages.append(s.mid(p));
            else
                out.tail = s.mid(p);
            p = n;
            break;
        }
        out.messages.append(s.mid(p, take));
        p += take;
    }
    if (out.tail.isEmpty() && !out.messages.isEmpty() && p == n && extendable(out.messages.last()))
        out.tail = out.messages.takeLast();
    if (final && !out.tail.isEmpty()) {
        out.messages.append(out.tail);
        out.tail.clear();
    }
    return out;
}

QList<QByteArray> MessageFramer::feed(const QByteArray& read)
{
    if (read.isEmpty()) return {};
    QList<QByteArray> result;
    Split joined = split(tail_ + read, false);
    if (!tail_.isEmpty() && !joined.parsed) {
        // What was held does not continue here: it goes on its own, and the
        // new read is taken by itself.
        result = split(tail_, true).messages;
        joined = split(read, false);
    }
    result += joined.messages;
    tail_ = joined.tail;
    return result;
}

QList<QByteArray> MessageFramer::flush()
{
    const QByteArray held = tail_;
    tail_.clear();
    return split(held, true).messages;
}
