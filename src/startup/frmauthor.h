#pragma once
// The author window that opens over the about window's photograph. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmAuthor : public QWidget {
    Q_OBJECT
public:
    explicit frmAuthor(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
