// frmChess: the chat entry and log.

#include "ui/board/frmchess.h"

#include "platform/checkmark.h"
#include "ui/board/mdlchess.h"
#include "ui/chat/chatentry.h"
#include "ui/chat/controlmarks.h"
#include "ui/desk.h"

#include <QAction>
#include <QKeyEvent>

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
    // Each typed character clicks, then goes on into the entry box; the
    // click only starts a sound, so the keys keep the order they were typed in.
    const QString text = key->text();
    if (!text.isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        txtIn_KeyPress(text.at(0).unicode());
    return false;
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
