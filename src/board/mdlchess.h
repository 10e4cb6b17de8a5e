#pragma once
// The procedures that several windows share: naming squares and pieces,
// sending a coded message, playing a built-in sound, flipping a check mark and
// adding a history line.

#include <QString>

class QAction;
class Tavlo;

class mdlChess {
public:
    explicit mdlChess(Tavlo& app) : app_(app) {}

    // "A1" for square 0 ... "H8" for square 63: column letter, then row + 1.
    static QString SquareName(int index);
    // The name of a piece code given as tag text; empty for "0" or anything else.
    static QString PieceNameOfTag(const QString& tag);
    // The name of the piece on a square of this copy's board.
    QString PieceName(int index) const;

    // The code as decimal text followed by the payload, in one send.
    void SendToPeer(const QString& text, int code);
    // A bare text ("me", "you", "2" + nick, "1__" + line), in one send.
    void SendRaw(const QString& text);

    void PlayResSound(int id);
    static void ToggleChecked(QAction* item);
    void AddHistLine(const QString& line);

private:
    Tavlo& app_;
};
