#pragma once
// The change-piece dialog: puts any piece of either colour on a square, or
// removes the piece, and tells the peer. It opens next to the pointer after a
// right click on a square and keeps the main window disabled while it is up.

#include "platform/formextender.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

class Desk;

class frmChange : public QDialog {
    Q_OBJECT
public:
    explicit frmChange(Desk& app);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    // Indexed by the piece code each one stands for; rdo[0] is unused.
    QRadioButton* rdo[9] = {};
    // Indexed by the colour digit: 0 black, 1 white.
    QRadioButton* clr[2] = {};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdTrash = nullptr;
    FormExtender ARFormExtender1{this};

    int ChangeSquare = 0;
    int ChangeCode = 0;

    void Form_Load();
    // Offers the piece on `square`, or for an empty square the kind of game
    // on the board.
    void openOn(int square);
    void cmdOK_Click();
    void cmdTrash_Click();
    void cmdCancel_Click();

protected:
    void reject() override { cmdCancel_Click(); } // Esc

private:
    // The one group of all eight piece buttons, across both frames.
    QButtonGroup pieces_;
    QButtonGroup colours_;
    Desk& app_;
};
