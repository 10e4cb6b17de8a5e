#include "ui/startup/frminstructions.h"

#include "platform/closekey.h"
#include "platform/placement.h"
#include "platform/regularfile.h"
#include "platform/textbox.h"
#include "platform/twips.h"
#include "ui/board/frmchess.h"
#include "ui/desk.h"
#include "ui/moves/frmtoolwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int ClientWidth = 7095;
constexpr int ClientHeight = 6255;
} // namespace

// Sizable, with a maximize button but no minimize button; a window of its
// own in the task bar.
frmInstructions::frmInstructions(Desk& app)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      app_(app)
{
    setWindowTitle(QStringLiteral("Instructions"));
    resize(twips::size(ClientWidth, ClientHeight));
    textbox = new TextBox(this);
    textbox->setGeometry(twips::rect(0, 0, ClientWidth, ClientHeight));
    textbox->setReadOnly(true);
    closekey::install(this);
}

QStringList frmInstructions::Folders()
{
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList folders;
    for (const QString& f : {QDir::currentPath(), program.path(), program.filePath(TAVLO_DATA_FROM_PROGRAM)}) {
        const QString clean = QDir::cleanPath(f);
        if (!folders.contains(clean)) folders << clean;
    }
    return folders;
}

QString frmInstructions::FilePath()
{
    // Only a file counts: a folder of that name is not a set of instructions.
    for (const QString& folder : Folders()) {
        const QString path = QDir(folder).filePath(FileName());
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

QString frmInstructions::TextOf(const QByteArray& bytes)
{
    // A line ends at CR LF, at a lone LF or at a lone CR; a final line
    // without an end still counts. Every line is shown ended by CR LF.
    QString text;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        text += QString::fromLatin1(bytes.constData() + start, end - start) + QStringLiteral("\r\n");
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return text;
}

void frmInstructions::Form_Load()
{
    // Whatever can be read is shown; a file that cannot be opened, or is no
    // regular file (a FIFO would wait for a writer), shows an empty window.
    const QByteArray bytes = regularfile::readStart(FilePath(), LongestFile, nullptr).value_or(QByteArray());
    textbox->setText(TextOf(bytes));

    placement::centreOnScreen(this);
}

void frmInstructions::Form_Resize()
{
    // The text box fills the client area, whatever the window's frame
    // measures on this desktop, and never goes below zero size.
    textbox->setGeometry(0, 0, qMax(0, width()), qMax(0, height()));
}

void frmInstructions::resizeEvent(QResizeEvent*) { Form_Resize(); }

void frmInstructions::Form_Unload()
{
    // The main and tool windows may be gone already when the program ends.
    if (frmChess* chess = app_.Chess.get()) chess->comeBack(false);
    if (frmToolWindow* tool = app_.ToolWindow.get()) tool->comeBack();
}

void frmInstructions::closeEvent(QCloseEvent* e)
{
    e->accept();
    Form_Unload();
    app_.Instructions.unload();
}
