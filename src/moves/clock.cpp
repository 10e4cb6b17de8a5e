// frmChess: the game clock. (Not built yet.)

#include "board/frmchess.h"

void frmChess::onesec_Timer() {}
