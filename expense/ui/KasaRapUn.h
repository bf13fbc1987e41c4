#pragma once
// TKasaRapFrm: the cash report (CashReport) over a date range in a chosen currency, for one
// point of sale or the moves without one, and its print KASAEXT.FRF.
#include "expense/CashReport.h"
#include "finance/ui/KeyChoices.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class Report;
namespace db {
class Transaction;
}

class TKasaRapFrm : public QDialog
{
    Q_OBJECT
public:
    // salesPoints: the company's points of sale (REFNO, SANOKADI), read by the opener from the
    // system database; shown only when the company has points of sale.
    TKasaRapFrm(db::Transaction& tr, const KeyChoices& salesPoints, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void chooseCurrency(int currency);
    void chooseSalesPoint(int salesPoint);
    void recompute();
    bool buildReport(Report& report, QString* error) const;
    void print(); // F8

    const expense::CashReportResult& report() const { return result_; }
    QComboBox* salesPointBox() const { return salesPoint_; }
    QTableWidget* grid() const { return grid_; }
    QPlainTextEdit* positionMemo() const { return memo_; }

private:
    void showResult();

    db::Transaction& tr_;
    expense::CashReportResult result_;
    bool filling_ = false;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* currency_ = nullptr;
    QComboBox* salesPoint_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* opening_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* difference_ = nullptr;
    QLabel* final_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};
