/*
 * Lets the player look at earlier boards of the history while the live game goes on underneath.
 * Keys and list clicks lead to showStop() or live(): the first copies a stop's squares into a
 * separate board model and points the view at it, the second points the view back at the live
 * model. The stop on show is kept in shown_, -1 for the live game, and the caption suffix,
 * selected row and disabled menu entries are kept in step with it. History changes can move shown_
 * too, when its stop is dropped or taken back.
 */
#include "ui/moves/lookback.h"

#include "game/game.h"
#include "platform/caption.h"
#include "ui/board/boardview.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "ui/moves/historylist.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

LookBack::LookBack(Desk& app, frmChess& window, QMenu& menu) : QObject(&window), app_(app), window_(window)
{
    takeBack_ = menu.addAction(QStringLiteral("&Take Back Move"));
    takeBack_->setShortcut(Qt::CTRL | Qt::Key_T);
    takeBack_->setEnabled(false);
    connect(takeBack_, &QAction::triggered, this, [this] {
        if (!active()) app_.game.takeBack();
    });

    const struct {
        QKeyCombination key;
        void (LookBack::*step)();
    } keys[] = {{Qt::ALT | Qt::Key_Left, &LookBack::back},
                {Qt::ALT | Qt::Key_Right, &LookBack::forward},
                {Qt::ALT | Qt::Key_Home, &LookBack::oldest},
                {Qt::ALT | Qt::Key_End, &LookBack::live}};
    // These actions stand in no menu; adding them to the window is what makes their shortcuts
    // work.
    for (const auto& k : keys) {
        auto* a = new QAction(&window_);
        a->setShortcut(k.key);
        connect(a, &QAction::triggered, this, k.step);
        window_.addAction(a);
    }
    connect(&app_.game.history(), &History::changed, this, &LookBack::historyChanged);
}

void LookBack::attach(HistoryList* list)
{
    list_ = list;
    connect(list, &HistoryList::clicked, this, [this](const QModelIndex& index) { showRow(index.row()); });
    // The first click of a double-click already shows the row; the second then returns to the live
    // game.
    connect(list, &HistoryList::doubleClicked, this, &LookBack::live);
}

void LookBack::back()
{
    const History& h = app_.game.history();
    if (h.isEmpty()) return;
    // From the live game the step starts at the newest stop, which is the live board itself, so
    // the first step back lands on the one before it.
    showStop(qMax(h.oldest(), (active() ? shown_ : h.newest()) - 1));
}

void LookBack::forward()
{
    if (active()) showStop(shown_ + 1);
}

void LookBack::oldest()
{
    const History& h = app_.game.history();
    if (!h.isEmpty()) showStop(h.oldest());
}

void LookBack::live()
{
    if (!active()) return;
    shown_ = -1;
    holdBoardActs(false);
    window_.view->setModel(app_.board);
    setSuffix(QString());
    if (list_ && list_->count() > 0) list_->select(list_->count() - 1);
}

void LookBack::showRow(int row)
{
    const History& h = app_.game.history();
    if (!list_ || h.isEmpty() || row < 0 || row >= list_->count()) return;
    // Rows count from the live game's newest line backwards.
    const qint64 number = h.linesOfGame(h.newest()) - (list_->count() - 1 - row);
    // A stop that is no line can carry the same number as a line, hence the isLine() test. Numbers
    // fall going back, so a smaller one ends the search, and a row whose stop is no longer kept
    // changes nothing.
    for (qint64 n = h.newest(); n >= h.oldest() && h.inLiveGame(n); --n) {
        const History::Stop& s = h.at(n);
        if (s.isLine() && s.number() == number) {
            showStop(n);
            return;
        }
        if (s.number() < number) return;
    }
}

void LookBack::showStop(qint64 stop)
{
    const History& h = app_.game.history();
    if (stop >= h.newest()) {
        live();
        return;
    }
    // Only the step out of the live game swaps the model; later steps refill the same one.
    if (!active()) {
        // A piece in the keyboard's hand goes back: the board takes none now.
        emit pastOnShow();
        window_.view->setModel(past_);
        holdBoardActs(true);
    }
    // Set before refresh(), which takes the suffix and the row from it.
    shown_ = stop;
    const History::Stop& s = h.at(stop);
    const QList<BoardModel::Square> squares = s.board();
    for (int i = 0; i < BoardModel::Squares; ++i) {
        past_.place(i, squares.at(i).code, squares.at(i).white);
        past_.setColour(i, squares.at(i).white);
    }
    refresh();
}

// What would set the board afresh and tell the peer waits for the live game
// too, as the drags and keys do.
void LookBack::holdBoardActs(bool held)
{
    for (QAction* a :
         {window_.menu.mnuOpenGame, window_.menu.mnuNewChess, window_.menu.mnuNewCheckers, window_.menu.mnuClear})
        a->setEnabled(!held);
    takeBack_->setEnabled(!held && app_.game.history().canTakeBack());
}

void LookBack::historyChanged()
{
    if (!active()) {
        takeBack_->setEnabled(app_.game.history().canTakeBack());
        return;
    }
    const History& h = app_.game.history();
    // A stop let go beyond the cap shows the oldest kept; one taken back,
    // the live game.
    if (shown_ >= h.newest()) {
        live();
        return;
    }
    // If the oldest stop is also the newest this goes live, and the delayed refresh then does
    // nothing.
    if (shown_ < h.oldest()) showStop(h.oldest());
    refreshSoon();
}

// The list selects each line it is given, and scrolls to it on its next
// turn; the line on show is selected again after that, once however many
// lines came.
void LookBack::refreshSoon()
{
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // The second turn lets a scroll the list queued after the first timer run before the row
        // is selected again.
        QTimer::singleShot(0, this, [this] {
            refreshPending_ = false;
            if (active()) refresh();
        });
    });
}

void LookBack::refresh()
{
    setSuffix(suffixFor(shown_));
    if (list_) list_->select(rowOf(shown_));
}

int LookBack::rowOf(qint64 stop) const
{
    const History& h = app_.game.history();
    const History::Stop& s = h.at(stop);
    if (!list_ || !s.isLine() || !h.inLiveGame(stop)) return -1;
    const qint64 row = list_->count() - 1 - (h.linesOfGame(h.newest()) - s.number());
    return row >= 0 && row < list_->count() ? int(row) : -1;
}

QString LookBack::suffixFor(qint64 stop) const
{
    const History& h = app_.game.history();
    const History::Stop& s = h.at(stop);
    const QString of = QString::number(s.number()) + QStringLiteral(" of ") + QString::number(h.linesOfGame(stop));
    const QString earlier = h.inLiveGame(stop) ? QString() : QStringLiteral(" — earlier game");
    if (s.isLine()) return earlier + QStringLiteral(" — move ") + of;
    const char* what = "set-up";
    if (s.start == History::Start::Cleared) what = "cleared board";
    if (s.start == History::Start::Loaded) what = "loaded board";
    if (s.start == History::Start::Healed) what = "board brought in step";
    return earlier + QStringLiteral(" — ") + QString::fromLatin1(what) + QStringLiteral(" after move ") + of;
}

void LookBack::setSuffix(const QString& suffix)
{
    QString text = caption::of(&window_);
    // The old suffix is cut only if the caption still ends with it, so a caption set anew
    // meanwhile stays whole.
    if (!suffix_.isEmpty() && text.endsWith(suffix_)) text.chop(suffix_.size());
    suffix_ = suffix;
    caption::set(&window_, text + suffix_);
}
