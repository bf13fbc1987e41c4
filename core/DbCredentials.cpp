/*
 * Stores an installation's database login in an INI file and hands it back as a DbCredentials
 * value. Reading passes an existence test and a permission test before the parser runs, so a file
 * open to others is refused before its contents are loaded. Writing goes through the same path,
 * section and key names, which is how the reader finds what was stored.
 */
#include "core/DbCredentials.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("VERITABANI");
const QString kUser = QStringLiteral("Kullanici");
const QString kPassword = QStringLiteral("Sifre");

bool holdsLineBreak(const QString& value)
{
    return value.contains(u'\n') || value.contains(u'\r');
}

} // namespace

namespace core {

QString dbCredentialsPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("CFG/DBAUTH.INI"));
}

DbCredentials readDbCredentials(const QString& programFolder)
{
    DbCredentials credentials;
    const QString path = dbCredentialsPath(programFolder);
    if (!QFileInfo::exists(path))
        return credentials;
    // A password others can read is no secret, and credentials others can write are not the
    // installation's own: either way nothing of the file is used.
    const QFile::Permissions othersMay = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // One shared bit is enough: mode 640 sets ReadGroup and throws, while 600 leaves nothing in
    // common with the mask.
    if (QFile::permissions(path) & othersMay)
        throw DbCredentialsRefused(
            QStringLiteral("%1 dosyasını sahibinden başka kullanıcılar da okuyabiliyor ya da "
                           "değiştirebiliyor; içindeki kullanıcı ve şifre kullanılmadı. Dosyayı "
                           "yalnız sahibinin okuyup yazabilmesi için şu komutu çalıştırın: "
                           "chmod 600 %1")
                .arg(QDir::toNativeSeparators(path)));
    IniFile ini;
    if (!ini.load(path, IniFile::Values::Verbatim))
        return credentials;
    // Verbatim loading keeps surrounding spaces, so the name is trimmed here and the password is
    // not. A missing or blank name leaves the default user in place.
    const QString user = ini.readString(kSection, kUser, QString()).trimmed();
    if (!user.isEmpty())
        credentials.user = user;
    credentials.password = ini.readString(kSection, kPassword, QString());
    return credentials;
}

bool writeDbCredentials(const QString& programFolder, const DbCredentials& credentials)
{
    // Tested before saving, so a refused value leaves an already stored file as it was.
    if (holdsLineBreak(credentials.user) || holdsLineBreak(credentials.password))
        return false;
    IniFile ini;
    ini.setUtf8(true);
    ini.writeString(kSection, kUser, credentials.user);
    ini.writeString(kSection, kPassword, credentials.password);
    return ini.saveOwnerOnly(dbCredentialsPath(programFolder));
}

} // namespace core
