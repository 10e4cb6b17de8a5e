/*
 * Fills a request from the public fields, passes it to the dialog hook and keeps the chosen name
 * and folder.
 */
#include "platform/commondialog.h"

#include <QFileInfo>

bool CommonDialog::ask(bool save)
{
    FileDialogRequest rq;
    rq.parent = owner_;
    rq.save = save;
    rq.title = DialogTitle;
    rq.filter = Filter;
    rq.flags = Flags;
    // A remembered folder that still exists wins over InitDir.
    rq.initDir = filedialog::startFolder(hooks_.lastFolder, InitDir, save);
    rq.fileName = FileName;
    const std::optional<QString> chosen = hooks_.FileDialog(rq);
    if (!chosen || chosen->isEmpty()) return false;
    FileName = *chosen;
    hooks_.lastFolder = QFileInfo(FileName).absolutePath();
    return true;
}
