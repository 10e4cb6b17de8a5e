// frmChess: saving and opening games. (Not built yet.)

#include "board/frmchess.h"

void frmChess::mnuSaveGame_Click() {}
void frmChess::mnuOpenGame_Click() {}
