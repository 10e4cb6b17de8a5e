#include "platform/uihooks.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

int UiHooks::MsgBox(QWidget* parent, const QString& prompt, int style, const QString& title,
                    msgbox::Mode mode)
{
    if (answerBox) return answerBox({parent, prompt, style, title, mode});

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((style & 0x70) == msgbox::Critical) icon = QMessageBox::Critical;
    if ((style & 0x70) == msgbox::Exclamation) icon = QMessageBox::Warning;
    const bool yesNo = (style & 0x7) == msgbox::YesNo;
    auto* box = new QMessageBox(icon, title, QString(),
                                yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                                parent);
    // The prompt may hold the peer's words: never let it be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(prompt);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (mode == msgbox::Mode::Open) {
        box->open();
        return msgbox::None;
    }
    const int r = box->exec();
    if (r == QMessageBox::Yes) return msgbox::Yes;
    if (r == QMessageBox::No) return msgbox::No;
    return msgbox::OK;
}

std::optional<QString> UiHooks::FileDialog(const FileDialogRequest& rq)
{
    if (answerFile) return answerFile(rq);

    // "Description|pattern|Description|pattern" becomes Qt's "Description (pattern);;...".
    QStringList filters;
    const QStringList parts = rq.filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& desc = parts[i];
        filters << (desc.contains(parts[i + 1]) ? desc : desc + " (" + parts[i + 1] + ")");
    }
    QFileDialog dialog(rq.parent, rq.title, rq.initDir);
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(rq.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(rq.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    constexpr int OverwritePrompt = 0x2;
    if (!(rq.flags & OverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!rq.fileName.isEmpty()) dialog.selectFile(rq.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void UiHooks::End()
{
    if (ended_) return;
    ended_ = true;
    if (onEnd) {
        onEnd();
        return;
    }
    // Leaves every event loop, nested ones (an open box) included.
    QCoreApplication::exit(0);
}
