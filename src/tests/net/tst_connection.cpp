// Bringing the link up: the welcome window's checks and states, the host
// taking one guest only, the guest's failed connection, and first contact.

#include "platform/twips.h"
#include "testkit.h"
#include "ui/board/frmchess.h"
#include "ui/connect/frmcontrol.h"
#include "ui/connect/frmwelcome.h"
#include "ui/moves/frmtoolwindow.h"

#include <QtTest>

#include <sys/socket.h>

namespace {
// A copy at its welcome window, its boxes and its end answered by the recorder.
struct AtWelcome {
    // The comma expression attaches the recorder before the welcome window loads, so a box raised
    // during loading is already answered. Members are built in the order they are declared, so app
    // and rec have to stay above w, whose initializer uses both.
    explicit AtWelcome(quint16 port = 2948) : app(port), w((testkit::attach(app, rec), app.Welcome.load())) {}
    Tavlo app;
    testkit::Recorder rec;
    frmWelcome& w;
};
} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first to
// fill the rows of its namesake. Each test builds its own Tavlo, so none depends on what an
// earlier one left behind.
class tst_Connection : public QObject {
    Q_OBJECT
private slots:
    void welcomeLayout();
    void nicknameOnlyWhatCanBeSent_data();
    void nicknameOnlyWhatCanBeSent();
    void oopsBoxes_data();
    void oopsBoxes();
    void states_data();
    void states();
    void hostIgnoresHostField();
    void closingWelcomeEndsProgram();
    void firstContactOnHost();
    void secondGuestRefused();
    void refusedConnectionShowsFailure_data();
    void refusedConnectionShowsFailure();
    void hostThatCannotListenGoesBack();
    void twoCopiesMeet();
    void noGuestBeforeTheGuest_data();
    void noGuestBeforeTheGuest();
};

void tst_Connection::welcomeLayout()
{
    AtWelcome at;
    // Binds the three names to the members of AtWelcome in declaration order. A member added or
    // moved there breaks or silently shifts this line in every test that has it.
    auto& [app, rec, w] = at;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tavlo"));
    QCOMPARE(w.txtNick->text(), QStringLiteral("Me"));
    QCOMPARE(w.txtHost->text(), QString());
    QCOMPARE(w.Frame1->title(), QStringLiteral("I am the:"));
    QCOMPARE(w.lblCopy->text(), QStringLiteral("Build #185"));
    QCOMPARE(w.Frame1->geometry(), twips::rect(120, 120, 2415, 855));
    QCOMPARE(w.rdoGuest->pos(), twips::point(1320, 360));
    // At least as wide as laid out, wider where the caption needs it, inside the frame.
    QVERIFY(w.rdoGuest->width() >= twips::px(735));
    // QRect::right() is left + width - 1, so the strict comparison still allows the button to
    // reach the frame's last pixel column.
    QVERIFY(w.rdoGuest->geometry().right() < w.Frame1->width());
    QCOMPARE(w.txtNick->geometry(), twips::rect(720, 1200, 1815, 285));
    QCOMPARE(w.txtHost->geometry(), twips::rect(720, 1680, 1815, 285));
    QCOMPARE(w.cmdGo->geometry(), twips::rect(2655, 210, 1155, 420));
    QVERIFY(w.cmdGo->isDefault());
    // Tab order: host, guest, nick, host address, go.
    auto nextStop = [](QWidget* from) {
        // The focus chain is a ring of all the window's widgets, labels included, so those that
        // take no Tab focus are stepped over. The loop ends because the window has at least one
        // tab stop.
        QWidget* n = from->nextInFocusChain();
        while (!(n->focusPolicy() & Qt::TabFocus)) n = n->nextInFocusChain();
        return n;
    };
    // QCOMPARE wants both sides to be of one type, hence the casts from the concrete widget
    // classes to QWidget*.
    QCOMPARE(nextStop(w.rdoHost), static_cast<QWidget*>(w.rdoGuest));
    QCOMPARE(nextStop(w.rdoGuest), static_cast<QWidget*>(w.txtNick));
    QCOMPARE(nextStop(w.txtNick), static_cast<QWidget*>(w.txtHost));
    QCOMPARE(nextStop(w.txtHost), static_cast<QWidget*>(w.cmdGo));
    // Focus selects the whole text.
    w.txtHost->setText(QStringLiteral("10.0.0.1"));
    // Focus goes elsewhere first, so that giving it to the address box is a real change and brings
    // a focus-in event.
    w.txtNick->setFocus();
    w.txtHost->setFocus();
    // Retried, because the focus event arrives only once the window is active, which may take some
    // turns of the event loop.
    QTRY_COMPARE(w.txtHost->selectedText(), QStringLiteral("10.0.0.1"));
    w.grab().save(QDir::temp().filePath(QStringLiteral("tavlo-welcome.png")));
}

