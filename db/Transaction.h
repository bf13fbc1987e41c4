#pragma once
// A Firebird transaction (read committed, record versions, no wait) on one
// database, or a read-only snapshot that sees the database as it was when it started.
// Queries start it when it is not active.
#include <QString>

namespace Firebird {
class ITransaction;
}
namespace db {

class Database;

class Transaction
{
public:
    enum class Isolation {
        ReadCommitted, // reads and writes; every statement sees what others committed
        Snapshot,      // reads only; every statement sees the database as at its start
        // Reads and writes like ReadCommitted, but a row another transaction changed and has
        // not committed yet is refused at once (a lock conflict) instead of being read as it
        // was last committed: a read tells whether someone holds the row.
        ReadCommittedNoRecVersion,
    };

    explicit Transaction(Database& db, Isolation isolation = Isolation::ReadCommitted);
    ~Transaction(); // rolls back what was not committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Database& database() const { return db_; }
    bool isActive() const { return handle_ != nullptr; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

private:
    friend class Query;
    friend class TransactionScope;
    Firebird::ITransaction* handle();

    Database& db_;
    Isolation isolation_;
    Firebird::ITransaction* handle_ = nullptr;
    int scopeDepth_ = 0;
};

// One unit of work on a long-lived transaction: starts it when needed, commits
// retaining on commit(), rolls back retaining when left without commit. A scope
// opened inside another joins it: only the outermost one commits.
class TransactionScope
{
public:
    explicit TransactionScope(Transaction& tr);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void commit();

private:
    Transaction& tr_;
    bool done_ = false;
};

} // namespace db
