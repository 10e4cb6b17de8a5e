/*
 * Builds the tool window's widgets and marks the turn by the weight of the local nickname. Every
 * widget gets a parent in the constructor, so Qt deletes them with the window.
 */
#include "moves/frmtoolwindow.h"

#include "startup/tavlo.h"

#include <QAction>
#include <QMenu>

frmToolWindow::frmToolWindow(Tavlo& app) : QWidget(nullptr, Qt::Tool), app_(app)
{
    picContain = new PictureBox(this);
    lblTime = new QLabel(QStringLiteral("00:00:00"), picContain);
    lshape = new Shape(picContain);
    lbl3D[0] = new QLabel(picContain);
    lbl3D[1] = new QLabel(picContain);
    lblNick = new QLabel(picContain);
    lblVS = new QLabel(QStringLiteral("vs."), picContain);
    rshape = new Shape(picContain);
    rshape->setColors(0x000000, 0xFFFFFF);
    lblOpNick = new QLabel(picContain);
    lstHist = new QListWidget(this);
    mnuHidden = new QMenu(this);
    mnuAlways = mnuHidden->addAction(QStringLiteral("&Always on top"));
    mnuAlways->setCheckable(true);
    mnuAlways->setChecked(true);
}

void frmToolWindow::Form_Load() {}

// Bold goes on for exactly "me"; other text, such as the "you" from squ_DragDrop, takes it off.
void frmToolWindow::highlight(const QString& who)
{
    QFont f = lblNick->font();
    f.setBold(who == QLatin1String("me"));
    lblNick->setFont(f);
}
