/*
 * Fills the main window's menu bar and keeps pointers to its menus and items, so that the window
 * can connect them afterwards. Two local helpers make the plain and the checkable items; the menus
 * own the actions, and the struct's pointers only refer to them. It has to run before the window's
 * connectMenus, which uses these pointers without testing them.
 */
#include "ui/board/mainmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

void MainMenu::build(QMenuBar* bar)
{
    // Without a key the sequence is empty, which leaves the item with no shortcut. Captions are
    // read as Latin-1.
    auto item = [](QMenu* menu, const char* caption, QKeySequence key = {}) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setShortcut(key);
        return a;
    };
    // Qt flips the mark of a checkable item when it is chosen.
    auto checkItem = [](QMenu* menu, const char* caption, bool checked = true, QKeySequence key = {}) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        // Set before the window connects to toggled, so the starting mark sets off no handler.
        a->setChecked(checked);
        a->setShortcut(key);
        return a;
    };

    mnuGame = bar->addMenu(QStringLiteral("&Game"));
    mnuOpenGame = item(mnuGame, "&Open game...", Qt::Key_F3);
    mnuSaveGame = item(mnuGame, "S&ave Game...", Qt::Key_F2);
    mnuGame->addSeparator();
    mnuNewGame = mnuGame->addMenu(QStringLiteral("&New game"));
    mnuNewChess = item(mnuNewGame, "Che&ss", Qt::CTRL | Qt::Key_F1);
    mnuNewCheckers = item(mnuNewGame, "Che&ckers", Qt::SHIFT | Qt::Key_F1);
    mnuClear = item(mnuGame, "&Clear Board");
    mnuSaveChat = item(mnuGame, "Sa&ve Chat...");
    mnuGame->addSeparator();
    mnuPlaySounds = checkItem(mnuGame, "&Play Sounds");
    mnuGame->addSeparator();
    mnuQuit = item(mnuGame, "&Quit");

    mnuMessage = bar->addMenu(QStringLiteral("&Message"));
    mnuAcceptMessages = checkItem(mnuMessage, "&Accept Messages");
    mnuMessage->addSeparator();
    mnuSend = mnuMessage->addMenu(QStringLiteral("&Send Message"));
    mnuCheck = item(mnuSend, "&Check", Qt::CTRL | Qt::Key_C);
    mnuCheckMate = item(mnuSend, "Check &Mate", Qt::CTRL | Qt::Key_X);
    mnuStaleMate = item(mnuSend, "&Stale Mate", Qt::CTRL | Qt::Key_Z);
    mnuSend->addSeparator();
    mnuWakeUp = item(mnuSend, "&Wake up", Qt::CTRL | Qt::Key_W);
    mnuIWin = item(mnuSend, "&I win", Qt::CTRL | Qt::Key_I);

    mnuMisc = bar->addMenu(QStringLiteral("M&isc"));
    mnuShowLast = item(mnuMisc, "&Show Last Move", Qt::CTRL | Qt::Key_S);
    mnuFlipBoard = checkItem(mnuMisc, "&Flip Board", false, Qt::CTRL | Qt::Key_R);
    mnuBoardSize = mnuMisc->addMenu(QStringLiteral("Board Si&ze"));
    // A QActionGroup is exclusive by default: choosing 150 % clears the mark of 100 %, and
    // choosing the checked size again leaves it checked.
    auto* sizes = new QActionGroup(mnuBoardSize);
    // 150 % is reached by 5, since 1 already belongs to 100 %.
    const char* captions[] = {"&100 %", "1&50 %", "&200 %"};
    for (int k = 0; k < 3; ++k) {
        mnuSize[k] = checkItem(mnuBoardSize, captions[k], k == 0);
        sizes->addAction(mnuSize[k]);
    }
    mnuBoardSize->addSeparator();
    // The setShortcuts call replaces the key given here, so its list names Ctrl+Plus again.
    mnuLarger = item(mnuBoardSize, "&Larger", Qt::CTRL | Qt::Key_Plus);
    // Where plus needs Shift, Ctrl with the key under it does as well.
    mnuLarger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mnuSmaller = item(mnuBoardSize, "&Smaller", Qt::CTRL | Qt::Key_Minus);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuInstructions = item(mnuHelp, "&Instructions", Qt::Key_F1);
    mnuHelp->addSeparator();
    mnuAbout = item(mnuHelp, "&About");
}
