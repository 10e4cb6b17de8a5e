#pragma once
// A drawing surface in the manner the board and the decorated windows
// expect: a persistent image that keeps what was drawn until it is cleared,
// drawing co-ordinates in twips, line widths in pixels, a fore colour for
// outlines and a fill colour for closed figures. It is no widget: whatever
// shows it says how big it is and at what pixel density, and is told when
// its picture changed. Nothing is redrawn behind the caller's back.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

class QPainter;

class Canvas {
public:
    explicit Canvas(const QColor& back);
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    long ForeColor = 0;
    long FillColor = 0;
    int DrawWidth = 1;

    void setBackColor(const QColor& c);
    QColor BackColor() const { return back_; }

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
        explicit Batch(Canvas& canvas);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Canvas& canvas_;
    };

    const QImage& image() const { return image_; }
    // Shows a picture taken from image() of a surface of the same size.
    void setImage(const QImage& picture);
    // The colour drawn at a point of the drawing area given in twips.
    QColor pixelAt(double x, double y) const;

protected:
    // The drawing area in logical pixels, and the device pixel ratio it is
    // shown at.
    virtual QSize drawingSize() const = 0;
    virtual qreal drawingRatio() const = 0;
    // What was drawn must show.
    virtual void changed() = 0;
    // Brings the image to the drawing area's size and density, keeping what
    // it shows.
    void ensureImage();

private:
    void strokeLine(double x1, double y1, double x2, double y2, long color);

    // Runs a drawing step with the batch's painter, or with one of its own.
    template <class Draw>
    void paint(Draw draw);

    // The image's size in device pixels, at the drawing area's density.
    QSize imageSize() const;

    QColor back_;
    QImage image_;
    QPainter* batch_ = nullptr;
    int batchDepth_ = 0;
};
