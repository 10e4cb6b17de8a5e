#pragma once
// The author window: opens with its copy of the about window's picture lying
// exactly over the original, the authors' details unfolding to its left. A
// click on the picture closes it. The about window waits, disabled, meanwhile.

#include <QLabel>
#include <QWidget>

class Desk;
class PictureBox;

class frmAuthor : public QWidget {
    Q_OBJECT
public:
    explicit frmAuthor(Desk& app);

    PictureBox* photo = nullptr;
    QLabel* lblPhoto = nullptr;
    PictureBox* picGrad = nullptr;
    QLabel* lblTheAuthor = nullptr;
    QWidget* ln = nullptr;
    PictureBox* picSmalGrad = nullptr;
    QLabel* lblAuthorOf = nullptr;
    QLabel* lblInfo = nullptr;

    void Form_Load();
    void Form_Activate();
    void photo_Click();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Puts the window where its picture covers the about window's.
    void placeOverAboutPhoto();

    Desk& app_;
    QWidget* client_ = nullptr;
};
