/*
 * Collects the data for one printed receipt: the ledger row with its account title and currency
 * abbreviation goes in as a dataset, then the account's closing balance and two type flags go in
 * as variables.
 */
#include "finance/ReceiptReport.h"

#include "db/Query.h"
#include "finance/Receipts.h"
#include "finance/StatementCalc.h"

namespace finance {

QString receiptTemplateName()
{
    return QStringLiteral("Makbuz.FRF");
}

QList<core::Refusal> fillReceiptReport(ReportData& d, db::Transaction& tr, LedgerDocKind kind,
                                       int receiptRefNo)
{
    // Left joins keep the receipt's row even when its account or currency has no match.
    db::Query q(tr,
                QStringLiteral("select H.*, C.UNVANI, D.KISALTMA from CARIHAREKET H "
                               "left join CARI C on C.REFNO = H.CARIREFNO "
                               "left join DOVIZTIP D on D.REFNO = H.DVZREFNO where H.REFNO = :R"));
    q.bind(QStringLiteral("R"), receiptRefNo);
    q.exec();
    d.setDataset(QStringLiteral("Makbuz"), ReportDataset::fromQuery(q));
    const int account =
        db::Query::scalar(tr, QStringLiteral("select CARIREFNO from CARIHAREKET where REFNO = :R"),
                          {{QStringLiteral("R"), receiptRefNo}})
            .toInt();
    // The balance in the account's own currency, as the statement shows it for the account.
    const ClosingBalance balance = statementClosingBalance(tr, account, StatementModule);
    // 0 stands for "[B]" and 1 for any other mark, the reverse of BakiyeTipi in the statement
    // report.
    d.setVariable(QStringLiteral("btipi"), balance.mark == QLatin1String("[B]") ? 0 : 1);
    d.setVariable(QStringLiteral("MakbuzTipi"), Receipts::isCollection(kind) ? 0 : 1);
    d.setVariable(QStringLiteral("sonbakiye"), balance.value().toVariant());
    return balance.missingRates;
}

} // namespace finance
