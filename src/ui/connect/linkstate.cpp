/*
 * Turns the session's signals into a strip over the board window: linkLost writes the text and
 * shows it, linkBack and peerLeft hide it. Loss and return are also written to the board's output
 * and passed to the notifier, while peerLeft only hides the strip. The button ends the wait
 * through the session.
 */
#include "ui/connect/linkstate.h"

#include "game/game.h"
#include "net/peersession.h"
#include "platform/notifier.h"
#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "wire/framedlink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

LinkState::LinkState(Desk& app, frmChess& board) : QFrame(board.client()), app_(app), board_(board)
{
    setObjectName(QStringLiteral("linkState"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // In twips: 6720 is eight squares of 840, so the strip is as wide as the board and starts that
    // far down.
    setGeometry(twips::rect(0, 6720, 6720, 330));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    // Only a first text; lost() replaces it before the strip is shown.
    text_ = new QLabel(QString::fromUtf8(framed::LostLine), this);
    stop_ = new QPushButton(QStringLiteral("Stop &Waiting"), this);
    stop_->setAutoDefault(false);
    stop_->setFocusPolicy(Qt::NoFocus); // the chat entry keeps the keyboard
    row->addWidget(text_, 1);
    row->addWidget(stop_);
    hide();
    connect(&app.session, &PeerSession::linkLost, this, &LinkState::lost);
    connect(&app.session, &PeerSession::linkBack, this, &LinkState::back);
    connect(&app.session, &PeerSession::peerLeft, this, &QWidget::hide);
    connect(stop_, &QPushButton::clicked, this, [this] {
        // Hidden here directly, so that the strip goes whatever signals the session sends on
        // stopWaiting().
        hide();
        app_.session.stopWaiting();
    });
}

void LinkState::lost()
{
    board_.out(QString::fromUtf8(framed::LostLine));
    app_.notifier().Tell(&board_, QString::fromUtf8(framed::LostLine));
    // Who does what meanwhile: the host listens, the guest calls.
    const QString& op = board_.game().OpNick;
    text_->setText(app_.session.hosting()
                       ? QStringLiteral("Connection lost \u2014 waiting for %1 to come back\u2026").arg(op)
                       : QStringLiteral("Connection lost \u2014 calling %1 again\u2026").arg(op));
    // The strip shares its parent with other widgets, which could otherwise cover it.
    raise();
    show();
}

void LinkState::back()
{
    hide();
    board_.out(QString::fromUtf8(framed::BackLine));
    app_.notifier().Tell(&board_, QString::fromUtf8(framed::BackLine));
}
