#include "core/DbCredentials.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const QByteArray content = ini.toBytes();

    // Created owner-only from the start, so the password is never readable by others.
    const QByteArray path = QFile::encodeName(dbCredentialsPath(programFolder));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    qsizetype written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written,
                                  static_cast<size_t>(content.size() - written));
        if (n < 0)
            ok = false;
        else
            written += n;
    }
    return ::close(fd) == 0 && ok;
}
