#pragma once
// Keeps a window above the others while its ontop switch is on; the switch can
// be flipped at any time and takes effect at once. The three size settings
// are kept for the window that fills them at load.

#include <QWidget>

class FormExtender {
public:
    explicit FormExtender(QWidget* window, bool ontop = true) : window_(window), ontop_(ontop) {}

    bool ontop() const { return ontop_; }
    void setOntop(bool on);
    // Applies the switch to the window's flags; the window calls it once
    // before it is first shown.
    void apply();

    int MinWidth = 0;
    int MinHeight = 0;
    int MaxHeight = 0;

private:
    QWidget* window_;
    bool ontop_;
};
