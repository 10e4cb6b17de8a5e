/*
 * Every write to a square goes through `place` or `setColour`, which compare first and emit
 * `squareChanged` only for a real difference. The calls that replace a whole board emit
 * `piecesReplaced` before they touch a square, so listeners still see the old board then. Indexes
 * are not checked here: callers must pass 0 to 63.
 */
#include "game/boardmodel.h"

BoardModel::BoardModel(QObject* parent) : QObject(parent) { reset(); }

void BoardModel::reset()
{
    emit piecesReplaced();
    lastFrom_ = lastTo_ = 0;
    // Emptying leaves the colour alone, so it is set separately: square 0 black, 1 white, 8 white,
    // 9 black.
    for (int i = 0; i < Squares; ++i) place(i, 0, false), setColour(i, ((i / 8) + (i % 8)) % 2 != 0);
}

QList<BoardModel::Square> BoardModel::squares() const { return QList<Square>(squares_.begin(), squares_.end()); }

QByteArray BoardModel::letters() const { return protocol::lettersFor(squares()); }

void BoardModel::place(int i, int code, bool white)
{
    Square& s = squares_[size_t(i)];
    // With code 0 the `white` argument is ignored, so emptying an empty square emits nothing.
    const Square now{code, code == 0 ? s.white : white};
    if (now.code == s.code && now.white == s.white) return;
    s = now;
    emit squareChanged(i);
}

void BoardModel::setColour(int i, bool white)
{
    Square& s = squares_[size_t(i)];
    if (s.white == white) return;
    s.white = white;
    emit squareChanged(i);
}

void BoardModel::setTurn(Side side)
{
    if (side == turn_) return;
    turn_ = side;
    emit turnChanged(side);
}

BoardModel::Square BoardModel::move(int from, int to)
{
    lastFrom_ = from;
    lastTo_ = to;
    // A copy, since the writes below change the squares. When `from` equals `to`, `place` does
    // nothing and `empty` then removes the piece.
    const Square moving = at(from);
    place(to, moving.code, moving.white);
    empty(from);
    const Square arrived = at(to);

    // Promotion on the far row, each rule looking at what the one before left.
    const struct {
        bool white;
        bool farRow;
        int before, after;
    } rules[] = {
        {true, to < 8, 1, 6},
        {false, to > 55, 1, 6},
        {true, to < 8, 7, 8},
        {false, to > 55, 7, 8},
    };
    // A white pawn going from 12 to 4 arrives as 1 and becomes 6, while `arrived` still says 1.
    for (const auto& r : rules)
        if (moving.white == r.white && r.farRow && codeOf(to) == r.before) place(to, r.after, whiteAt(to));
    return arrived;
}

// Needs at least 64 entries; the colour of an empty entry is not taken over.
void BoardModel::replaceAll(const QList<Square>& squares)
{
    emit piecesReplaced();
    for (int i = 0; i < Squares; ++i) place(i, squares.at(i).code, squares.at(i).white);
}

// Squares 16 to 47 are not written, so the board must be emptied first.
void BoardModel::setUpChess()
{
    const int back[8] = {2, 4, 3, 6, 5, 3, 4, 2}; // castle, knight, bishop, queen, king, ...
    for (int k = 0; k < 8; ++k) {
        place(k, back[k], false);
        place(8 + k, 1, false);
        place(48 + k, 1, true);
        place(56 + k, back[k], true);
    }
}

void BoardModel::setUpCheckers()
{
    // Four checkers a row, every second square, starting at these.
    for (int first : {1, 8, 17})
        for (int k = 0; k < 8; k += 2) place(first + k, 7, false);
    for (int first : {40, 49, 56})
        for (int k = 0; k < 8; k += 2) place(first + k, 7, true);
}

void BoardModel::emptyAll()
{
    emit piecesReplaced();
    for (int i = 0; i < Squares; ++i) empty(i);
}

void BoardModel::clearAll()
{
    emit piecesReplaced();
    for (int i = 0; i < Squares; ++i) {
        empty(i);
        setColour(i, false);
    }
}
