// frmChess: what stands on a square, in words and in pictures.

#include "board/frmchess.h"

#include "board/glyphs.h"
#include "board/mdlchess.h"
#include "board/names.h"
#include "board/squarecolors.h"
#include "platform/colors.h"

// A tag that is not a number reads as 0, the code of an empty square.
int frmChess::codeOf(int i) const { return squ[i]->Tag.toInt(); }

int frmChess::colorOf(int i) const { return squ[i]->ForeColor == colors::Black ? 0 : 1; }

QString frmChess::PieceColorName(int index) const
{
    // An empty square gives just a colour word and a space, from whatever fore colour was left on
    // it.
    return QString(squ[index]->ForeColor == 0 ? "black " : "white ") + names::PieceNameOfTag(squ[index]->Tag);
}

QString frmChess::OldPieceColorName() const
{
    if (OldPiece == 0) return QStringLiteral("nothing");
    // From 9 up the piece is white and the last digit names it: 14 gives "white knight", 4 gives
    // "black knight".
    const QString digits = QString::number(OldPiece);
    return QString(OldPiece >= 9 ? "white " : "black ") + names::PieceNameOfTag(digits.right(1));
}

void frmChess::Pawn(int i, int c) { glyphs::Pawn(*squ[i], c); }
void frmChess::castle(int i, int c) { glyphs::castle(*squ[i], c); }
void frmChess::bishop(int i, int c) { glyphs::bishop(*squ[i], c); }
void frmChess::knight(int i, int c) { glyphs::knight(*squ[i], c); }
void frmChess::king(int i, int c) { glyphs::king(*squ[i], c); }
void frmChess::queen(int i, int c) { glyphs::queen(*squ[i], c); }
void frmChess::checker(int i, int c) { glyphs::checker(*squ[i], c); }
void frmChess::checkerking(int i, int c) { glyphs::checkerking(*squ[i], c); }

void frmChess::check4(int i, int c)
{
    // Takes every other square: i = 1 fills 1, 3, 5 and 7, so i may not exceed 57.
    for (int k = 0; k < 8; k += 2) checker(i + k, c);
}

void frmChess::drawmove(int i, long colour)
{
    const int code = codeOf(i);
    if (code == 0) {
        squ[i]->Cls();
        return;
    }
    // Dividing by White turns the colour back into the 0 or 1 the glyphs take; a code outside 1 to
    // 8 leaves the square untouched.
    if (glyphs::Glyph g = glyphs::forCode(code)) g(*squ[i], qRound(double(colour) / colors::White));
}

void frmChess::emptySquare(int i)
{
    squ[i]->Cls();
    squ[i]->Tag = QStringLiteral("0");
}

QList<protocol::Square> frmChess::squares() const
{
    QList<protocol::Square> all;
    all.reserve(protocol::BoardSquares);
    for (int i = 0; i < protocol::BoardSquares; ++i)
        all.append({squ[i]->Tag.toInt(), squ[i]->ForeColor != colors::Black});
    return all;
}

void frmChess::ShowSquares(const QList<protocol::Square>& squares)
{
    emit piecesReplaced();
    for (int i = 0; i < protocol::BoardSquares; ++i) {
        const protocol::Square& s = squares.at(i);
        // The tag goes first because drawmove picks the glyph from it.
        squ[i]->Tag = QString::number(s.code);
        drawmove(i, s.white ? colors::White : colors::Black);
    }
}

// The desktop's style changed while the game runs (dark mode on, say): the
// squares take its colours, and what stands on them is drawn again, gaps
// in the glyphs included.
void frmChess::RecolourSquares()
{
    for (int i = 0; i < 64; ++i) {
        const QColor c = squarecolors::of(i);
        if (squ[i]->BackColor() == c) continue;
        // The new colour has to be in place before the redraw, since the glyphs paint their gaps
        // in the square's back colour.
        squ[i]->setBackColor(c);
        drawmove(i, squ[i]->ForeColor);
    }
}
