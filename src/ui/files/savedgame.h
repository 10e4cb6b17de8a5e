#pragma once
// Saving the board through the game file dialog, shared by the Save Game
// command and the save offered when the peer has left.

#include <QString>

class Desk;
class frmChess;

namespace savedgame {

enum class Outcome { Saved, Cancelled, Failed };

// Shows the save dialog and writes the board to the chosen file. A failure
// has been told to the player (an "Oops" box naming the file and the reason)
// when this returns Failed; Cancelled is silent.
Outcome SaveGameAs(Desk& app, frmChess& board);

// The "Oops" box for a file command that failed.
void ReportFileFailure(Desk& app, frmChess& board, const QString& what, const QString& path, const QString& reason);

} // namespace savedgame
