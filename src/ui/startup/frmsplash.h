#pragma once
// The splash window shown while the program starts: the title picture for
// five seconds, or until it is clicked, then the welcome window.

#include <QImage>
#include <QTimer>
#include <QWidget>

class Desk;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(Desk& app);

    QTimer tmrTrigger;

    void Form_Load();
    void Form_click();
    void tmrTrigger_Timer();

    // The title picture (titlepicture.h), dpr device pixels to each of its
    // own.
    static QImage TitlePicture(qreal dpr = 1);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void openWelcome();

    Desk& app_;
    QImage picture_;
};
