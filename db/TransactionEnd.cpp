#include "db/TransactionEnd.h"

#include "db/DbError.h"
#include "db/Transaction.h"

namespace db {

void commitOrRollBack(Transaction& tr)
{
    try {
        tr.commit();
    } catch (const DbError&) {
        try {
            tr.rollback();
        } catch (const DbError&) {
            // The transaction is gone with the failed commit.
        }
        throw;
    }
}

} // namespace db
