#pragma once
// The printed receipt: Makbuz.FRF with the receipt row (dataset "Makbuz") and the account's
// closing balance from the statement calculation (variables btipi, MakbuzTipi, sonbakiye).
#include "platform/report/ReportData.h"

#include <QString>

class Transaction;

namespace finance {

// The template the receipt prints with.
QString receiptTemplateName();

// Fills the report's data for the stored receipt.
void fillReceiptReport(ReportData& d, Transaction& tr, const QString& kind, int receiptRefNo);

} // namespace finance
