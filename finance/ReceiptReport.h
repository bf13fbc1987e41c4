#pragma once
// The printed receipt: Makbuz.FRF with the receipt row (dataset "Makbuz") and the account's
// closing balance from the statement calculation (variables btipi, MakbuzTipi, sonbakiye).
#include "platform/report/ReportData.h"

#include <QString>

namespace db {
class Transaction;
}

namespace finance {

// The template the receipt prints with.
QString receiptTemplateName();

// Fills the report's data for the stored receipt.
void fillReceiptReport(ReportData& d, db::Transaction& tr, const QString& kind, int receiptRefNo);

} // namespace finance
