#include "platform/uihooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// A box with a short text and one button comes out so narrow that a window
// manager cuts its title down to an ellipsis ("Message" after "Check!").
// The title bar holds, besides the title in a bold face, the window's icon
// and up to three buttons, each about twice as wide as a line of text is
// high; the box is made at least that wide. Qt sizes a message box itself
// when it shows, from its layout, so the width goes in as a spacer.
void makeRoomForTitle(QMessageBox& box, const QString& title)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int width = fm.horizontalAdvance(title) + 4 * 2 * fm.height() + 2 * fm.height();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

int UiHooks::MsgBox(QWidget* parent, const QString& prompt, int style, const QString& title, msgbox::Mode mode)
{
    if (answerBox) return answerBox({parent, prompt, style, title, mode});

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if ((style & 0x70) == msgbox::Critical) icon = QMessageBox::Critical;
    if ((style & 0x70) == msgbox::Exclamation) icon = QMessageBox::Warning;
    const bool yesNo = (style & 0x7) == msgbox::YesNo;
    if (mode == msgbox::Mode::Open && openBox_) {
        auto* standing = static_cast<QMessageBox*>(openBox_.data());
        standing->setIcon(icon);
        standing->setWindowTitle(title);
        standing->setText(prompt);
        return msgbox::None;
    }
    auto* box =
        new QMessageBox(icon, title, QString(), yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // The prompt may hold the peer's words: never let it be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(prompt);
    makeRoomForTitle(*box, title);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Every window of the program waits for the box, not just its parent:
    // the tool window is a window of its own, and a click on its names
    // would hand the turn over behind the box's back.
    box->setWindowModality(Qt::ApplicationModal);
    if (mode == msgbox::Mode::Open) {
        // Cleared by the box's own deletion when it is closed.
        openBox_ = box;
        // Not open(), which would narrow the box down to its parent window.
        box->show();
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

    QFileDialog dialog(rq.parent);
    filedialog::prepare(dialog, rq);
    // The name as the dialog accepted it: read again after the dialog has
    // closed, its entry may already hold the name it was opened with, put
    // back when its folder had finished loading.
    QString chosen;
    QObject::connect(&dialog, &QFileDialog::fileSelected, &dialog, [&chosen](const QString& file) { chosen = file; });
    if (dialog.exec() != QDialog::Accepted || chosen.isEmpty()) return std::nullopt;
    return chosen;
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
