// frmChess: what stands on a square, in words.

#include "board/frmchess.h"

#include "board/names.h"
#include "game/boardmodel.h"
#include "startup/tavlo.h"

int frmChess::codeOf(int i) const { return app_.board.codeOf(i); }

int frmChess::colorOf(int i) const { return app_.board.whiteAt(i) ? 1 : 0; }

QString frmChess::PieceColorName(int index) const
{
    return QString(colorOf(index) == 0 ? "black " : "white ") + names::PieceNameOfTag(QString::number(codeOf(index)));
}

// The tens digit is the colour and the units digit the piece code: a white piece of code 3 gives
// 13, a black one 3. An empty square gives 0 whatever its colour.
int frmChess::OldPieceOf(int i) const { return codeOf(i) == 0 ? 0 : 10 * colorOf(i) + codeOf(i); }

const BoardModel& frmChess::model() const { return app_.board; }

QString frmChess::OldPieceColorName() const
{
    if (OldPiece == 0) return QStringLiteral("nothing");
    // The last digit alone names the piece: 13 and 3 both look up "3".
    const QString digits = QString::number(OldPiece);
    return QString(OldPiece >= 9 ? "white " : "black ") + names::PieceNameOfTag(digits.right(1));
}
