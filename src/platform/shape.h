#pragma once
// A filled circle with a border, as the side discs of the tool window show.

#include <QWidget>

class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr) : QWidget(parent) {}

    long BackColor = 0xFFFFFF;
    long BorderColor = 0x000000;
    void setColors(long back, long border);

protected:
    void paintEvent(QPaintEvent*) override;
};
