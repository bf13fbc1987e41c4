#pragma once
// The printed bordereau: CekBordro.fr3 or SenetBordro.fr3 with the header (variables BRDTIPI,
// TARIH, EVRAKSERI, EVRAKNO and the account's address and contacts) and the lines (dataset
// "Cekler" or "Senetler"); and the notes' own form, senet.frf, with the same header and each
// note's amount in words (dataset "Senetler", YAZTL and YAZKR).
#include "finance/BordereauPosting.h"
#include "platform/report/ReportData.h"

#include <QString>

namespace db {
class Transaction;
}

namespace finance {

// The templates they print with.
QString bordereauTemplateName(portfolio::Family family);
QString noteFormTemplateName();

// Fill the report's data for the bordereau as it is shown, saved or not. The account is read
// on the transaction: throw DbError.
void fillBordereauReport(ReportData& d, db::Transaction& tr, const Bordereau& bordereau);
void fillNoteFormReport(ReportData& d, db::Transaction& tr, const Bordereau& bordereau);

} // namespace finance
