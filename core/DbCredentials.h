#pragma once
// The database user name and password of an installation. They live in CFG/DBAUTH.INI under
// the program folder, a file readable by its owner only; the password is never shown,
// logged or written into a message. The embedded engine needs no password.
#include <QString>

struct DbCredentials
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

QString dbCredentialsPath(const QString& programFolder);

// A missing file gives the defaults (user "SYSDBA", no password).
DbCredentials readDbCredentials(const QString& programFolder);

// Writes the file with owner-only permissions (also when it existed with wider ones).
bool writeDbCredentials(const QString& programFolder, const DbCredentials& credentials);
