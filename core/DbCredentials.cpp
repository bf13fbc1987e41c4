#include "core/DbCredentials.h"

#include "core/IniFile.h"

#include <QDir>

namespace {

const QString kSection = QStringLiteral("VERITABANI");
const QString kUser = QStringLiteral("Kullanici");
const QString kPassword = QStringLiteral("Sifre");

} // namespace

QString dbCredentialsPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("CFG/DBAUTH.INI"));
}

DbCredentials readDbCredentials(const QString& programFolder)
{
    DbCredentials credentials;
    IniFile ini;
    if (!ini.load(dbCredentialsPath(programFolder)))
        return credentials;
    const QString user = ini.readString(kSection, kUser, QString()).trimmed();
    if (!user.isEmpty())
        credentials.user = user;
    credentials.password = ini.readString(kSection, kPassword, QString());
    return credentials;
}

bool writeDbCredentials(const QString& programFolder, const DbCredentials& credentials)
{
    IniFile ini;
    ini.writeString(kSection, kUser, credentials.user);
    ini.writeString(kSection, kPassword, credentials.password);
    return ini.saveOwnerOnly(dbCredentialsPath(programFolder));
}
