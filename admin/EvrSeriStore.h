#pragma once
// EVRSERI: the default series of each document kind per company, company-wide (no point of
// sale) or for one of its points. UQ_EVRSERI allows one series per company, point and kind.
#include "core/DocumentSeries.h"

#include <QList>

namespace db {
class DbError;
class Transaction;
} // namespace db

namespace ravon {

class EvrSeriStore
{
public:
    explicit EvrSeriStore(db::Transaction& tr) : tr_(tr) {}

    // The rows of the company, in the order they were added.
    QList<core::EvrSeriRow> seriesOf(int companyRefNo) const;

    // Join the caller's unit of work and never commit. Throw DbError. A new row gets its key
    // from EVRSERI_REFGEN; SANOKREFNO 0 is stored as empty (company-wide).
    int insert(const core::EvrSeriRow& row) const;
    // Writes the row over the series as `row.loaded` shows it: one another administrator
    // changed or deleted since it was listed is refused (core::RefusalError with
    // core::changedMeanwhileMessage naming "<SERI> (<EVRTIPI>) EVRAK SERİSİ"), nothing written.
    void update(const core::EvrSeriRow& row) const;
    // The same check for a delete; an empty `loaded` only requires the row to be there.
    void remove(int refNo, const core::StoredState& loaded = {}) const;
    // The series row `refNo` as it reads now in the caller's work, named as `row` names it:
    // the state a row takes after it was written, for its next change.
    core::StoredState stateOf(int refNo, const core::EvrSeriRow& row) const;

private:
    db::Transaction& tr_;
};

// The kind already has a series for the company and point: known by the engine's
// unique-violation code and the constraint's name, whatever the message says.
bool isDuplicateSeries(const db::DbError& error);

} // namespace ravon
