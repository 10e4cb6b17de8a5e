#include "platform/commondialog.h"

bool CommonDialog::show(bool save)
{
    FileDialogRequest rq;
    rq.parent = owner_;
    rq.save = save;
    rq.title = DialogTitle;
    rq.filter = Filter;
    rq.flags = Flags;
    rq.initDir = InitDir;
    rq.fileName = FileName;
    const std::optional<QString> chosen = hooks_.FileDialog(rq);
    if (!chosen || chosen->isEmpty()) return false;
    FileName = *chosen;
    return true;
}
