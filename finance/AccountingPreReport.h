#pragma once
// The accounting pre-report of a date range: the sales, purchase and expense invoices with
// their subtotal, discount, net amount, VAT and grand total, recomputed from the invoice
// lines (amount = price x quantity, VAT = amount x rate / 100; line discounts are not applied,
// the header's general discount is), and the VAT position of the range. Nothing is written.
#include "core/DocumentSums.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace finance {

enum class InvoiceSide { Sales = 0, Purchases = 1 };

struct PreReportLine
{
    db::ExactDouble BFIYAT; // as its DOUBLE PRECISION column holds it
    db::Decimal MIKTAR;
    db::Decimal KDVORAN;
    QString MIKTARHESAP{}; // the quantity's formula, empty for none
};

// One invoice (FaturaTmp).
struct PreReportInvoice
{
    int REFNO = 0;
    QDate TARIH;
    int CARIREFNO = 0;
    QString CARI;
    QString FATSERI;
    double FATNO = 0; // the invoice number (NUMERIC(18,1)), shown only
    db::Decimal ARATOPLAM;
    db::Decimal ISKONTO;
    db::Decimal TUTAR;
    db::Decimal KDV;
    db::Decimal GTOPLAM() const { return TUTAR + KDV; }
};

// The amounts of an invoice from its lines and general discount percent (0: none), by the
// document window's own totals calculation on the basis its prices were typed on.
void computeInvoiceAmounts(PreReportInvoice& invoice, const QList<PreReportLine>& lines,
                           const db::ExactDouble& discountPercent,
                           core::PriceBasis basis = core::PriceBasis::VatExcluded);

struct PreReportInvoices
{
    QList<PreReportInvoice> rows;
    QStringList series; // distinct FATSERI of the rows read (SeriTmp)
    db::Decimal araToplam;
    db::Decimal iskonto;
    db::Decimal tutar;
    db::Decimal kdv;
    db::Decimal gToplam;
};

// An expense accrual with an invoice number or a VAT amount.
struct PreReportExpenseInvoice
{
    QDate TARIH;
    QString KALEM;
    QString FATNO;
    db::Decimal TUTAR; // the grand total
    db::Decimal KDV;
    db::Decimal ARATOPLAM() const { return TUTAR - KDV; }
};

struct PreReportExpenses
{
    QList<PreReportExpenseInvoice> rows;
    db::Decimal araToplam;
    db::Decimal kdv;
    db::Decimal gToplam;
};

struct VatPosition
{
    db::Decimal salesTotal;    // "Bu Döneme Ait Satış Faturaları Toplam Bedeli"
    db::Decimal vatCharged;    // "Bu Döneme Ait Hesaplanan KDV"
    db::Decimal vatDeductible; // "Bu Döneme Ait İndirilecek KDV"
    db::Decimal vatOfPeriod;   // "Bu Dönem İçin Yüklenilen KDV"
};

class AccountingPreReport
{
public:
    explicit AccountingPreReport(db::Transaction& tr);

    // By invoice date; only the series listed when the filter is not empty.
    PreReportInvoices invoices(InvoiceSide side, const QDate& from, const QDate& to,
                               const QStringList& seriesFilter = {});
    PreReportExpenses expenseInvoices(const QDate& from, const QDate& to);
    VatPosition vatPosition(const QDate& from, const QDate& to, const QStringList& salesSeries,
                            const QStringList& purchaseSeries);

private:
    db::Transaction& tr_;
};

} // namespace finance