void tst_Connection::nicknameOnlyWhatCanBeSent_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("input");
    // The whole text of the box afterwards, including the "Zöe" that the test types before the
    // input.
    QTest::addColumn<QString>("kept");
    QTest::newRow("typed euro") << false << QString::fromUtf8("\u20ac") << QString::fromUtf8("Z\u00f6e\u20ac");
    QTest::newRow("pasted Cyrillic") << true << QString::fromUtf8("\u0412\u0430")
                                     << QString::fromUtf8("Z\u00f6e\u0412\u0430");
    // The line feed and the tab each turn into one blank, so "\nBo\t" after "Zöe" reads "Zöe Bo "
    // and the box still holds a single line.
    QTest::newRow("pasted line break") << true << QStringLiteral("\nBo\t") << QString::fromUtf8("Z\u00f6e Bo ");
    // QString(QChar(0)) is a string of one NUL character, not an empty one. It is dropped without
    // leaving a blank.
    QTest::newRow("pasted NUL") << true << QString(QChar(0)) << QString::fromUtf8("Z\u00f6e");
}

// The nickname box holds one line of any text: a copy that takes UTF-8 gets
// it as typed, a plain peer what Latin-1 carries of it (told in the log).
void tst_Connection::nicknameOnlyWhatCanBeSent()
{
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    AtWelcome at;
    auto& [app, rec, w] = at;
    w.show();
    // Removes the "Me" that the box starts with, which would otherwise stand in front of the
    // expected text.
    w.txtNick->clear();
    w.txtNick->setFocus();
    testkit::type(w.txtNick, QString::fromUtf8("Z\u00f6e"));
    if (pasted)
        testkit::paste(w.txtNick, input);
    else
        testkit::type(w.txtNick, input);
    QCOMPARE(w.txtNick->text(), kept);
}

void tst_Connection::oopsBoxes_data()
{
    QTest::addColumn<bool>("asHost");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("focusOnNick");
    // With both boxes empty the nickname is complained about first, and there is one box, not two.
    QTest::newRow("guest, both empty") << false << ""
                                       << ""
                                       << "Please enter your nickname" << true;
    QTest::newRow("guest, no nick") << false << ""
                                    << "127.0.0.1"
                                    << "Please enter your nickname" << true;
    // The one row where the address is at fault, and so the one where the focus must land on the
    // address box.
    QTest::newRow("guest, no address") << false << "Ann"
                                       << ""
                                       << "Please enter host IP" << false;
    // A host needs no address, so the empty one is passed over and just the nickname is asked for.
    QTest::newRow("host, no nick") << true << ""
                                   << ""
                                   << "Please enter your nickname" << true;
}

void tst_Connection::oopsBoxes()
{
    QFETCH(bool, asHost);
    QFETCH(QString, nick);
    QFETCH(QString, address);
    QFETCH(QString, prompt);
    QFETCH(bool, focusOnNick);

    AtWelcome at(0);
    auto& [app, rec, w] = at;
    w.show();
    if (asHost) {
        w.rdoHost->setChecked(true);
        // setChecked() does not emit clicked(), so the click handler is called by hand to bring
        // the window into its host state.
        w.rdoHost_Click();
    }
    w.txtNick->setText(nick);
    w.txtHost->setText(address);
    // Puts the focus on neither text box, so that finding it on one of them afterwards proves that
    // the refusal moved it there.
    w.cmdGo->setFocus();
    QTest::mouseClick(w.cmdGo, Qt::LeftButton);

    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes[0].prompt, prompt);
    QCOMPARE(rec.boxes[0].title, QStringLiteral("Oops"));
    QCOMPARE(rec.boxes[0].style, int(msgbox::Critical));
    // focusWidget() gives the child that has or would get the window's focus, so this holds even
    // if the desktop never activates the window.
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(focusOnNick ? w.txtNick : w.txtHost));
    // The window stays; nothing connects.
    QVERIFY(!app.Control.loaded());
    QVERIFY(app.Welcome.loaded() && w.isVisible());
}

