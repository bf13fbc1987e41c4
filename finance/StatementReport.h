#pragma once
// The printed account statement: CariEkstre.fr3 when the program folder has it, else CEXT.FRF;
// the invoice-detailed print CariEkstreFD.fr3, else CEXTFD.FRF. The statement's rows are the
// dataset "Hareketler"; for the detailed print every invoice row brings its lines
// ("StokHareket") and their totals ("ToplamTmp").
#include "core/DocumentSums.h"
#include "db/Decimal.h"
#include "finance/CariStatement.h"
#include "platform/report/ReportData.h"

#include <QDate>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

struct StatementPrint
{
    QDate start;
    QDate end;
    StatementResult result;
    QString accountTitle;
    int currency = 0;                             // DOVIZTIP.REFNO of the statement's currency
    QString language = QStringLiteral("Turkish"); // "English" for the English print
    bool detailed = false;                        // "Fatura Detaylı Ekstre Yazdır"
};

// The name of the template the print uses in that program folder.
QString statementTemplateName(const QString& programFolder, bool detailed);
// Whether that name is one of the newer templates (CariEkstre*.fr3).
bool isNewerStatementTemplate(const QString& name);

// The lines of an invoice as the detailed statement shows them, converted with the row's
// factor, and their totals: dataset fields of "StokHareket" and "ToplamTmp". The invoice totals
// on the basis its prices were typed on (core::priceBasisOf its side), as its save did.
ReportDataset statementInvoiceLines(db::Transaction& tr, int irsfatRefNo, const db::Rate& factor,
                                    core::PriceBasis basis = core::PriceBasis::VatExcluded);
ReportDataset statementInvoiceTotals(db::Transaction& tr, int irsfatRefNo,
                                     const ReportDataset& lines,
                                     core::PriceBasis basis = core::PriceBasis::VatExcluded);

// Fills the report's data for the template of that name (statementTemplateName).
void fillStatementReport(ReportData& d, db::Transaction& tr, const StatementPrint& print,
                         const QString& templateName);

} // namespace finance
