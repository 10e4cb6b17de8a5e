#pragma once
// The main window: the board of 64 squares with the co-ordinate buttons, the
// chat under it and the menu bar. Its parts are classes of their own
// (BoardView, CoordRim, ChatPane, KeyboardPlay, MainMenu); the window lays
// them out and connects them to the game. The other windows ask it for a few
// things only: what the board shows, a line in the log, to stand aside while
// they are up and to come back afterwards.
//
// What the menu items do is kept with what they serve, each in its own file:
//   ui/board/frmchess.cpp     layout, menus, load, activation
//   ui/board/pieces.cpp       reading the board and the game the window shows
//   ui/board/setups.cpp       new chess game, new checkers game, clear board
//   ui/board/listen.cpp       what the game tells the window
//   ui/board/leaving.cpp      the peer leaving, quitting, closing the window
//   ui/moves/dragdrop.cpp     mouse on the squares: drag and drop, turn toggle
//   ui/moves/frmchange.cpp    opening the change dialog
//   ui/moves/showlast.cpp     replaying the last move
//   ui/chat/announce.cpp      announcements
//   ui/files/savedgame.cpp    saving and opening games
//   ui/files/chatfile.cpp     saving the chat
//   ui/startup/helpmenu.cpp   instructions and about

#include "game/game.h"
#include "platform/commondialog.h"
#include "ui/board/mainmenu.h"
#include "wire/protocol.h"

#include <QMainWindow>
#include <QPointer>

#include <utility>
#include <vector>

class Desk;
class BoardModel;
class BoardView;
class ChatPane;
class CoordRim;
class KeyboardPlay;
class LookBack;
class QKeyEvent;

class frmChess : public QMainWindow {
    Q_OBJECT
public:
    explicit frmChess(Desk& app);
    ~frmChess() override;

    void Form_Load();
    void Form_Activate();
    // True from the window's first activation on.
    bool Activated = false;

    // ---- its parts ----------------------------------------------------------
    // The board, drawing the copy's board model.
    BoardView* view = nullptr;
    CoordRim* coords = nullptr;
    ChatPane* chat = nullptr;
    // The board played from the keyboard (ui/moves/keyboardplay.h).
    KeyboardPlay* keyboard = nullptr;
    // Looking back through the game and taking a line back (ui/moves/lookback.h).
    LookBack* lookBack = nullptr;
    MainMenu menu;
    // Its file dialogs: games, and the chat.
    CommonDialog OpenSave;
    CommonDialog cd;
    // The client area, for tests and for the windows that position
    // themselves against this one.
    QWidget* client() const { return client_; }

    // ---- what the other windows ask of it (ui/board/pieces.cpp) -------------
    // Reading a square of the board: its piece code and colour digit.
    int codeOf(int i) const;
    int colorOf(int i) const;
    const BoardModel& model() const;
    // The game this window shows.
    Game& game() const;
    // A line at the end of the chat log.
    void out(const QString& line);
    // While a window of ours that needs the player's answer or eye is up,
    // this one takes no input; afterwards it is back, and made active
    // unless the caller has more to do first.
    void standAside();
    void comeBack(bool activate = true);
    // The co-ordinate slide's step `step` of `steps`.
    void slideCoords(int step, int steps);
    // Shows the board turned by half a turn, or as it was (Misc > Flip Board).
    void turnBoard(bool turned);
    // The board and the window around it at 100, 150 or 200 per cent
    // (Misc > Board Size, ui/board/boardsize.cpp); anything else is 100.
    void setBoardSize(int percent);
    int boardSize() const { return boardSize_; }
    // The peer has left (ui/board/leaving.cpp).
    void Disconnect();

    // ---- the mouse on the squares, and the keyboard's way to the same
    // (ui/moves/dragdrop.cpp, ui/moves/frmchange.cpp) -------------------------
    void squ_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void squ_MouseMove(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);
    // State: 0 enter, 1 leave, 2 over.
    void squ_DragOver(int index, int source, QPoint pos, int state);
    void squ_DragDrop(int index, int source, QPoint pos);
    void Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void Form_DragOver(int source, QPoint pos, int state);
    void TurnToggle();
    // The right button on square index, pos inside the square in twips.
    void OpenChangeDialog(int index, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void buildControls();
    void connectMenus();
    void Form_GotFocus();
    void Form_Unload();
    // Plays, writes and shows what the game tells (ui/board/listen.cpp).
    void ListenToGame();
    void peerAnnounced(const QString& text);
    // The player's new game, which hands the keyboard to the chat entry
    // (ui/board/setups.cpp).
    void StartNewGame(Game::Kind kind);
    // The mouse while a square is dragged (ui/moves/dragdrop.cpp).
    bool dragEvent(QEvent* event);

    // What the menu items do.
    void mnuOpenGame_Click();
    void mnuSaveGame_Click();
    void mnuSaveChat_Click();
    void mnuQuit_Click();
    void announce(protocol::Word word);
    void mnuShowLast_Click();
    void Slide();
    void mnuInstructions_Click();
    void mnuAbout_Click();

    void connectBoardSize();

    Desk& app_;
    QWidget* client_ = nullptr;
    int boardSize_ = 100;
    // The client area's other controls where they stand at 100 %.
    std::vector<std::pair<QPointer<QWidget>, QRect>> atFullSize_;
    int dragSource_ = -1;
    int dragOver_ = -1;
};
