#pragma once
// The work of the default document series window on a transaction of its own: rows are
// written as they are posted, "&Kaydet" commits them, a failed save rolls back everything since
// the last one, and finishing keeps what was posted, as the end of the program would.
#include "admin/EvrSeriStore.h"
#include "admin/SanokStore.h"
#include "admin/SirketStore.h"
#include "db/Transaction.h"

namespace db {
class Database;
}

namespace ravon {

class EvrSeriWork
{
public:
    explicit EvrSeriWork(db::Database& db);
    EvrSeriWork(const EvrSeriWork&) = delete;
    EvrSeriWork& operator=(const EvrSeriWork&) = delete;

    // Reads; throw DbError.
    QList<SirketRow> companies();
    QList<core::EvrSeriRow> seriesOf(int companyRefNo);
    QList<SanokRow> pointsOf(int companyRefNo);

    // Writes into the open work, not committed; throw DbError. A new row (REFNO 0) gets its key
    // and every posted row the state it now has. A row another administrator changed or deleted
    // since `row.loaded` was read is refused (core::RefusalError), as EvrSeriStore tells.
    void post(core::EvrSeriRow& row);
    void remove(int refNo, const core::StoredState& loaded = {});

    // "&Kaydet": posts the row still in edit (nullptr when none) and commits everything written
    // since the last save. On any error everything since the last save is rolled back and the
    // error thrown; the row keeps the key it had.
    void save(core::EvrSeriRow* pending);

    // Closing: commits what was posted; a commit that fails rolls it back and throws.
    void finish();

private:
    db::Transaction tr_;
    EvrSeriStore store_;
};

} // namespace ravon
