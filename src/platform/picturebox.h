#pragma once
// A drawing surface in the manner the board and the decorated windows expect:
// a persistent image that keeps what was drawn until it is cleared, drawing
// co-ordinates in twips, line widths in pixels, a fore colour for outlines, a
// fill colour for closed figures and a free-text tag. It repaints from its
// image when uncovered; nothing is redrawn behind the caller's back.

#include <QImage>
#include <QPainter>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Border { None, Sunken };

    explicit PictureBox(QWidget* parent = nullptr, Border border = Border::None);

    QString Tag;
    long ForeColor = 0;
    long FillColor = 0;
    int DrawWidth = 1;

    void setBackColor(const QColor& c);
    QColor BackColor() const { return back_; }

    // Placement inside the parent, in twips.
    void moveTwips(int left, int top, int width, int height);

    // Size of the drawing area in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

    void Cls();
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, long color);
    void Circle(double x, double y, double radius);
    void Circle(double x, double y, double radius, long color);

    // Fills the quadrilateral that a sweep of one-pixel lines between the
    // edges (a1-a2) and (b1-b2) would cover, in one go.
    void Sweep(QPointF a1, QPointF a2, QPointF b1, QPointF b2, long color);

    // Puts a picture on the surface, scaled to the drawing area.
    void setPicture(const QImage& picture);

    // Keeps one painter open on the surface while it lives, so that a figure
    // made of many strokes (a piece) costs one painter instead of one each.
    class Batch {
    public:
        explicit Batch(PictureBox& box);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PictureBox& box_;
    };

    const QImage& image() const { return image_; }
    // Shows a picture taken from image() of a surface of the same size.
    void setImage(const QImage& picture);
    // The colour drawn at a point of the drawing area given in twips.
    QColor pixelAt(double x, double y) const;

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

private:
    int borderPx() const { return border_ == Border::Sunken ? 2 : 0; }
    QRect drawingRect() const;
    void ensureImage();
    QPoint toTwips(const QPointF& widgetPos) const;
    void strokeLine(double x1, double y1, double x2, double y2, long color);

    // Runs a drawing step with the batch's painter, or with one of its own.
    template <class Draw>
    void paint(Draw draw);

    Border border_;
    QColor back_;
    QImage image_;
    // What image_ was when last cleared; any drawing changes its key.
    qint64 blankKey_ = 0;
    QColor blankBack_;
    QPainter* batch_ = nullptr;
    int batchDepth_ = 0;
    bool pressed_ = false;
};
