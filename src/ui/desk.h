#pragma once
// What the windows of one running copy share: each other, the game they show,
// the session, the program-wide switches and the three ways out to the person
// (boxes, file dialogs, the end of the program). Windows reach each other
// through it, never through globals, so two copies can live in one process
// and play each other over loopback. The copy itself (app/tavlo.h) builds it.

#include "game/game.h"
#include "net/peersession.h"
#include "net/portmapper.h"
#include "platform/uihooks.h"
#include "ui/board/mdlchess.h"
#include "ui/startup/artwork.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <type_traits>

class frmSplash;
class frmWelcome;
class frmControl;
class frmChess;
class frmToolWindow;
class frmChange;
class frmShowMove;
class frmCoords;
class frmInstructions;
class frmAboutChess;
class frmAuthor;
class Desk;
class WavePlayer;
class Notifier;
class Remembered;

// A window that is created on first use and runs its Form_Load then, the way
// the windows refer to each other: asking for a window that is not loaded
// loads it. Unloading hides and deletes it; a later use loads it afresh.
// Every window but the splash shows the program icon (artwork.h).
template <class F>
class FormSlot {
public:
    explicit FormSlot(Desk& app) : app_(app) {}
    // A form unloaded moments ago may still wait for its deferred delete;
    // it goes with the desk too, or its timers would call a desk that is gone.
    ~FormSlot()
    {
        delete form_.data();
        delete leaving_.data();
    }
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    bool loaded() const { return !form_.isNull(); }
    F* get() const { return form_.data(); }
    F* operator->() { return &load(); }
    F& load()
    {
        if (!form_) {
            if constexpr (!std::is_same_v<F, frmSplash>) artwork::SetProgramIcon();
            form_ = new F(app_);
            form_->Form_Load();
        }
        return *form_;
    }
    void unload()
    {
        if (F* f = form_.data()) {
            form_.clear();
            leaving_ = f;
            f->hide();
            f->deleteLater();
        }
    }

private:
    Desk& app_;
    QPointer<F> form_;
    QPointer<F> leaving_;
};

class Desk : public QObject {
    Q_OBJECT
    // Made before the windows and gone after them.
    std::unique_ptr<WavePlayer> player_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<Remembered> remembered_;

public:
    // `memory` is what the copy keeps between runs; without one it keeps
    // nothing beyond its own run (Remembered::forThisRunOnly).
    Desk(UiHooks& hooks, Game& theGame, PeerSession& theSession, quint16 port,
         std::unique_ptr<Remembered> memory = nullptr, QObject* parent = nullptr);
    ~Desk() override;

    // Program start: the splash window, which leads into the welcome window.
    void Start();

    UiHooks& ui;
    // The game and its board: what the windows show.
    Game& game;
    BoardModel& board;
    // The connection to the peer; the windows come and go around it.
    PeerSession& session;
    mdlChess mdl{*this};

    // The copy's sound player, and its notices to a player who is looking
    // at another window.
    WavePlayer& player() { return *player_; }
    Notifier& notifier() { return *notifier_; }
    // What the player chose in earlier runs, and keeps for the next.
    Remembered& remembered() { return *remembered_; }

    // The port the host listens on and the guest connects to; only tests
    // pass another one, so that they can run beside a real copy.
    const quint16 port;
    // Whether a waiting host asks the router to forward that port (the
    // remembered setting may still say no): the command line can turn it
    // off. Tests shorten the lease, to see it renewed.
    bool mapPort = true;
    int mapLeaseSeconds = PortMapper::LeaseSeconds;

    // The application title, set by the splash.
    QString AppTitle;
    // True while the co-ordinate buttons are meant to be shown.
    bool ShowCoords = false;
    // The Game menu's Play Sounds, which every sound of the copy obeys.
    bool PlaySounds = true;

    FormSlot<frmSplash> Splash{*this};
    FormSlot<frmWelcome> Welcome{*this};
    FormSlot<frmControl> Control{*this};
    FormSlot<frmChess> Chess{*this};
    FormSlot<frmToolWindow> ToolWindow{*this};
    FormSlot<frmChange> Change{*this};
    FormSlot<frmShowMove> ShowMove{*this};
    FormSlot<frmCoords> Coords{*this};
    FormSlot<frmInstructions> Instructions{*this};
    FormSlot<frmAboutChess> AboutChess{*this};
    FormSlot<frmAuthor> Author{*this};

    // Ends this copy at once: every window goes and the socket is closed.
    void End();
};
