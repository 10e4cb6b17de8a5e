#pragma once
// The splash window shown while the program starts. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
