// frmChess: saving the chat. (Not built yet.)

#include "board/frmchess.h"

void frmChess::mnuSaveChat_Click() {}
