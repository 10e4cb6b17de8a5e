#pragma once
// A canvas on a widget of its own, for the decorated windows: it repaints
// from its image when uncovered, and carries a free-text tag.

#include "platform/canvas.h"

#include <QWidget>

class PictureBox : public QWidget, public Canvas {
    Q_OBJECT
public:
    enum class Border { None, Sunken };

    explicit PictureBox(QWidget* parent = nullptr, Border border = Border::None);

    QString Tag;

    // Placement inside the parent, in twips.
    void moveTwips(int left, int top, int width, int height);

    // From now on the picture holds only the part of the box its parent
    // shows: a box made wider than its window, ready for the window to
    // grow, costs no memory for what nobody sees. What is drawn beyond the
    // window's edge is not kept: whoever draws on it draws again when the
    // window grows.
    void keepOnlyWhatShows();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint twipsPos);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint twipsPos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint twipsPos);
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

    QSize drawingSize() const override;
    qreal drawingRatio() const override { return devicePixelRatioF(); }
    void changed() override { update(); }

private:
    int borderPx() const { return border_ == Border::Sunken ? 2 : 0; }
    QRect drawingRect() const;
    QPoint toTwips(const QPointF& widgetPos) const;

    Border border_;
    bool pressed_ = false;
    bool onlyWhatShows_ = false;
};
