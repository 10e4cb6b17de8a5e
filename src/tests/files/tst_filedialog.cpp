// The file dialog layer: how the callers' settings reach Qt's dialog, and a
// cancel told apart from a chosen file.

#include "platform/commondialog.h"
#include "platform/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Answers the next file dialog that opens: chooses `file`, or cancels when
// it is empty.
void answerNextDialog(const QString& file)
{
    // The dialog blocks its caller until it is closed, so the answer has to come from a timer
    // started beforehand. Each call needs one dialog to follow, or the timer stays alive and
    // answers a later one.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before answering, so that events run while the dialog closes cannot answer
        // twice. The timer is deleted later because this code runs from its own signal.
        poll->stop();
        poll->deleteLater();
        if (file.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(file);
            // QFileDialog keeps accept protected, so it is called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll->start();
}
} // namespace

class tst_FileDialog : public QObject {
    Q_OBJECT
private slots:
    void settingsReachTheDialog_data();
    void settingsReachTheDialog();
    void cancelIsNotAFile_data();
    void cancelIsNotAFile();
};

// Filters come as label and pattern in turn, split by bars. "Games|*.tvl" becomes "Games (*.tvl)",
// while a label that already shows its pattern stays as it is. The two flag values differ only in
// bit 0x2.
void tst_FileDialog::settingsReachTheDialog_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    QTest::newRow("save game") << true << 0x200006 << "Tavlo Game (*.tvl)|*.tvl" << QStringList{"Tavlo Game (*.tvl)"};
    QTest::newRow("open game") << false << 0x200004 << "Tavlo Game (*.tvl)|*.tvl" << QStringList{"Tavlo Game (*.tvl)"};
    QTest::newRow("save chat") << true << 0x200006 << "Text (*.txt)|*.txt" << QStringList{"Text (*.txt)"};
    QTest::newRow("no overwrite question")
        << true << 0x200004 << "Games|*.tvl|All|*" << QStringList{"Games (*.tvl)", "All (*)"};
}

void tst_FileDialog::settingsReachTheDialog()
{
    QFETCH(bool, save);
    QFETCH(int, flags);
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QTemporaryDir dir;
    FileDialogRequest rq;
    rq.save = save;
    rq.title = "Save Game as";
    rq.filter = filter;
    rq.flags = flags;
    rq.initDir = dir.path();
    // This folder differs from initDir on purpose: the last check shows that initDir wins and the
    // old folder is dropped.
    rq.fileName = "/somewhere/else/last.tvl";

    QFileDialog dialog;
    // Only the settings are applied; the dialog is never shown, so nothing has to answer it.
    filedialog::prepare(dialog, rq);
    QCOMPARE(dialog.windowTitle(), rq.title);
    QCOMPARE(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile); // names of missing files are taken too
    QCOMPARE(dialog.nameFilters(), qtFilters);
    QCOMPARE(dialog.testOption(QFileDialog::DontConfirmOverwrite), !(flags & filedialog::OverwritePrompt));
    // With no default suffix, Qt adds no extension to a typed name.
    QVERIFY(dialog.defaultSuffix().isEmpty());
    // The caller's folder, with the name chosen last time offered in it.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
}

void tst_FileDialog::cancelIsNotAFile_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("answer");
    QTest::newRow("save, cancelled") << true << "";
    QTest::newRow("save, new name") << true << "new.tvl";
    QTest::newRow("open, cancelled") << false << "";
    QTest::newRow("open, a name that is not there") << false << "missing.tvl";
}

void tst_FileDialog::cancelIsNotAFile()
{
    QFETCH(bool, save);
    QFETCH(QString, answer);
    QTemporaryDir dir;
    UiHooks hooks; // no test answers: the real dialog
    QWidget owner;
    CommonDialog cd(hooks, &owner, "Save Chat");
    cd.InitDir = dir.path();
    cd.Filter = "Tavlo Game (*.tvl)|*.tvl";
    cd.Flags = save ? 0x200006 : 0x200004;
    // A name set beforehand shows whether a cancel leaves the field alone.
    cd.FileName = "kept.tvl";

    // Joining an empty answer to the folder would give the folder's path, which is not empty and
    // would be taken as a choice.
    const QString chosen = answer.isEmpty() ? QString() : dir.filePath(answer);
    // Must come before ShowSave or ShowOpen, which return only once the dialog has been answered.
    answerNextDialog(chosen);
    const bool ok = save ? cd.ShowSave() : cd.ShowOpen();
    QCOMPARE(ok, !answer.isEmpty());
    QCOMPARE(QFileInfo(cd.FileName).fileName(), answer.isEmpty() ? QString("kept.tvl") : answer);
    // Checked for a chosen file only, since after a cancel FileName is still the bare name without
    // the folder.
    if (ok) QCOMPARE(QFileInfo(cd.FileName).absolutePath(), QFileInfo(chosen).absolutePath());
}

QTEST_MAIN(tst_FileDialog)
#include "tst_filedialog.moc"
