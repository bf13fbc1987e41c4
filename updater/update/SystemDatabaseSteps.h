#pragma once
// The updater's work on the system database besides its structure: the ADMIN user, the
// rights objects and the version of the templates it was last updated to.
#include <QString>

namespace db {
class Transaction;
}

namespace updater {

enum class AdminOutcome { Existed, Created, NoFirstPassword };

// Adds ADMIN when PRGUSER has none, with the installation's first password (the stored hash
// of CFG/YONETICI.INI under programFolder), and commits. An existing ADMIN is left untouched.
AdminOutcome ensureAdminUser(db::Transaction& tr, const QString& programFolder);

// Replaces the rights objects with the shipped catalogue and commits; on any error rolls
// the whole refill back and rethrows.
void refillRightsObjectsWhole(db::Transaction& tr);

// The template version kept in the generator SABSYS_VERSION; 0 when there is none.
qint64 readTemplateVersion(db::Transaction& tr);
// Sets the generator to the version.
void writeTemplateVersion(db::Transaction& tr, qint64 version);

} // namespace updater
