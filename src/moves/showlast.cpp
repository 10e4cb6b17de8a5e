// frmChess: replaying the last move. (Not built yet.)

#include "board/frmchess.h"

void frmChess::mnuShowLast_Click() {}
void frmChess::Slide() {}
