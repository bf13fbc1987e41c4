#pragma once
// Printing an invoice: FATURA.FR3 when the program folder has Fatura.fr3, else FAT.FRF. The
// window hands over what it shows (header, lines, totals, texts); this fills the template with
// the lines, the header, the account, the prepared row (amount in words, note, series, number,
// sales person, balance side), the VAT breakdown and the customer's balance.
#include "core/Refusal.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"
#include "trade/DocumentTotals.h"
#include "trade/IrsFatStore.h"

#include <QList>
#include <QMap>
#include <QString>

namespace db {
class Transaction;
}

namespace trade {

class DocumentLines;

// One row of the printed VAT breakdown (KDVTmp).
struct InvoiceVatRow
{
    db::Decimal ORAN;
    db::Decimal TUTAR;  // VAT
    db::Decimal MATRAH; // base
};

// The grand total in words: "Y/", the whole units, then "NOKTASIFIR" or "NOKTA" and the
// hundredths when there are any, then the base currency's abbreviation. The hundredths are
// those of the total rounded to two decimals, so 1.01 gives one hundredth.
QString invoiceAmountInWords(const db::Decimal& grandTotal,
                             const QString& baseCurrencyAbbreviation);

// The breakdown per VAT rate in the order the rates first appear in the lines; with a general
// discount each line's VAT and amount are reduced by its percentage. The rows add up to the
// VAT of the totals as the document's prices make them (basis).
QList<InvoiceVatRow> invoiceVatBreakdown(const QList<TotalsLine>& lines,
                                         const db::Decimal& discountAmount,
                                         const db::ExactDouble& discountPercent,
                                         core::PriceBasis basis = core::PriceBasis::VatExcluded);
// "%18 KDV Matrahı=1.000,00 KDV Tutarı=180,00", one line per rate.
QString invoiceVatDetail(const QList<InvoiceVatRow>& rows);

struct InvoicePrint
{
    IrsFatHeader header; // as the window would save it
    QString series;      // as typed
    QString number;      // as typed
    QString note;        // as shown
    QString person;      // the sales person's name as shown
    DocumentLines* lines = nullptr;
    const DocumentTotals* totals = nullptr;
};

// The name of the template the print uses in that program folder.
QString invoiceTemplateName(const QString& programFolder);

// Fills the template of that name (invoiceTemplateName) and its data. The customer's balance
// comes from the statement calculation while ParamsFaturadaCariBakiye is "Evet". Returns what
// the window tells before printing: the balance's warnings of rows without a rate.
QList<core::Refusal> fillInvoiceReport(ReportTemplate& reportTemplate, ReportData& d,
                                       db::Transaction& tr, const InvoicePrint& print,
                                       const QString& templateName);

} // namespace trade
