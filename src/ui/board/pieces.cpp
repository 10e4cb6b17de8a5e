// frmChess: reading a square of the board the window shows.

#include "ui/board/frmchess.h"

#include "ui/desk.h"

int frmChess::codeOf(int i) const { return app_.board.codeOf(i); }

int frmChess::colorOf(int i) const { return app_.board.whiteAt(i) ? 1 : 0; }

const BoardModel& frmChess::model() const { return app_.board; }

Game& frmChess::game() const { return app_.game; }
