/*
 * Turns the chosen program folder and the package folder into the full paths an update works with.
 * The constructor settles three roots once, and the path methods join a fixed relative name to one
 * of them: the live system database and the periods to the data root, installed templates and
 * programs to the program root, shipped files to the package folder. Paths are only composed, so
 * callers test themselves whether a file exists.
 */
#include "updater/update/UpdatePaths.h"

#include "admin/DonemStore.h"
#include "core/LinkCfg.h"
#include "platform/report/ReportFiles.h"

#include <QDir>

namespace updater {

namespace {

// The data folder a local LINK.CFG of the program folder names; empty when there is none (a
// remote connection names the folder as the server sees it, which this machine may not have).
QString linkedDataFolder(const QString& root)
{
    // An empty QDir means the working directory, so without this a LINK.CFG lying there would be
    // read as the installation's.
    if (root.isEmpty())
        return {};
    core::LinkCfgRecord link;
    QString error;
    const QString path = QDir(root).filePath(QStringLiteral("CFG/LINK.CFG"));
    if (linkcfg::readFile(path, link, error) != linkcfg::ReadStatus::Ok || link.ConnType != 'Y')
        return {};
    const QString folder = link.DataFolder.trimmed();
    // A named folder counts only if it holds the system database; otherwise the caller falls back
    // to the program folder.
    if (folder.isEmpty() || !QDir(folder).exists(QStringLiteral("CFG/RAVOSYS.GDB")))
        return {};
    return QDir::cleanPath(folder);
}

} // namespace

UpdatePaths::UpdatePaths(const QString& root, const QString& packageDir)
    : root_(root.isEmpty() ? root : QDir::cleanPath(root)),
      packageDir_(packageDir.isEmpty() ? packageDir : QDir::cleanPath(packageDir))
{
    // A system database in the chosen folder wins, and LINK.CFG is not even read then. With none
    // in /opt/r and a local link to /srv/d/ that holds one, dataRoot_ becomes /srv/d.
    dataRoot_ =
        QDir(root_).exists(QStringLiteral("CFG/RAVOSYS.GDB")) ? QString() : linkedDataFolder(root_);
    if (dataRoot_.isEmpty())
        dataRoot_ = root_;
}

QString UpdatePaths::under(const QString& folder, const QString& relative) const
{
    return QDir::toNativeSeparators(QDir(folder).filePath(relative));
}

QString UpdatePaths::liveSystemDatabase() const
{
    return under(dataRoot_, QStringLiteral("CFG/RAVOSYS.GDB"));
}

QString UpdatePaths::installedSystemTemplate() const
{
    return under(root_, QStringLiteral("CFG/SABSYS.GDB"));
}

QString UpdatePaths::installedCompanyTemplate() const
{
    return under(root_, QStringLiteral("CFG/SABLON.GDB"));
}

QString UpdatePaths::shippedSystemTemplate() const
{
    return under(packageDir_, QStringLiteral("RAVOSYS.GD_"));
}

QString UpdatePaths::shippedCompanyTemplate() const
{
    return under(packageDir_, QStringLiteral("SABLON.GD_"));
}

QString UpdatePaths::periodDatabase(int companyRefNo, const QString& code) const
{
    // A link record of local type ('Y') is made up around dataRoot_, so the period path comes from
    // the shared function rather than a second copy of its rule.
    core::LinkCfgRecord local;
    local.ConnType = 'Y';
    local.DataFolder = dataRoot_;
    return ravon::periodDatabasePath(local, companyRefNo, code);
}

QList<ShippedFile> UpdatePaths::shippedFiles()
{
    // The fields are filled by position and five are strings, so two swapped texts would still
    // compile. Only the last entry sets reportTemplate, which sends it through
    // installShippedTemplate instead of the program replacement.
    return {
        {QStringLiteral("Ravo_"), QStringLiteral("Ravo"),
         QStringLiteral("Ravo.Exe Dosyası Değiştirildi"),
         QStringLiteral("Ravo.Exe Dosyası Değiştirilemedi"),
         QStringLiteral("RAVO.EXE DOSYASI DEĞİŞTİRİLEMEDİ")},
        {QStringLiteral("Ravon_"), QStringLiteral("Ravon"),
         QStringLiteral("Ravon.Exe Dosyası Değiştirildi"),
         QStringLiteral("Ravon.Exe Dosyası Değiştirilemedi"),
         QStringLiteral("RAVON.EXE DOSYASI DEĞİŞTİRİLEMEDİ")},
        {QStringLiteral("Velunta_"), QStringLiteral("Velunta"),
         QStringLiteral("Velunta.Exe Dosyası Değiştirildi"),
         QStringLiteral("Velunta.Exe Dosyası Değiştirilemedi"),
         QStringLiteral("VELUNTA.EXE DOSYASI DEĞİŞTİRİLEMEDİ")},
        {QStringLiteral("irsbakiye.fr_"),
         reportTemplateFolderName() + QStringLiteral("/irsbakiye.fr3"),
         QStringLiteral("irsbakiye.FR3 Dosyası Değiştirildi"),
         QStringLiteral("irsbakiye.FR3 Dosyası Değiştirilemedi"),
         QStringLiteral("irsbakiye.FR3 DOSYASI KOPYALANAMADI"), true},
    };
}

QString UpdatePaths::packageFile(const ShippedFile& file) const
{
    return under(packageDir_, file.packageName);
}

QString UpdatePaths::installedFile(const ShippedFile& file) const
{
    return under(root_, file.targetName);
}

} // namespace updater
