#pragma once
// The instructions viewer: a resizable window whose text box shows the
// instructions file, found in the current folder, beside the program or in
// its installed data folder. The main and tool windows wait, disabled, until
// it closes.

#include <QString>
#include <QStringList>
#include <QWidget>

class Desk;
class TextBox;

class frmInstructions : public QWidget {
    Q_OBJECT
public:
    explicit frmInstructions(Desk& app);

    // The instructions file's name, looked up in each of Folders() in turn.
    static QString FileName() { return QStringLiteral("tavlo.txt"); }
    // Where the file is looked for, first place first: the current folder
    // (where a player's own copy wins), the program's folder, the data
    // folder the program is installed with. Each named once.
    static QStringList Folders();
    // The first file of that name in Folders(); empty when there is none.
    static QString FilePath();
    // How much of it is read: instructions fill a few hundred kilobytes at
    // most, while a huge or sparse file would hold the program for minutes.
    static constexpr qint64 LongestFile = 4 << 20;

    // The text box's text for the file's bytes: every line ended by CR LF.
    static QString TextOf(const QByteArray& bytes);

    TextBox* textbox = nullptr;

    void Form_Load();
    void Form_Resize();
    void Form_Unload();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Desk& app_;
};
