#pragma once
// What a copy is in a game: the host listens and plays white, the guest
// connects to it.

enum class Role { Host, Guest };
