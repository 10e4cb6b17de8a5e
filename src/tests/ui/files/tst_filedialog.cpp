// The file dialog layer: how the callers' settings reach Qt's dialog, a
// cancel told apart from a chosen file, and the folder a dialog opens in.

#include "platform/commondialog.h"
#include "platform/filedialog.h"
#include "testkit.h"
#include "ui/board/frmchess.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// Answers the next file dialog that opens: chooses `file`, or cancels when
// it is empty.
void answerNextDialog(const QString& file)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, file, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (!file.isEmpty()) {
            // The dialog reads its folder in the background and, when that is
            // done, puts the name it was opened with back into its entry; a
            // name chosen before then is lost. Choose again while it does not
            // hold, for a second at most. Once its entry has the focus, the
            // dialog no longer writes a chosen name into it: the name is then
            // typed there, as a player would.
            dialog->selectFile(file);
            auto* entry = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (dialog->selectedFiles().value(0) != file && entry) entry->setText(file);
            if (dialog->selectedFiles().value(0) != file && ++*tries < 100) return;
        }
        poll->stop();
        poll->deleteLater();
        if (file.isEmpty())
            dialog->reject();
        else
            QMetaObject::invokeMethod(dialog, "accept");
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
    void startFolder_data();
    void startFolder();
    void gameAndChatShareTheLastFolder();
};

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
    rq.fileName = "/somewhere/else/last.tvl";

    QFileDialog dialog;
    filedialog::prepare(dialog, rq);
    QCOMPARE(dialog.windowTitle(), rq.title);
    QCOMPARE(dialog.acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile); // names of missing files are taken too
    QCOMPARE(dialog.nameFilters(), qtFilters);
    QCOMPARE(dialog.testOption(QFileDialog::DontConfirmOverwrite), !(flags & filedialog::OverwritePrompt));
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
    cd.FileName = "kept.tvl";

    const QString chosen = answer.isEmpty() ? QString() : dir.filePath(answer);
    answerNextDialog(chosen);
    const bool ok = save ? cd.ShowSave() : cd.ShowOpen();
    QCOMPARE(ok, !answer.isEmpty());
    QCOMPARE(QFileInfo(cd.FileName).fileName(), answer.isEmpty() ? QString("kept.tvl") : answer);
    if (ok) QCOMPARE(QFileInfo(cd.FileName).absolutePath(), QFileInfo(chosen).absolutePath());
}

void tst_FileDialog::startFolder_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("callers"); // the caller's folder: writable, read-only or missing
    QTest::addColumn<bool>("documents");  // whether ~/Documents is there
    QTest::addColumn<QString>("last");    // a folder used before: none, kept or removed since
    QTest::addColumn<QString>("opensIn"); // callers, documents, home or last
    QTest::newRow("save in a writable folder") << true << "writable" << true << "none"
                                               << "callers";
    QTest::newRow("save, folder read-only") << true << "read-only" << true << "none"
                                            << "documents";
    QTest::newRow("save, folder missing") << true << "missing" << true << "none"
                                          << "documents";
    QTest::newRow("save, no Documents either") << true << "missing" << false << "none"
                                               << "home";
    QTest::newRow("save after a folder was used") << true << "writable" << true << "kept"
                                                  << "last";
    QTest::newRow("save, used folder removed") << true << "read-only" << true << "removed"
                                               << "documents";
    QTest::newRow("open keeps a read-only folder") << false << "read-only" << true << "none"
                                                   << "callers";
    QTest::newRow("open after a folder was used") << false << "read-only" << true << "kept"
                                                  << "last";
}

void tst_FileDialog::startFolder()
{
    QFETCH(bool, save);
    QFETCH(QString, callers);
    QFETCH(bool, documents);
    QFETCH(QString, last);
    QFETCH(QString, opensIn);
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QVERIFY(QDir().mkpath(home + "/.config"));
    // No user-dirs.dirs there: Documents is ~/Documents.
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    if (documents) QVERIFY(QDir().mkpath(home + "/Documents"));
    // /proc takes no new file from anyone, root included, as a program's
    // folder under /usr takes none from a player.
    const QString folder = callers == "read-only" ? QStringLiteral("/proc") : dir.filePath("program");
    if (callers == "writable") QVERIFY(QDir().mkpath(folder));
    const QString used = dir.filePath("used");
    QVERIFY(QDir().mkpath(used));

    UiHooks hooks;
    QStringList opened;
    hooks.answerFile = [&](const FileDialogRequest& rq) -> std::optional<QString> {
        opened << rq.initDir;
        return used + "/game.tvl";
    };
    CommonDialog dlg(hooks, nullptr);
    dlg.InitDir = folder;
    if (last != "none") {
        QVERIFY(dlg.ShowOpen());
        if (last == "removed") QVERIFY(QDir(used).removeRecursively());
    }
    QVERIFY(save ? dlg.ShowSave() : dlg.ShowOpen());
    const QMap<QString, QString> where = {
        {"callers", folder}, {"documents", home + "/Documents"}, {"home", home}, {"last", used}};
    QCOMPARE(opened.last(), where.value(opensIn));
}

// The player saves the game somewhere; the chat dialog, which would start
// in the program's folder, opens there.
void tst_FileDialog::gameAndChatShareTheLastFolder()
{
    QTemporaryDir dir;
    testkit::Solo solo;
    solo.rec.file = dir.filePath("game.tvl");
    solo.chess.menu.mnuSaveGame->trigger();
    QVERIFY(QFile::exists(dir.filePath("game.tvl")));
    solo.rec.file = dir.filePath("chat.txt");
    solo.chess.menu.mnuSaveChat->trigger();
    QCOMPARE(solo.rec.dialogs.size(), 2);
    QCOMPARE(solo.rec.dialogs.last().initDir, dir.path());
    QVERIFY(QFile::exists(dir.filePath("chat.txt")));
}

QTEST_MAIN(tst_FileDialog)
#include "tst_filedialog.moc"