void tst_Connection::states_data()
{
    QTest::addColumn<bool>("asHost");
    // In twips, with the caption and borders counted in.
    QTest::addColumn<int>("outerHeight");
    QTest::addColumn<QString>("caption");
    QTest::newRow("guest") << false << 2505 << "Connect";
    QTest::newRow("host") << true << 2040 << "Listen";
}

void tst_Connection::states()
{
    QFETCH(bool, asHost);
    QFETCH(int, outerHeight);
    QFETCH(QString, caption);
    AtWelcome at;
    auto& [app, rec, w] = at;
    w.show();
    // Back and forth, so that each state is reached from the other.
    QTest::mouseClick(asHost ? w.rdoGuest : w.rdoHost, Qt::LeftButton);
    // The last click decides the state under test: the host row clicks guest and then host, the
    // guest row the other way round.
    QTest::mouseClick(asHost ? w.rdoHost : w.rdoGuest, Qt::LeftButton);
    QCOMPARE(w.cmdGo->text(), caption);
    QCOMPARE(w.txtHost->isEnabled(), !asHost);
    // Outer heights less the 375 twips of caption and borders.
    QCOMPARE(w.height(), twips::px(outerHeight - 375));
    // The host's window ends above the address row.
    QCOMPARE(w.txtHost->geometry().bottom() < w.height(), !asHost);
}

void tst_Connection::hostIgnoresHostField()
{
    AtWelcome at(0);
    auto& [app, rec, w] = at;
    // Could not pass as an address, so a host that looked at this field would fail or complain.
    w.txtHost->setText(QStringLiteral("no such host, ignored"));
    // Two blanks are not an empty nickname: the check lets them through, and they must arrive in
    // Nick untrimmed.
    w.txtNick->setText(QStringLiteral("  "));
    w.rdoHost->setChecked(true);
    w.rdoHost_Click();
    w.cmdGo_Click();
    QCOMPARE(rec.boxes.size(), 0);
    QVERIFY(app.Control.loaded());
    frmControl& c = *app.Control.get();
    QCOMPARE(c.role, Role::Host);
    QCOMPARE(c.Nick, QStringLiteral("  ")); // blanks pass as typed
    QCOMPARE(c.windowTitle(), QStringLiteral("Hosting game"));
    QCOMPARE(c.lblStat->text(), "Waiting for guest to connect to " + Winsock::UsableIPs().join(" or ") + " . . .");
    QVERIFY(app.session.socket().isListening());
    QVERIFY(c.isVisible());
    // The connection window's load unloads the welcome window.
    QTRY_VERIFY(!app.Welcome.loaded());
    c.grab().save(QDir::temp().filePath(QStringLiteral("tavlo-hosting.png")));
}

void tst_Connection::closingWelcomeEndsProgram()
{
    AtWelcome at;
    auto& [app, rec, w] = at;
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape); // no cancel button: Esc does nothing
    QVERIFY(!rec.ended);
    w.close();
    QVERIFY(rec.ended);
}

void tst_Connection::firstContactOnHost()
{
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    testkit::host(app, QStringLiteral("Hank"));
    testkit::RawPeer guest;
    QVERIFY(guest.connectTo(testkit::listeningPort(app)));
    frmControl& c = *app.Control.get();
    // The host stops listening as soon as it has taken a guest, so this tells that the connection
    // was accepted.
    QTRY_VERIFY(!app.session.socket().isListening());
    // Connected, but the main window waits for the guest's first message.
    QVERIFY(!app.Chess.loaded());
    QVERIFY(c.isEnabled());
    // The host does not speak first: nothing is sent until the guest has given its name.
    QCOMPARE(guest.take(), QByteArray());

    // A nickname message is the digit 2 followed by the name. The host answers in the same form,
    // "2Hank", which is the five bytes waited for below.
    guest.send("2Gus");
    QTRY_VERIFY(app.Chess.loaded() && app.Chess.get()->isVisible());
    QVERIFY(guest.waitFor(5));
    QCOMPARE(guest.take(), QByteArray("2Hank"));
    frmChess& chess = *app.Chess.get();
    QTRY_COMPARE(chess.game().OpNick, QStringLiteral("Gus"));
    QCOMPARE(chess.game().MyNick, QStringLiteral("Hank"));
    QVERIFY(!c.isEnabled());
    QVERIFY(!c.isVisible());
    QVERIFY(app.Control.loaded()); // it keeps the socket
    // The host moves first.
    QVERIFY(app.ToolWindow.get()->lblNick->font().bold());
}

