/*
 * Turns moves, chat and board changes into wire bytes and recognises those bytes again. The
 * writers build each message from a code digit and a payload, and the readers compare against the
 * writers' own results for the texts without parameters. MessageFramer::split probes buffer
 * positions with the form matchers to find boundaries; decode then takes one message already cut
 * out. The two sides test moves, removals and changes with separate code, so a new form has to be
 * added to both. Nothing here keeps state between calls.
 */
#include "wire/protocol.h"

namespace protocol {

// ---- the board letters ---------------------------------------------------

char letterFor(int code, bool white) { return char((white ? 110 : 100) + code); }

std::optional<Square> squareOf(char letter)
{
    // Read as unsigned, so a byte above 127 gives a large code and is refused below. 'p' (112)
    // gives 12, so white with code 2; 'm' (109) gives 9, which stays on the black side as code 9
    // and is refused, leaving a gap between the two runs of letters.
    const int v = static_cast<unsigned char>(letter) - 100;
    const bool white = v > 9;
    const int code = white ? v - 10 : v;
    if (code < 0 || code > 8) return std::nullopt;
    return Square{code, white};
}

bool isSquareLetter(char ch) { return squareOf(ch).has_value(); }

QByteArray lettersFor(const QList<Square>& squares)
{
    QByteArray line;
    line.reserve(squares.size());
    for (const Square& s : squares) line += letterFor(s.code, s.white);
    return line;
}

// ---- writing --------------------------------------------------------------

namespace {

QByteArray coded(int code, const QByteArray& payload) { return QByteArray::number(code) + payload; }

// Characters outside Latin-1 do not survive the Latin1 form; UTF-8 keeps them but may take several
// bytes for each.
QByteArray bytesOf(const QString& text, Text as) { return as == Text::Utf8 ? text.toUtf8() : text.toLatin1(); }

// Pads but never cuts: 5 becomes "05", while 100 would stay three digits and break the fixed width
// that moves and changes rely on. Callers keep squares within 0 to 63.
QByteArray twoDigits(int n) { return QByteArray::number(n).rightJustified(2, '0'); }

// Used for both writing and recognising: decode compares payloads with these same texts, so
// changing one changes what is sent and what is understood.
const char* wordText(Word w)
{
    switch (w) {
    case Word::WakeUp:
        return "yours";
    case Word::Check:
        return "check";
    case Word::Checkmate:
        return "cmate";
    case Word::Stalemate:
        return "smate";
    case Word::IWin:
        return "iwin";
    }
    return "";
}

} // namespace

QByteArray takeTurn() { return "me"; }
QByteArray handTurn() { return "you"; }
QByteArray chatLine(const QString& text, Text as) { return coded(0, bytesOf(text, as)); }
QByteArray announcement(Word word) { return coded(0, wordText(word)); }
QByteArray nickname(const QString& nick, Text as) { return coded(2, bytesOf(nick, as)); }
QByteArray move(int from, int to) { return coded(1, twoDigits(from) + twoDigits(to)); }
QByteArray removal(int square) { return coded(3, QByteArray::number(square)); }
QByteArray change(int square, int piece, long colour)
{
    // Square 12, piece 5 and colour 16777215 give "412516777215". The piece is not padded or
    // checked here, and the readers take a single digit from 0 to 8.
    return coded(4, twoDigits(square) + QByteArray::number(piece) + QByteArray::number(qint64(colour)));
}
QByteArray newChess() { return "1new"; }
QByteArray newCheckers() { return "1newc"; }
QByteArray clearBoard() { return "1clear"; }
QByteArray boardLoad(const QByteArray& line) { return "1__" + line; }

// ---- the forms ------------------------------------------------------------

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The two-digit square numbers 00 to 63 of moves and changes.
bool isSquarePair(char a, char b) { return isDigit(a) && isDigit(b) && (a - '0') * 10 + (b - '0') <= 63; }

bool isPieceDigit(char c) { return c >= '0' && c <= '8'; }

// Neither text begins the other, so at most one can match whole at a given place.
const char* const Colours[] = {"16777215", "0"};

// Does the buffer from p on start with the literal, or end inside it?
Fit literal(const QByteArray& s, int p, const char* lit, int& len)
{
    const int n = int(qstrlen(lit));
    // With nothing left the loop does not run and the answer is Prefix: a buffer ending just
    // before the literal still counts as ending inside it. On a mismatch len keeps its earlier
    // value, so it has meaning only with Whole.
    const int left = int(s.size()) - p;
    const int m = qMin(left, n);
    for (int k = 0; k < m; ++k)
        if (s[p + k] != lit[k]) return Fit::No;
    len = n;
    return left >= n ? Fit::Whole : Fit::Prefix;
}

// Matches a pattern of character tests; Prefix when the buffer ends first.
template <class Test>
Fit pattern(const QByteArray& s, int p, int n, Test ok)
{
    // Positions are tested in rising order and stop at the buffer's end, so ok(k) may look at
    // position k and earlier ones, but not ahead.
    const int left = int(s.size()) - p;
    for (int k = 0; k < qMin(left, n); ++k)
        if (!ok(k)) return Fit::No;
    return left >= n ? Fit::Whole : Fit::Prefix;
}

// A square number as a whole removal carries it: one or two digits, 0 to 63.
// Applied alone, a padded square ("05") is taken too, though the framer
// never cuts one out of a longer read.
bool isSquareText(const QByteArray& t)
{
    if (t.isEmpty() || t.size() > 2) return false;
    for (char c : t)
        if (!isDigit(c)) return false;
    return t.toInt() <= 63;
}

} // namespace

