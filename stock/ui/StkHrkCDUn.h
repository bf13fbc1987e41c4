#pragma once
// TStkHrkCDFrm ("Cari Detaylı Stok Hareket Raporu"): for each chosen stock, its purchase and
// sales movements of a date range grouped by current account (stock/StockMovementsByAccount),
// printed through STKHRKCD.FRF with the three levels stocks, accounts and movements.
#include "stock/StockMovementsByAccount.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class Report;
namespace db {
class Transaction;
}

class TStkHrkCDFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TStkHrkCDFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    // Choosing a stock clears group and brand; choosing a group or a brand clears the stock.
    void setAccount(int accountRefNo);
    void setStock(int stockRefNo);
    void setGroup(int groupRefNo);
    void setBrand(int brandRefNo);
    int stock() const;
    int group() const;
    int brand() const;
    // The report filled as "&Listele" shows it; false with the reason.
    bool buildReport(Report& report, QString* error);
    // "&Listele".
    void list();

private:
    db::Transaction& tr_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* account_ = nullptr;
    QComboBox* stock_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
};
