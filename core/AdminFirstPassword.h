#pragma once
// The first password of the ADMIN user, a setting of the installation: CFG/YONETICI.INI under
// the program folder holds only its hash (the form of PRGUSER.PS), owner-readable. The
// administration program and the updater put it into a missing ADMIN row as it stands.
#include <QString>

namespace core {

QString adminFirstPasswordPath(const QString& programFolder);

// The stored hash; empty when the file, the key or a valid hash is missing.
QString readAdminFirstPasswordHash(const QString& programFolder);

// Hashes the password (Turkish upper case, 1 to PasswordHash::MaxLength characters) and
// writes the file owner-only. False when the password is not acceptable or the file cannot
// be written.
bool writeAdminFirstPassword(const QString& programFolder, const QString& password);

} // namespace core
