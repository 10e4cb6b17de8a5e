#pragma once
// The names of squares and pieces as the history lines, the notices and the
// caption write them. Needs Qt Core alone.

#include "wire/protocol.h"

#include <QString>

namespace names {

// "A1" for square 0 ... "H8" for square 63: column letter, then row + 1.
QString SquareName(int index);
// The name of a piece code given as tag text; empty for "0" or anything else.
QString PieceNameOfTag(const QString& tag);
// The colour and the piece on a square: "white pawn", or "black " when empty.
QString PieceColorName(const protocol::Square& square);

} // namespace names
