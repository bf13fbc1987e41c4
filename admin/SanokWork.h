#pragma once
// The work of the points of sale window on a transaction of its own: user assignments are
// written at once, "&Kaydet" commits them with the point, a failed save rolls them back, and
// finishing keeps what was written, as the end of the program would.
#include "admin/SanokStore.h"
#include "admin/SirketStore.h"
#include "db/Transaction.h"

namespace db {
class Database;
}

namespace ravon {

class SanokWork
{
public:
    explicit SanokWork(db::Database& db);
    SanokWork(const SanokWork&) = delete;
    SanokWork& operator=(const SanokWork&) = delete;

    // Reads; throw DbError.
    QList<SirketRow> companies();
    QList<UserRow> allUsers();
    QList<SanokRow> pointsOf(int companyRefNo);
    QList<SanokUserRow> usersOf(int pointRefNo);

    // Written into the open work, not committed; throw DbError.
    SanokStore::Assign assign(int pointRefNo, int userRefNo);
    void unassign(int sanokUserRefNo);

    // "&Kaydet": writes the point being typed (nullptr when none; a new one, REFNO 0, is
    // inserted) and commits it with the assignments written since the last save. Returns the
    // point's key (0 without one). On any error everything since the last save is rolled back
    // and the error thrown.
    int save(const SanokRow* point);

    // Closing: commits what was written; a commit that fails rolls it back and throws.
    void finish();

private:
    db::Transaction tr_;
    SanokStore store_;
};

} // namespace ravon
