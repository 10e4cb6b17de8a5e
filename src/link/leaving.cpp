// frmChess: the peer leaving, quitting, closing the window. (Not built yet.)

#include "board/frmchess.h"

void frmChess::Disconnect() {}
void frmChess::mnuQuit_Click() {}
void frmChess::Form_Unload() {}
