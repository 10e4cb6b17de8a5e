#pragma once
// Every message two copies exchange, in one place: how each is written, what
// form each has, and the board letters of a board load (the same letters a
// saved game holds). Needs Qt Core alone.
//
// A message is a bare turn text ("me": the sender takes the turn, "you": it
// hands the turn over) or a code digit and its payload:
//   0  a chat line, or one of the announcement words "yours" (wake up),
//      "check", "cmate", "smate", "iwin"
//   1  a move "1" + two two-digit squares ("15236"), a new chess game "1new",
//      a new checkers game "1newc", "1clear", or a board load "1__" and the
//      square letters, 64 or more
//   2  the sender's nickname
//   3  a removal: the square, unpadded ("35", "363")
//   4  a change: two-digit square, piece digit, colour "0" or "16777215"
// Bytes are Latin-1, one character each; only two copies that agreed on it
// in the framed mode write chat lines and nicknames in UTF-8. A first character that is not a
// digit counts as code 0; the payload is everything after the first
// character. Codes 5 to 9 are never sent and mean nothing.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace protocol {

// The port the host listens on and the guest connects to, and the one the
// discovery datagrams use beside it; players cannot change it.
constexpr quint16 GamePort = 2948;

// ---- the board letters ---------------------------------------------------
// One letter per square, from the top-left square to the bottom-right one.
// A letter's code is 100 plus the piece code for a square whose colour is
// black, 110 plus it otherwise.
constexpr int BoardSquares = 64;

struct Square {
    int code = 0;       // piece code 0..8
    bool white = false; // colour digit 1
};

// The letter for a square holding `code` in the given colour.
char letterFor(int code, bool white);
// Whether a character is one of the eighteen square letters ("d" to "l", "n" to "v").
bool isSquareLetter(char ch);
// The square a letter stands for, or nothing for any other character.
std::optional<Square> squareOf(char letter);
// The letters for the given squares.
QByteArray lettersFor(const QList<Square>& squares);

// ---- writing --------------------------------------------------------------
// How chat lines and nicknames are written on the wire.
enum class Text { Latin1, Utf8 };

enum class Word { WakeUp, Check, Checkmate, Stalemate, IWin };

QByteArray takeTurn(); // "me"
QByteArray handTurn(); // "you"
QByteArray chatLine(const QString& text, Text as = Text::Latin1);
QByteArray announcement(Word word);
QByteArray nickname(const QString& nick, Text as = Text::Latin1);
QByteArray move(int from, int to);
QByteArray removal(int square);
QByteArray change(int square, int piece, long colour);
QByteArray newChess();
QByteArray newCheckers();
QByteArray clearBoard();
// A board load carries the line as it stands, also what follows its 64th letter.
QByteArray boardLoad(const QByteArray& line);

// ---- reading whole messages -------------------------------------------------
struct Message {
    enum Kind {
        PeerTakesTurn, // "me"
        PeerGivesTurn, // "you"
        Chat,
        Announcement,
        Nickname,
        Move,
        Removal,
        Change,
        NewChess,
        NewCheckers,
        Clear,
        BoardLoad,
        Unused,    // codes 5 to 9
        Malformed, // a code 1, 3 or 4 payload whose form no peer sends
    } kind = Chat;
    int code = 0;
    QString payload;
    Word word = Word::WakeUp; // Announcement
    QString text;             // Chat, Nickname
    int from = 0, to = 0;     // Move
    int square = 0;           // Removal, Change
    int piece = 0;            // Change
    long colour = 0;          // Change
    QList<Square> board;      // BoardLoad: the first 64 squares
};

// Reads one whole message, as the framer hands them on. A payload whose form
// no correct peer sends (a square off the board, a short board) comes back
// Malformed, so that nothing indexes past the 64 squares.
Message decode(const QByteArray& message, Text as = Text::Latin1);

// ---- finding message boundaries ----------------------------------------------
// The forms as the framer needs them: which messages could start at position
// p of a buffer, and whether the buffer ends inside one.
enum class Fit { No, Prefix, Whole };

// Every fixed-form message that matches whole at p, in the order they are to
// be preferred, and whether the buffer ends inside one.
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
Alternatives fixedFormsAt(const QByteArray& s, int p);

// Chat, announcements and a nickname have no end mark: they run to the end
// of the read.
bool openEndedAt(const QByteArray& s, int p);

// A board load at p: No, Prefix when the buffer ends before its 64th letter,
// or Whole with the length of "1__" and the run of square letters in *len.
Fit boardLoadAt(const QByteArray& s, int p, int* len);

} // namespace protocol
