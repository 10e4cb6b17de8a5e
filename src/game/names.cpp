/*
 * Turns square indexes and piece codes into display text, keeping no state between calls; a
 * coloured piece is named through the same tag table as a bare tag.
 */
#include "game/names.h"

namespace names {

QString SquareName(int index)
{
    int row = 0;
    int rest = index;
    // Takes off whole rows of eight: 28 ends with rest 4 and row 3, which reads "E4".
    while (rest > 7) {
        rest -= 8;
        ++row;
    }
    return QString(QChar(65 + rest)) + QString::number(row + 1);
}

QString PieceNameOfTag(const QString& tag)
{
    // Tested in this order, as text.
    static const struct {
        const char* tag;
        const char* name;
    } names[] = {{"1", "pawn"}, {"4", "knight"}, {"2", "castle"},  {"3", "bishop"},
                 {"5", "king"}, {"6", "queen"},  {"7", "checker"}, {"8", "king checker"}};
    // The whole text must match, so "01" finds no name although "1" does.
    for (const auto& n : names)
        if (tag == QLatin1String(n.tag)) return QString::fromLatin1(n.name);
    return QString();
}

QString PieceColorName(const protocol::Square& square)
{
    // A code outside 1 to 8 adds no name, leaving the colour with its trailing space.
    return QString(square.white ? "white " : "black ") + PieceNameOfTag(QString::number(square.code));
}

} // namespace names
