#pragma once
// The printed receipt: Makbuz.FRF with the receipt row (dataset "Makbuz") and the account's
// closing balance from the statement calculation (variables btipi, MakbuzTipi, sonbakiye).
#include "platform/ui/report/Report.h"

class Transaction;

// Loads the template and fills it for the stored receipt; false with error set when the
// template cannot be read.
bool buildReceiptReport(Report& report, const QString& programFolder, Transaction& tr,
                        const QString& kind, int receiptRefNo, QString* error);
