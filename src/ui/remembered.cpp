#include "ui/remembered.h"

#include "platform/oneline.h"
#include "platform/placement.h"

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

namespace {

const QString DefaultNickname = QStringLiteral("Me");

// A nickname is kept as the welcome window's box would hold it: one line,
// not empty.
bool fitNickname(const QString& nick)
{
    QString cleaned = nick;
    int caret = 0;
    return !nick.isEmpty() && !oneline::clean(cleaned, caret);
}

// A host is a name or an address as the Host box takes it: one word.
bool fitHost(const QString& host)
{
    constexpr int Longest = 255;
    return !host.isEmpty() && host.size() <= Longest &&
           std::none_of(host.cbegin(), host.cend(), [](QChar c) { return c.isSpace() || !c.isPrint(); });
}

// Keeps where a window stands each time it goes away (hidden, unloaded,
// the program's end): one write per going, none while it is dragged.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget& window, Remembered& memory, const char* key)
        : QObject(&window), window_(window), memory_(&memory), key_(key)
    {
        window.installEventFilter(this);
        // Asked again for the same window, the desk finds it keeps it already.
        window.setProperty(propertyFor(key).constData(), true);
    }
    static QByteArray propertyFor(const char* key) { return QByteArray("_tavlo_kept_") + key; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Hide && memory_) memory_->setPlace(key_, window_.pos());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QPointer<Remembered> memory_;
    const char* key_;
};

} // namespace

Remembered::Remembered()
    : Remembered(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavlo"),
                                             QStringLiteral("Tavlo")))
{
}

Remembered::Remembered(const QString& iniFile) : Remembered(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

Remembered::Remembered(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) { checkRead(); }

std::unique_ptr<Remembered> Remembered::forThisRunOnly()
{
    auto dir = std::make_unique<QTemporaryDir>();
    // Without a temporary folder the file's folder can't be made, and the
    // run's choices live in memory; that is all this copy needs anyway.
    const QString file = dir->isValid() ? dir->filePath(QStringLiteral("Tavlo.conf"))
                                        : QStringLiteral("/nonexistent/tavlo-%1.conf").arg(quintptr(dir.get()));
    std::unique_ptr<Remembered> r(new Remembered(file));
    r->scratch_ = std::move(dir);
    // Nobody is to hear of a scratch file's trouble.
    r->quiet_ = true;
    return r;
}

Remembered::~Remembered() { sync(); }

QString Remembered::settingsFile() const { return settings_->fileName(); }

void Remembered::checkRead()
{
    if (settings_->status() == QSettings::NoError) return;
    // Half a broken file is no better than none: it is left out whole, and
    // the next change writes a sound file in its place where it can.
    settings_->clear();
    report(true);
}

void Remembered::sync()
{
    settings_->sync();
    report(false);
}

void Remembered::report(bool reading)
{
    // QSettings keeps the first trouble it met: each is told once, however
    // many keys are read or written after it.
    const QSettings::Status status = settings_->status();
    if (status == QSettings::NoError || status == reported_) return;
    reported_ = status;
    if (quiet_) return;
    if (status == QSettings::FormatError)
        qWarning("Tavlo: the settings in %s are damaged and were left out; the defaults are used.",
                 qPrintable(settingsFile()));
    else if (reading)
        qWarning("Tavlo: the settings in %s could not be read; the defaults are used.", qPrintable(settingsFile()));
    else
        qWarning("Tavlo: the settings could not be saved to %s; this run's choices last for this run only.",
                 qPrintable(settingsFile()));
}

void Remembered::store(const char* key, const QVariant& value)
{
    const QString k = QString::fromLatin1(key);
    if (settings_->value(k) == value) return;
    settings_->setValue(k, value);
    sync();
}

bool Remembered::boolean(const char* key, bool fallback) const
{
    const QVariant v = settings_->value(QString::fromLatin1(key));
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // An INI file holds text: only the words a boolean is written as count.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == QLatin1String("true")) return true;
        if (s == QLatin1String("false")) return false;
    }
    return fallback;
}

