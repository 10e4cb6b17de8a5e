#pragma once
// The tool window beside the board: both nicknames with their side discs, the
// turn marker, the game clock and the history list.

#include "platform/formextender.h"
#include "platform/picturebox.h"
#include "platform/shape.h"

#include <QLabel>
#include <QListWidget>
#include <QWidget>

class Tavlo;
class QAction;
class QMenu;

class frmToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit frmToolWindow(Tavlo& app);

    PictureBox* picContain = nullptr;
    QLabel* lblTime = nullptr;
    Shape* lshape = nullptr;
    QLabel* lbl3D[2] = {};
    QLabel* lblNick = nullptr;
    QLabel* lblVS = nullptr;
    Shape* rshape = nullptr;
    QLabel* lblOpNick = nullptr;
    QListWidget* lstHist = nullptr;
    FormExtender frmext{this};
    QMenu* mnuHidden = nullptr;
    QAction* mnuAlways = nullptr;

    void Form_Load();
    void highlight(const QString& who);

private:
    Tavlo& app_;
};
