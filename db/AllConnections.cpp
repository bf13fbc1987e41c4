/*
 * Keeps one process-wide list of live databases and transactions and walks it to end or renew them
 * together. Both walks roll the transactions back before any attachment is let go. The lists hold
 * plain pointers they don't own, and the walks call the engine on copies taken under the mutex, so
 * an object must outlive a walk that has already copied it.
 */
#include "AllConnections.h"

#include "Database.h"
#include "DbError.h"
#include "Transaction.h"

#include <QMutex>
#include <algorithm>
#include <set>
#include <vector>

namespace allconnections {

namespace {

struct Registry
{
    QMutex mutex;
    std::vector<db::Database*> databases;
    std::vector<db::Transaction*> transactions;
    // Attached before a reattach that failed for them: still to be attached again.
    std::set<db::Database*> pending;
};

Registry& registry()
{
    static Registry r;
    return r;
}

template <class T> void erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::vector<db::Transaction*> transactions()
{
    QMutexLocker lock(&registry().mutex);
    return registry().transactions;
}

std::vector<db::Database*> databases()
{
    QMutexLocker lock(&registry().mutex);
    return registry().databases;
}

void rollBackAll()
{
    for (db::Transaction* tr : transactions()) {
        try {
            tr->rollback();
        } catch (const db::DbError&) {
            // The transaction goes with its connection.
        }
    }
}

} // namespace

void add(db::Database* db)
{
    QMutexLocker lock(&registry().mutex);
    registry().databases.push_back(db);
}

void remove(db::Database* db)
{
    QMutexLocker lock(&registry().mutex);
    // pending is keyed by address: an entry left behind would pass to a later Database made at the
    // same address.
    erase(registry().databases, db);
    registry().pending.erase(db);
}

void add(db::Transaction* tr)
{
    QMutexLocker lock(&registry().mutex);
    registry().transactions.push_back(tr);
}

void remove(db::Transaction* tr)
{
    QMutexLocker lock(&registry().mutex);
    erase(registry().transactions, tr);
}

void endAll()
{
    rollBackAll();
    for (db::Database* db : databases()) {
        try {
            db->detach();
        } catch (const db::DbError&) {
            // Already gone.
        }
    }
}

void reattachAll()
{
    rollBackAll();
    std::vector<db::Database*> targets;
    {
        // The lock ends with this block because the loop below takes the same mutex again, and a
        // QMutex is not recursive.
        QMutexLocker lock(&registry().mutex);
        for (db::Database* db : registry().databases)
            if (db->isConnected() || registry().pending.count(db))
                targets.push_back(db);
    }
    // One failure does not stop the others. With A and B attached and B failing, B goes to pending
    // and its error is thrown at the end; the next call takes A as connected and B from pending.
    bool failed = false;
    db::DbError first(QString{});
    for (db::Database* db : targets) {
        try {
            db->reattach();
            QMutexLocker lock(&registry().mutex);
            registry().pending.erase(db);
        } catch (const db::DbError& e) {
            QMutexLocker lock(&registry().mutex);
            registry().pending.insert(db);
            if (!failed)
                first = e;
            failed = true;
        }
    }
    if (failed)
        throw first;
}

} // namespace allconnections
