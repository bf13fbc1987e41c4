/*
 * Hands the log window's reads, saves and deletes on to the account lookup and to TomrukStore, all
 * on the one transaction tr_ built from the company database.
 */
#include "stock/TomrukWork.h"

namespace stock {

TomrukWork::TomrukWork(db::Database& companyDb) : tr_(companyDb)
{
}

core::NamedKeys TomrukWork::accounts()
{
    return lookups::accountsByName(tr_);
}

std::optional<TomrukList> TomrukWork::load(const QString& evrakTipi, int evrakRefNo)
{
    return TomrukStore::load(tr_, evrakTipi, evrakRefNo);
}

void TomrukWork::save(TomrukList& list)
{
    TomrukStore::save(tr_, list);
}

void TomrukWork::remove(int refNo, const core::StoredState& loaded)
{
    TomrukStore::remove(tr_, refNo, loaded);
}

} // namespace stock
