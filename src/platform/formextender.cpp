#include "platform/formextender.h"

void FormExtender::setOntop(bool on)
{
    ontop_ = on;
    apply();
}

void FormExtender::apply()
{
    const bool was = window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (was == ontop_) return;
    const bool visible = window_->isVisible();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, ontop_);
    // Changing a window flag hides the window; bring it back where it was.
    if (visible) window_->show();
}
