// frmChess: applying what the peer sends.
//
// Every message repeats on this board what the peer's action did on its own,
// with the opponent's nickname heading the history lines and nothing sent
// back. A payload whose form no correct peer sends (a square off the board,
// a short board) is refused whole before anything changes: the square
// numbers would otherwise index past the 64 squares.

#include "board/frmchess.h"

#include "board/mdlchess.h"
#include "files/gamefile.h"
#include "link/frmcontrol.h"
#include "moves/frmtoolwindow.h"
#include "moves/historylist.h"
#include "platform/notifier.h"
#include "startup/tavlo.h"

#include <QAction>

#include <QtGlobal>

namespace {

bool allDigits(const QString& s)
{
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return !s.isEmpty();
}

// A square number of one or two digits, 0 to 63.
bool isSquare(const QString& s) { return s.size() <= 2 && allDigits(s) && s.toInt() <= 63; }

bool isBoardLetter(QChar ch) { return ch.unicode() < 0x100 && gamefile::isSquareLetter(char(ch.unicode())); }

bool isBoard(const QString& squares)
{
    if (squares.size() < 64) return false;
    for (int i = 0; i < 64; ++i)
        if (!isBoardLetter(squares.at(i))) return false;
    return true;
}

bool isMove(const QString& p) { return p.size() == 4 && isSquare(p.left(2)) && isSquare(p.mid(2)); }

bool isChange(const QString& p)
{
    const QString colour = p.mid(3);
    return p.size() >= 4 && isSquare(p.left(2)) && p.at(2) >= QLatin1Char('0') && p.at(2) <= QLatin1Char('8') &&
           (colour == QLatin1String("0") || colour == QLatin1String("16777215"));
}

// One line on standard error (the default message handler's place), the peer's bytes kept printable and short.
void reportIgnored(int code, const QString& payload)
{
    QByteArray shown;
    const QByteArray bytes = payload.left(80).toLatin1();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            shown += ch;
        else
            shown += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    if (payload.size() > 80) shown += "...";
    qWarning("Tavlo: ignored a malformed message from the peer: code %d, payload \"%s\"", code, shown.constData());
}

} // namespace

void frmChess::Receive(const QString& payload, int code)
{
    // What every branch needs checked first; the rest cannot index the board.
    bool wellFormed = true;
    if (code == 1 && payload.startsWith(QLatin1String("__")))
        wellFormed = isBoard(payload.mid(2));
    else if (code == 1 && payload != QLatin1String("newc") && payload != QLatin1String("clear") &&
             payload != QLatin1String("new"))
        wellFormed = isMove(payload);
    else if (code == 3)
        wellFormed = isSquare(payload);
    else if (code == 4)
        wellFormed = isChange(payload);
    if (!wellFormed) {
        reportIgnored(code, payload);
        return;
    }

    // Shows an announcement, if the player accepts them, without stopping
    // the messages that arrive while it is up.
    auto announce = [this](const QString& text) {
        if (!mnuAcceptMessages->isChecked()) return;
        Notifier::of(app_).Tell(this, text);
        app_.ui.MsgBox(this, text, msgbox::OKOnly, QStringLiteral("Message"), msgbox::Mode::Open);
    };
    // A sound lets waiting events run; this copy may have ended meanwhile.
    auto sound = [this](int id) {
        app_.mdl.PlayResSound(id);
        return !app_.ui.ended();
    };
    // A new game as the local command sets it up, without sending it on.
    auto newGame = [this](void (frmChess::*place)()) {
        app_.ToolWindow->lstHist->clear();
        EmptyAllSquares();
        (this->*place)();
        ResetClock();
    };
    // A change or a removal is told in the words of its history line.
    auto tellLastLine = [this] {
        const HistoryList* hist = app_.ToolWindow->lstHist;
        if (hist->count() > 0) Notifier::of(app_).Tell(this, hist->line(hist->count() - 1));
    };
    auto oldPieceOf = [this](int sq) { return codeOf(sq) == 0 ? 0 : 10 * colorOf(sq) + codeOf(sq); };

    switch (code) {
    case 0:
        if (payload == QLatin1String("yours")) {
            if (sound(107)) announce(QStringLiteral("Wake up!"));
        } else if (payload == QLatin1String("check")) {
            if (sound(104)) announce(QStringLiteral("Check!"));
        } else if (payload == QLatin1String("cmate")) {
            if (sound(105)) announce(QStringLiteral("Checkmate!"));
        } else if (payload == QLatin1String("smate")) {
            if (sound(105)) announce(QStringLiteral("Stalemate!"));
        } else if (payload == QLatin1String("iwin")) {
            if (sound(106)) announce(OpNick + " wins!");
        } else {
            if (!sound(108)) return;
            const QString line = "<" + OpNick + ">  " + payload;
            out(line);
            Notifier::of(app_).Tell(this, line);
        }
        break;

    case 1:
        if (payload.startsWith(QLatin1String("__"))) {
            const QString squares = payload.mid(2);
            for (int i = 0; i < 64; ++i) {
                const int v = squares.at(i).unicode() - 100;
                if (v > 9) {
                    squ[i]->Tag = QString::number(v - 10);
                    drawmove(i, 16777215);
                } else {
                    squ[i]->Tag = QString::number(v);
                    drawmove(i, 0);
                }
            }
            sound(103);
        } else if (payload == QLatin1String("newc")) {
            if (sound(103)) newGame(&frmChess::PlaceCheckers);
        } else if (payload == QLatin1String("clear")) {
            if (!sound(103)) return;
            ClearAllSquares();
        } else if (payload == QLatin1String("new")) {
            if (sound(103)) newGame(&frmChess::PlaceChessPieces);
        } else {
            frmControl* control = app_.Control.loaded() ? app_.Control.get() : nullptr;
            if (!(control && control->moveSounded) && !sound(101)) return;
            if (control) control->moveSounded = true;
            Mover = OpNick;
            DoMove(payload.left(2).toInt(), payload.right(2).toInt());
            Notifier::of(app_).Tell(this, OpNick + ": " + mdlChess::SquareName(payload.left(2).toInt()) + " - " +
                                              mdlChess::SquareName(payload.right(2).toInt()));
            app_.ToolWindow->highlight(QStringLiteral("me"));
        }
        break;

    case 2: {
        OpNick = payload.left(LongestOpNick);
        frmToolWindow& tool = app_.ToolWindow.load();
        // Nicknames are the players' own words, never markup.
        for (QLabel* l : {tool.lblOpNick, tool.lblNick, tool.lbl3D[0], tool.lbl3D[1]})
            l->setTextFormat(Qt::PlainText);
        tool.lblOpNick->setText(OpNick);
        tool.lblNick->setText(MyNick);
        tool.lbl3D[0]->setText(MyNick);
        tool.lbl3D[1]->setText(MyNick);
        break;
    }

    case 3: {
        const int sq = payload.toInt();
        OldPiece = oldPieceOf(sq);
        emptySquare(sq);
        Mover = OpNick;
        TrashToHist(sq);
        tellLastLine();
        break;
    }

    case 4: {
        const long colour = payload.mid(3).toLong();
        const int sq = payload.left(2).toInt();
        OldPiece = oldPieceOf(sq);
        squ[sq]->Tag = QString::number(payload.at(2).digitValue());
        drawmove(sq, colour);
        Mover = OpNick;
        ChangeToHist(sq);
        tellLastLine();
        break;
    }

    default:
        break; // codes 5 to 9 are never sent and mean nothing
    }
}
