/*
 * Keeps a bounded run of stops, each a whole board packed to one byte a square, either starting a
 * stretch or following a history line. New stops enter through `keep`, which trims the oldest;
 * `dropNewest` removes from the other end. `lines_` is not lowered by trimming, so line counts
 * stay right.
 */
#include "game/history.h"

namespace {
// Lies above the piece codes 0 to 8: a white 6 packs to 0x16, a black one to 0x06.
constexpr quint8 WhiteBit = 0x10;

std::array<quint8, BoardModel::Squares> packed(const BoardModel& board)
{
    std::array<quint8, BoardModel::Squares> out{};
    for (int i = 0; i < BoardModel::Squares; ++i) {
        const BoardModel::Square& s = board.at(i);
        out[size_t(i)] = quint8(s.code | (s.white ? WhiteBit : 0));
    }
    return out;
}
} // namespace

History::History(QObject* parent) : QObject(parent) {}

QList<BoardModel::Square> History::Stop::board() const
{
    QList<BoardModel::Square> out;
    out.reserve(BoardModel::Squares);
    for (quint8 s : squares) out.push_back(BoardModel::Square{s & ~WhiteBit, (s & WhiteBit) != 0});
    return out;
}

qint64 History::linesOfGame(qint64 number) const
{
    const qint64 began = at(number).gameBegan;
    // The next game's start ends this one: begun at 0 and followed by one begun at 12, it has 12
    // lines.
    for (qint64 n = number + 1; n <= newest(); ++n)
        if (at(n).gameBegan != began) return at(n).gameBegan - began;
    return lines_ - began;
}

QString History::lastLine() const { return canTakeBack() ? at(newest()).line : QString(); }

void History::startStretch(Start how, const BoardModel& board)
{
    Stop s;
    s.squares = packed(board);
    s.linesBefore = lines_;
    // Other stretches inherit the start, so a board load does not split a game's count.
    s.gameBegan = (how == Start::NewGame || isEmpty()) ? lines_ : at(newest()).gameBegan;
    s.start = how;
    keep(std::move(s));
}

void History::add(const QString& line, qsizetype wordsAt, qsizetype words, const BoardModel& board)
{
    Stop s;
    s.line = line;
    s.wordsAt = wordsAt;
    s.words = words;
    s.squares = packed(board);
    s.linesBefore = ++lines_;
    s.gameBegan = isEmpty() ? 0 : at(newest()).gameBegan;
    keep(std::move(s));
}

void History::keep(Stop&& stop)
{
    stops_.push_back(std::move(stop));
    while (qsizetype(stops_.size()) > Kept) {
        stops_.pop_front();
        ++dropped_;
        // The oldest stop kept is where what is kept starts from.
        Stop& first = stops_.front();
        // The board before this line is gone, so it can no longer be taken back and becomes a
        // start.
        if (first.isLine()) {
            first.line = QString();
            first.start = Start::First;
        }
    }
    emit changed();
}

void History::dropNewest()
{
    if (!canTakeBack()) return;
    stops_.pop_back();
    // The next line added gets the number of the one dropped.
    --lines_;
    emit changed();
}
