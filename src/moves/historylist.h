#pragma once
// The tool window's history list: one text line per move, change or
// removal, the newest selected. The lines live in a plain list model and
// every row is one text line high, so a line added late in a long game costs
// what the first one did: nothing measures or lays out the earlier lines.

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

class HistoryList : public QListView {
    Q_OBJECT
public:
    explicit HistoryList(QWidget* parent = nullptr);

    int count() const { return model_.lines.size(); }
    QString line(int row) const { return model_.lines.value(row); }
    const QStringList& lines() const { return model_.lines; }
    int currentRow() const { return currentIndex().row(); }

    // Adds a line at the end and makes it the current one; the list shows it
    // on the next turn of the event loop, once for however many arrived.
    void append(const QString& line);
    void clear();

private:
    struct Lines : QAbstractListModel {
        QStringList lines;
        int rowCount(const QModelIndex& parent) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        void append(const QString& line);
        void clear();
    };

    void showNewest();

    Lines model_;
    bool showPending_ = false;
};
