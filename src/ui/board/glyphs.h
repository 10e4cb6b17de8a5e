#pragma once
// The eight piece glyphs, drawn from lines and circles into a square's
// 780 x 780 twips drawing area. Each one clears the square and sets the fore
// and fill colours to the piece colour before it draws, so a glyph always
// replaces what the square showed. What stands on a square is the board
// model's to say; a glyph only draws it.

class Canvas;

namespace glyphs {

// c is the piece colour: 0 black, 1 white.
void Pawn(Canvas& sq, int c);
void castle(Canvas& sq, int c);
void bishop(Canvas& sq, int c);
void knight(Canvas& sq, int c);
void king(Canvas& sq, int c);
void queen(Canvas& sq, int c);
void checker(Canvas& sq, int c);
void checkerking(Canvas& sq, int c);

// The glyph procedure of a piece code 1..8; nullptr for any other code.
using Glyph = void (*)(Canvas&, int);
Glyph forCode(int code);

} // namespace glyphs
