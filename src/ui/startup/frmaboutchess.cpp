#include "ui/startup/frmaboutchess.h"

#include "platform/picturebox.h"
#include "platform/placement.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/startup/artwork.h"
#include "ui/startup/frmauthor.h"
#include "ui/startup/tintwell.h"

#include <versioninfo.h>

#include <QAction>
#include <QCloseEvent>
#include <QWindow>

namespace {
constexpr int ClientWidth = 7275;
constexpr int ClientHeight = 4395;

const char* const ThankYou = "Thank you for playing Tavlo!\n\n"
                             "We made it so that two friends can share one board even when they sit far apart. "
                             "Tavlo keeps both boards the same and leaves the rules to you, just like a real "
                             "board on a kitchen table. Have fun, and may the better player win.";

const char* const LegalNotice = "Copyright (c) 2026 The Tavlo developers.\n"
                                "Tavlo is free software under the MIT licence: you may use, copy, change and share it, "
                                "as the LICENSE file that comes with it says. It is provided as is, without warranty "
                                "of any kind.";

void setTextColour(QLabel* label, const QColor& c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}
} // namespace

QString frmAboutChess::VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(versioninfo::Major).arg(versioninfo::Minor).arg(versioninfo::Revision);
}

QWidget* frmAboutChess::ruleLine(QWidget* parent, int x1, int y, int x2, int width, const QColor& colour)
{
    auto* line = new QWidget(parent);
    line->setGeometry(twips::px(x1), twips::px(y), twips::px(x2) - twips::px(x1), width);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    return line;
}

// A fixed dialog with a close box only. It has no parent window: the main
// window is disabled while it is open, and a disabled parent would take its
// children down with it. It stays out of the task bar as the main window's
// transient dialog.
frmAboutChess::frmAboutChess(Desk& app)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      app_(app)
{
    setFixedSize(twips::size(ClientWidth, ClientHeight));
    const QColor shadow = syscolors::color(syscolors::ButtonShadow);
    const QColor light = syscolors::color(syscolors::ButtonHighlight);

    picLeft = new PictureBox(this);
    picLeft->moveTwips(0, 0, 660, 4455);
    Image1 = new QLabel(picLeft);
    Image1->setGeometry(twips::rect(120, 120, 540, 540));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The icon drawn for the screen's density: 64 pixels on a double one.
    Image1->setPixmap(artwork::ProgramIcon().pixmap(QSize(32, 32), devicePixelRatioF()));

    picTop = new PictureBox(this);
    picTop->moveTwips(3960, 0, 3240, 720);

    // One pixel apart: the shadow copy up-left, the highlight copy
    // down-right, the black one on top of both.
    const QFont titleFont = frmToolWindow::labelFont(18, true);
    const struct {
        int left, top;
        QColor colour;
    } titles[3] = {{720, 120, Qt::black}, {705, 105, shadow}, {735, 135, light}};
    for (int i : {1, 2, 0}) {
        title[i] = new QLabel(QStringLiteral("Tavlo"), this);
        title[i]->setTextFormat(Qt::PlainText);
        title[i]->setGeometry(twips::rect(titles[i].left, titles[i].top, 6495, 375));
        title[i]->setFont(titleFont);
        setTextColour(title[i], titles[i].colour);
    }

    Line1 = ruleLine(this, 720, 720, 7200, 1, shadow);
    Line2 = ruleLine(this, 720, 735, 7200, 1, light);

    Label1 = new QLabel(QString::fromLatin1(ThankYou), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(twips::rect(720, 855, 4935, 1680));

    photo = new PictureBox(this, PictureBox::Border::Sunken);
    photo->moveTwips(5715, 840, 1485, 1815);
    photo->setPicture(artwork::AuthorPhoto());
    photo->setCursor(Qt::PointingHandCursor);
    photo->setToolTip(QStringLiteral("About the authors"));
    connect(photo, &PictureBox::Click, this, &frmAboutChess::photo_Click);

    Line3 = ruleLine(this, 720, 2745, 7200, 1, shadow);
    Line4 = ruleLine(this, 720, 2760, 7200, 1, light);

    legal = new QLabel(this);
    legal->setTextFormat(Qt::PlainText);
    legal->setWordWrap(true);
    legal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    legal->setGeometry(twips::rect(720, 2880, 6495, 975));
    setTextColour(legal, shadow);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twips::rect(6480, 3960, 735, 375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAboutChess::cmdOK_Click);
}

void frmAboutChess::Form_Load()
{
    for (QLabel* t : title) t->setText(t->text() + QStringLiteral(" ") + VersionText());
    legal->setText(QString::fromLatin1(LegalNotice));
    setWindowTitle(QStringLiteral("About ") + title[1]->text());
    if (frmToolWindow* tool = app_.ToolWindow.get()) tool->standAside();

    if (frmChess* chess = app_.Chess.get()) {
        winId();
        chess->winId();
        windowHandle()->setTransientParent(chess->windowHandle());
    }
    placement::centreOnScreen(this);
}

void frmAboutChess::Form_Activate()
{
    const long face = Tintwell::SysColor(0x8000000F);
    Tintwell::Gradient(*picLeft, Tintwell::SysColor(0x80000010), face, 1);
    Tintwell::Gradient(*picTop, face, Tintwell::MixColor(face, 0xFFFFFF, 50).value_or(face), 1);
}

bool frmAboutChess::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

// The strips are painted before the window is first seen, also where the
// desktop never makes it active.
void frmAboutChess::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void frmAboutChess::photo_Click()
{
    frmAuthor& author = app_.Author.load();
    author.show();
    author.activateWindow();
}

void frmAboutChess::cmdOK_Click()
{
    close(); // runs Form_Unload, which enables and focuses the main window
    if (frmToolWindow* tool = app_.ToolWindow.get()) tool->setEnabled(true);
}

void frmAboutChess::Form_Unload()
{
    // The author window belongs to this one; it does not outlive it.
    app_.Author.unload();
    frmChess* chess = app_.Chess.get();
    if (chess) chess->comeBack(false);
    if (frmToolWindow* tool = app_.ToolWindow.get()) tool->comeBack();
    // Last, because switching the tool window's keep-on-top shows it anew,
    // and a window shown takes the focus. The focus goes to the control that
    // had it in the main window, not to the window itself.
    if (chess) chess->activateWindow();
}

void frmAboutChess::closeEvent(QCloseEvent* e)
{
    e->accept();
    // Hidden first: hiding the active window would hand the focus to some
    // other window after ours has been given it.
    hide();
    Form_Unload();
    app_.AboutChess.unload();
}
