#pragma once
// The change-piece dialog. (Not built yet.)

#include <QWidget>

class Tavlo;

class frmChange : public QWidget {
    Q_OBJECT
public:
    explicit frmChange(Tavlo& app) : app_(app) {}
    void Form_Load() {}

private:
    Tavlo& app_;
};
