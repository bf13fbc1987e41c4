#pragma once
// TDepoEvrkFrm ("Depo Evrak Listesi"): the warehouse documents of one kind between two dates.
// Double-click opens the row's document in the window that opened the list and closes it.
#include "stock/DepoHrkDocument.h"

#include <QWidget>
#include <functional>

class QDateEdit;
class QTableWidget;
namespace db {
class Transaction;
}

class TDepoEvrkFrm : public QWidget
{
    Q_OBJECT
public:
    // A tool window owned by the opener, so it stays in front of it.
    TDepoEvrkFrm(db::Transaction& tr, stock::DocKind kind, QWidget* opener);

    std::function<void(int refNo)> OpenDocument;

    void setRange(const QDate& start, const QDate& end);
    void reload();
    // Double-click on a row.
    void choose(int row);
    QTableWidget* grid() const { return grid_; }
    int refNoAt(int row) const;

private:
    db::Transaction& tr_;
    stock::DocKind kind_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QVector<int> keys_;
};
