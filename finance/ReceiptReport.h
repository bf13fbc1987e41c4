#pragma once
// The printed receipt: Makbuz.FRF with the receipt row (dataset "Makbuz") and the account's
// closing balance from the statement calculation (variables btipi, MakbuzTipi, sonbakiye).
#include "core/Refusal.h"
#include "finance/LedgerDocKind.h"
#include "platform/report/ReportData.h"

#include <QList>
#include <QString>

namespace db {
class Transaction;
}

namespace finance {

// The template the receipt prints with.
QString receiptTemplateName();

// Fills the report's data for the stored receipt. Returns what the window tells before the
// preview: the balance's warnings of rows without a rate.
QList<core::Refusal> fillReceiptReport(ReportData& d, db::Transaction& tr, LedgerDocKind kind,
                                       int receiptRefNo);

} // namespace finance
