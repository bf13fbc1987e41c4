#pragma once
// The sales and purchase report windows. Both list the invoices of a period from the ledger
// (page 1) and show the invoice amounts of a year by month as a column and a pie chart
// (page 2); the sales window adds the cost of goods sold and the profit of every sales
// invoice by FIFO or average cost, optionally in another currency (page 3). The figures come
// from trade/SalesReports and trade/SalesProfit; the windows only show and print them.
#include "stock/StockCost.h"
#include "trade/SalesReports.h"

#include <QDialog>
#include <QHash>

class DataGrid;
class EnterDateEdit;
class EnterSpinBox;
namespace platform {
class MemTable;
}
class MonthlyChart;
class QComboBox;
class QLabel;
class QTabWidget;
class Report;
namespace db {
class Transaction;
}

// What the two windows share: the period list and the monthly distribution.
class TTradeRapFrm : public QDialog
{
    Q_OBJECT
public:
    enum Page { PeriodPage = 0, MonthlyPage = 1, ProfitPage = 2 };

    trade::salesreports::Side side() const { return side_; }
    void showPage(int page);
    int currentPage() const;

    // Page 1.
    void setPeriod(const QDate& start, const QDate& end);
    QDate periodStart() const;
    QDate periodEnd() const;
    void reloadInvoices();
    platform::MemTable* invoiceTable() const { return invoices_; }
    DataGrid* invoiceGrid() const { return invoiceGrid_; }
    QStringList invoicePrintTitle() const;
    void printInvoices();

    // Page 2.
    void setYear(int year);
    int year() const;
    void rebuildMonths();
    const QVector<trade::salesreports::MonthAmount>& months() const { return months_; }
    MonthlyChart* chart() const { return chart_; }
    QString yearTotalText() const;
    QString chartPrintTitle() const;
    // The chart print filled as it would be shown; false with the reason.
    bool buildChartReport(Report& report, QString* error) const;
    void printChart();

protected:
    TTradeRapFrm(db::Transaction& tr, trade::salesreports::Side side, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // A page became the current one (also the first page when the window is shown).
    virtual void pageShown(int page);

    db::Transaction& tr_;
    QTabWidget* pages_ = nullptr;

private:
    QWidget* buildPeriodPage();
    QWidget* buildMonthlyPage();
    QString salesPointName(int refNo) const;

    trade::salesreports::Side side_;
    EnterDateEdit* start_ = nullptr;
    EnterDateEdit* end_ = nullptr;
    platform::MemTable* invoices_ = nullptr;
    DataGrid* invoiceGrid_ = nullptr;
    bool periodShown_ = false;
    EnterSpinBox* year_ = nullptr;
    MonthlyChart* chart_ = nullptr;
    QLabel* yearTotal_ = nullptr;
    QVector<trade::salesreports::MonthAmount> months_;
    QHash<int, QString> salesPoints_;
};

// "Satış Raporları ve Analizleri".
class TSatisRapFrm : public TTradeRapFrm
{
    Q_OBJECT
public:
    explicit TSatisRapFrm(db::Transaction& tr, QWidget* parent = nullptr);

    // Page 3.
    void setProfitRange(const QDate& start, const QDate& end);
    void setMethod(core::CostMethod method);
    core::CostMethod method() const;
    bool methodEnabled() const;
    // Chooses the report currency by key; false when the list has no such currency.
    bool setCurrency(int refNo);
    int currency() const;
    void calculateProfit();
    platform::MemTable* profitTable() const { return karTmp_; }
    DataGrid* profitGrid() const { return profitGrid_; }
    QStringList profitPrintTitle() const;
    void printProfit();

protected:
    void pageShown(int page) override;

private:
    QWidget* buildProfitPage();
    void loadCurrencies();
    void currencyChanged();

    EnterDateEdit* profitStart_ = nullptr;
    EnterDateEdit* profitEnd_ = nullptr;
    QComboBox* method_ = nullptr;
    QComboBox* currency_ = nullptr;
    // The base currency of the profit page (the first active currency), read when the page is
    // first shown.
    int baseCurrency_ = 0;
    platform::MemTable* karTmp_ = nullptr;
    DataGrid* profitGrid_ = nullptr;
    bool profitShown_ = false;
    bool calculating_ = false;
};

// "Satınalma Raporları ve Analizleri".
class TSatinalmaRapFrm : public TTradeRapFrm
{
    Q_OBJECT
public:
    explicit TSatinalmaRapFrm(db::Transaction& tr, QWidget* parent = nullptr);
};

// The openers of the two main-menu commands.
void registerSalesReportWindows();
