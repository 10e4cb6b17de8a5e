// frmChess: instructions and about. (Not built yet.)

#include "board/frmchess.h"

void frmChess::mnuInstructions_Click() {}
void frmChess::mnuAbout_Click() {}
