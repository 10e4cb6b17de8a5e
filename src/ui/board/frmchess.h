#pragma once
// The main window: the board of 64 squares, the co-ordinate buttons, the chat
// log and entry, the menus, and the fields the other windows read and write.
//
// Its handlers are grouped by what they serve, each group in its own file:
//   ui/board/frmchess.cpp     layout, menus, load, activation, co-ordinate buttons
//   ui/board/pieces.cpp       reading the board and the game the window shows
//   ui/board/setups.cpp       new chess game, new checkers game, clear board
//   ui/board/listen.cpp       what the game tells the window
//   ui/board/leaving.cpp      the peer leaving, quitting, closing the window
//   ui/moves/dragdrop.cpp     mouse on the squares: drag and drop, turn toggle
//   ui/moves/frmchange.cpp    opening the change dialog
//   ui/moves/showlast.cpp     replaying the last move
//   ui/chat/chat.cpp          the chat entry and log
//   ui/chat/announce.cpp      announcements and the sound switch
//   ui/files/savedgame.cpp    saving and opening games
//   ui/files/chatfile.cpp     saving the chat
//   ui/startup/helpmenu.cpp   instructions and about

#include "game/game.h"
#include "platform/commondialog.h"
#include "platform/textbox.h"
#include "wire/protocol.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

class Desk;
class BoardModel;
class BoardView;
class ChatEntry;
class KeyboardPlay;
class LookBack;
class QAction;
class QMenu;
class QKeyEvent;

class frmChess : public QMainWindow {
    Q_OBJECT
public:
    explicit frmChess(Desk& app);
    ~frmChess() override;

    // ---- controls ---------------------------------------------------------
    // The 64 squares, drawing the copy's board model.
    BoardView* view = nullptr;
    QPushButton* Coord[16] = {};
    QPushButton* cmdShowCoord = nullptr;
    QPushButton* cmdDefault = nullptr;
    QLineEdit* txtIn = nullptr;
    TextBox* txtOut = nullptr;
    // What the entry lets go to the peer.
    ChatEntry* chatEntry = nullptr;
    // Characters the chat log keeps, its oldest lines dropped beyond them:
    // a peer's flood would otherwise fill the memory. Some 30,000 lines of
    // talk; each character costs about 15 bytes (the text, what is shown
    // and its layout).
    static constexpr qsizetype LongestLog = 2 << 20;
    CommonDialog OpenSave;
    CommonDialog cd;
    // The board played from the keyboard (ui/moves/keyboardplay.h).
    KeyboardPlay* keyboard = nullptr;
    // Looking back through the game and taking a line back (ui/moves/lookback.h).
    LookBack* lookBack = nullptr;

    QMenu* mnuGame = nullptr;
    QAction* mnuOpenGame = nullptr;
    QAction* mnuSaveGame = nullptr;
    QMenu* mnuNewGame = nullptr;
    QAction* mnuNewChess = nullptr;
    QAction* mnuNewCheckers = nullptr;
    QAction* mnuClear = nullptr;
    QAction* mnuSaveChat = nullptr;
    QAction* mnuPlaySounds = nullptr;
    QAction* mnuQuit = nullptr;
    QMenu* mnuMessage = nullptr;
    QAction* mnuAcceptMessages = nullptr;
    QMenu* mnuSend = nullptr;
    QAction* mnuCheck = nullptr;
    QAction* mnuCheckMate = nullptr;
    QAction* mnuStaleMate = nullptr;
    QAction* mnuWakeUp = nullptr;
    QAction* mnuIWin = nullptr;
    QMenu* mnuMisc = nullptr;
    QAction* mnuShowLast = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuInstructions = nullptr;
    QAction* mnuAbout = nullptr;

    // ---- fields -----------------------------------------------------------
    bool Activated = false;
    QString Tag; // the square whose change dialog is open

    // ---- ui/board/frmchess.cpp --------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_GotFocus();
    void cmdShowCoord_MouseDown(Qt::MouseButton button);
    void Coord_MouseDown(int index, Qt::MouseButton button);
    // The client area and a control's place in it, for tests and for the
    // windows that position themselves against this one.
    QWidget* client() const { return client_; }

    // ---- ui/board/pieces.cpp ----------------------------------------------
    // Reading a square of the board: its piece code and colour digit.
    int codeOf(int i) const;
    int colorOf(int i) const;
    const BoardModel& model() const;
    // The game this window shows.
    Game& game() const;

    // ---- ui/board/setups.cpp ----------------------------------------------
    void mnuNewChess_Click();
    void mnuNewCheckers_Click();
    void mnuClear_Click();
    // The player's new game, which hands the keyboard to the chat entry.
    void StartNewGame(Game::Kind kind);

    // ---- ui/board/listen.cpp ----------------------------------------------
    // Plays, writes and shows what the game tells.
    void ListenToGame();
    void peerAnnounced(const QString& text);

    // ---- ui/board/leaving.cpp ---------------------------------------------
    void Disconnect();
    void mnuQuit_Click();
    void Form_Unload();

    // ---- ui/moves/dragdrop.cpp --------------------------------------------
    void squ_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void squ_MouseMove(int index, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);
    // State: 0 enter, 1 leave, 2 over.
    void squ_DragOver(int index, int source, QPoint pos, int state);
    void squ_DragDrop(int index, int source, QPoint pos);
    void Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void Form_DragOver(int source, QPoint pos, int state);
    void TurnToggle();

    // ---- ui/moves/frmchange.cpp -------------------------------------------
    // The right button on square index, pos inside the square in twips.
    void OpenChangeDialog(int index, QPoint pos);

    // ---- ui/moves/showlast.cpp --------------------------------------------
    void mnuShowLast_Click();
    void Slide();

    // ---- ui/chat/chat.cpp -------------------------------------------------
    void out(const QString& line);
    void txtIn_KeyPress(int KeyAscii);
    void cmdDefault_Click();
    void txtOut_GotFocus();
    void mnuAcceptMessages_Click();

    // ---- ui/chat/announce.cpp ---------------------------------------------
    void mnuCheck_Click();
    void mnuCheckMate_Click();
    void mnuStaleMate_Click();
    void mnuWakeUp_Click();
    void mnuIWin_Click();
    void mnuPlaySounds_Click();

    // ---- ui/files/savedgame.cpp -------------------------------------------
    void mnuSaveGame_Click();
    void mnuOpenGame_Click();

    // ---- ui/files/chatfile.cpp --------------------------------------------
    void mnuSaveChat_Click();

    // ---- ui/startup/helpmenu.cpp ------------------------------------------
    void mnuInstructions_Click();
    void mnuAbout_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    // The mouse while a square is dragged (ui/moves/dragdrop.cpp).
    bool dragEvent(QEvent* event);
    // A key pressed in the chat entry (ui/chat/chat.cpp); true when it has been
    // taken care of here.
    bool txtInKey(QKeyEvent* key);

    Desk& app_;
    QWidget* client_ = nullptr;
    int dragSource_ = -1;
    int dragOver_ = -1;
};
