/*
 * Reads and writes default series rows through a store bound to this object's one transaction, so
 * rows posted or removed stay uncommitted until save or finish ends the work.
 */
#include "admin/EvrSeriWork.h"

#include "db/TransactionEnd.h"

namespace ravon {

EvrSeriWork::EvrSeriWork(db::Database& db) : tr_(db), store_(tr_)
{
}

QList<SirketRow> EvrSeriWork::companies()
{
    return SirketStore(tr_).list();
}

QList<core::EvrSeriRow> EvrSeriWork::seriesOf(int companyRefNo)
{
    return store_.seriesOf(companyRefNo);
}

QList<SanokRow> EvrSeriWork::pointsOf(int companyRefNo)
{
    return SanokStore(tr_).pointsOf(companyRefNo);
}

void EvrSeriWork::post(core::EvrSeriRow& row)
{
    // REFNO 0 marks a row not yet inserted. Storing the new key in the row makes its next post an
    // update, not a second insert.
    if (row.REFNO == 0)
        row.REFNO = store_.insert(row);
    else
        store_.update(row);
    // The window's next change of the row writes over what it wrote now.
    row.loaded = store_.stateOf(row.REFNO, row);
}

void EvrSeriWork::remove(int refNo, const core::StoredState& loaded)
{
    store_.remove(refNo, loaded);
}

void EvrSeriWork::save(core::EvrSeriRow* pending)
{
    db::TransactionScope scope(tr_);
    if (pending) {
        core::EvrSeriRow row = *pending;
        post(row);
        *pending = row;
    }
    scope.commit();
}

void EvrSeriWork::finish()
{
    db::commitOrRollBack(tr_);
}

} // namespace ravon
