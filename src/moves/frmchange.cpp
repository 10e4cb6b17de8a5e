// The change-piece dialog. (Not built yet.)

#include "moves/frmchange.h"

#include "board/frmchess.h"

void frmChess::OpenChangeDialog(int, QPoint) {}
