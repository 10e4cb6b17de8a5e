#pragma once
// One game as this copy plays it: the board, the nicknames, the clock, the
// history lines and the lines of the chat log. It is the one place where a
// player's act becomes a change and a message to the peer, and where a
// peer's message becomes changes here. The windows, the sounds and the
// notices listen to its signals and call its verbs; none of them changes
// the board or talks to the peer by itself. Needs Qt Core alone.
//
// Both copies build each history line from their own board, headed by the
// one who acted (`Mover`), so the two lists read alike. The game keeps its
// lines, each with the board after it (game/history.h).

#include "game/boardmodel.h"
#include "game/history.h"
#include "game/sound.h"
#include "wire/protocol.h"

#include <QObject>
#include <QString>
#include <QTimer>

class PeerLink;

class Game : public QObject {
    Q_OBJECT
public:
    explicit Game(PeerLink& link, QObject* parent = nullptr);

    BoardModel& board() { return board_; }
    const BoardModel& board() const { return board_; }
    const History& history() const { return history_; }

    enum class Kind { Chess, Checkers };

    QString MyNick;
    QString OpNick;
    // The most of a received nickname that is kept: every history line, the
    // caption and the boxes repeat it, so a peer could otherwise multiply
    // kilobytes of name by every move.
    static constexpr int LongestOpNick = 40;
    // Who made the change that the next history line tells of.
    QString Mover;
    // What stood on the square being changed: 0 for nothing, else 10 times
    // the colour digit plus the piece code.
    int OldPiece = 0;
    int oldPieceOf(int square) const;
    // "white pawn", "black " for an empty square; "nothing" for OldPiece 0.
    QString PieceColorName(int square) const;
    QString OldPieceColorName() const;

    // ---- the clock: each copy counts for itself; nothing is sent ----------
    int ClockSec = 0;
    int ClockMin = 0;
    long ClockHour = 0;
    QTimer onesec;
    void startClock() { onesec.start(); }
    void tick();
    void resetClock();
    QString clockText() const;

    // ---- the player's acts: each is applied here and sent -------------------
    // A piece put down on an empty square; false, and nothing done, when the
    // square is taken.
    bool drop(int from, int to);
    void changeSquare(int square, int piece, bool white);
    void trash(int square);
    void newGame(Kind kind);
    void clear();
    // A saved game's board; the whole line goes to the peer, also what
    // stands beyond its 64th letter.
    void openBoard(const QList<protocol::Square>& squares, const QByteArray& line);
    void say(const QString& text);
    void announce(protocol::Word word);
    void toggleTurn();
    void claimTurn();
    void passTurn();
    // Puts both boards back as they stood before the newest history line,
    // whoever made it: the board goes as a board load, so that any peer
    // follows, and a chat line says what was taken back. The line leaves
    // the history, so the next take back reaches the line before it, down
    // to the start of its stretch. False, and nothing done, when the newest
    // stop starts a stretch.
    bool takeBack();

    // ---- the peer's messages ------------------------------------------------
    void peerTookTurn() { board_.setTurn(Side::Peer); }
    void peerGaveTurn() { board_.setTurn(Side::Local); }
    void peerChat(const QString& text);
    void peerAnnounced(protocol::Word word);
    void peerNamed(const QString& nick);
    // In a flood one move sound stands for the moves applied with it.
    void peerMoved(int from, int to, bool sounded);
    void peerRemoved(int square);
    void peerChanged(int square, int piece, long colour);
    void peerNewChess() { newBoard(Kind::Chess); }
    void peerNewCheckers() { newBoard(Kind::Checkers); }
    void peerCleared();
    void peerLoadedBoard(const QList<protocol::Square>& squares);
    // The host's board, taken when the framed mode's check found the two apart.
    void healed(const QList<protocol::Square>& squares);
    void backInStep();

    // The sound of a board brought back in step: the short one of a chat line.
    static constexpr Sound HealSound = Sound::Chat;

signals:
    void sound(Sound sound);
    void historyLine(const QString& line);
    void historyCleared();
    // The newest history line was taken back, here or by the peer.
    void historyLineTakenBack();
    // A line for the chat log, and the player's "/clear" of this copy's log.
    void logLine(const QString& line);
    void logCleared();
    // Something the peer did that a player looking elsewhere should hear of.
    void notice(const QString& text);
    // A peer's announcement, for the box that shows it.
    void announced(const QString& text);
    void nicknamesChanged();
    void clockChanged(const QString& text);

private:
    void newBoard(Kind kind);
    void moveOnBoard(int from, int to);
    // The line is the mover's name, then `what`; its first `words`
    // characters (all of it when negative) are what a take back names.
    void addHistLine(const QString& what, qsizetype words = -1);
    // Before the board first changes, the history learns where it started.
    void beforeChange();
    // A whole board was put on: a new stretch, or the newest line taken back.
    void loaded();
    void changeToHist(int square);
    void trashToHist(int square);

    PeerLink& link_;
    BoardModel board_;
    History history_;
};
