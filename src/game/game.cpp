#include "game/game.h"

#include "game/names.h"
#include "game/peerlink.h"
#include "wire/framedmode.h"

namespace {
QString pieceName(int code) { return names::PieceNameOfTag(QString::number(code)); }

// The same pieces on the same squares; an empty square's colour, which a
// board load does not set, is left out.
bool samePieces(const QList<protocol::Square>& a, const QList<protocol::Square>& b)
{
    for (int i = 0; i < protocol::BoardSquares; ++i)
        if (a.at(i).code != b.at(i).code || (a.at(i).code != 0 && a.at(i).white != b.at(i).white)) return false;
    return true;
}
} // namespace

Game::Game(PeerLink& link, QObject* parent) : QObject(parent), link_(link)
{
    onesec.setInterval(1000);
    connect(&onesec, &QTimer::timeout, this, &Game::tick);
}

int Game::oldPieceOf(int square) const
{
    const BoardModel::Square& s = board_.at(square);
    return s.code == 0 ? 0 : 10 * (s.white ? 1 : 0) + s.code;
}

// ---- the clock ----------------------------------------------------------

void Game::tick()
{
    ClockSec += 1;
    if (ClockSec >= 60) {
        ClockSec = 0;
        ClockMin += 1;
    }
    if (ClockMin >= 60) {
        ClockMin = 0;
        ClockHour += 1;
    }
    emit clockChanged(clockText());
}

void Game::resetClock()
{
    ClockSec = 0;
    ClockMin = 0;
    ClockHour = 0;
}

