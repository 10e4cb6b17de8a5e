#pragma once
// The built-in sounds, by what they mean; the value is the number of the
// sound's resource.

enum class Sound {
    Move = 101,    // a piece moved, one's own or the peer's
    NewGame = 103, // a new game, a cleared board, a loaded one
    Check = 104,
    Mate = 105, // checkmate and stalemate
    Win = 106,
    WakeUp = 107,
    Chat = 108,     // a chat line, sent or received; also a board brought back in step
    KeyPress = 109, // a key typed into the chat entry
};
