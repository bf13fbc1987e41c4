#pragma once
// TMuhasebeFrm: the accounting pre-report (AccountingPreReport): the sales, purchase and
// expense invoices of a date range with their sums, each kind of invoice filtered by series,
// and the VAT position; prints MOBSAFAT.FRF and MOBGIFAT.FRF.
#include "finance/AccountingPreReport.h"

#include <QDialog>

class DataGrid;
namespace platform {
class MemTable;
}
class QDateEdit;
class QLabel;
class QTabWidget;
class Report;
namespace db {
class Transaction;
}

class TMuhasebeFrm : public QDialog
{
    Q_OBJECT
public:
    enum Page { SalesPage = 0, PurchasePage = 1, ExpensePage = 2, VatPage = 3 };

    explicit TMuhasebeFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void setRange(const QDate& from, const QDate& to);
    void showPage(Page page);
    // "Tamam" of the series dialog of a side with the lists as the clerk left them.
    void applySeriesChoice(finance::InvoiceSide side, const QStringList& all,
                           const QStringList& chosen);
    void chooseSeries(finance::InvoiceSide side); // the dialog, opened by the title "Fat. Seri"

    bool buildReport(Page page, Report& report, QString* error);
    void print(Page page);

    platform::MemTable* invoices(finance::InvoiceSide side) const
    {
        return sides_[int(side)].table;
    }
    platform::MemTable* expenseInvoices() const { return expenses_; }
    DataGrid* invoiceGrid(finance::InvoiceSide side) const { return sides_[int(side)].grid; }
    DataGrid* expenseGrid() const { return expenseGrid_; }
    QStringList seriesFilter(finance::InvoiceSide side) const { return sides_[int(side)].filter; }
    QStringList dialogAll(finance::InvoiceSide side) const { return sides_[int(side)].all; }
    const finance::VatPosition& vat() const { return vat_; }
    QStringList shownVat() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Side
    {
        platform::MemTable* table = nullptr;
        DataGrid* grid = nullptr;
        QStringList filter; // empty: every series
        QStringList all;    // the dialog's "&Tüm Seriler"
        QStringList chosen; // the dialog's "&Listelenecek Seriler"
        finance::PreReportInvoices loaded;
    };

    QWidget* buildInvoicePage(finance::InvoiceSide side);
    QWidget* buildExpensePage();
    QWidget* buildVatPage();
    void dateChanged();
    void pageChanged(int page);
    void loadPage(int page);
    void loadInvoices(finance::InvoiceSide side);
    void loadExpenses();
    void loadVat();
    bool datesFilled() const;

    db::Transaction& tr_;
    bool ready_ = false;
    bool shownOnce_ = false;
    Side sides_[2];
    QStringList seriTmp_; // the series of the invoices read last
    finance::PreReportExpenses expenseRows_;
    finance::VatPosition vat_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    platform::MemTable* expenses_ = nullptr;
    DataGrid* expenseGrid_ = nullptr;
    QList<QLabel*> vatValues_;
};
