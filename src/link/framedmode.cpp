#include "link/framedmode.h"

#include <QtGlobal>

namespace framed {

namespace {

// "5tavlo-framed", then '?' (offer) or '!' (mark), the version digit, a line end.
const QByteArray TokenHead = "5tavlo-framed";
// TokenHead is 13 bytes long, and the functions below index the kind, digit and line end as 13, 14
// and 15; a new head of another length must change all of these.
constexpr int TokenSize = 13 + 3;

QByteArray token(char kind, int version)
{
    // The version has one digit: 10 would come out as ':', which tokenAt refuses.
    Q_ASSERT(version >= 1 && version <= 9);
    return TokenHead + kind + char('0' + version) + '\n';
}

// The token that starts at p: its kind and version, or nothing.
struct Token {
    char kind = 0;
    int version = 0;
};
std::optional<Token> tokenAt(const QByteArray& s, qsizetype p)
{
    // The size test comes first because the slice and the three indexed reads below need all 16
    // bytes.
    if (s.size() - p < TokenSize || QByteArrayView(s).sliced(p, TokenHead.size()) != TokenHead) return std::nullopt;
    const char kind = s[p + 13];
    const char digit = s[p + 14];
    if ((kind != '?' && kind != '!') || digit < '1' || digit > '9' || s[p + 15] != '\n') return std::nullopt;
    return Token{kind, digit - '0'};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the bytes are the start of some token, of any version.
bool beginsToken(QByteArrayView v)
{
    const qsizetype head = qMin(v.size(), TokenHead.size());
    if (v.first(head) != QByteArrayView(TokenHead).first(head)) return false;
    if (v.size() > 13 && v[13] != '?' && v[13] != '!') return false;
    return v.size() <= 14 || (v[14] >= '1' && v[14] <= '9');
}

// A count as the check carries it: decimal, no sign, no leading zero.
std::optional<qint64> count(const QByteArray& s)
{
    // Eighteen digits always fit in a qint64, so the conversion below cannot overflow. "0" passes,
    // "007" does not.
    if (s.isEmpty() || s.size() > 18 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    for (char c : s)
        if (!isDigit(c)) return std::nullopt;
    return s.toLongLong();
}

bool isBoardLetter(char c) { return (c >= 'd' && c <= 'l') || (c >= 'n' && c <= 'v'); }

bool isBoard(const QByteArray& letters)
{
    if (letters.size() != 64) return false;
    for (char c : letters)
        if (!isBoardLetter(c)) return false;
    return true;
}

} // namespace

QByteArray offer(int version) { return token('?', version); }
QByteArray mark(int version) { return token('!', version); }

QByteArray encode(const QByteArray& message)
{
    Q_ASSERT(!message.isEmpty() && message.size() <= MaxMessageBytes);
    // The length counts bytes, not characters: "0hi" becomes "3:0hi,".
    return QByteArray::number(message.size()) + ':' + message + ',';
}

// ---------------------------------------------------------------- Decoder

void Decoder::fail(const QString& why)
{
    // The error text is also the failed flag, so it must not be empty. Messages completed earlier
    // in the same read are still returned by feed.
    error_ = why;
    body_.clear();
}

QList<QByteArray> Decoder::feed(const QByteArray& read)
{
    QList<QByteArray> out;
    qsizetype p = 0;
    const qsizetype n = read.size();
    constexpr int MaxDigits = 7; // MaxMessageBytes has seven
    while (p < n && !failed()) {
        switch (state_) {
        case State::Length: {
            const char c = read[p++];
            if (isDigit(c)) {
                // Refusing a leading zero also rules out an empty body, so the Body state always
                // has at least one byte to take.
                if (digits_ == 0 && c == '0') {
                    fail(QStringLiteral("a frame length starts with 0"));
                } else if (++digits_ > MaxDigits || (length_ = length_ * 10 + (c - '0')) > MaxMessageBytes) {
                    fail(QStringLiteral("a frame is longer than %1 bytes").arg(MaxMessageBytes));
                }
            } else if (c == ':' && digits_ > 0) {
                // Room grows with what arrives, not with what the length claims.
                state_ = State::Body;
            } else {
                fail(QStringLiteral("a frame length is followed by byte %1, not ':'").arg(uchar(c)));
            }
            break;
        }
        case State::Body: {
            // Takes what this read has, up to what the body still lacks; the rest waits for later
            // reads. A ':' or ',' inside the body is plain data, as only the length ends it.
            const qsizetype take = qMin<qsizetype>(n - p, qsizetype(length_) - body_.size());
            body_.append(read.constData() + p, take);
            p += take;
            if (body_.size() == length_) state_ = State::End;
            break;
        }
        case State::End:
            if (read[p++] != ',') {
                fail(QStringLiteral("a frame of %1 bytes does not end in ','").arg(length_));
                break;
            }
            out.append(body_);
            body_ = QByteArray();
            // The next length is built digit by digit on these two, so both must start again from
            // zero.
            length_ = 0;
            digits_ = 0;
            state_ = State::Length;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Reader

Reader::Output Reader::feed(const QByteArray& read)
{
    Output out;
    if (marked_) {
        out.messages = decoder_.feed(read);
        out.failed = decoder_.failed();
        return out;
    }
    // Tokens are looked for in the last bytes handed on plus the held ones
    // plus this read, so that one cut by the reads is still found.
    const QByteArray s = window_ + held_ + read;
    const qsizetype fresh = window_.size(); // where the bytes not yet handed on begin
    held_.clear();
    qsizetype plainFrom = fresh;
    qsizetype tokenEnd = 0;
    qsizetype p = 0;
    while (p + TokenSize <= s.size()) {
        const std::optional<Token> t = tokenAt(s, p);
        if (!t) {
            ++p;
            continue;
        }
        if (p > plainFrom) out.plain += s.mid(plainFrom, p - plainFrom);
        p += TokenSize;
        tokenEnd = p;
        plainFrom = qMax(plainFrom, p);
        if (t->kind == '?') {
            if (!out.offered) out.offered = t->version;
            continue;
        }
        out.marked = t->version;
        marked_ = true;
        window_.clear();
        out.messages = decoder_.feed(s.mid(p));
        out.failed = decoder_.failed();
        return out;
    }
    // A read that ends inside a token keeps that part back, so that the token
    // does not leak into the plain bytes; all but a lone first byte, which
    // ends many a plain message ("15235") and must not wait.
    qsizetype begun = 0; // how many of the last bytes begin a token
    for (qsizetype k = qMin<qsizetype>(TokenSize - 1, s.size() - tokenEnd); k >= 1 && !begun; --k)
        if (beginsToken(QByteArrayView(s).last(k))) begun = k;
    const qsizetype keep = begun >= 2 ? qMin(begun, s.size() - plainFrom) : 0;
    out.plain += s.mid(plainFrom, s.size() - plainFrom - keep);
    held_ = s.right(keep);
    const qsizetype handedOn = s.size() - keep;
    const qsizetype from = qMax(tokenEnd, handedOn - (TokenSize - 1));
    window_ = s.mid(from, handedOn - from);
    return out;
}

QByteArray Reader::flush()
{
    const QByteArray out = held_;
    window_ = (window_ + held_).right(TokenSize - 1);
    held_.clear();
    return out;
}

// ---------------------------------------------------------------- Negotiation

QByteArray Negotiation::nicknamesExchanged()
{
    if (role_ != Role::Guest || offered_) return {};
    offered_ = true;
    return offer(Version);
}

QByteArray Negotiation::offerReceived(int version)
{
    if (role_ != Role::Host || answered_ || version < 1) return {};
    answered_ = true;
    version_ = qMin(version, Version);
    sendMode_ = Mode::Framed;
    return mark(version_);
}

QByteArray Negotiation::markReceived(int version)
{
    if (role_ != Role::Guest || !offered_ || sendMode_ == Mode::Framed || version < 1 || version > Version) return {};
    version_ = version;
    sendMode_ = Mode::Framed;
    released_ = true;
    return mark(version_);
}

void Negotiation::timeout()
{
    if (role_ == Role::Guest && offered_) released_ = true;
}

// ---------------------------------------------------------------- StepTracker

QByteArray boardDigest(const QByteArray& letters)
{
    quint32 h = 2166136261u;
    for (char c : letters) {
        // The cast keeps a byte above 127 from being sign-extended into the upper bits. The
        // multiplication wraps at 32 bits, alike on both sides.
        h ^= uchar(c);
        h *= 16777619u;
    }
    // Padded with zeros because received refuses a digest that is not eight characters long.
    return QByteArray::number(h, 16).rightJustified(8, '0');
}

bool StepTracker::changesBoard(const QByteArray& message)
{
    // Heals are left out here; heal and takeHeal count them themselves.
    return !message.isEmpty() && (message[0] == '1' || message[0] == '3' || message[0] == '4');
}

bool StepTracker::isOwn(const QByteArray& message)
{
    return !message.isEmpty() && (message[0] == '6' || message[0] == '7');
}

void StepTracker::changed(qint64 nowMs) { lastChange_ = nowMs; }

void StepTracker::sent(const QByteArray& message, qint64 nowMs)
{
    if (!changesBoard(message)) return;
    ++sent_;
    changed(nowMs);
}

std::optional<qint64> StepTracker::checkDueAt() const
{
    if (!lastChange_) return std::nullopt;
    return *lastChange_ + SettleMs;
}

StepTracker::Actions StepTracker::timer(qint64 nowMs, const QByteArray& letters)
{
    Actions a;
    if (!lastChange_ || nowMs < *lastChange_ + SettleMs) return a;
    lastChange_.reset();
    a.send = '6' + QByteArray::number(applied_) + ':' + QByteArray::number(sent_) + ':' + boardDigest(letters);
    return a;
}

StepTracker::Actions StepTracker::received(const QByteArray& message, qint64 nowMs, const QByteArray& letters)
{
    Actions a;
    if (changesBoard(message)) {
        ++applied_;
        changed(nowMs);
        return a;
    }
    if (message.startsWith('7')) {
        // Only the host heals; a heal is a board change like any other.
        const QByteArray board = message.mid(1);
        if (role_ != Role::Guest || !isBoard(board)) return a;
        ++applied_;
        changed(nowMs);
        a.loadBoard = board;
        a.logInStep = true;
        return a;
    }
    if (!message.startsWith('6')) return a;
    const QList<QByteArray> parts = message.mid(1).split(':');
    if (parts.size() != 3) return a;
    const std::optional<qint64> peerApplied = count(parts[0]);
    const std::optional<qint64> peerSent = count(parts[1]);
    if (!peerApplied || !peerSent) return a;
    // Both boards went through the same changes only when each had applied
    // everything the other sent; otherwise a change is still on its way.
    if (*peerApplied != sent_ || *peerSent != applied_ || parts[2] == boardDigest(letters)) return a;
    if (role_ != Role::Host) return a; // the host sees the guest's check and heals
    ++sent_;
    a.send = '7' + letters;
    a.logInStep = true;
    return a;
}

} // namespace framed
