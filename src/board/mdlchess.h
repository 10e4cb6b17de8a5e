#pragma once
// The procedures that several windows share: naming the piece on a square,
// playing a built-in sound and adding a history line.

#include "game/sound.h"

#include <QString>

class Tavlo;

class mdlChess {
public:
    explicit mdlChess(Tavlo& app) : app_(app) {}

    // Starts a sound, when the player has sounds on, and returns at once:
    // nothing else runs meanwhile, so no caller has to look again at a
    // state that a sound might have changed.
    void PlayResSound(Sound sound);
    void AddHistLine(const QString& line);

private:
    Tavlo& app_;
};
