/*
 * Keeps one password hash in an INI file below the program folder. Writer and reader share the
 * path function, section and key, so what one saves the other finds.
 */
#include "core/AdminFirstPassword.h"

#include "core/IniFile.h"
#include "core/PasswordHash.h"
#include "core/TurkishText.h"

#include <QDir>

namespace {

const QString kSection = QStringLiteral("YONETICI");
const QString kKey = QStringLiteral("IlkSifre");

} // namespace

namespace core {

QString adminFirstPasswordPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("CFG/YONETICI.INI"));
}

QString readAdminFirstPasswordHash(const QString& programFolder)
{
    IniFile ini;
    if (!ini.load(adminFirstPasswordPath(programFolder)))
        return QString();
    const QString stored = ini.readString(kSection, kKey, QString()).trimmed();
    // Text not in hash form, such as a plain password typed into the file, reads as empty.
    return PasswordHash::isHash(stored) ? stored : QString();
}

bool writeAdminFirstPassword(const QString& programFolder, const QString& password)
{
    const QString upper = TrUpperCase(password);
    // The length is checked after upper-casing, on the text that is hashed.
    if (upper.isEmpty() || upper.size() > PasswordHash::MaxLength)
        return false;
    IniFile ini;
    ini.writeString(kSection, kKey, PasswordHash::hash(upper));
    return ini.saveOwnerOnly(adminFirstPasswordPath(programFolder));
}

} // namespace core
