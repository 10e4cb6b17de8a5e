// frmChess: the chat entry and log.

#include "ui/board/frmchess.h"

#include "platform/checkmark.h"
#include "ui/board/mdlchess.h"
#include "ui/chat/chatentry.h"
#include "ui/chat/controlmarks.h"
#include "ui/desk.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

void frmChess::out(const QString& line)
{
    // One log line per call, whatever the peer put into its text or name.
    txtOut->AppendText(QStringLiteral("\r\n") + controlmarks::visible(line));
    txtOut->setSelStart(int(txtOut->Text().length()));
}

void frmChess::txtIn_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13) {
        app_.mdl.PlayResSound(Sound::KeyPress);
        return;
    }
    const QString t = txtIn->text();
    if (t.isEmpty()) return;
    // What the peer cannot take stays marked in the box until it is out.
    if (!chatEntry->sendable()) return;
    app_.game.say(t);
    txtIn->clear();
    txtIn->setFocus();
}

bool frmChess::txtInKey(QKeyEvent* key)
{
    // A held key on its way into the entry box.
    if (key == passingKey_) return false;
    // The click of a key lets waiting events run, the next keys among them;
    // those wait here until the key before them has reached the entry box,
    // so that the keys take effect in the order they were typed.
    heldKeys_.push_back(std::unique_ptr<QKeyEvent>(key->clone()));
    if (keyInHand_) return true;
    const QScopedValueRollback inHand(keyInHand_, true);
    while (!heldKeys_.empty()) {
        const std::unique_ptr<QKeyEvent> next = std::move(heldKeys_.front());
        heldKeys_.pop_front();
        const QString text = next->text();
        if (!text.isEmpty() && next->key() != Qt::Key_Return && next->key() != Qt::Key_Enter) {
            txtIn_KeyPress(text.at(0).unicode());
            // The sound let the program end meanwhile.
            if (app_.ui.ended()) break;
        }
        const QScopedValueRollback passing(passingKey_, next.get());
        QCoreApplication::sendEvent(txtIn, next.get());
    }
    heldKeys_.clear();
    return true;
}

void frmChess::cmdDefault_Click()
{
    txtIn_KeyPress(13);
    txtIn->setFocus();
}

void frmChess::txtOut_GotFocus()
{
    // The log is never typed into: typing goes on in the entry box and
    // replaces the unfinished line.
    txtIn->setFocus();
    txtIn->setSelection(0, int(txtIn->text().length()));
}

void frmChess::mnuAcceptMessages_Click() { checkmark::flip(mnuAcceptMessages); }
