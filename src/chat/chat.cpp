// frmChess: the chat entry and log.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "platform/checkmark.h"
#include "startup/tavlo.h"

#include <QAction>

void frmChess::out(const QString& line)
{
    txtOut->AppendText(QStringLiteral("\r\n") + line);
    txtOut->setSelStart(int(txtOut->Text().length()));
}

void frmChess::txtIn_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13) {
        // The key reaches the entry box after its click, whatever the sound let happen.
        static_cast<void>(app_.mdl.PlayResSound(109));
        return;
    }
    const QString t = txtIn->text();
    if (t.isEmpty()) return;
    if (t.toLower() == QLatin1String("/clear")) {
        // Only this copy's log; the peer's stays as it is.
        txtOut->setText(QString());
    } else {
        out("<" + MyNick + ">  " + t);
        app_.session.sendChat(t);
    }
    txtIn->clear();
    txtIn->setFocus();
    // The last thing done.
    static_cast<void>(app_.mdl.PlayResSound(108));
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
