// frmChess: history lines. (Not built yet.)

#include "board/frmchess.h"

void frmChess::AddToHist() {}
void frmChess::ChangeToHist(int) {}
void frmChess::TrashToHist(int) {}