QString Remembered::lastNickname() const
{
    const QVariant v = settings_->value(QString::fromLatin1(NicknameKey));
    if (v.typeId() != QMetaType::QString || !fitNickname(v.toString())) return DefaultNickname;
    return v.toString();
}

void Remembered::setNickname(const QString& nick)
{
    if (fitNickname(nick)) store(NicknameKey, nick);
}

Role Remembered::role() const
{
    const QVariant v = settings_->value(QString::fromLatin1(RoleKey));
    return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("host") ? Role::Host : Role::Guest;
}

void Remembered::setRole(Role r) { store(RoleKey, r == Role::Host ? QStringLiteral("host") : QStringLiteral("guest")); }

QStringList Remembered::recentHosts() const
{
    const QVariant v = settings_->value(QString::fromLatin1(RecentHostsKey));
    // One host alone reads back as a plain string.
    if (v.typeId() != QMetaType::QStringList && v.typeId() != QMetaType::QString) return {};
    QStringList hosts;
    for (const QString& h : v.toStringList())
        if (fitHost(h) && !hosts.contains(h) && hosts.size() < MostRecentHosts) hosts << h;
    return hosts;
}

void Remembered::addRecentHost(const QString& host)
{
    const QString h = host.trimmed();
    if (!fitHost(h)) return;
    QStringList hosts = recentHosts();
    hosts.removeAll(h);
    hosts.prepend(h);
    store(RecentHostsKey, hosts.mid(0, MostRecentHosts));
}

void Remembered::gameOpened(Role r, const QString& nick, const QString& host)
{
    setNickname(nick);
    setRole(r);
    if (r == Role::Guest) addRecentHost(host);
}

bool Remembered::playSounds() const { return boolean(PlaySoundsKey, true); }
void Remembered::setPlaySounds(bool on) { store(PlaySoundsKey, on); }
bool Remembered::acceptMessages() const { return boolean(AcceptMessagesKey, true); }
void Remembered::setAcceptMessages(bool on) { store(AcceptMessagesKey, on); }
bool Remembered::flipBoard() const { return boolean(FlipBoardKey, false); }
void Remembered::setFlipBoard(bool on) { store(FlipBoardKey, on); }
bool Remembered::mapPort() const { return boolean(MapPortKey, true); }
void Remembered::setMapPort(bool on) { store(MapPortKey, on); }

int Remembered::boardSize() const
{
    const QVariant v = settings_->value(QString::fromLatin1(BoardSizeKey));
    bool ok = false;
    const int size = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::QString ? v.toString().toInt(&ok) : 0;
    return ok && std::find(std::begin(BoardSizes), std::end(BoardSizes), size) != std::end(BoardSizes) ? size
                                                                                                       : BoardSizes[0];
}

void Remembered::setBoardSize(int percent)
{
    if (std::find(std::begin(BoardSizes), std::end(BoardSizes), percent) != std::end(BoardSizes))
        store(BoardSizeKey, percent);
}

void Remembered::keepSwitch(QAction* item, const char* key)
{
    item->setChecked(boolean(key, item->isChecked()));
    // Connected after the item's own handler: the mark is as the player left it.
    connect(item, &QAction::triggered, item, [this, item, key] { store(key, item->isChecked()); });
}

std::optional<QPoint> Remembered::placeOf(const char* windowKey) const
{
    const QVariant v = settings_->value(QString::fromLatin1(windowKey));
    if (v.typeId() != QMetaType::QPoint) return std::nullopt;
    return v.toPoint();
}

void Remembered::setPlace(const char* windowKey, QPoint topLeft) { store(windowKey, topLeft); }

bool Remembered::restorePlace(QWidget& window, const char* windowKey)
{
    if (!window.property(PlaceKeeper::propertyFor(windowKey).constData()).toBool())
        new PlaceKeeper(window, *this, windowKey);
    const std::optional<QPoint> where = placeOf(windowKey);
    if (!where) return false;
    // Before the first show the frame is not known yet; the size is the best guess.
    const QRect frame(*where, window.frameGeometry().size().expandedTo(window.size()));
    if (!placement::onScreen(frame)) return false;
    window.move(*where);
    return true;
}
