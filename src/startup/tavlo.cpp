#include "startup/tavlo.h"

#include "board/frmchess.h"
#include "chat/waveplayer.h"
#include "link/frmcontrol.h"
#include "link/frmwelcome.h"
#include "moves/frmchange.h"
#include "moves/frmcoords.h"
#include "moves/frmshowmove.h"
#include "moves/frmtoolwindow.h"
#include "platform/caretblink.h"
#include "platform/notifier.h"
#include "startup/artwork.h"
#include "startup/frmaboutchess.h"
#include "startup/frmauthor.h"
#include "startup/frminstructions.h"
#include "startup/frmsplash.h"

Tavlo::Tavlo(quint16 listenPort, QObject* parent)
    : QObject(parent), player_(std::make_unique<WavePlayer>(nullptr)), notifier_(std::make_unique<Notifier>(nullptr)),
      port(listenPort)
{
    artwork::SetDesktopIdentity();
    CaretBlink::install();
}

Tavlo::~Tavlo()
{
    // The socket goes first, so that its close reaches no window being destroyed.
    session.hangUp();
}

void Tavlo::Start() { Splash->show(); }

void Tavlo::End()
{
    if (ui.ended()) return;
    // Stop everything first so that no further event of this copy runs.
    session.hangUp();
    Author.unload();
    AboutChess.unload();
    Instructions.unload();
    Coords.unload();
    ShowMove.unload();
    Change.unload();
    ToolWindow.unload();
    Chess.unload();
    Control.unload();
    Welcome.unload();
    Splash.unload();
    ui.End();
}
