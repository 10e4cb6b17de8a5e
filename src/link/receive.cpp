// frmChess: applying what the peer sends. (Not built yet.)

#include "board/frmchess.h"

void frmChess::Receive(const QString& payload, int code) { Q_UNUSED(payload); Q_UNUSED(code); }