void tst_Connection::secondGuestRefused()
{
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    testkit::host(app, QStringLiteral("Hank"));
    // Read while the host still listens, since it gives up the listening socket once the first
    // guest is in.
    const quint16 port = testkit::listeningPort(app);
    testkit::RawPeer first, second;
    QVERIFY(first.connectTo(port));
    // Without this wait the second connection could still be completed by the system's queue for
    // the listening socket, and connectTo() would succeed.
    QTRY_VERIFY(!app.session.socket().isListening());
    QVERIFY(!second.connectTo(port));
    // The first guest still plays.
    first.send("2Gus");
    QTRY_VERIFY(app.Chess.loaded());
    QVERIFY(first.waitFor(5));
    QCOMPARE(first.take(), QByteArray("2Hank"));
}

void tst_Connection::refusedConnectionShowsFailure_data()
{
    QTest::addColumn<QString>("then"); // what the player does about it
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Back") << "back";
    QTest::newRow("Try Again, the host listening by now") << "retry";
    QTest::newRow("Enter, the host listening by now") << "enter";
}

void tst_Connection::refusedConnectionShowsFailure()
{
    QFETCH(QString, then);
    // A port that nobody listens on.
    QTcpServer probe;
    // No port is given, so the system picks a free one. Closing the probe leaves a port number at
    // which a connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    Tavlo app(port);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    // The blanks around the name are there to be followed: they must survive going back to the
    // welcome window and be sent as typed.
    testkit::join(app, QStringLiteral(" Gus "), QStringLiteral("localhost"));
    frmControl& c = *app.Control.get();
    QVERIFY(c.cmdBack->isHidden() && c.cmdRetry->isHidden()); // nothing has failed yet
    QCOMPARE(c.windowTitle(), QStringLiteral("Connecting"));
    QCOMPARE(c.role, Role::Guest);
    // The text set at the start is the one to wait away; whatever replaces it is checked below.
    QTRY_VERIFY(c.lblStat->text() != QStringLiteral("Connecting to host computer . . ."));
    QVERIFY2(c.lblStat->text().startsWith(QStringLiteral("Could not connect to host computer: ")),
             qPrintable(c.lblStat->text()));
    // The reason comes after the fixed wording, so it is searched for one word, in either case,
    // and not compared whole.
    QVERIFY2(c.lblStat->text().contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(c.lblStat->text()));
    QVERIFY(!app.Chess.loaded());
    QVERIFY(c.cmdBack->isVisible() && c.cmdRetry->isVisible() && c.cmdCancel->isVisible());
    c.grab().save(QDir::temp().filePath(QStringLiteral("tavlo-refused.png")));
    QVERIFY(!rec.ended);

    if (then == "esc" || then == "cancel") {
        // Esc is the Cancel button, and it ends the program.
        if (then == "esc")
            QTest::keyClick(&c, Qt::Key_Escape);
        else
            QTest::mouseClick(c.cmdCancel, Qt::LeftButton);
        QVERIFY(rec.ended);
    } else if (then == "back") {
        QTest::mouseClick(c.cmdBack, Qt::LeftButton);
        // Retried, since the connection window is unloaded after its button's handler has
        // returned, not inside it.
        QTRY_VERIFY(!app.Control.loaded());
        frmWelcome* w = app.Welcome.get();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->txtNick->text(), QStringLiteral(" Gus "));
        QCOMPARE(w->txtHost->text(), QStringLiteral("localhost"));
        QVERIFY(w->rdoGuest->isChecked());
        QCOMPARE(w->cmdGo->text(), QStringLiteral("Connect"));
        QVERIFY(!rec.ended);
        // And on from there, as the first time.
        w->cmdGo_Click();
        // Nobody listens on the port yet, so this second attempt fails too, and Try Again must
        // show up once more.
        QVERIFY(app.Control.loaded());
        QCOMPARE(app.Control.get()->Nick, QStringLiteral(" Gus "));
        QTRY_VERIFY(app.Control.get()->cmdRetry->isVisible());
    } else {
        // The host has started meanwhile; the same address is tried again.
        QTcpServer server;
        // Listening has to start before the key or click, because the retry makes a single attempt
        // that must find the host there.
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        if (then == "enter")
            QTest::keyClick(&c, Qt::Key_Return);
        else
            QTest::mouseClick(c.cmdRetry, Qt::LeftButton);
        // Compared without waiting: the handler itself resets the status and hides the two
        // buttons, before any answer from the network.
        QCOMPARE(c.lblStat->text(), QStringLiteral("Connecting to host computer . . ."));
        QVERIFY(c.cmdBack->isHidden() && c.cmdRetry->isHidden());
        QVERIFY(server.waitForNewConnection(5000));
        // A guest opens its main window on connecting. This server never sends a word, whereas a
        // host waits for the first message before opening its own.
        QTRY_VERIFY(app.Chess.loaded() && app.Chess.get()->isVisible());
        QTcpSocket* guest = server.nextPendingConnection();
        // The digit 2 and the five characters of " Gus " make six bytes. Waiting for the full
        // count keeps readAll() from catching half of them.
        QTRY_COMPARE(guest->bytesAvailable(), qint64(6));
        QCOMPARE(guest->readAll(), QByteArray("2 Gus "));
    }
}

