#pragma once
// The printed instalment receipts: TakTah.FRF with the collections chosen (dataset "Tahsilat":
// TAKTARIHI, TAHTARIHI, TAHTUTARI), what the account has still to pay (dataset "KalanPlan":
// TARIH, TUTAR, the unpaid instalments by due date) and the variables VadeOrani and Cari.
#include "db/Decimal.h"
#include "finance/InstalmentStore.h"
#include "platform/report/ReportData.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

QString instalmentReceiptTemplateName();

// The receipts printed from the selected instalment by the clerk's choice: -1 every instalment
// collected on the selected one's collection day; 0 the selected one alone; n the selected one
// and up to n listed before it.
QList<Instalment> receiptsToPrint(const QList<Instalment>& rows, int selected, int choice);

// Fills the report's data; the account's unpaid instalments are read on the transaction
// (throws DbError).
void fillInstalmentReceiptReport(ReportData& d, db::Transaction& tr, int cariRefNo,
                                 const QString& accountName, const db::Decimal& monthlyRate,
                                 const QList<Instalment>& receipts);

} // namespace finance
