#pragma once
// The bordereaux the year-end transfer writes to bring each cheque or note held into the new
// period: a cheque one in series "DVR", a note one without series and number. They stand for
// the instrument's history in the old period, so the bordereau windows neither save them
// again (that would post the amount a second time) nor delete them (that would take the
// carried instrument with it).
#include "finance/PortfolioKinds.h"

#include <QString>
#include <QVariant>

class Transaction;

namespace carryover {

// The series of the cheque carry-over bordereaux.
inline const QString ChequeSeries = QStringLiteral("DVR");

// Whether a header with this series and number is a carry-over bordereau of the family.
bool isCarryOverHeader(portfolio::Family family, const QString& series, const QVariant& number);
// The same for the stored header with that key (false when there is none).
bool isCarryOverBordereau(Transaction& tr, portfolio::Family family, int refNo);

// The refusal of a save or delete of a carry-over bordereau.
QString carryOverRefusalMessage();

} // namespace carryover