// The port is taken by another program: the host says so, and Back leads to
// the welcome window as the host left it; from there it can try again.
void tst_Connection::hostThatCannotListenGoesBack()
{
    QTcpServer other;
    // Takes a free port on all addresses, so that the copy, given the same number, cannot listen
    // on it.
    QVERIFY(other.listen(QHostAddress::Any));
    Tavlo app(other.serverPort());
    testkit::Recorder rec;
    testkit::attach(app, rec);
    testkit::host(app, QStringLiteral("Hank"));
    frmControl& c = *app.Control.get();
    QTRY_VERIFY(c.cmdBack->isVisible() && c.cmdRetry->isVisible());
    QVERIFY2(c.lblStat->text().startsWith(QStringLiteral("Could not wait for a guest: ")),
             qPrintable(c.lblStat->text()));

    // Still taken: trying again fails again.
    QTest::mouseClick(c.cmdRetry, Qt::LeftButton);
    QTRY_VERIFY(c.cmdRetry->isVisible());
    QVERIFY(!app.session.socket().isListening());

    QTest::mouseClick(c.cmdBack, Qt::LeftButton);
    QTRY_VERIFY(!app.Control.loaded());
    frmWelcome* w = app.Welcome.get();
    QVERIFY(w && w->isVisible());
    QVERIFY(w->rdoHost->isChecked());
    QCOMPARE(w->cmdGo->text(), QStringLiteral("Listen"));
    QCOMPARE(w->txtNick->text(), QStringLiteral("Hank"));
    QVERIFY(!rec.ended);

    // Freed meanwhile: listening works now.
    other.close();
    w->cmdGo_Click();
    QTRY_VERIFY(app.session.socket().isListening());
    // Back stays hidden when listening succeeds; it is offered after a failure.
    QVERIFY(app.Control.get()->cmdBack->isHidden());
}

