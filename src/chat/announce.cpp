// frmChess: announcements and the sound switch. (Not built yet.)

#include "board/frmchess.h"

void frmChess::mnuCheck_Click() {}
void frmChess::mnuCheckMate_Click() {}
void frmChess::mnuStaleMate_Click() {}
void frmChess::mnuWakeUp_Click() {}
void frmChess::mnuIWin_Click() {}
void frmChess::mnuPlaySounds_Click() {}
