#pragma once
// What the updater makes sure of before it changes a database: that nobody else works in it,
// and that a copy to go back to exists.
#include "core/DbCredentials.h"
#include "db/Database.h"

#include <QString>

namespace db {
class DbError;
class Transaction;
} // namespace db

namespace updater {

// The database with the installation's credentials, dialect 3 and WIN1254.
db::ConnectParams updateConnection(const QString& path, const core::DbCredentials& credentials);

// Why the updater could not open a database, in Turkish, the engine's words after ours as the
// detail: a database another engine instance holds (a database server running on this
// machine) is named as held by a server, which must be stopped first.
QString openFailureText(const db::DbError& e);

// The user attachments other than this one (MON$ATTACHMENTS, system attachments not counted).
int otherAttachments(db::Transaction& tr);

// Copies the database file, with no connection of ours open, to "<file>.<date-time>.yedek"
// beside it (owner-only, never over an existing file) and returns the copy's path; empty
// with *error when no complete copy could be made.
QString makeBackupCopy(const QString& databasePath, QString* error);

} // namespace updater
