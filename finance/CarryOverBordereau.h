#pragma once
// The bordereaux the year-end transfer writes to bring each cheque or note held into the new
// period: a cheque one in series "DVR" number 1, a note one without series and number, each
// marked as carried over (DEVIR 1). They stand for the instrument's history in the old period,
// so the bordereau windows neither save them again (that would post the amount a second time)
// nor delete them (that would take the carried instrument with it). The mark, not the series,
// tells them apart: a clerk's bordereau in series "DVR" is an ordinary numbered document.
#include "finance/PortfolioKinds.h"

#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace finance {

namespace carryover {

// The series of the cheque carry-over bordereaux.
inline const QString ChequeSeries = QStringLiteral("DVR");

// The value of the header's DEVIR column: carried over by the transfer, or written by a clerk.
inline constexpr int CarriedOver = 1;
inline constexpr int Ordinary = 0;

// Whether the stored header with that key is marked as carried over (false when there is
// none).
bool isCarryOverBordereau(db::Transaction& tr, portfolio::Family family, int refNo);

// Marks the bordereaux stored before the mark existed (DEVIR empty): those the transfer wrote
// (cheques in series "DVR", notes without series and number) as carried over, every other one
// as ordinary. Returns the number marked as carried over. Joins the caller's transaction.
int markStoredCarryOvers(db::Transaction& tr);

// The refusal of a save or delete of a carry-over bordereau.
QString carryOverRefusalMessage();

} // namespace carryover

} // namespace finance
