#pragma once
// The about window: the program's name and version as an embossed title, a
// thank-you note, the legal notice and the team's picture, framed by
// gradient strips. A click on the picture opens the author window over it.
// The main and tool windows wait, disabled, while it is open.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class Desk;
class PictureBox;

class frmAboutChess : public QDialog {
    Q_OBJECT
public:
    explicit frmAboutChess(Desk& app);

    PictureBox* picLeft = nullptr;
    QLabel* Image1 = nullptr;
    PictureBox* picTop = nullptr;
    QLabel* title[3] = {};
    QWidget* Line1 = nullptr;
    QWidget* Line2 = nullptr;
    QLabel* Label1 = nullptr;
    PictureBox* photo = nullptr;
    QWidget* Line3 = nullptr;
    QWidget* Line4 = nullptr;
    QLabel* legal = nullptr;
    QPushButton* cmdOK = nullptr;

    // "1.0.185": major, minor and revision of the program's version.
    static QString VersionText();

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdOK_Click();
    void photo_Click();

    // A one-pixel engraved-rule line from (x1, y) to (x2, y), in twips.
    static QWidget* ruleLine(QWidget* parent, int x1, int y, int x2, int width, const QColor& colour);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Esc closes it as the close box does.
    void reject() override { close(); }

private:
    Desk& app_;
};
