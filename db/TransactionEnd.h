#pragma once
// The end of a piece of work left written in a long-lived transaction.
namespace db {

class Transaction;

// Commits the transaction when it is active; a commit that fails rolls back what is left and
// throws its error, so nothing half-written stays pending.
void commitOrRollBack(Transaction& tr);

} // namespace db
