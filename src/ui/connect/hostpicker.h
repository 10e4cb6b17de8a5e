#pragma once
// The drop-down of hosts found on the network, on the welcome window's Host
// box itself: an arrow at the box's right end appears once a host answers,
// and opens a list of nicknames and addresses below the box (also Alt+Down or
// F4 in the box). Below them, the hosts this player connected to before,
// newest first, are offered the same way, so the arrow shows from the start
// when there are any. Choosing one writes its address into the box; typing
// an address or a name works as before. It searches while the box's window
// is shown and stops when the window goes.

#include <QObject>
#include <QStringList>

class HostSearch;
class QAction;
class QLineEdit;
class QMenu;

class HostPicker : public QObject {
    Q_OBJECT
public:
    HostPicker(QLineEdit& box, quint16 port);

    HostSearch& search() { return *search_; }
    QAction* arrow() const { return arrow_; }
    // The list as it is now, made afresh from the hosts found.
    QMenu* list() const { return list_; }
    void showList();
    // The hosts connected to before, offered below the ones found.
    void offerRecent(const QStringList& hosts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QLineEdit& box_;
    HostSearch* search_ = nullptr;
    QAction* arrow_ = nullptr;
    QMenu* list_ = nullptr;
    QStringList recent_;
};
