#pragma once
// The figures of the sales and purchase reports, read from the ledger and the stock movements
// without a window: the invoices of a period with their net amount and VAT, and the invoice
// amounts of a year by month. Nothing is written.
#include "core/DocumentSums.h"
#include "db/Decimal.h"
#include "db/ExactDouble.h"
#include "finance/LedgerDocKind.h"
#include "stock/StockDocKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace db {
class Transaction;
}

namespace trade {

namespace salesreports {

enum class Side { Sales, Purchase };

// The ledger kind of the side's invoices ("Satış Faturası" / "Alış Faturası").
finance::LedgerDocKind invoiceKind(Side side);
// The stock kinds of an invoice's lines: the invoice's own and those of its invoiced waybills.
QVector<stock::DocKind> lineKinds(Side side);
// The query parameters of the side's invoices and their lines: KIND (the ledger rows' EVRAKTIPI),
// LINE1 and LINE2 (the line rows').
QVariantMap kindParams(Side side);

// One invoice of the period list.
struct InvoiceRow
{
    int EVRAKREFNO = 0; // the invoice's IRSFAT key
    QString EVRAKTIPI;
    QDate TARIHI;
    int CARIREFNO = 0;
    QString CARI;
    QString EVRAKSERI;
    double EVRAKNO = 0;
    db::Decimal TUTAR;       // ledger amount less KDV
    db::Decimal KDV;         // the lines' VAT, rounded to hundredths
    db::Decimal GENELTOPLAM; // the ledger amount (debit of a sale, credit of a purchase)
    int SANOKREFNO = 0;      // 0 when the row has none
};

// The VAT of an invoice as the invoice itself works it out (core::documentSums, the one
// calculation of the window, the save, the print and the ledger): each line's amount quantity x
// price rounded to four decimals, the lines' exact VATs summed and rounded once to four
// decimals, less the general discount, to hundredths. The discount every line of an invoice
// carries is its general discount; lines that carried different ones would be summed apart.
class InvoiceVat
{
public:
    // The discount is the line's percentage with every digit its column holds; one of 0 or less
    // is none.
    void add(const db::Decimal& miktar, const db::Decimal& bfiyat, const db::ExactDouble& iskonto,
             const db::Decimal& kdvOran);
    // The invoice's VAT as its save totalled it, on the basis its side's prices are typed on.
    db::Decimal rounded(core::PriceBasis basis = core::PriceBasis::VatExcluded) const;

private:
    struct Part
    {
        db::ExactDouble percent;
        core::LineSums sums;
    };
    QList<Part> parts_;
};

// The VAT of an invoice of that one line, to hundredths.
db::Decimal lineVat(const db::Decimal& miktar, const db::Decimal& bfiyat,
                    const db::ExactDouble& iskonto, const db::Decimal& kdvOran);

// The side's invoices dated start..end in date order, with KDV from their lines.
QList<InvoiceRow> periodInvoices(db::Transaction& tr, Side side, const QDate& start,
                                 const QDate& end);

// One row of the monthly table.
struct MonthAmount
{
    QString AY; // "Ocak" .. "Aralık"
    db::Decimal AYTUTARI;
};

QString monthName(int month); // 1..12
// Twelve rows, January first: the sum of the ledger amounts of the side's invoices of each
// month of the year (0 for a month without any).
QVector<MonthAmount> monthlyDistribution(db::Transaction& tr, Side side, int year);
db::Decimal yearTotal(const QVector<MonthAmount>& months);

} // namespace salesreports

} // namespace trade
