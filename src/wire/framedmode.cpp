/*
 * Agrees on length-prefixed frames with the peer, splits the incoming stream into messages, and
 * detects and repairs boards that drifted apart. Reader::feed gets the raw bytes: it looks for
 * tokens at the start, and once the peer's mark is found it hands the rest to its Decoder.
 * Negotiation turns the tokens Reader reports into the bytes to send back and into the send mode,
 * so reading and sending switch separately. StepTracker counts board changes both ways and
 * compares digests only when the counts match. None of these classes sends or reads a clock: the
 * caller passes the time in and sends what they return.
 */
#include "wire/framedmode.h"

#include "wire/protocol.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace framed {

namespace {

// "5tavlo-framed", then '?' (offer) or '!' (mark), the version digit, a line end.
const QByteArray TokenHead = "5tavlo-framed";
constexpr int TokenSize = 13 + 3;

QByteArray token(char kind, int version)
{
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
    // The size test comes first, since sliced() and the fixed offsets up to p + 15 need all 16
    // bytes to be there.
    if (s.size() - p < TokenSize || QByteArrayView(s).sliced(p, TokenHead.size()) != TokenHead) return std::nullopt;
    const char kind = s[p + 13];
    const char digit = s[p + 14];
    if ((kind != '?' && kind != '!') || digit < '1' || digit > '9' || s[p + 15] != '\n') return std::nullopt;
    return Token{kind, digit - '0'};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the bytes are the start of a token of this kind, of any version.
bool beginsToken(QByteArrayView v, char kind)
{
    // Only the bytes present are compared, so "5tav" and even an empty view count as a beginning.
    // Kind and digit are tested once they have arrived; the line end is not, as the caller asks
    // only below 16 bytes.
    const qsizetype head = qMin(v.size(), TokenHead.size());
    if (v.first(head) != QByteArrayView(TokenHead).first(head)) return false;
    if (v.size() > 13 && v[13] != kind) return false;
    return v.size() <= 14 || (v[14] >= '1' && v[14] <= '9');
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

std::optional<qint64> count(const QByteArray& s)
{
    // Eighteen digits fit a qint64, so the conversion cannot overflow. "0" passes, while "" and
    // "07" do not.
    if (s.isEmpty() || s.size() > 18 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    for (char c : s)
        if (!isDigit(c)) return std::nullopt;
    return s.toLongLong();
}

QByteArray offer(int version) { return token('?', version); }
QByteArray mark(int version) { return token('!', version); }

QByteArray encode(const QByteArray& message)
{
    Q_ASSERT(!message.isEmpty() && message.size() <= MaxMessageBytes);
    // The length counts bytes, not characters, and leaves out the ':' and the ',': "3ab" becomes
    // "3:3ab,".
    return QByteArray::number(message.size()) + ':' + message + ',';
}

// ---------------------------------------------------------------- Decoder

void Decoder::fail(const QString& why)
{
    error_ = why;
    body_.clear();
}

QList<QByteArray> Decoder::feed(const QByteArray& read)
{
    // Progress lives in the members, so a frame may be cut anywhere: "3:3a" returns nothing, and a
    // following "b," completes "3ab". Messages finished ahead of a fault in the same read are
    // still returned.
    QList<QByteArray> out;
    qsizetype p = 0;
    const qsizetype n = read.size();
    constexpr int MaxDigits = 7; // MaxMessageBytes has seven
    while (p < n && !failed()) {
        switch (state_) {
        case State::Length: {
            const char c = read[p++];
            if (isDigit(c)) {
                // The digit count is tested before the multiplication, which keeps length_ below
                // ten million. 1049600 is the largest length accepted; 1049601 fails on its last
                // digit. Refusing a leading 0 also rules out empty frames.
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
    if (!looking()) {
        out.plain = read;
        return out;
    }
    QByteArray s = std::exchange(held_, {}) + read;
    while (looking()) {
        const char kind = expect_ == Expect::Offer ? '?' : '!';
        const std::optional<Token> t = tokenAt(s, 0);
        if (t && t->kind == kind) {
            s.remove(0, TokenSize);
            if (kind == '?') {
                out.offered = t->version;
                expect_ = Expect::Mark;
                // The guest's mark may follow in the same read, so the loop looks again at what is
                // left. If nothing is left, the empty rest counts as the beginning of a mark and
                // the wait goes on.
                continue;
            }
            out.marked = t->version;
            marked_ = true;
            expect_ = Expect::Nothing;
            // Bytes behind the mark are already frames, so they go to the decoder now; no later
            // read would bring them again.
            out.messages = decoder_.feed(s);
            out.failed = decoder_.failed();
            return out;
        }
        // Too short to tell yet: a plain peer never opens with "5", so this
        // holds nothing of one.
        if (s.size() < TokenSize && beginsToken(s, kind)) {
            held_ = s;
            return out;
        }
        expect_ = Expect::Nothing;
    }
    out.plain = s;
    return out;
}

QByteArray Reader::flush()
{
    expect_ = Expect::Nothing;
    return std::exchange(held_, {});
}

// ---------------------------------------------------------------- Negotiation

QByteArray Negotiation::probeAnswered()
{
    if (role_ != Role::Guest || offered_) return {};
    offered_ = true;
    return offer(Version);
}

QByteArray Negotiation::offerReceived(int version)
{
    if (role_ != Role::Host || offered_ || version < 1) return {};
    offered_ = true;
    // The lower version wins: an offer of 2 gives 2, an offer of 9 gives 3.
    version_ = qMin(version, Version);
    sendMode_ = Mode::Framed;
    return mark(version_);
}

QByteArray Negotiation::markReceived(int version)
{
    if (!offered_ || agreed_ || version < 1 || version > Version) return {};
    if (role_ == Role::Host) {
        // The guest marks the version the host chose; any other it cannot speak.
        agreed_ = version == version_;
        return {};
    }
    // After plainPeer() a late mark changes nothing here: this guest goes on sending plain and
    // agreed_ stays false.
    if (decided_) return {};
    decided_ = true;
    agreed_ = true;
    version_ = version;
    sendMode_ = Mode::Framed;
    return mark(version_);
}

void Negotiation::plainPeer()
{
    if (role_ == Role::Guest) decided_ = true;
}

// ---------------------------------------------------------------- StepTracker

QByteArray boardDigest(const QByteArray& letters)
{
    quint32 h = 2166136261u;
    for (char c : letters) {
        // The cast keeps a char above 127 from being sign-extended, and the product below wraps
        // modulo 2^32 as FNV expects.
        h ^= uchar(c);
        h *= 16777619u;
    }
    // Padding to eight digits matters, as received() refuses a digest of any other length.
    return QByteArray::number(h, 16).rightJustified(8, '0');
}

QByteArray shownBoard(const QByteArray& letters)
{
    QByteArray shown = letters;
    std::replace(shown.begin(), shown.end(), protocol::letterFor(0, true), protocol::letterFor(0, false));
    return shown;
}

bool StepTracker::changesBoard(const QByteArray& message)
{
    return !message.isEmpty() && (message[0] == '1' || message[0] == '3' || message[0] == '4');
}

bool StepTracker::isOwn(const QByteArray& message)
{
    return !message.isEmpty() && (message[0] == '6' || message[0] == '7');
}

void StepTracker::changed(qint64 nowMs) { lastChange_ = nowMs; }

void StepTracker::sent(const QByteArray& message, qint64 nowMs)
{
    // Heals are not counted here, because heal() has raised sent_ itself.
    if (!changesBoard(message)) return;
    ++sent_;
    changed(nowMs);
}

std::optional<qint64> StepTracker::checkDueAt() const
{
    if (!lastChange_) return std::nullopt;
    // Each change moves the check back: changes at 1000 and 1150 make it due at 1350, not 1200.
    return *lastChange_ + SettleMs;
}

QByteArray StepTracker::digestOf(const QByteArray& letters) const
{
    return boardDigest(shownOnly_ ? shownBoard(letters) : letters);
}

QByteArray StepTracker::check(const QByteArray& letters) const
{
    return '6' + QByteArray::number(applied_) + ':' + QByteArray::number(sent_) + ':' + digestOf(letters);
}

StepTracker::Actions StepTracker::timer(qint64 nowMs, const QByteArray& letters)
{
    Actions a;
    if (!lastChange_ || nowMs < *lastChange_ + SettleMs) return a;
    lastChange_.reset();
    a.send.append(check(letters));
    return a;
}

StepTracker::Actions StepTracker::heal(qint64 nowMs, const QByteArray& letters)
{
    Actions a;
    if (healedLately(nowMs)) {
        a.ignored = QStringLiteral("a check came within %1 ms of the last heal").arg(SettleMs);
        return a;
    }
    // The guest takes the heal only as the board of a check that it found
    // different, so the check goes first.
    a.send.append(check(letters));
    a.send.append('7' + letters);
    // sent_ goes up only after check() has read it. With 5 sent and 5 applied the check says 5,
    // and the guest compares; a 6 would look like a change still on its way, and the guest would
    // refuse the heal.
    ++sent_;
    changed(nowMs);
    lastHeal_ = nowMs;
    a.logInStep = true;
    return a;
}

StepTracker::Actions StepTracker::takeHeal(const QByteArray& board, qint64 nowMs, const QByteArray& letters)
{
    Actions a;
    // Every heal is a board change the host counted, taken or not.
    ++applied_;
    changed(nowMs);
    if (role_ != Role::Guest || !isBoard(board)) {
        a.ignored = QStringLiteral("a heal that is no board, or sent to the host");
        return a;
    }
    const QByteArray digest = digestOf(board);
    // The heal must be the board last announced, still differ from this one, and come no sooner
    // than SettleMs after the last heal taken.
    if (healWanted_.isEmpty() || digest != healWanted_ || digest == digestOf(letters) || healedLately(nowMs)) {
        a.ignored = QStringLiteral("a heal that no check of ours asked for");
        return a;
    }
    healWanted_.clear();
    lastHeal_ = nowMs;
    a.loadBoard = board;
    a.logInStep = true;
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
    if (message.startsWith('7')) return takeHeal(message.mid(1), nowMs, letters);
    if (!message.startsWith('6')) return a;
    const QList<QByteArray> parts = message.mid(1).split(':');
    const std::optional<qint64> peerApplied = parts.size() == 3 ? count(parts[0]) : std::nullopt;
    const std::optional<qint64> peerSent = parts.size() == 3 ? count(parts[1]) : std::nullopt;
    if (!peerApplied || !peerSent || parts[2].size() != 8) {
        a.ignored = QStringLiteral("a check of no known form");
        return a;
    }
    // Both boards went through the same changes only when each had applied
    // everything the other sent; otherwise a change is still on its way.
    if (*peerApplied != sent_ || *peerSent != applied_) return a;
    // letters must already include every change counted in applied_, or equal counts would stand
    // for different boards.
    const bool apart = parts[2] != digestOf(letters);
    if (role_ == Role::Guest) {
        // The host heals what it sees apart; this side takes only that heal.
        healWanted_ = apart ? parts[2] : QByteArray();
        return a;
    }
    return apart ? heal(nowMs, letters) : a;
}

} // namespace framed
