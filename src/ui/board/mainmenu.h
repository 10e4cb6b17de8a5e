#pragma once
// The main window's menu bar: its menus and items with their captions and
// keys. The window connects each item to what it does; tests choose items
// here as a player would.

class QAction;
class QMenu;
class QMenuBar;

struct MainMenu {
    // Fills `bar`. The two switches Play Sounds and Accept Messages start
    // checked, Flip Board unchecked; choosing one flips its mark.
    void build(QMenuBar* bar);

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
    QAction* mnuFlipBoard = nullptr;
    // Board Size: 100 %, 150 % and 200 %, one of them checked, then Larger
    // and Smaller for the keys.
    QMenu* mnuBoardSize = nullptr;
    QAction* mnuSize[3] = {};
    QAction* mnuLarger = nullptr;
    QAction* mnuSmaller = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuInstructions = nullptr;
    QAction* mnuAbout = nullptr;
};
