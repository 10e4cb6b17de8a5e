#include "ui/chat/chatpane.h"

#include "platform/playerinput.h"
#include "platform/twips.h"
#include "ui/board/mdlchess.h"
#include "ui/chat/chatentry.h"
#include "ui/chat/controlmarks.h"
#include "ui/desk.h"

#include <QKeyEvent>

#include <limits>

ChatPane::ChatPane(Desk& app, QWidget* client) : QObject(client), app_(app)
{
    txtOut = new TextBox(client);
    txtOut->setGeometry(twips::rect(0, 6720, 6720, 1095));
    txtOut->setReadOnly(true);
    txtOut->setLimit(LongestLog, QStringLiteral("(Older lines have been dropped.)"));
    connect(txtOut, &TextBox::GotFocus, this, &ChatPane::txtOut_GotFocus);

    txtIn = new QLineEdit(client);
    txtIn->setGeometry(twips::rect(0, 7800, 6720, 285));
    // No length limit, where a line edit would stop at 32767 characters.
    txtIn->setMaxLength(std::numeric_limits<int>::max());
    // Its note stands over the log's last line, clear of the scroll bar.
    chatEntry = new ChatEntry(*txtIn, twips::rect(0, 7500, 6420, 300));
    txtIn->installEventFilter(this);

    cmdDefault = new QPushButton(QStringLiteral("Send"), client);
    cmdDefault->setGeometry(twips::rect(5520, 7320, 540, 225));
    cmdDefault->setFocusPolicy(Qt::NoFocus);
    connect(cmdDefault, &QPushButton::clicked, this, &ChatPane::cmdDefault_Click);
}

void ChatPane::out(const QString& line)
{
    // One log line per call, whatever the peer put into its text or name.
    txtOut->AppendText(QStringLiteral("\r\n") + controlmarks::visible(line));
    txtOut->setSelStart(int(txtOut->Text().length()));
}

void ChatPane::clearLog() { txtOut->setText(QString()); }

void ChatPane::focus() { txtIn->setFocus(); }

void ChatPane::txtIn_KeyPress(int KeyAscii)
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

void ChatPane::cmdDefault_Click()
{
    txtIn_KeyPress(13);
    txtIn->setFocus();
}

void ChatPane::txtOut_GotFocus()
{
    // The log is never typed into: typing goes on in the entry box and
    // replaces the unfinished line.
    txtIn->setFocus();
    txtIn->setSelection(0, int(txtIn->text().length()));
}

bool ChatPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != txtIn || playerinput::refused(watched, event)) return false;
    // The announcement shortcuts Ctrl+C, Ctrl+X and Ctrl+Z win over the
    // entry's copy, cut and undo.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->modifiers() == Qt::ControlModifier &&
            (ke->key() == Qt::Key_C || ke->key() == Qt::Key_X || ke->key() == Qt::Key_Z)) {
            ke->ignore();
            return true;
        }
    }
    // Each typed character clicks, then goes on into the entry box; the
    // click only starts a sound, so the keys keep the order they were typed in.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (!text.isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            txtIn_KeyPress(text.at(0).unicode());
    }
    return false;
}
