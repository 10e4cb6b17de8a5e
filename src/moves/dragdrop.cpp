// frmChess: mouse on the squares: drag and drop, turn toggle. (Not built yet.)

#include "board/frmchess.h"

void frmChess::squ_MouseDown(int, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {}
void frmChess::squ_MouseMove(int, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint) {}
void frmChess::squ_DragOver(int, int, QPoint, int) {}
void frmChess::squ_DragDrop(int, int, QPoint) {}
void frmChess::Form_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {}
void frmChess::Form_DragOver(int, QPoint, int) {}
void frmChess::hover(int, long) {}
void frmChess::DoMove(int, int) {}
void frmChess::TurnToggle() {}
bool frmChess::dragEvent(QEvent*) { return false; }
