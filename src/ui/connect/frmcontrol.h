#pragma once
// The connection window: it has the copy's session listen (host) or connect
// (guest), shows how that goes, opens the main window at first contact and
// hands the peer's leaving to it. It stays loaded, hidden, for the whole run.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/winsock.h"
#include "wire/role.h"

#include <memory>

class Desk;
class HostBeacon;
class PortMapper;

class frmControl : public QDialog {
    Q_OBJECT
public:
    explicit frmControl(Desk& app);
    ~frmControl() override;

    QLabel* PicIcon = nullptr;
    QLabel* lblStat = nullptr;
    // Below the status, while the host waits: the address a friend on the
    // internet types, or that no router forwards the port.
    QLabel* lblInternet = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Shown once the connection (or the listening) has failed: back to the
    // welcome window with what was typed, or the same once more.
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdRetry = nullptr;

    QString Nick;
    QString HostIP;
    // Chosen in the welcome window; the host until then.
    ::Role role = ::Role::Host;

    void Form_Load();
    void GoServer();
    void GoClient();
    void cmdCancel_Click();
    void cmdBack_Click();
    void cmdRetry_Click();
    void tcp_ConnectionRequest(int requestID);
    void tcp_Connect();
    void tcp_Close();

    // The status text; the window grows to show all of it, every address
    // whole, with the buttons below it where it would reach them.
    void ShowStatus(const QString& text);
    // What a waiting host says, naming the addresses a guest can use.
    static QString WaitingWords(const QStringList& addresses);
    // The line under it, once the router has answered or none has.
    static QString InternetWords(const QString& externalAddress);
    static QString NoRouterWords(quint16 port);
    // Shows that line (an empty one hides it), the window grown to fit.
    void ShowInternet(const QString& text);

    // How long a waiting host gives a new connection to say its first word
    // before it closes it and listens on. Tests shorten it.
    static constexpr int DefaultFirstWordMs = 10000;
    int firstWordMs = DefaultFirstWordMs;

protected:
    void reject() override { cmdCancel_Click(); } // Esc
    // A double click on the line about the router takes the address whole.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void firstContact();
    void showRecovery(bool shown);
    void tcp_Error(const QString& description);
    // A waiting host drops a connection that was no guest and listens on.
    void listenOn(const QString& why);
    QString waitingWords() const { return WaitingWords(Winsock::UsableIPs()); }
    // Lays the window out around the status text and the buttons shown.
    void arrange();
    // While the host waits, guests can find it on the network.
    void startBeacon();
    // While the host waits and plays, the router forwards its port.
    void startPortMapper();

    Desk& app_;
    QTimer firstWordTimer_;
    std::unique_ptr<HostBeacon> beacon_;
    std::unique_ptr<PortMapper> portMapper_;
    quint16 listenedOn_ = 0;
};
