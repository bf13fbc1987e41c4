#pragma once
// TTopStokAnalizFrm ("Toplu Stok Satış Analizi") and TTopStkAlisAnFrm ("Toplu Stok Satınalma
// Analizi"): every stock sold (or bought) in a date range, optionally of one group and one
// brand, with its quantity, average price and amount (stock/BulkStockAnalysis), straight to a
// report preview.
#include "stock/BulkStockAnalysis.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class Report;
namespace db {
class Transaction;
}

class TTopStokAnalizBase : public QDialog
{
    Q_OBJECT
public:
    TTopStokAnalizBase(db::Transaction& tr, stock::TradeSide side, QWidget* parent);

    void setRange(const QDate& from, const QDate& to);
    void setGroup(int groupRefNo);
    void setBrand(int brandRefNo);
    // "&Listele" without the preview: the report filled as it would be shown; false with the
    // reason.
    bool buildReport(Report& report, QString* error);
    // "&Listele".
    void list();

private:
    db::Transaction& tr_;
    stock::TradeSide side_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
};

class TTopStokAnalizFrm : public TTopStokAnalizBase
{
    Q_OBJECT
public:
    explicit TTopStokAnalizFrm(db::Transaction& tr, QWidget* parent = nullptr)
        : TTopStokAnalizBase(tr, stock::TradeSide::Sales, parent)
    {
    }
};

class TTopStkAlisAnFrm : public TTopStokAnalizBase
{
    Q_OBJECT
public:
    explicit TTopStkAlisAnFrm(db::Transaction& tr, QWidget* parent = nullptr)
        : TTopStokAnalizBase(tr, stock::TradeSide::Purchases, parent)
    {
    }
};
