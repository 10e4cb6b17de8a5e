#include "ui/startup/frmsplash.h"

#include "platform/placement.h"
#include "platform/twips.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/desk.h"
#include "ui/startup/artwork.h"
#include "ui/startup/titlepicture.h"

#include <versioninfo.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

frmSplash::frmSplash(Desk& app) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), app_(app)
{
    setFixedSize(twips::size(4500, 3000));
    tmrTrigger.setInterval(5000);
    connect(&tmrTrigger, &QTimer::timeout, this, &frmSplash::tmrTrigger_Timer);
}

namespace {
// The picture in the layout of a window's pixels on a 24-bit screen, so that
// painting it is a plain copy: any other layout is converted on every paint,
// and in threads of a pool that then stay about for a while.
QImage screenPicture(qreal dpr)
{
    // The picture drawn at build time, where its density is the screen's:
    // setting the name in its font would otherwise cost the splash the
    // loading of every font on the system before it could show anything.
    if (dpr == 1) {
        const QImage built = artwork::CarriedPng(QStringLiteral(":/title/tavlo-title.png"));
        if (built.size() == QSize(titlepicture::Width, titlepicture::Height))
            return built.convertToFormat(QImage::Format_RGB32);
    }
    return titlepicture::draw(dpr).convertToFormat(QImage::Format_RGB32);
}
} // namespace

QImage frmSplash::TitlePicture(qreal dpr) { return screenPicture(dpr).convertToFormat(QImage::Format_RGB888); }

void frmSplash::Form_Load()
{
    app_.AppTitle = "Tavlo Build #" + QString::number(versioninfo::Revision);
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(versioninfo::Major).arg(versioninfo::Minor).arg(versioninfo::Revision));
    picture_ = screenPicture(devicePixelRatioF());
    placement::centreOnScreen(this);
    tmrTrigger.start();
}

void frmSplash::openWelcome()
{
    // Once the connection window has taken over, the welcome window is gone
    // for good; opening it again would start a second game set-up.
    if (app_.Control.loaded()) return;
    app_.Welcome->show();
}

void frmSplash::Form_click() { openWelcome(); }
void frmSplash::tmrTrigger_Timer() { openWelcome(); }

void frmSplash::paintEvent(QPaintEvent*)
{
    // The window may have moved to a screen of another density.
    if (picture_.devicePixelRatio() != devicePixelRatioF()) picture_ = screenPicture(devicePixelRatioF());
    QPainter p(this);
    // Kept in the layout of the pixels it is painted on (see screenPicture).
    const QPaintDevice* target = p.paintEngine()->paintDevice();
    if (target && target->devType() == QInternal::Image) {
        const QImage::Format onScreen = static_cast<const QImage*>(target)->format();
        if (picture_.format() != onScreen) picture_.convertTo(onScreen);
    }
    // Smoothing only where the picture must be scaled: it would turn the copy
    // into a blend, again in the pool's threads.
    if (picture_.deviceIndependentSize() != QSizeF(size())) p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
}

void frmSplash::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) Form_click();
}
