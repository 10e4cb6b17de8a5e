#include "ui/board/glyphs.h"

#include "platform/canvas.h"
#include "platform/colors.h"

#include <QHash>

namespace glyphs {
namespace {

long pieceColor(int c) { return c * colors::White; }
long background(const Canvas& sq) { return colors::fromQColor(sq.BackColor()); }

void start(Canvas& sq, int c)
{
    sq.Cls();
    sq.DrawWidth = 1;
    sq.FillColor = pieceColor(c);
    sq.ForeColor = pieceColor(c);
}

// The tall cone under the bishop, king and queen heads (shifted 50 twips to
// the right for the knight): the lines (v + 250 + dx, 700) to
// ((v + 250) / 3 + 266 + dx, 280) for v = 1 to 300.
void cone(Canvas& sq, double dx)
{
    auto bottom = [dx](double v) { return QPointF(v + 250 + dx, 700); };
    auto top = [dx](double v) { return QPointF((v + 250) / 3 + 266 + dx, 280); };
    sq.Sweep(bottom(1), top(1), bottom(300), top(300), sq.ForeColor);
}

void PawnStrokes(Canvas& sq, int)
{
    sq.Circle(390, 220, 80);
    sq.DrawWidth = 3;
    sq.Line(180, 630, 585, 630);
    sq.DrawWidth = 1;
    // for v = 0 to 15: (390 - 5 (v - 7), 300) to (390 - 15 (v - 7), 630)
    sq.Sweep({390 - 5 * (0 - 7), 300}, {390 - 15 * (0 - 7), 630}, {390 - 5 * (15 - 7), 300}, {390 - 15 * (15 - 7), 630},
             sq.FillColor);
    sq.Line(425, 300, 495, 630);
    sq.Line(350, 300, 270, 630);
}

void castleStrokes(Canvas& sq, int)
{
    sq.DrawWidth = 15;
    sq.Line(390, 280, 390, 540);
    sq.DrawWidth = 1;
    sq.Sweep({200, 550}, {580, 550}, {200, 700}, {580, 700}, sq.ForeColor);
    sq.DrawWidth = 4;
    for (int x : {275, 375, 390, 490}) sq.Line(x, 150, x, 280);
    sq.DrawWidth = 1;
}

void bishopStrokes(Canvas& sq, int c)
{
    cone(sq, 0);
    sq.Circle(405, 250, 115);
    sq.ForeColor = background(sq);
    sq.Line(405, 0, 405, 250); // the slit
    sq.ForeColor = pieceColor(c);
}

void knightStrokes(Canvas& sq, int c)
{
    cone(sq, 50);
    sq.Circle(465, 250, 115);
    sq.DrawWidth = 7;
    sq.Line(465, 250, 225, 345);
    sq.Line(440, 200, 225, 345);
    sq.Line(465, 265, 225, 345);
    sq.DrawWidth = 1;
    sq.ForeColor = background(sq);
    sq.Line(260, 330, 150, 375); // the mouth
    sq.ForeColor = pieceColor(c);
}

void kingStrokes(Canvas& sq, int)
{
    cone(sq, 0);
    sq.Circle(405, 250, 80);
    sq.DrawWidth = 5;
    sq.Line(305, 245, 505, 245);
    sq.Line(405, 150, 405, 280);
    sq.DrawWidth = 1;
}

void queenStrokes(Canvas& sq, int)
{
    cone(sq, 0);
    sq.Circle(405, 250, 80);
    sq.DrawWidth = 3;
    sq.Line(405, 150, 405, 280);
    sq.Line(505, 150, 405, 280);
    sq.Line(305, 150, 405, 280);
    sq.DrawWidth = 1;
}

void checkerStrokes(Canvas& sq, int) { sq.Circle(390, 390, 330); }

void checkerkingStrokes(Canvas& sq, int c)
{
    sq.Circle(390, 390, 330);
    sq.ForeColor = background(sq);
    sq.DrawWidth = 3;
    sq.Circle(390, 390, 230); // outlined in the square's colour: the ring
    sq.ForeColor = pieceColor(c);
    sq.DrawWidth = 1;
}

// Every glyph of a code, colour and square colour looks the same, so each is
// drawn once and then shared: a board load or a quick run of moves redraws
// many squares, and painting the strokes costs far more than a copy. A square
// that already shows the very picture is left alone, so a board load
// repaints only the squares that changed.
struct Key {
    int code, colour;
    QRgb back;
    QSize size;
    qreal dpr;
    bool operator==(const Key& o) const
    {
        return code == o.code && colour == o.colour && back == o.back && size == o.size && dpr == o.dpr;
    }
};
size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.code, k.colour, k.back, k.size.width(), k.size.height(), k.dpr);
}

Key keyOf(const Canvas& sq, int code, int c)
{
    const QImage& now = sq.image();
    return {code, c, sq.BackColor().rgb(), now.size(), now.devicePixelRatio()};
}

void draw(Canvas& sq, int code, int c, void (*strokes)(Canvas&, int))
{
    static QHash<Key, QImage> drawn;
    const auto found = drawn.constFind(keyOf(sq, code, c));
    if (found != drawn.constEnd()) {
        sq.DrawWidth = 1;
        sq.FillColor = pieceColor(c);
        sq.ForeColor = pieceColor(c);
        if (sq.image().cacheKey() != found->cacheKey()) sq.setImage(*found);
        return;
    }
    start(sq, c);
    {
        const Canvas::Batch batch(sq);
        strokes(sq, c);
    }
    // Pictures of another size or density that no square shows any more are
    // let go: a board shown larger and then back keeps none of the large ones.
    const Key key = keyOf(sq, code, c);
    drawn.removeIf([&key](const auto& entry) {
        return (entry.key().size != key.size || entry.key().dpr != key.dpr) && entry.value().isDetached();
    });
    drawn.insert(key, sq.image());
}

} // namespace

void Pawn(Canvas& sq, int c) { draw(sq, 1, c, PawnStrokes); }
void castle(Canvas& sq, int c) { draw(sq, 2, c, castleStrokes); }
void bishop(Canvas& sq, int c) { draw(sq, 3, c, bishopStrokes); }
void knight(Canvas& sq, int c) { draw(sq, 4, c, knightStrokes); }
void king(Canvas& sq, int c) { draw(sq, 5, c, kingStrokes); }
void queen(Canvas& sq, int c) { draw(sq, 6, c, queenStrokes); }
void checker(Canvas& sq, int c) { draw(sq, 7, c, checkerStrokes); }
void checkerking(Canvas& sq, int c) { draw(sq, 8, c, checkerkingStrokes); }

Glyph forCode(int code)
{
    static const Glyph table[] = {nullptr, Pawn, castle, bishop, knight, king, queen, checker, checkerking};
    return code >= 1 && code <= 8 ? table[code] : nullptr;
}

} // namespace glyphs
