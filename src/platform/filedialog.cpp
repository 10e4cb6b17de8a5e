#include "platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace filedialog {

namespace {
// Tried, not read off the permission bits: those say nothing of a file
// system mounted read-only, nor of access lists.
bool canWriteIn(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tavlo-XXXXXX")));
    return probe.open();
}
} // namespace

QString startFolder(const QString& lastUsed, const QString& initDir, bool save)
{
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir()) return lastUsed;
    if (!save || canWriteIn(initDir)) return initDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void prepare(QFileDialog& dialog, const FileDialogRequest& rq)
{
    dialog.setWindowTitle(rq.title);

    // "Description|pattern|Description|pattern" becomes Qt's "Description (pattern)" entries.
    QStringList filters;
    const QStringList parts = rq.filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& desc = parts[i];
        filters << (desc.contains(parts[i + 1]) ? desc : desc + " (" + parts[i + 1] + ")");
    }
    dialog.setNameFilters(filters);

    dialog.setAcceptMode(rq.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog takes names of files that do not exist as well; the
    // command finds out when it opens the file.
    dialog.setFileMode(QFileDialog::AnyFile);
    // No default extension: a name is used exactly as typed.
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(rq.flags & OverwritePrompt));

    // The dialog opens in the caller's folder; the name chosen last time is
    // offered again there.
    if (!rq.initDir.isEmpty()) dialog.setDirectory(rq.initDir);
    if (!rq.fileName.isEmpty()) dialog.selectFile(QFileInfo(rq.fileName).fileName());
}

} // namespace filedialog
