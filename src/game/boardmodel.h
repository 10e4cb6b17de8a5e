#pragma once
// The board as both copies keep it: 64 squares, each with a piece code and a
// colour, and the squares of the last move. It holds the rules of the board
// itself (the set-ups, how a move lands, promotion on the far row) and says
// by signals what changed; whatever draws the board listens and holds no
// state of its own. It also holds the turn marker. Needs Qt Core alone.
//
// A square keeps its colour when it empties, so an empty square has one too:
// the board letters of a saved game and of a board load carry it, and both
// copies must agree on it.

#include "game/side.h"
#include "wire/protocol.h"

#include <QList>
#include <QObject>

#include <array>

class BoardModel : public QObject {
    Q_OBJECT
public:
    using Square = protocol::Square;
    static constexpr int Squares = protocol::BoardSquares;

    explicit BoardModel(QObject* parent = nullptr);

    // The board before any set-up: every square empty, the light ones black
    // and the dark ones white, no move made.
    void reset();

    const Square& at(int i) const { return squares_[size_t(i)]; }
    int codeOf(int i) const { return at(i).code; }
    bool whiteAt(int i) const { return at(i).white; }
    QList<Square> squares() const;
    // The board as one line of square letters, as a saved game and a board
    // load write it.
    QByteArray letters() const;

    // Puts a piece on a square. Code 0 empties it and leaves its colour, as
    // an empty square was never drawn in one.
    void place(int i, int code, bool white);
    void empty(int i) { place(i, 0, at(i).white); }
    // The colour alone, of an empty square as well.
    void setColour(int i, bool white);

    // Moves what stands on `from` to `to` (a square moved onto itself ends
    // empty), then promotes a pawn or a checker that reached the far row.
    // Returns what arrived before any promotion: the history names that.
    Square move(int from, int to);
    int lastFrom() const { return lastFrom_; }
    int lastTo() const { return lastTo_; }

    // Who is to move. Nothing enforces it; it is a marker both players set.
    Side turn() const { return turn_; }
    void setTurn(Side side);

    // Every square at once: a board load, a heal, a saved game.
    void replaceAll(const QList<Square>& squares);
    // The standard set-ups on an emptied board, emptying it, and clearing it
    // (empty and every colour black).
    void setUpChess();
    void setUpCheckers();
    void emptyAll();
    void clearAll();

signals:
    // What stands on square i, or its colour, is different now.
    void squareChanged(int i);
    // Every piece is about to be set afresh: a piece in a player's hand has
    // nowhere to go back to.
    void piecesReplaced();
    void turnChanged(Side side);

private:
    std::array<Square, Squares> squares_{};
    int lastFrom_ = 0;
    int lastTo_ = 0;
    Side turn_ = Side::Local;
};
