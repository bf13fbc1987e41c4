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
    void update(const core::EvrSeriRow& row) const;
    void remove(int refNo) const;

private:
    db::Transaction& tr_;
};

// The kind already has a series for the company and point: known by the engine's
// unique-violation code and the constraint's name, whatever the message says.
bool isDuplicateSeries(const db::DbError& error);

} // namespace ravon
