#pragma once
// The open/save file dialog as the game and chat commands use it: set the
// title, filter, flags and folder, show it, then read the chosen file name.

#include "platform/uihooks.h"

#include <QString>

class QFileDialog;

class CommonDialog {
public:
    CommonDialog(UiHooks& hooks, QWidget* owner, const QString& presetTitle = QString())
        : hooks_(hooks), owner_(owner), DialogTitle(presetTitle) {}

    // Option bits, as the flags value carries them.
    enum : int { OverwritePrompt = 0x2, HideReadOnly = 0x4, LongNames = 0x200000 };

    // False when the player cancelled; FileName then keeps its old value.
    bool ShowSave() { return show(true); }
    bool ShowOpen() { return show(false); }

    // Sets up a Qt file dialog as the request asks: the mode, the title, the
    // filter entries, the folder, the last name chosen, and whether the
    // dialog itself asks before an existing file is replaced.
    static void prepare(QFileDialog& dialog, const FileDialogRequest& request);

private:
    bool show(bool save);
    UiHooks& hooks_;
    QWidget* owner_;

public:
    QString DialogTitle;
    QString Filter;
    int Flags = 0;
    QString InitDir;
    QString FileName;
};
