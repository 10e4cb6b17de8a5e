// The floor the between-process benchmark holds Tavlo against: a bare Qt
// Widgets program that hosts on the given port, reads the same bytes a
// Tavlo host reads and repaints one square per move. It does no more than
// any program showing a received move must do: read the socket, change the
// board, repaint what changed.
//
//   tavlo_floor PORT [--two]
// Understands a nickname "2..." (ignored), a move "1" + two squares, and a
// board load "1__" + 64 letters (each in a read of its own, as Tavlo's peer
// sends them). Like Tavlo once a game begins, it then shows a clock that
// ticks every second, in a small window of its own.
//
// With --two it also keeps a second window, as a program showing a game's
// history beside its board would: a list with a line per move and a label
// saying what came last, both brought up to date after the board's paint
// (from the low-priority queue Qt's paints themselves wait in, behind them).

#include "wire/protocol.h"

#include <QApplication>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>

namespace {

constexpr int Square = 56;

// The history window: what it is told waits behind the board's paint.
class History : public QWidget {
public:
    History()
    {
        setWindowTitle(QStringLiteral("floor history"));
        auto* layout = new QVBoxLayout(this);
        list_.setUniformItemSizes(true);
        layout->addWidget(&list_);
        layout->addWidget(&label_);
        resize(216, 300);
        move(8 * Square + 40, 80);
    }
    void later(const QString& line)
    {
        pending_ << line;
        if (pending_.size() == 1) QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    void customEvent(QEvent*) override
    {
        const QStringList lines = std::exchange(pending_, {});
        list_.addItems(lines);
        list_.setCurrentRow(list_.count() - 1);
        list_.scrollToBottom();
        label_.setText(lines.last());
    }

private:
    QListWidget list_;
    QLabel label_;
    QStringList pending_;
};

class Board : public QWidget {
public:
    Board(quint16 port, History* history) : history_(history)
    {
        setWindowTitle(QStringLiteral("floor"));
        setFixedSize(8 * Square, 8 * Square);
        setAttribute(Qt::WA_OpaquePaintEvent);
        pieces_.fill(false);
        for (int i = 48; i < 64; ++i) pieces_[i] = true; // the white side's men
        server_.listen(QHostAddress::Any, port);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            socket_ = server_.nextPendingConnection();
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(socket_, &QTcpSocket::readyRead, this, &Board::read);
            startClock();
        });
    }

private:
    void startClock()
    {
        if (tick_.isActive()) return; // one clock, however many guests come
        clock_.setText(QStringLiteral("00:00:00"));
        clock_.setWindowTitle(QStringLiteral("floor clock"));
        QFont font = clock_.font();
        font.setPointSizeF(18);
        font.setBold(true);
        clock_.setFont(font);
        clock_.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        clock_.resize(216, 31);
        clock_.move(8 * Square + 40, 0);
        clock_.show();
        if (history_) history_->show();
        connect(&tick_, &QTimer::timeout, &clock_, [this] {
            ++seconds_;
            auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
            clock_.setText(two(seconds_ / 3600) + ":" + two(seconds_ / 60 % 60) + ":" + two(seconds_ % 60));
        });
        tick_.start(1000);
    }

    void read()
    {
        const QByteArray data = socket_->readAll();
        if (data.startsWith('2')) return; // the peer's nickname
        if (data.startsWith("1__") && data.size() >= 67) {
            for (int i = 0; i < 64; ++i) pieces_[i] = data.at(3 + i) != 'd' && data.at(3 + i) != 'n'; // d, n: empty
            update();
            if (history_) history_->later(QStringLiteral("a board loaded"));
            return;
        }
        pending_ += data;
        int at = 0;
        for (; at + 5 <= pending_.size(); at += 5) {
            const int from = pending_.mid(at + 1, 2).toInt(), to = pending_.mid(at + 3, 2).toInt();
            if (from < 0 || from > 63 || to < 0 || to > 63) continue;
            pieces_[to] = pieces_[from];
            pieces_[from] = false;
            update(rectOf(from));
            update(rectOf(to));
            if (history_) history_->later(QString::number(from) + QStringLiteral(" - ") + QString::number(to));
        }
        pending_.remove(0, at);
    }
    static QRect rectOf(int i) { return QRect(i % 8 * Square, i / 8 * Square, Square, Square); }
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        for (int i = 0; i < 64; ++i) {
            const QRect r = rectOf(i);
            if (!e->rect().intersects(r)) continue;
            p.fillRect(r, (i / 8 + i % 8) % 2 ? QColor(128, 128, 128) : QColor(255, 255, 255));
            if (pieces_[i]) {
                p.setBrush(Qt::black);
                p.drawEllipse(r.adjusted(12, 12, -12, -12));
            }
        }
    }
    History* history_;
    std::array<bool, 64> pieces_{};
    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
    QByteArray pending_;
    QLabel clock_;
    QTimer tick_;
    int seconds_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool two = app.arguments().contains(QStringLiteral("--two"));
    std::unique_ptr<History> history(two ? new History : nullptr);
    Board board(argc > 1 ? quint16(QByteArray(argv[1]).toUInt()) : protocol::GamePort, history.get());
    board.show();
    return app.exec();
}
