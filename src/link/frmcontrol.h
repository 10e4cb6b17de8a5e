#pragma once
// The connection window: it owns the program's one socket, listens (host) or
// connects (guest), opens the main window at first contact and turns what
// arrives into messages for the turn marker and the main window. It stays
// loaded, hidden, for the whole run.

#include "link/framing.h"
#include "platform/winsock.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class Tavlo;

class frmControl : public QDialog {
    Q_OBJECT
public:
    // Set once a move of the slice being applied has played its sound: in a
    // flood one sound stands for the moves applied with it.
    bool moveSounded = false;
    explicit frmControl(Tavlo& app);

    QLabel* PicIcon = nullptr;
    QLabel* lblStat = nullptr;
    QPushButton* cmdCancel = nullptr;
    Winsock tcp;

    QString Nick;
    QString HostIP;
    QString Role; // "server" for the host, "client" for the guest

    void Form_Load();
    void GoServer();
    void GoClient();
    void cmdCancel_Click();
    void tcp_ConnectionRequest(int requestID);
    void tcp_Connect();
    void tcp_DataArrival(qint64 bytesTotal);
    void tcp_Close();

    // Takes one read's bytes apart into messages and applies them in order.
    void DataArrived(const QByteArray& data);
    // Applies what is held back as it stands, once nothing more came in time.
    void FlushHeld();
    // Applies one whole message: a turn text or a coded message.
    void ApplyMessage(const QByteArray& message);

    // How long a waiting host gives a new connection to say its first word
    // before it closes it and listens on. Tests shorten it.
    static constexpr int DefaultFirstWordMs = 10000;
    int firstWordMs = DefaultFirstWordMs;

protected:
    void reject() override { cmdCancel_Click(); } // Esc

private:
    void firstContact();
    void tcp_Error(const QString& description);
    void dispatch(const QList<QByteArray>& messages);
    void applyQueued();
    void tailTimeout();
    // Reads what the socket still holds, with no limit, and hands on what
    // the framer holds: the peer has gone, nothing more will come.
    void takeInTheRest();
    // A waiting host drops a connection that was no guest and listens on.
    void listenOn(const QString& why);
    QString waitingWords() const;

    // How long one event may go on applying messages before the others get
    // their turn, and how much may wait applied-to-be before we stop reading
    // (the socket then holds the rest, and TCP slows the peer down). A slice
    // and the paint after it stay under 40 ms: 25 paints a second in a flood.
    static constexpr int SliceMs = 25;
    static constexpr qint64 QueueLimit = 1 << 20;

    Tavlo& app_;
    MessageFramer framer_;
    QTimer tailTimer_;
    QTimer firstWordTimer_;
    quint16 listenedOn_ = 0;
    bool peerGone_ = false;
    QList<QByteArray> queue_;
    qint64 queuedBytes_ = 0;
    bool dispatching_ = false;
    bool resumePending_ = false;
};
