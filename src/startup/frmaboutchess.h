#pragma once
// The about window. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmAboutChess : public QWidget {
    Q_OBJECT
public:
    explicit frmAboutChess(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
