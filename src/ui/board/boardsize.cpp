// frmChess: the board at 100, 150 or 200 per cent (Misc > Board Size). The
// squares draw their glyphs again with more pixels and the co-ordinate
// buttons grow with their letters; the rest of the client area keeps its
// layout, each control scaled from where it stands at 100 %, so that 100 %
// is the window as it always was.

#include "platform/twips.h"
#include "ui/board/boardview.h"
#include "ui/board/coordrim.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "ui/moves/keyboardplay.h"
#include "ui/remembered.h"

#include <QAction>
#include <QLayout>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace {

int indexOfSize(int percent)
{
    const auto* sizes = std::begin(Remembered::BoardSizes);
    const auto* found = std::find(sizes, std::end(Remembered::BoardSizes), percent);
    return found == std::end(Remembered::BoardSizes) ? 0 : int(found - sizes);
}

} // namespace

void frmChess::connectBoardSize()
{
    auto choose = [this](int percent) {
        setBoardSize(percent);
        app_.remembered().setBoardSize(boardSize_);
    };
    for (int k = 0; k < 3; ++k)
        connect(menu.mnuSize[k], &QAction::triggered, this, [choose, k] { choose(Remembered::BoardSizes[k]); });
    auto step = [this, choose](int by) {
        const int k = qBound(0, indexOfSize(boardSize_) + by, 2);
        choose(Remembered::BoardSizes[k]);
    };
    connect(menu.mnuLarger, &QAction::triggered, this, [step] { step(1); });
    connect(menu.mnuSmaller, &QAction::triggered, this, [step] { step(-1); });
    menu.mnuSmaller->setEnabled(false);
}

void frmChess::setBoardSize(int percent)
{
    const int k = indexOfSize(percent);
    percent = Remembered::BoardSizes[k];
    menu.mnuSize[k]->setChecked(true);
    menu.mnuLarger->setEnabled(k < 2);
    menu.mnuSmaller->setEnabled(k > 0);
    if (percent == boardSize_) return;
    if (atFullSize_.empty()) {
        // The controls the board and its buttons don't place themselves.
        const QList<QPushButton*> rim(std::begin(coords->Coord), std::end(coords->Coord));
        for (QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != view->widget() && w != coords->cmdShowCoord && !rim.contains(w))
                atFullSize_.emplace_back(w, w->geometry());
        atFullSize_.emplace_back(client_, QRect(QPoint(), client_->size()));
    }
    boardSize_ = percent;
    const qreal zoom = percent / 100.0;
    for (const auto& [w, full] : atFullSize_) {
        if (!w) continue;
        if (w == client_) {
            client_->setFixedSize(twips::scaled(full, zoom).size());
            continue;
        }
        // A control put out of sight on purpose (the hidden Send button) stays there.
        if (w->geometry().right() < 0) continue;
        w->setGeometry(twips::scaled(full, zoom));
    }
    view->setZoom(zoom);
    coords->setZoom(zoom);
    keyboard->update();
    layout()->activate();
    setFixedSize(sizeHint());
}
