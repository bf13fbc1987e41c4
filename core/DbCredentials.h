#pragma once
// The database user name and password of an installation. They live in CFG/DBAUTH.INI under
// the program folder, a file readable by its owner only; the password is never shown,
// logged or written into a message. The embedded engine needs no password.
//
// The password is read exactly as stored: everything after "Sifre=" up to the line end,
// spaces and quotes included, in UTF-8 when the file starts with a byte-order mark and in
// code page 1254 otherwise.
#include "db/DbError.h"

#include <QString>

namespace core {

struct DbCredentials
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// The file is refused (a password others can read is no secret any more, credentials others
// can write are someone else's); the message names the file and the command that makes it
// private.
class DbCredentialsRefused : public db::DbError
{
public:
    using db::DbError::DbError;
};

QString dbCredentialsPath(const QString& programFolder);

// A missing file gives the defaults (user "SYSDBA", no password). Throws
// DbCredentialsRefused when anyone but its owner may read or write the file (its group or
// others hold any permission on it).
DbCredentials readDbCredentials(const QString& programFolder);

// Writes the file with owner-only permissions (also when it existed with wider ones), in
// UTF-8 with a byte-order mark. False when it cannot be written or a value holds a line
// break (it could not be read back).
bool writeDbCredentials(const QString& programFolder, const DbCredentials& credentials);

} // namespace core
