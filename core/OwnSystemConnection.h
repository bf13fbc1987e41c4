#pragma once
// The system-database connection that a window opens for its own lifetime (the user,
// rights and company/period switch windows): what it did not commit is dropped with it.
#include "db/Database.h"
#include "db/Transaction.h"

#include <functional>

namespace core {

class OwnSystemConnection
{
public:
    using Connect = std::function<void(db::Database&)>;

    OwnSystemConnection() = default;
    ~OwnSystemConnection();
    OwnSystemConnection(const OwnSystemConnection&) = delete;
    OwnSystemConnection& operator=(const OwnSystemConnection&) = delete;

    // Attaches through `connect`, or the installation's system database when it is empty,
    // and starts the transaction. False when that fails.
    bool open(const Connect& connect);

    db::Database& db() { return db_; }
    db::Transaction& tr() { return tr_; }

private:
    db::Database db_;
    db::Transaction tr_{db_};
};

} // namespace core
