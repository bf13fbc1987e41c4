#pragma once
// The prints of the cheque and note operations window: the receipt of one operation
// (CekOpr.Frf / SenetOpr.Frf: the instrument as Liste and the sentence as Makbuz."MAKBUZ") and
// the cheque list (CekList.fr3: the listed cheques as frxDBDataset1 with the range, the
// filter's text and the average due date).
#include "finance/PortfolioOperations.h"

class Report;

// false with error set when the template cannot be read.
bool buildOperationReceipt(Report& report, const QString& programFolder,
                           finance::portfolio::Family family, const finance::OperationListRow& row,
                           QString* error);
bool buildChequeList(Report& report, const QString& programFolder,
                     const QList<finance::OperationListRow>& rows, const QDate& from,
                     const QDate& to, const QString& filterText, const QDate& averageDate,
                     QString* error);