void tst_Connection::twoCopiesMeet()
{
    auto pair = testkit::connectPair(QStringLiteral("Hank"), QStringLiteral("Gus"));
    QVERIFY(pair);
    // Runs the same checks on both copies with the names swapped: each shows its own name in
    // lblNick and the other's in lblOpNick.
    for (auto [app, mine, theirs] : {std::tuple{&pair->h(), "Hank", "Gus"}, std::tuple{&pair->g(), "Gus", "Hank"}}) {
        frmToolWindow& t = *app->ToolWindow.get();
        QCOMPARE(app->Chess.get()->game().MyNick, QString::fromLatin1(mine));
        QCOMPARE(t.lblNick->text(), QString::fromLatin1(mine));
        QCOMPARE(t.lblOpNick->text(), QString::fromLatin1(theirs));
        QVERIFY(!app->Control.get()->isVisible());
        // Never shown again: it keeps no window, nor its picture, on the desktop.
        QVERIFY(!app->Control.get()->windowHandle());
    }
    QVERIFY(pair->h().ToolWindow.get()->lblNick->font().bold());
    // Bold marks the side to move, so at the start it is on the host's own name and not on the
    // guest's.
    QVERIFY(!pair->g().ToolWindow.get()->lblNick->font().bold());
}

void tst_Connection::noGuestBeforeTheGuest_data()
{
    QTest::addColumn<QString>("visitor");
    QTest::addColumn<QString>("status");
    // A reset and an orderly close read the same to the player, so both rows expect this text.
    const QString closed = QStringLiteral("A connection closed without a word.");
    QTest::newRow("a scan that closes") << "close" << closed;
    QTest::newRow("a scan that resets") << "reset" << closed;
    // The 0.2 s is the firstWordMs of 200 that the test sets; changing one means changing the
    // other.
    QTest::newRow("a connection that says nothing")
        << "silence" << QStringLiteral("A connection silent for 0.2 s was closed.");
}

// Connections that are no guest (a port scan, a program that never speaks)
// do not take the host's place: it listens on, and says so.
void tst_Connection::noGuestBeforeTheGuest()
{
    QFETCH(QString, visitor);
    QFETCH(QString, status);
    Tavlo app(0);
    testkit::Recorder rec;
    testkit::attach(app, rec);
    testkit::host(app, QStringLiteral("Hank"));
    frmControl& c = *app.Control.get();
    // Cuts short the time a silent connection is given. It is set before any visitor connects, so
    // that it holds for the first one too.
    c.firstWordMs = 200;
    const quint16 port = testkit::listeningPort(app);

    // The second round shows that the host is fully back after the first, and that its notice is
    // replaced, not added to: the status is compared whole.
    for (int round = 0; round < 2; ++round) {
        testkit::RawPeer v;
        QVERIFY(v.connectTo(port));
        // The host must have taken the visitor before the visitor leaves. Otherwise the later wait
        // for listening would be met at once by the socket that had never stopped.
        QTRY_VERIFY(!app.session.socket().isListening());
        QTcpSocket* s = v.socket();
        if (visitor == QLatin1String("reset")) {
            // Linger switched on with a time of 0 makes closing the socket send a reset instead of
            // an orderly goodbye.
            const linger now{1, 0};
            QVERIFY(::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now) == 0);
            s->abort();
        } else if (visitor == QLatin1String("close")) {
            s->disconnectFromHost();
        } else {
            QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState); // the host hung up
        }
        QTRY_VERIFY(app.session.socket().isListening());
        QCOMPARE(c.lblStat->text(), status + "\nWaiting for guest to connect to " +
                                        Winsock::UsableIPs().join(QStringLiteral(" or ")) + " . . .");
        QVERIFY(c.isVisible() && c.isEnabled());
        QVERIFY(!app.Chess.loaded());
    }
    // The host was started with port 0, yet it must come back on the number it first got, or the
    // address already given to the guest would no longer lead to it.
    QCOMPARE(testkit::listeningPort(app), port);
    c.grab().save(QDir::temp().filePath(QStringLiteral("tavlo-listening-on.png")));

    // The real guest still gets in.
    Tavlo guest(port);
    testkit::Recorder guestRec;
    testkit::attach(guest, guestRec);
    testkit::join(guest, QStringLiteral("Gus"));
    // Both names have to cross: each side has its window open and knows the other, so the earlier
    // visitors left nothing behind that disturbs the exchange.
    QTRY_VERIFY(app.Chess.loaded() && app.Chess.get()->game().OpNick == QStringLiteral("Gus"));
    QTRY_VERIFY(guest.Chess.loaded() && guest.Chess.get()->game().OpNick == QStringLiteral("Hank"));
    QVERIFY(rec.boxes.isEmpty() && guestRec.boxes.isEmpty());
    QVERIFY(!rec.ended && !guestRec.ended);
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