QString Game::clockText() const
{
    auto two = [](long v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(ClockHour) + ":" + two(ClockMin) + ":" + two(ClockSec);
}

// ---- history lines ----------------------------------------------------------

void Game::addHistLine(const QString& what, qsizetype words)
{
    const QString line = Mover + ": " + what;
    history_.add(line, Mover.size() + 2, words < 0 ? what.size() : words, board_);
    emit historyLine(line);
}

void Game::beforeChange()
{
    if (history_.isEmpty()) history_.startStretch(History::Start::First, board_);
}

// A board load that puts back the pieces as they stood before the newest
// line is that line taken back (a copy of Tavlo takes back so, and a plain
// peer's load of that board means no less): the line goes, and no stretch
// starts, on both sides alike, so the two histories read the same.
void Game::loaded()
{
    if (history_.canTakeBack() && samePieces(history_.at(history_.newest() - 1).board(), board_.squares())) {
        history_.dropNewest();
        emit historyLineTakenBack();
    } else {
        history_.startStretch(History::Start::Loaded, board_);
    }
}

void Game::moveOnBoard(int from, int to)
{
    const BoardModel::Square arrived = board_.move(from, to);
    // An empty square dragged onto an empty square moved nothing. The line
    // names what arrived, before any promotion.
    if (arrived.code == 0) return;
    const QString squares = names::SquareName(from) + " - " + names::SquareName(to);
    addHistLine(squares + " (" + names::PieceColorName(arrived) + ")", squares.size());
}

QString Game::PieceColorName(int square) const { return names::PieceColorName(board_.at(square)); }

QString Game::OldPieceColorName() const
{
    if (OldPiece == 0) return QStringLiteral("nothing");
    return QString(OldPiece >= 9 ? "white " : "black ") + pieceName(OldPiece % 10);
}

void Game::changeToHist(int square)
{
    addHistLine(names::SquareName(square) + " (" + OldPieceColorName() + " to " + PieceColorName(square) + ")");
}

void Game::trashToHist(int square)
{
    addHistLine("trashed " + names::SquareName(square) + " (" + OldPieceColorName() + ")");
}

// ---- the player's acts ----------------------------------------------------

bool Game::drop(int from, int to)
{
    if (board_.codeOf(to) != 0) return false;
    beforeChange();
    Mover = MyNick;
    moveOnBoard(from, to);
    link_.sendMove(from, to);
    emit sound(Sound::Move);
    board_.setTurn(Side::Peer);
    return true;
}

void Game::changeSquare(int square, int piece, bool white)
{
    beforeChange();
    board_.place(square, piece, white);
    link_.sendChange(square, piece, white ? 0xFFFFFF : 0);
    Mover = MyNick;
    changeToHist(square);
}

// The line is kept with the board after it: the square empties first.
void Game::trash(int square)
{
    beforeChange();
    Mover = MyNick;
    board_.empty(square);
    trashToHist(square);
    link_.sendRemoval(square);
}

// The sound first, then the board and the clock start afresh.
void Game::newBoard(Kind kind)
{
    beforeChange();
    emit sound(Sound::NewGame);
    emit historyCleared();
    board_.emptyAll();
    if (kind == Kind::Chess)
        board_.setUpChess();
    else
        board_.setUpCheckers();
    history_.startStretch(History::Start::NewGame, board_);
    resetClock();
}

// Only once the board stands is the peer told.
void Game::newGame(Kind kind)
{
    newBoard(kind);
    if (kind == Kind::Chess)
        link_.sendNewChess();
    else
        link_.sendNewCheckers();
}

// Clearing keeps the history and the clock, and tells the peer first.
void Game::clear()
{
    emit sound(Sound::NewGame);
    link_.sendClear();
    beforeChange();
    board_.clearAll();
    history_.startStretch(History::Start::Cleared, board_);
}

void Game::openBoard(const QList<protocol::Square>& squares, const QByteArray& line)
{
    beforeChange();
    board_.replaceAll(squares);
    loaded();
    link_.sendBoardLoad(line);
}

void Game::say(const QString& text)
{
    // "/clear" empties this copy's log only; the peer's stays as it is.
    if (text.toLower() == QLatin1String("/clear")) {
        emit logCleared();
    } else {
        emit logLine("<" + MyNick + ">  " + text);
        link_.sendChat(text);
    }
    emit sound(Sound::Chat);
}

void Game::announce(protocol::Word word)
{
    link_.sendAnnouncement(word);
    // The sender hears the check sound for a mate too; only the receiver
    // hears the mate. The wake-up call is for the other player's ears only.
    switch (word) {
    case protocol::Word::Check:
    case protocol::Word::Checkmate:
        emit sound(Sound::Check);
        break;
    case protocol::Word::Stalemate:
        emit sound(Sound::Mate);
        break;
    case protocol::Word::IWin:
        emit sound(Sound::Win);
        break;
    case protocol::Word::WakeUp:
        break;
    }
}

void Game::toggleTurn()
{
    if (board_.turn() == Side::Local)
        passTurn();
    else
        claimTurn();
}

void Game::claimTurn()
{
    board_.setTurn(Side::Local);
    link_.sendTakeTurn();
}

void Game::passTurn()
{
    board_.setTurn(Side::Peer);
    link_.sendHandTurn();
}

bool Game::takeBack()
{
    if (!history_.canTakeBack()) return false;
    const QString what = history_.at(history_.newest()).what();
    history_.dropNewest();
    const QList<protocol::Square> squares = history_.at(history_.newest()).board();
    board_.replaceAll(squares);
    emit historyLineTakenBack();
    // The board first, each message in its own write; the chat line is the
    // one the chat entry would send.
    link_.sendBoardLoad(protocol::lettersFor(squares));
    say(MyNick + " took back " + what);
    return true;
}

// ---- the peer's messages ----------------------------------------------------
// Each repeats here what the peer's act did on its own board, headed by the
// peer's nickname, and sends nothing back.

void Game::peerChat(const QString& text)
{
    emit sound(Sound::Chat);
    const QString line = "<" + OpNick + ">  " + text;
    emit logLine(line);
    emit notice(line);
}

void Game::peerAnnounced(protocol::Word word)
{
    static const struct {
        protocol::Word word;
        Sound sound;
        const char* text; // nullptr: the peer's nickname and " wins!"
    } table[] = {
        {protocol::Word::WakeUp, Sound::WakeUp, "Wake up!"},
        {protocol::Word::Check, Sound::Check, "Check!"},
        {protocol::Word::Checkmate, Sound::Mate, "Checkmate!"},
        {protocol::Word::Stalemate, Sound::Mate, "Stalemate!"},
        {protocol::Word::IWin, Sound::Win, nullptr},
    };
    for (const auto& a : table) {
        if (a.word != word) continue;
        emit sound(a.sound);
        emit announced(a.text ? QString::fromLatin1(a.text) : OpNick + " wins!");
        return;
    }
}

void Game::peerNamed(const QString& nick)
{
    OpNick = nick.left(LongestOpNick);
    emit nicknamesChanged();
}

void Game::peerMoved(int from, int to, bool sounded)
{
    beforeChange();
    if (sounded) emit sound(Sound::Move);
    Mover = OpNick;
    moveOnBoard(from, to);
    emit notice(OpNick + ": " + names::SquareName(from) + " - " + names::SquareName(to));
    board_.setTurn(Side::Local);
}

// A change or a removal is told in the words of its history line.
void Game::peerRemoved(int square)
{
    beforeChange();
    OldPiece = oldPieceOf(square);
    board_.empty(square);
    Mover = OpNick;
    trashToHist(square);
    emit notice(history_.lastLine());
}

void Game::peerChanged(int square, int piece, long colour)
{
    beforeChange();
    OldPiece = oldPieceOf(square);
    board_.place(square, piece, colour == 0xFFFFFF);
    Mover = OpNick;
    changeToHist(square);
    emit notice(history_.lastLine());
}

void Game::peerCleared()
{
    emit sound(Sound::NewGame);
    beforeChange();
    board_.clearAll();
    history_.startStretch(History::Start::Cleared, board_);
}

void Game::peerLoadedBoard(const QList<protocol::Square>& squares)
{
    beforeChange();
    board_.replaceAll(squares);
    loaded();
    emit sound(Sound::NewGame);
}

// A heal is no open of the player's: not its sound, but the short one of a
// chat line, with the line that says why the board changed.
void Game::healed(const QList<protocol::Square>& squares)
{
    beforeChange();
    board_.replaceAll(squares);
    history_.startStretch(History::Start::Healed, board_);
    emit sound(HealSound);
}

void Game::backInStep() { emit logLine(QString::fromLatin1(framed::InStepLine)); }
