#pragma once
// Playing a built-in sound, as the player's switch in the Game menu allows.

#include "game/sound.h"

class Desk;

class mdlChess {
public:
    explicit mdlChess(Desk& app) : app_(app) {}

    // Starts a sound, when the player has sounds on, and returns at once:
    // nothing else runs meanwhile, so no caller has to look again at a
    // state that a sound might have changed.
    void PlayResSound(Sound sound);

private:
    Desk& app_;
};
