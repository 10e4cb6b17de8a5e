#pragma once
// The never-seen window whose timer slides the co-ordinate buttons. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmCoords : public QWidget {
    Q_OBJECT
public:
    explicit frmCoords(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
