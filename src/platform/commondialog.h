#pragma once
// The open/save file dialog as the game and chat commands use it: set the
// title, filter, flags and folder, show it, then read the chosen file name.

#include "platform/uihooks.h"

#include <QString>

class CommonDialog {
public:
    CommonDialog(UiHooks& hooks, QWidget* owner, const QString& presetTitle = QString())
        : hooks_(hooks), owner_(owner), DialogTitle(presetTitle)
    {
    }

    // False when the player cancelled; FileName then keeps its old value.
    bool ShowSave() { return ask(true); }
    bool ShowOpen() { return ask(false); }

private:
    bool ask(bool save);
    UiHooks& hooks_;
    QWidget* owner_;

public:
    QString DialogTitle;
    QString Filter;
    int Flags = 0;
    QString InitDir;
    QString FileName;
};
