#pragma once
// Every database and transaction object of the program, for the two moments that concern
// them all at once: the program ending when it did not choose to (nothing uncommitted may
// stay, no attachment may be left behind), and a lost connection taken up again with the
// same settings. Database and Transaction enter and leave the list themselves.
namespace db {
class Database;
class Transaction;
} // namespace db

namespace allconnections {

void add(db::Database* db);
void remove(db::Database* db);
void add(db::Transaction* tr);
void remove(db::Transaction* tr);

// Rolls back every active transaction and detaches every database. Errors are ignored: a
// lost connection is only let go.
void endAll();

// Drops every transaction (their work is lost with the connection) and attaches every
// database that was attached before, with its own settings and events. Throws the first
// DbError; the databases that could not be attached are tried again by the next call.
void reattachAll();

} // namespace allconnections
