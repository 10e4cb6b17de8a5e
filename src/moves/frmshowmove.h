#pragma once
// The disc that replays the last move. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmShowMove : public QWidget {
    Q_OBJECT
public:
    explicit frmShowMove(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
