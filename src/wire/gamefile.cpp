#include "wire/gamefile.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QSaveFile>

namespace gamefile {

QByteArray boardLine(const QList<protocol::Square>& squares) { return protocol::lettersFor(squares); }

QByteArray firstLine(const QByteArray& content)
{
    const qsizetype end = content.indexOf("\r\n");
    return end < 0 ? content : content.left(end);
}

std::optional<QList<protocol::Square>> readBoard(const QByteArray& line, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (line.size() < 64)
        return refuse(QStringLiteral("The first line holds %1 characters; a saved game has 64.").arg(line.size()));

    QList<protocol::Square> squares;
    squares.reserve(protocol::BoardSquares);
    for (int i = 0; i < protocol::BoardSquares; ++i) {
        const std::optional<protocol::Square> s = protocol::squareOf(line[i]);
        if (!s)
            return refuse(QStringLiteral("Character %1 of the first line is not a square of a saved game.").arg(i + 1));
        squares.append(*s);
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
        *why =
            QStringLiteral("The first line is longer than %1 characters; a saved game has 64.").arg(LongestFirstLine);
        return std::nullopt;
    }
    return line;
}

} // namespace gamefile
