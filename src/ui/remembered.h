#pragma once
// What Tavlo keeps between runs: the player's nickname, host or guest, the
// hosts a guest reached, the menu switches, the board's size and turn, and
// where the windows stood. The windows ask the desk's copy (ui/desk.h)
// rather than the settings file, so that the keys, their defaults and what
// happens when the file can't be read or written live here alone.
//
// Every getter answers today's default when nothing was kept, when the
// value kept is of another type or out of range, or when the file could not
// be read: a first run, and a run over a broken file, look as Tavlo always
// did. A file that can't be read or written costs one warning on standard
// error for each kind of trouble, never a box: the choices of this run are
// then kept for this run only.

#include "wire/role.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QSettings;
class QTemporaryDir;
class QWidget;

class Remembered : public QObject {
    Q_OBJECT
public:
    // The desktop's usual place for the settings of organization "Tavlo",
    // application "Tavlo" (on Linux $XDG_CONFIG_HOME/Tavlo/Tavlo.conf).
    Remembered();
    // An INI file of the caller's choice.
    explicit Remembered(const QString& iniFile);
    // A file of its own in a fresh temporary folder, gone with the object:
    // a copy made this way starts from the defaults and remembers nothing
    // beyond its own run, whoever else runs in the same process.
    static std::unique_ptr<Remembered> forThisRunOnly();
    ~Remembered() override;

    // The keys, in one place; others (the port mapping) read theirs here too.
    static constexpr const char* NicknameKey = "player/nickname";
    static constexpr const char* RoleKey = "player/role";
    static constexpr const char* RecentHostsKey = "network/recentHosts";
    static constexpr const char* MapPortKey = "network/mapPort";
    static constexpr const char* PlaySoundsKey = "menus/playSounds";
    static constexpr const char* AcceptMessagesKey = "menus/acceptMessages";
    static constexpr const char* FlipBoardKey = "board/flip";
    static constexpr const char* BoardSizeKey = "board/size";
    static constexpr const char* MainWindowKey = "windows/main";
    static constexpr const char* ToolWindowKey = "windows/tool";

    static constexpr int MostRecentHosts = 8;
    static constexpr int BoardSizes[] = {100, 150, 200};

    QString lastNickname() const; // "Me"
    void setNickname(const QString& nick);
    ::Role role() const; // the guest
    void setRole(::Role r);
    // The hosts a guest connected to, newest first, without repeats.
    QStringList recentHosts() const;
    // `host` goes first; an older entry of it goes, and the oldest beyond
    // the last eight.
    void addRecentHost(const QString& host);
    // What a game that opened leaves behind: the nickname, the role, and a
    // guest's host.
    void gameOpened(::Role r, const QString& nick, const QString& host);

    bool playSounds() const; // on
    void setPlaySounds(bool on);
    bool acceptMessages() const; // on
    void setAcceptMessages(bool on);
    bool flipBoard() const; // off
    void setFlipBoard(bool on);
    int boardSize() const; // 100 (per cent); 150 and 200 too
    void setBoardSize(int percent);
    bool mapPort() const; // on
    void setMapPort(bool on);

    // A menu item's check mark as last chosen (its switch's key); from now
    // on each choice of the player's is kept.
    void keepSwitch(QAction* item, const char* key);

    // Where a window stood when it last went away, if anything was kept.
    std::optional<QPoint> placeOf(const char* windowKey) const;
    void setPlace(const char* windowKey, QPoint topLeft);
    // Puts `window` back where it stood when it last went, when that spot is
    // still on a screen, and from now on keeps where it stands each time it
    // goes. False when it was not put anywhere: it then takes today's place.
    // Asking again before it goes puts it on the same spot.
    bool restorePlace(QWidget& window, const char* windowKey);

    // Writes what is pending now (it is also written after every change).
    void sync();
    // The file the settings live in.
    QString settingsFile() const;

private:
    explicit Remembered(std::unique_ptr<QSettings> settings);
    void checkRead();
    void report(bool reading);
    void store(const char* key, const QVariant& value);
    bool boolean(const char* key, bool fallback) const;

    std::unique_ptr<QTemporaryDir> scratch_; // only for forThisRunOnly()
    std::unique_ptr<QSettings> settings_;
    int reported_ = 0; // the QSettings::Status last told of
    bool quiet_ = false;
};
