/*
 * Runs the reads and writes of points and assignments on one transaction, so that save can commit
 * a point together with the assignments made before it.
 */
#include "admin/SanokWork.h"

#include "db/TransactionEnd.h"

namespace ravon {

SanokWork::SanokWork(db::Database& db) : tr_(db), store_(tr_)
{
}

QList<SirketRow> SanokWork::companies()
{
    return SirketStore(tr_).list();
}

QList<UserRow> SanokWork::allUsers()
{
    return store_.allUsers();
}

QList<SanokRow> SanokWork::pointsOf(int companyRefNo)
{
    return store_.pointsOf(companyRefNo);
}

QList<SanokUserRow> SanokWork::usersOf(int pointRefNo)
{
    return store_.usersOf(pointRefNo);
}

SanokStore::Assign SanokWork::assign(int pointRefNo, int userRefNo)
{
    return store_.assign(pointRefNo, userRefNo);
}

void SanokWork::unassign(int sanokUserRefNo)
{
    store_.unassign(sanokUserRefNo);
}

int SanokWork::save(const SanokRow* point)
{
    db::TransactionScope scope(tr_);
    int refNo = 0;
    if (point) {
        refNo = point->REFNO;
        if (refNo == 0)
            refNo = store_.insertPoint(*point);
        else
            store_.updatePoint(*point);
    }
    // Runs without a point too, so assignments made on their own are also committed; the returned
    // key is then 0. An exception from the store skips this commit.
    scope.commit();
    return refNo;
}

void SanokWork::finish()
{
    db::commitOrRollBack(tr_);
}

} // namespace ravon
