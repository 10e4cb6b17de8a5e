#pragma once
// The chat under the board: the log, the entry line and the hidden Send
// button that Enter presses. What the player types goes to the game, which
// writes it into the log and sends it.

#include "platform/textbox.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>

class ChatEntry;
class Desk;

class ChatPane : public QObject {
    Q_OBJECT
public:
    ChatPane(Desk& app, QWidget* client);

    TextBox* txtOut = nullptr;
    QLineEdit* txtIn = nullptr;
    // What the entry lets go to the peer.
    ChatEntry* chatEntry = nullptr;
    QPushButton* cmdDefault = nullptr;

    // Characters the chat log keeps, its oldest lines dropped beyond them:
    // a peer's flood would otherwise fill the memory. Some 30,000 lines of
    // talk; each character costs about 15 bytes (the text, what is shown
    // and its layout).
    static constexpr qsizetype LongestLog = 2 << 20;

    // One line at the end of the log.
    void out(const QString& line);
    void clearLog();
    // The keyboard back to the entry line.
    void focus();

    void txtIn_KeyPress(int KeyAscii);
    void cmdDefault_Click();
    void txtOut_GotFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Desk& app_;
};
