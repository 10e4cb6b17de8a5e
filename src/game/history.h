#pragma once
// What a game has been: every history line with the board as it stood after
// it, so that a player can look back at any of them and take the newest back.
// Needs Qt Core alone.
//
// The lines come in stretches. A stretch begins with the board it started
// from (the first board seen, a new game, a cleared board, a loaded one, a
// board brought back in step) and goes on with one stop per line. Stops are
// numbered for good from the first one ever made, so a number a window holds
// stays right while the game goes on and the oldest stops are let go.
//
// A line's number is counted from its game's start, as the tool window's
// list counts its rows: a new game starts it afresh, a load or a clear does
// not.

#include "game/boardmodel.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <deque>

class History : public QObject {
    Q_OBJECT
public:
    explicit History(QObject* parent = nullptr);

    // Stops kept, lines and stretch starts alike; the oldest go beyond
    // them. One costs about 200 bytes (the board in 64 bytes, the line's
    // text shared with the list that shows it), so a peer's flood of moves
    // costs at most some 20 MB here.
    static constexpr qsizetype Kept = 100000;

    enum class Start { First, NewGame, Cleared, Loaded, Healed };

    struct Stop {
        // The line, null for a stretch's start.
        QString line;
        // Where in the line the words that tell what was done begin, and
        // how many they are ("E2 - E4", "trashed D4 (black pawn)").
        qsizetype wordsAt = 0;
        qsizetype words = 0;
        // Each square's piece code and, in bit 4, its colour.
        std::array<quint8, BoardModel::Squares> squares{};
        // Lines made before this stop since the first one ever, itself
        // included for a line; and before its game began.
        qint64 linesBefore = 0;
        qint64 gameBegan = 0;
        Start start = Start::First;

        bool isLine() const { return !line.isNull(); }
        QString what() const { return line.mid(wordsAt, words); }
        QList<BoardModel::Square> board() const;
        // The line's number in its game, 1 for its first; for a stretch's
        // start, the lines of its game before it.
        qint64 number() const { return linesBefore - gameBegan; }
    };

    bool isEmpty() const { return stops_.empty(); }
    // The numbers of the oldest stop kept and of the newest, which is the
    // live board.
    qint64 oldest() const { return dropped_; }
    qint64 newest() const { return dropped_ + qint64(stops_.size()) - 1; }
    const Stop& at(qint64 number) const { return stops_[size_t(number - dropped_)]; }
    // The lines of the game stop `number` belongs to.
    qint64 linesOfGame(qint64 number) const;
    // Whether the game of stop `number` is the one on the board now.
    bool inLiveGame(qint64 number) const { return at(number).gameBegan == at(newest()).gameBegan; }

    // The newest line; empty while the newest stop starts a stretch.
    QString lastLine() const;
    bool canTakeBack() const { return !isEmpty() && at(newest()).isLine(); }

    // A stretch starts from `board`; a new game starts its line numbers afresh.
    void startStretch(Start how, const BoardModel& board);
    // A line, and the board after it.
    void add(const QString& line, qsizetype wordsAt, qsizetype words, const BoardModel& board);
    // The newest line goes, as if never made; its stretch goes on from the
    // stop before it.
    void dropNewest();

signals:
    // A stop came or went (also the oldest, beyond the cap).
    void changed();

private:
    void keep(Stop&& stop);

    std::deque<Stop> stops_;
    qint64 dropped_ = 0;
    qint64 lines_ = 0; // ever made, less those taken back
};
