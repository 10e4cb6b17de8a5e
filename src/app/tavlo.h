#pragma once
// One running copy of the program, where it is put together: the session,
// the game that the session feeds, and the windows (the desk) that show the
// game. Nothing but the program's start and the tests reaches for it; the
// windows know only the desk.

#include "game/game.h"
#include "net/peersession.h"
#include "platform/uihooks.h"
#include "ui/desk.h"
#include "ui/remembered.h"
#include "wire/protocol.h"

// The parts the desk is built on, made before it and gone after it.
struct TavloParts {
    UiHooks ui_;
    // The game outlives the session, which feeds it the peer's messages;
    // it only keeps the session as the link it sends through.
    Game game_{session_};
    PeerSession session_{ui_};
};

class Tavlo : private TavloParts, public Desk {
public:
    // A copy that starts from the defaults and keeps nothing beyond its run
    // (the tests, the fuzzers)...
    explicit Tavlo(quint16 port = protocol::GamePort, QObject* parent = nullptr);
    // ...and one that keeps the player's choices in `memory`.
    Tavlo(quint16 port, std::unique_ptr<Remembered> memory, QObject* parent = nullptr);
    ~Tavlo() override;

private:
    void hearPeer();
};
