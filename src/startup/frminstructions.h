#pragma once
// The instructions viewer. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmInstructions : public QWidget {
    Q_OBJECT
public:
    explicit frmInstructions(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
