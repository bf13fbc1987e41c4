#pragma once
// The accounting pre-report of a date range: the sales, purchase and expense invoices with
// their subtotal, discount, net amount, VAT and grand total, recomputed from the invoice
// lines (amount = price x quantity, VAT = amount x rate / 100; line discounts are not applied,
// the header's general discount is), and the VAT position of the range. Nothing is written.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Transaction;

enum class InvoiceSide { Sales = 0, Purchases = 1 };

struct PreReportLine
{
    double BFIYAT = 0;
    double MIKTAR = 0;
    double KDVORAN = 0;
};

// One invoice (FaturaTmp).
struct PreReportInvoice
{
    int REFNO = 0;
    QDate TARIH;
    int CARIREFNO = 0;
    QString CARI;
    QString FATSERI;
    double FATNO = 0;
    double ARATOPLAM = 0;
    double ISKONTO = 0;
    double TUTAR = 0;
    double KDV = 0;
    double GTOPLAM() const { return TUTAR + KDV; }
};

// The amounts of an invoice from its lines and general discount percent (0: none).
void computeInvoiceAmounts(PreReportInvoice& invoice, const QList<PreReportLine>& lines,
                           double discountPercent);

struct PreReportInvoices
{
    QList<PreReportInvoice> rows;
    QStringList series; // distinct FATSERI of the rows read (SeriTmp)
    double araToplam = 0;
    double iskonto = 0;
    double tutar = 0;
    double kdv = 0;
    double gToplam = 0;
};

// An expense accrual with an invoice number or a VAT amount.
struct PreReportExpenseInvoice
{
    QDate TARIH;
    QString KALEM;
    QString FATNO;
    double TUTAR = 0; // the grand total
    double KDV = 0;
    double ARATOPLAM() const { return TUTAR - KDV; }
};

struct PreReportExpenses
{
    QList<PreReportExpenseInvoice> rows;
    double araToplam = 0;
    double kdv = 0;
    double gToplam = 0;
};

struct VatPosition
{
    double salesTotal = 0;    // "Bu Döneme Ait Satış Faturaları Toplam Bedeli"
    double vatCharged = 0;    // "Bu Döneme Ait Hesaplanan KDV"
    double vatDeductible = 0; // "Bu Döneme Ait İndirilecek KDV"
    double vatOfPeriod = 0;   // "Bu Dönem İçin Yüklenilen KDV"
};

class AccountingPreReport
{
public:
    explicit AccountingPreReport(Transaction& tr);

    // By invoice date; only the series listed when the filter is not empty.
    PreReportInvoices invoices(InvoiceSide side, const QDate& from, const QDate& to,
                               const QStringList& seriesFilter = {});
    PreReportExpenses expenseInvoices(const QDate& from, const QDate& to);
    VatPosition vatPosition(const QDate& from, const QDate& to, const QStringList& salesSeries,
                            const QStringList& purchaseSeries);

private:
    Transaction& tr_;
};
