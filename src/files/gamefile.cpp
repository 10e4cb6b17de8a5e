#include "files/gamefile.h"

#include "board/frmchess.h"
#include "platform/colors.h"
#include "platform/regularfile.h"

#include <QSaveFile>

namespace gamefile {

char letterFor(int code, bool white) { return char((white ? 110 : 100) + code); }

bool isSquareLetter(char ch) { return (ch >= letterFor(0, false) && ch <= letterFor(8, false)) || (ch >= letterFor(0, true) && ch <= letterFor(8, true)); }

QByteArray boardLine(const frmChess& board)
{
    QByteArray line;
    line.reserve(64);
    for (int i = 0; i < 64; ++i)
        line += letterFor(board.squ[i]->Tag.toInt(), board.squ[i]->ForeColor != colors::Black);
    return line;
}

QByteArray firstLine(const QByteArray& content)
{
    const qsizetype end = content.indexOf("\r\n");
    return end < 0 ? content : content.left(end);
}

std::optional<QList<Square>> readBoard(const QByteArray& line, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (line.size() < 64)
        return refuse(QStringLiteral("The first line holds %1 characters; a saved game has 64.").arg(line.size()));

    QList<Square> squares;
    squares.reserve(64);
    for (int i = 0; i < 64; ++i) {
        const int v = static_cast<unsigned char>(line[i]) - 100;
        const bool white = v > 9;
        const int code = white ? v - 10 : v;
        if (code < 0 || code > 8)
            return refuse(QStringLiteral("Character %1 of the first line is not a square of a saved game.").arg(i + 1));
        squares.append({code, white});
    }
    return squares;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* why)
{
    QSaveFile file(path);
    // A folder the player may not write to can not take the new file that
    // replaces the old one; a file there that the player may write is then
    // written in place. Every write is still checked below; only the old
    // content can not be kept if one fails.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short write shows at once in write()'s count
    // instead of vanishing into a flush that commit() does not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *why = file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        *why = written < 0 || file.error() != QFileDevice::NoError
                   ? file.errorString()
                   : QStringLiteral("Only %1 of %2 bytes could be written.").arg(written).arg(bytes.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

std::optional<QByteArray> readFirstLine(const QString& path, QString* why)
{
    // Room for the longest line and its CR LF: a longer line shows as one
    // without an end within what was read.
    const std::optional<QByteArray> start = regularfile::readStart(path, LongestFirstLine + 2, why);
    if (!start) return std::nullopt;
    const QByteArray line = firstLine(*start);
    if (line.size() > LongestFirstLine) {
        *why = QStringLiteral("The first line is longer than %1 characters; a saved game has 64.").arg(LongestFirstLine);
        return std::nullopt;
    }
    return line;
}

} // namespace gamefile
