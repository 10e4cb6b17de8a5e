#include "ui/board/boardspeaker.h"

#include "game/boardmodel.h"
#include "game/game.h"
#include "game/names.h"
#include "ui/board/boardfirst.h"
#include "ui/board/boardview.h"
#include "ui/board/frmchess.h"
#include "ui/board/mdlchess.h"
#include "ui/desk.h"
#include "ui/moves/frmtoolwindow.h"

#include <QEvent>
#include <QLabel>

#include <utility>

BoardSpeaker::BoardSpeaker(Desk& app, frmChess& board) : QObject(&board), app_(app), board_(board)
{
    for (int i = 0; i < 64; ++i) nameSquare(i);
    connect(&board_.model(), &BoardModel::squareChanged, this, &BoardSpeaker::renameSquare);
    // Out of sight (no room of its own on the board) but not hidden: a
    // hidden widget is left out of what the reader sees.
    status_ = new QLabel(board_.client());
    status_->setObjectName(QStringLiteral("lastReceived"));
    status_->setGeometry(0, 0, 0, 0);
    status_->setAccessibleDescription(QStringLiteral("Last move received"));
    // The tool window is loaded with the board; it is reached once the
    // board shows.
    boardWindow_ = &board_;
    board_.installEventFilter(this);
}

QString BoardSpeaker::squareText(const frmChess& board, int index)
{
    const QString place = names::SquareName(index);
    if (board.codeOf(index) == 0) return place + QStringLiteral(", empty");
    return place + QStringLiteral(", ") + names::PieceColorName(board.model().at(index));
}

void BoardSpeaker::nameSquare(int index) { board_.view->nameSquare(index, squareText(board_, index)); }

void BoardSpeaker::renameSquare(int index)
{
    unnamed_[size_t(index)] = true;
    if (std::exchange(naming_, true)) return;
    boardfirst::later(this, [this] {
        naming_ = false;
        for (int i = 0; i < 64; ++i)
            if (std::exchange(unnamed_[size_t(i)], false)) nameSquare(i);
    });
}

void BoardSpeaker::attachToolWindow()
{
    if (tool_ || !app_.ToolWindow.loaded()) return;
    tool_ = app_.ToolWindow.get();
    tool_->lblNick->installEventFilter(this);
    tool_->lblOpNick->installEventFilter(this);
    connect(&app_.game, &Game::historyLine, this, &BoardSpeaker::tellHistoryLine);
    nameTurnLabels();
}

void BoardSpeaker::nameTurnLabels()
{
    if (!tool_) return;
    // The turn shows as a bold nickname; the reader hears it in words.
    for (QLabel* l : {tool_->lblNick, tool_->lblOpNick}) {
        const QString text = l->font().bold() ? l->text() + QStringLiteral(" to move") : l->text();
        if (l->accessibleName() != text) l->setAccessibleName(text);
    }
}

void BoardSpeaker::tellHistoryLine(const QString& line)
{
    // Our own moves the player has just made; only the peer's are news. The
    // reader hears of a move once the board shows it, and of the last of
    // a quick run of them.
    if (app_.game.Mover == app_.game.MyNick) return;
    const bool waiting = !heard_.isNull();
    heard_ = line;
    if (waiting) return;
    boardfirst::later(this, [this] {
        // The reader announces the name; the label's own text stays empty,
        // as setting it would lay the window out again with every move.
        status_->setAccessibleName(std::exchange(heard_, QString()));
    });
}

bool BoardSpeaker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::Show && watched == boardWindow_.data()) {
        attachToolWindow();
    } else if ((t == QEvent::Paint || t == QEvent::FontChange) && tool_ &&
               (watched == tool_->lblNick || watched == tool_->lblOpNick)) {
        nameTurnLabels();
    }
    return false;
}
