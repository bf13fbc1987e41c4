#pragma once
// TStkMalRapFrm ("Stok Maliyet Raporu"): the cost of every stock card, or of one, at a date by
// FIFO or by the average receipt price (stock/StockCost), with the group and brand filter,
// the totals under the grid, printing and the spreadsheet.
#include "stock/StockCost.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
namespace db {
class Transaction;
}
class Report;

class TStkMalRapFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TStkMalRapFrm(db::Transaction& tr, QWidget* parent = nullptr);

    // The calculation for the boxes' stock, method and date (nothing without a date).
    void calculate();
    void setStock(int stockRefNo);
    void setMethod(core::CostMethod method);
    void setDate(const QDate& date);
    // "Filtrele" / "Filtreyi Kaldır".
    void toggleFilter();
    void setFilterChoices(const QString& group, const QString& brand);

    const QList<stock::StockCostRow>& rows() const { return rows_; }
    QList<stock::StockCostRow> visibleRows() const;
    stock::StockCostTotals totals() const { return stock::costTotals(rows_, filter_); }
    QString filterCaption() const;
    // The print of F8 filled as it would be shown; false with the reason.
    bool buildReport(Report& report, QString* error) const;
    void print();
    // Ctrl+E: "StokMaliyet.xls" in the program folder.
    void exportToSpreadsheet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRows();

    db::Transaction& tr_;
    QComboBox* stock_ = nullptr;
    QComboBox* method_ = nullptr;
    QDateEdit* date_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
    QPushButton* filterButton_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* totalIn_ = nullptr;
    QLabel* totalOut_ = nullptr;
    QLabel* totalLeft_ = nullptr;
    QList<stock::StockCostRow> rows_;
    stock::StockCostFilter filter_;
    bool filterOn_ = false;
    bool dateSet_ = false;
    bool shownOnce_ = false;
};
