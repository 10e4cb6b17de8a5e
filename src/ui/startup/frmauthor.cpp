#include "ui/startup/frmauthor.h"

#include "platform/closekey.h"
#include "platform/picturebox.h"
#include "platform/syscolors.h"
#include "platform/twips.h"
#include "ui/desk.h"
#include "ui/moves/frmtoolwindow.h"
#include "ui/startup/frmaboutchess.h"
#include "ui/startup/tintwell.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QWindow>
#include <qdrawutil.h>

namespace {
constexpr int ClientWidth = 5685;
constexpr int ClientHeight = 2895;
// The raised dialog frame drawn around the client area, in pixels.
constexpr int FramePx = 2;

const char* const PhotoCaption = "Our team emblem, drawn in code, 2026";

const char* const Biography =
    "Tavlo is made by a small team who love board games, long chats and programs that do "
    "one thing well.\n\n"
    "We wrote it in C++ with Qt, and drew every picture and made every sound in it ourselves. "
    "Tell us what you would like Tavlo to do next: we read every idea.";

QLabel* centredLabel(QWidget* parent, const QString& text, const QRect& twipsRect, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    l->setFont(font);
    l->setGeometry(twips::rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
    return l;
}
} // namespace

// No caption bar, no close box, no icon, no task-bar entry: a plain dialog
// frame around the client area, which is laid out in twips as designed.
frmAuthor::frmAuthor(Desk& app) : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint), app_(app)
{
    setFixedSize(twips::size(ClientWidth, ClientHeight) + QSize(2 * FramePx, 2 * FramePx));
    move(twips::point(-10000, 0));
    client_ = new QWidget(this);
    client_->setGeometry(QRect(QPoint(FramePx, FramePx), twips::size(ClientWidth, ClientHeight)));
    // No caption bar, so no close box: Esc is the key's way out.
    closekey::install(this);

    picGrad = new PictureBox(client_);
    picGrad->moveTwips(0, 0, 4215, 2895);

    photo = new PictureBox(client_, PictureBox::Border::Sunken);
    photo->moveTwips(4200, 0, 1485, 1815);
    photo->setCursor(Qt::PointingHandCursor);
    connect(photo, &PictureBox::Click, this, &frmAuthor::photo_Click);

    lblPhoto = centredLabel(client_, QString::fromLatin1(PhotoCaption), QRect(4320, 1965, 1215, 795),
                            frmToolWindow::labelFont(8.25, false));

    // The texts lie on the gradient panel.
    lblTheAuthor = centredLabel(picGrad, QStringLiteral("The Tavlo developers"), QRect(0, 0, 4095, 495),
                                frmToolWindow::labelFont(20.25, true));
    lblTheAuthor->setWordWrap(false);
    // Where the desktop lacks Tahoma its stand-in may run wider; the name
    // shrinks until it fits its line rather than lose its ends.
    QFont nameFont = lblTheAuthor->font();
    while (nameFont.pointSizeF() > 8 &&
           QFontMetrics(nameFont).horizontalAdvance(lblTheAuthor->text()) > lblTheAuthor->width())
        nameFont.setPointSizeF(nameFont.pointSizeF() - 0.75);
    lblTheAuthor->setFont(nameFont);
    ln = frmAboutChess::ruleLine(picGrad, 0, 465 - 15, 3795, 2, syscolors::color(syscolors::ButtonShadow));
    picSmalGrad = new PictureBox(picGrad);
    picSmalGrad->moveTwips(2655, 450, 1410, 30);
    lblAuthorOf = centredLabel(picGrad, QStringLiteral("The Author of Tavlo"), QRect(0, 480, 4095, 255),
                               frmToolWindow::labelFont(9.75, true));
    lblInfo = centredLabel(picGrad, QString::fromLatin1(Biography), QRect(0, 720, 4095, 2175),
                           frmToolWindow::labelFont(8.25, false));
}

void frmAuthor::Form_Load()
{
    frmAboutChess* about = app_.AboutChess.get();
    if (!about) return;
    photo->setPicture(about->photo->image());
    winId();
    windowHandle()->setTransientParent(about->windowHandle());
    placeOverAboutPhoto();
    about->setEnabled(false);
}

void frmAuthor::placeOverAboutPhoto()
{
    // Measured on the screen, so that the caption bar and frame the desktop
    // gives the about window, whatever their size, are taken into account.
    const frmAboutChess* about = app_.AboutChess.get();
    const QPoint target = about->photo->mapToGlobal(QPoint(0, 0));
    const QPoint inside = photo->mapTo(this, QPoint(0, 0));
    move(target - inside);
}

void frmAuthor::Form_Activate()
{
    const long shadow = Tintwell::SysColor(0x80000010);
    const long face = Tintwell::SysColor(0x8000000F);
    Tintwell::Gradient(*picGrad, shadow, face, 1);
    Tintwell::Gradient(*picSmalGrad, shadow, face, 1);
}

bool frmAuthor::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QWidget::event(e);
}

void frmAuthor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Form_Activate();
    // The window manager may have shifted the about window since the load.
    if (app_.AboutChess.loaded()) placeOverAboutPhoto();
}

void frmAuthor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), false);
}

void frmAuthor::photo_Click() { close(); }

// However it closes, the about window can be used, and closed, again.
void frmAuthor::closeEvent(QCloseEvent* e)
{
    e->accept();
    // Hidden first: hiding the active window would hand the focus to some
    // other window after ours has been given it.
    hide();
    if (frmAboutChess* about = app_.AboutChess.get()) {
        about->setEnabled(true);
        about->activateWindow();
    }
    app_.Author.unload();
}
