#include "updater/update/UpdatePaths.h"

#include "admin/DonemStore.h"
#include "core/LinkCfgRecord.h"

#include <QDir>

UpdatePaths::UpdatePaths(const QString& root, const QString& packageDir)
    : root_(root.isEmpty() ? root : QDir::cleanPath(root)),
      packageDir_(packageDir.isEmpty() ? packageDir : QDir::cleanPath(packageDir))
{
}

QString UpdatePaths::under(const QString& folder, const QString& relative) const
{
    return QDir::toNativeSeparators(QDir(folder).filePath(relative));
}

QString UpdatePaths::liveSystemDatabase() const
{
    return under(root_, QStringLiteral("CFG/RAVOSYS.GDB"));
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
    LinkCfgRecord local;
    local.ConnType = 'Y';
    local.DataFolder = root_;
    return ravon::periodDatabasePath(local, companyRefNo, code);
}

QList<ShippedFile> UpdatePaths::shippedFiles()
{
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
        {QStringLiteral("irsbakiye.fr_"), QStringLiteral("FRF/irsbakiye.fr3"),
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
