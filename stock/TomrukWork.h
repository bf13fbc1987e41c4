#pragma once
// The work of the log list window on a transaction of its own on the company database: its
// reads, saves and deletes (each save and delete one unit of work, committed) never wait in
// the shared company transaction.
#include "core/MasterLookups.h"
#include "db/Transaction.h"
#include "stock/TomrukStore.h"

namespace db {
class Database;
}

namespace stock {

class TomrukWork
{
public:
    explicit TomrukWork(db::Database& companyDb);
    TomrukWork(const TomrukWork&) = delete;
    TomrukWork& operator=(const TomrukWork&) = delete;

    // Reads; throw DbError.
    core::NamedKeys accounts(); // by name
    std::optional<TomrukList> load(const QString& evrakTipi, int evrakRefNo);
    // TomrukStore's save and delete on the work's transaction: committed, or rolled back and
    // thrown.
    void save(TomrukList& list);
    void remove(int refNo, const core::StoredState& loaded = core::StoredState());

private:
    db::Transaction tr_;
};

} // namespace stock
