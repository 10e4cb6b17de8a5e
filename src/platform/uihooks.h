#pragma once
// The three ways a copy of the program reaches the person in front of it
// without being asked: a message box, a file dialog and ending the program.
// Each copy owns one UiHooks; everything goes through it, so a test can
// answer a box or a dialog itself and see the program end without a person
// and without ending the test process.

#include "platform/filedialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// Button and icon choices and answers, numbered as the classic message box
// numbers them.
namespace msgbox {
enum Style {
    OKOnly = 0,
    YesNo = 4,
    Critical = 16,
    Exclamation = 48,
};
enum Answer { None = 0, OK = 1, Yes = 6, No = 7 };
// Wait: the caller needs the answer and blocks until it comes. Open: the box
// stays up while events (and the peer's messages) go on being handled; while
// one stands, a later Open box shows its text in that one instead of opening
// another, so a flood of them leaves one box to close.
enum class Mode { Wait, Open };
} // namespace msgbox

struct MsgBoxRequest {
    QWidget* parent = nullptr;
    QString prompt;
    int style = msgbox::OKOnly;
    QString title;
    msgbox::Mode mode = msgbox::Mode::Wait;
};

class UiHooks {
public:
    // Set by tests; when empty the real box, dialog or exit is used.
    std::function<int(const MsgBoxRequest&)> answerBox;
    std::function<std::optional<QString>(const FileDialogRequest&)> answerFile;
    std::function<void()> onEnd;

    int MsgBox(QWidget* parent, const QString& prompt, int style, const QString& title,
               msgbox::Mode mode = msgbox::Mode::Wait);
    // The chosen file, or nothing when the dialog was cancelled.
    std::optional<QString> FileDialog(const FileDialogRequest& request);
    // The folder a file dialog last chose a file in: every dialog of the copy
    // opens there next (filedialog::startFolder). Empty until then.
    QString lastFolder;
    // Ends the program at once.
    void End();
    bool ended() const { return ended_; }

private:
    bool ended_ = false;
    QPointer<QWidget> openBox_; // the Open box that stands, if any
};
