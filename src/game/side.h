#pragma once
// The two players as this copy sees them: the one at this computer and the
// one at the other end. The turn marker names one of them.

enum class Side { Local, Peer };
