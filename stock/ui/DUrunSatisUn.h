#pragma once
// TDUrunSatisFrm ("Üretim Satış Listesi"): the products of a non-standard production document
// (its key and target warehouse handed over by the opener) with the sales invoices made for them;
// new sales invoices for marked products start from here, and a double-click on a sale shows its
// invoice.
#include "db/Decimal.h"
#include "stock/NonStandardProduction.h"

#include <QDialog>

class QLabel;
class QTableWidget;
namespace db {
class Transaction;
}

class TDUrunSatisFrm : public QDialog
{
    Q_OBJECT
public:
    TDUrunSatisFrm(db::Transaction& tr, int docRefNo, int depotRefNo, QWidget* parent = nullptr);

    void reload();
    void selectProduct(int row);
    // Marks the rows (the current row is marked too when the invoice is started).
    void markProducts(const QList<int>& rows);
    // "Seçili Ürünler İçin Yeni Satış Evrağı Oluştur".
    void newSalesInvoice();
    // Double-click on a sales line.
    void viewSale(int row);

    const QList<stock::ProductionSaleProduct>& products() const { return products_; }
    const QList<stock::ProductionSaleLine>& sales() const { return sales_; }
    db::Decimal totalSold() const;
    QTableWidget* productGrid() const { return productGrid_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSales();

    db::Transaction& tr_;
    int docRefNo_ = 0;
    int depotRefNo_ = 0;
    QList<stock::ProductionSaleProduct> products_;
    QList<stock::ProductionSaleLine> sales_;
    QTableWidget* productGrid_ = nullptr;
    QTableWidget* salesGrid_ = nullptr;
    QLabel* total_ = nullptr;
};
