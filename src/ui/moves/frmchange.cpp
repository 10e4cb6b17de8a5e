#include "ui/moves/frmchange.h"

#include "game/boardmodel.h"
#include "platform/colors.h"
#include "platform/twips.h"
#include "ui/board/boardview.h"
#include "ui/board/frmchess.h"
#include "ui/board/mdlchess.h"
#include "ui/desk.h"
#include "ui/moves/lookback.h"

#include <QFont>

namespace {
constexpr int DialogWidth = 3465;
constexpr int DialogHeight = 1950;

// The option buttons' indicators are wider here than on the system the
// layout was drawn for, so a button may reach to its frame's inner edge
// rather than clip its caption. The two columns of frames end at 1215 and
// 2415.
int roomInFrame(int left, int width)
{
    const int frameRight = left < 1320 ? 1215 : 2415;
    return qMax(width, frameRight - left);
}
} // namespace

// No title bar and no task bar entry. The dialog has no parent window: the
// main window is disabled while it is open, and a disabled parent would take
// its children down with it.
frmChange::frmChange(Desk& app) : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint), app_(app)
{
    setFixedSize(twips::size(DialogWidth, DialogHeight));
    // The layout was drawn for a small 8-point dialog font; the captions
    // only fit their buttons in it.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    // Kept out of sight until the opener moves it next to the pointer.
    move(twips::point(-10000, -10000));

    Frame1 = new QGroupBox(QStringLiteral("Chess"), this);
    Frame1->setGeometry(twips::rect(120, 0, 1095, 1815));
    Frame2 = new QGroupBox(QStringLiteral("Checkers"), this);
    Frame2->setGeometry(twips::rect(1320, 0, 1095, 855));
    Frame3 = new QGroupBox(QStringLiteral("Team/Color"), this);
    Frame3->setGeometry(twips::rect(1320, 960, 1095, 855));

    // The piece buttons belong to the dialog, not to the frames drawn around
    // them, so that they form one group.
    static const struct {
        const char* caption;
        int left, top, width;
    } pieceButtons[9] = {{nullptr, 0, 0, 0},        {"Pawn", 240, 240, 735},    {"Castle", 240, 480, 735},
                         {"Bishop", 240, 720, 855}, {"Knight", 240, 960, 855},  {"King", 240, 1200, 615},
                         {"Queen", 240, 1440, 855}, {"Normal", 1440, 240, 855}, {"King", 1440, 480, 735}};
    pieces_.setExclusive(true);
    for (int k = 1; k <= 8; ++k) {
        const auto& b = pieceButtons[k];
        rdo[k] = new QRadioButton(QString::fromLatin1(b.caption), this);
        rdo[k]->setGeometry(twips::rect(b.left, b.top, roomInFrame(b.left, b.width), 255));
        pieces_.addButton(rdo[k], k);
    }

    clr[0] = new QRadioButton(QStringLiteral("Black"), Frame3);
    clr[0]->setGeometry(twips::rect(120, 240, roomInFrame(120 + 1320, 735), 255));
    clr[1] = new QRadioButton(QStringLiteral("White"), Frame3);
    clr[1]->setGeometry(twips::rect(120, 480, roomInFrame(120 + 1320, 735), 255));
    colours_.addButton(clr[0], 0);
    colours_.addButton(clr[1], 1);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setGeometry(twips::rect(2520, 120, 855, 495));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twips::rect(2520, 720, 855, 495));
    cmdTrash = new QPushButton(QStringLiteral("Trash Piece"), this);
    cmdTrash->setGeometry(twips::rect(2520, 1320, 855, 495));
    for (QPushButton* b : {cmdCancel, cmdTrash}) b->setAutoDefault(false);
    QFont smaller = cmdTrash->font();
    smaller.setPointSizeF(7);
    cmdTrash->setFont(smaller);

    connect(cmdOk, &QPushButton::clicked, this, &frmChange::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChange::cmdCancel_Click);
    connect(cmdTrash, &QPushButton::clicked, this, &frmChange::cmdTrash_Click);

    ARFormExtender1.apply();
}

void frmChange::Form_Load() { app_.Chess.load().standAside(); }

void frmChange::openOn(int square)
{
    const frmChess& chess = app_.Chess.load();
    ChangeSquare = square;
    ChangeCode = chess.codeOf(ChangeSquare);
    cmdTrash->setEnabled(ChangeCode != 0);

    if (ChangeCode > 0 && ChangeCode <= 8) rdo[ChangeCode]->setChecked(true);
    if (ChangeCode == 0) {
        // An empty square offers the kind of game on the board: the first
        // occupied square decides.
        for (int i = 0; i < 64; ++i) {
            const int code = chess.codeOf(i);
            if (code == 0) continue;
            rdo[code < 7 ? 1 : 7]->setChecked(true);
            break;
        }
    }
    // A pawn or a checker opens with its promotion offered.
    if (ChangeCode == 1) rdo[6]->setChecked(true);
    if (ChangeCode == 7) rdo[8]->setChecked(true);

    clr[chess.colorOf(ChangeSquare)]->setChecked(true);
}

void frmChange::cmdOK_Click()
{
    const int p = qMax(0, pieces_.checkedId());
    const long c = clr[0]->isChecked() ? colors::Black : colors::White;

    app_.Chess.load().comeBack();
    app_.game.changeSquare(ChangeSquare, p, c == colors::White);
    app_.Change.unload();
}

void frmChange::cmdTrash_Click()
{
    app_.Chess.load().comeBack();
    app_.game.trash(ChangeSquare);
    app_.Change.unload();
}

void frmChange::cmdCancel_Click()
{
    app_.Chess.load().comeBack();
    app_.Change.unload();
}

void frmChess::OpenChangeDialog(int index, QPoint pos)
{
    // A past board on show takes no change.
    if (lookBack->active()) return;
    app_.game.OldPiece = app_.game.oldPieceOf(index);

    frmChange& dlg = app_.Change.load();
    dlg.openOn(index);
    dlg.show();

    // Top-left corner next to the pointer, but held inside the main window's
    // lower and right edges.
    const QRect main = frameGeometry();
    const int mainLeft = twips::fromPx(main.x());
    const int mainTop = twips::fromPx(main.y());
    const int mainWidth = twips::fromPx(main.width());
    const int mainHeight = twips::fromPx(main.height());
    const int width = twips::fromPx(dlg.frameGeometry().width());
    const int height = twips::fromPx(dlg.frameGeometry().height());
    const int place = view->placeOf(index); // as the board is turned
    const int column = place % 8, row = place / 8;
    const qreal zoom = view->zoom();
    int left = qRound((840 * column + pos.x()) * zoom) + mainLeft;
    int top = qRound((840 * row + pos.y()) * zoom) + mainTop;
    if (top > mainTop + mainHeight - height) top = mainTop + mainHeight - height;
    if (left > mainLeft + mainWidth - width) left = mainLeft + mainWidth - width;
    dlg.move(twips::px(left), twips::px(top));
    dlg.raise();
    dlg.activateWindow();
}
