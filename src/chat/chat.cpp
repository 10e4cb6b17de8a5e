// frmChess: the chat entry and log. (Not built yet.)

#include "board/frmchess.h"

void frmChess::out(const QString&) {}
void frmChess::txtIn_KeyPress(int) {}
void frmChess::cmdDefault_Click() {}
void frmChess::txtOut_GotFocus() {}
void frmChess::mnuAcceptMessages_Click() {}
