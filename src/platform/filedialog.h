#pragma once
// What a file dialog is asked for, and setting a Qt file dialog up to match.

#include <QString>

class QFileDialog;
class QWidget;

namespace filedialog {
// Option bits, as the flags value carries them.
enum : int { OverwritePrompt = 0x2, HideReadOnly = 0x4, LongNames = 0x200000 };
} // namespace filedialog

struct FileDialogRequest {
    QWidget* parent = nullptr;
    bool save = false;
    QString title;
    QString filter; // "Description|pattern", as the callers write it
    int flags = 0;
    QString initDir;
    QString fileName;
};

namespace filedialog {

// Where a dialog opens: the folder a file was last chosen in, while it is
// there; else the caller's folder, but a save dialog not in one it could not
// save in (a program's folder under /usr, say): there the Documents folder,
// or home where there is none.
QString startFolder(const QString& lastUsed, const QString& initDir, bool save);

// Sets up a Qt file dialog as the request asks: the mode, the title, the
// filter entries, the folder, the last name chosen, and whether the
// dialog itself asks before an existing file is replaced.
void prepare(QFileDialog& dialog, const FileDialogRequest& request);

} // namespace filedialog
