// frmChess: the chat entry and log.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "chat/controlmarks.h"
#include "startup/tavlo.h"

#include <QAction>

void frmChess::out(const QString& line)
{
    // One log line per call, whatever the peer put into its text or name.
    txtOut->AppendText(QStringLiteral("\r\n") + controlmarks::visible(line));
    txtOut->setSelStart(int(txtOut->Text().length()));
}

void frmChess::txtIn_KeyPress(int KeyAscii)
{
    if (KeyAscii != 13) {
        // The key reaches the entry box after its click.
        app_.mdl.PlayResSound(109);
        return;
    }
    const QString t = txtIn->text();
    if (t.isEmpty()) return;
    if (t.toLower() == QLatin1String("/clear")) {
        // Only this copy's log; the peer's stays as it is.
        txtOut->setText(QString());
    } else {
        out("<" + MyNick + ">  " + t);
        app_.mdl.SendToPeer(t, 0);
    }
    txtIn->clear();
    txtIn->setFocus();
    app_.mdl.PlayResSound(108);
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

void frmChess::mnuAcceptMessages_Click() { mdlChess::ToggleChecked(mnuAcceptMessages); }
