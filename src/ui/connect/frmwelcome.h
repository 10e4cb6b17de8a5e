#pragma once
// The welcome window: the nickname, host or guest, and the host's address.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class Desk;

class frmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit frmWelcome(Desk& app);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* rdoHost = nullptr;
    QRadioButton* rdoGuest = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtNick = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtHost = nullptr;
    QPushButton* cmdGo = nullptr;
    QLabel* lblCopy = nullptr;

    // Outer heights of the two states; the host's cuts off the address row.
    static constexpr int GuestHeight = 2505;
    static constexpr int HostHeight = 2040;

    void Form_Load();
    void Form_Activate();
    void rdoGuest_Click();
    void rdoHost_Click();
    void txtNick_GotFocus();
    void txtHost_GotFocus();
    void cmdGo_Click();
    // Back from a failed connection: the window as the player left it.
    void Refill(const QString& nick, const QString& host, bool guest);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override {} // Esc does nothing here
    // Closing the window before a game has begun leaves nothing else open.
    void closeEvent(QCloseEvent* e) override;

private:
    void setOuterHeight(int twipsHeight);
    Desk& app_;
    bool painted_ = false;
};