Alternatives fixedFormsAt(const QByteArray& s, int p)
{
    Alternatives a;
    int len = 0;
    // "1newc" matches both newCheckers and newChess, giving lengths 5 and 4; the caller chooses by
    // what can be read after each. A buffer ending in "1new" gives length 4 and also sets prefix.
    for (const QByteArray& lit : {takeTurn(), handTurn(), newCheckers(), newChess(), clearBoard()}) {
        const Fit f = literal(s, p, lit.constData(), len);
        a.add(f, len);
    }
    const int left = int(s.size()) - p;
    auto at = [&](int k) { return s[p + k]; };
    // Reads the byte at p without a check, so p must lie inside the buffer.
    switch (at(0)) {
    case '1': // move: two square pairs
        a.add(pattern(s, p, 5,
                      [&](int k) {
                          if (k == 0) return true;
                          if (!isDigit(at(k))) return false;
                          if (k == 2) return isSquarePair(at(1), at(2));
                          if (k == 4) return isSquarePair(at(3), at(4));
                          // Refuses a first digit of 7 or more before its partner arrives.
                          // Otherwise a buffer ending in "17" would count as an unfinished move,
                          // though no second digit could bring the square within 63.
                          return k == 1 || k == 3 ? at(k) <= '6' : true;
                      }),
              5);
        break;
    case '3': // removal: square 0 to 63, unpadded; the one-digit square first
        if (left >= 2 && isDigit(at(1))) a.add(Fit::Whole, 2);
        // "363" yields lengths 2 and 3, for squares 6 and 63. "364" yields just 2, as 64 is off
        // the board, and "305" just 2, as a leading zero is not taken here.
        if (left >= 3 && at(1) >= '1' && at(1) <= '6' && isDigit(at(2)) && (at(1) - '0') * 10 + (at(2) - '0') <= 63)
            a.add(Fit::Whole, 3);
        if (left == 1) a.prefix = true;
        break;
    case '4': { // change: square pair, piece digit, colour
        const Fit head = pattern(s, p, 4, [&](int k) {
            if (k == 0) return true;
            if (k == 1) return at(1) >= '0' && at(1) <= '6';
            if (k == 2) return isSquarePair(at(1), at(2));
            return isPieceDigit(at(3));
        });
        if (head == Fit::Prefix) a.prefix = true;
        if (head == Fit::Whole) {
            for (const char* colour : Colours) {
                // A buffer that ends right after the piece digit reports Prefix for both colours.
                // Once whole, a change is 5 bytes long with "0" and 12 with "16777215".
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

bool openEndedAt(const QByteArray& s, int p) { return s[p] == '0' || s[p] == '2'; }

Fit boardLoadAt(const QByteArray& s, int p, int* len)
{
    const Fit f = literal(s, p, "1__", *len);
    if (f != Fit::Whole) return f;
    // Taking the longest run cannot swallow the start of another message: digits, 'm' and 'y' are
    // not square letters.
    int q = p + 3;
    while (q < s.size() && isSquareLetter(s[q])) ++q;
    *len = q - p;
    if (*len - 3 >= BoardSquares) return Fit::Whole;
    // A short run can still grow if the buffer ends with it; if another character stopped it, 64
    // letters can no longer be reached. With exactly 64 letters the length is 67.
    return q == s.size() ? Fit::Prefix : Fit::No;
}

// ---- reading whole messages -------------------------------------------------

Message decode(const QByteArray& message, Text as)
{
    Message m;
    // The turn texts have no code digit, so they must be caught before the general split, which
    // would read "me" as the chat "e".
    if (message == takeTurn()) {
        m.kind = Message::PeerTakesTurn;
        return m;
    }
    if (message == handTurn()) {
        m.kind = Message::PeerGivesTurn;
        return m;
    }
    // An empty message falls through as code 0 and comes back as a Chat with empty text.
    const char first = message.isEmpty() ? '\0' : message.at(0);
    m.code = isDigit(first) ? first - '0' : 0;
    const QByteArray p = message.mid(1);
    m.payload = QString::fromLatin1(p);
    const QString text = as == Text::Utf8 ? QString::fromUtf8(p) : m.payload;

    switch (m.code) {
    case 0:
        m.kind = Message::Chat;
        m.text = text;
        // Compared as raw bytes, so the chosen encoding plays no part. The match is exact:
        // "0check" is an announcement, "0check!" stays chat. The text remains filled in either
        // case.
        for (Word w : {Word::WakeUp, Word::Check, Word::Checkmate, Word::Stalemate, Word::IWin})
            if (p == wordText(w)) {
                m.kind = Message::Announcement;
                m.word = w;
            }
        break;
    case 1:
        if (p.startsWith("__")) {
            // The squares beyond the 64th letter, if any, are carried along unread.
            m.kind = Message::BoardLoad;
            if (p.size() - 2 < BoardSquares) {
                m.kind = Message::Malformed;
                break;
            }
            for (int i = 0; i < BoardSquares; ++i) {
                const std::optional<Square> sq = squareOf(p[2 + i]);
                if (!sq) {
                    m.kind = Message::Malformed;
                    m.board.clear();
                    // Leaves just the loop over the squares. The board was emptied first, so a
                    // Malformed load does not carry a partly read position.
                    break;
                }
                m.board.append(*sq);
            }
        } else if ("1" + p == newCheckers()) {
            m.kind = Message::NewCheckers;
        } else if ("1" + p == clearBoard()) {
            m.kind = Message::Clear;
        } else if ("1" + p == newChess()) {
            m.kind = Message::NewChess;
        } else if (p.size() == 4 && isSquareText(p.left(2)) && isSquareText(p.mid(2))) {
            m.kind = Message::Move;
            m.from = p.left(2).toInt();
            m.to = p.mid(2).toInt();
        } else {
            m.kind = Message::Malformed;
        }
        break;
    case 2:
        m.kind = Message::Nickname;
        m.text = text;
        break;
    case 3:
        m.kind = isSquareText(p) ? Message::Removal : Message::Malformed;
        // A refused removal also reports square 0, which is a real square, so kind must be looked
        // at before square is used.
        m.square = m.kind == Message::Removal ? p.toInt() : 0;
        break;
    case 4: {
        const QByteArray colour = p.mid(3);
        // The size test comes first because p.at(2) needs that byte to exist. The colour must
        // match as a whole, so "412500" is refused although it begins like a valid change.
        const bool ok = p.size() >= 4 && isSquareText(p.left(2)) && isPieceDigit(p.at(2)) &&
                        (colour == Colours[0] || colour == Colours[1]);
        m.kind = ok ? Message::Change : Message::Malformed;
        if (ok) {
            m.square = p.left(2).toInt();
            m.piece = p.at(2) - '0';
            m.colour = colour.toLong();
        }
        break;
    }
    default:
        m.kind = Message::Unused;
        break;
    }
    return m;
}

} // namespace protocol
