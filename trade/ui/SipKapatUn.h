#pragma once
// TSipKapatFrm ("Sipariş Kapatma İşlemleri"): the closing rows of one order, per stock of the
// order with its ordered, closed and remaining quantity. F5 picks a document line that closes
// the selected stock (TSatSecFrm); Ctrl+L deletes a closing row. Each closing row is written
// or deleted in its own unit of work.
#include "trade/OrderClosing.h"

#include <QDialog>

namespace db {
class Transaction;
}
class QLabel;
class QTableWidget;

class TSipKapatFrm : public QDialog
{
    Q_OBJECT
public:
    // The order to close, handed over by the opener.
    TSipKapatFrm(db::Transaction& tr, int orderRefNo, QWidget* parent = nullptr);

    // Reads the order and its stocks (also on show); keeps the selected stock.
    void load();
    const QList<trade::OrderStockLine>& stockLines() const { return lines_; }
    const QList<trade::ClosingRow>& closings() const { return closings_; }
    void selectLine(int row);
    int selectedLine() const { return line_; }
    // "Siparişi Kapatan Satışı Seç" (F5): opens the candidate window for the selected stock
    // unless nothing remains of it.
    void pickSale();
    // "Satır Sil" (Ctrl+L) on the selected closing row.
    void deleteClosing(int closingRow);
    QString orderText() const;
    QString accountText() const;

private:
    void showLines();
    void showClosings();

    db::Transaction& tr_;
    const int orderRefNo_;
    bool loaded_ = false;
    int cariRefNo_ = 0;
    int type_ = 0;
    QDate date_;
    int line_ = -1;
    QList<trade::OrderStockLine> lines_;
    QList<trade::ClosingRow> closings_;
    QLabel* order_ = nullptr;
    QLabel* account_ = nullptr;
    QTableWidget* linesGrid_ = nullptr;
    QTableWidget* closingGrid_ = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
