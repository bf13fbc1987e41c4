#pragma once
// An installation laid out in one folder (programs, templates, system database and period
// databases, as the updater expects it), a package folder beside it, a structure update that
// only records and answers as told, and a sink that records what the procedure reports.
#include "admin/DonemStore.h"
#include "admin/SirketStore.h"
#include "core/AdminFirstPassword.h"
#include "core/Installation.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TestInstallation.h"
#include "support/TestPaths.h"
#include "updater/update/StructureUpdate.h"
#include "updater/update/UpdatePaths.h"
#include "updater/update/UpdateSink.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The first bytes of a program of this platform.
const QByteArray kElfMagic = QByteArray::fromHex("7f454c46");

// A whole program of this machine that answers "--version" as Ravo does, and one that ends by
// a signal.
inline QByteArray testProgram(const char* path = RAVO_TEST_PROGRAM)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test program that answers as the shipped program of the package name ("Ravo_", ...).
inline QByteArray testProgramFor(const QString& packageName)
{
    if (packageName == QStringLiteral("Ravon_"))
        return testProgram(RAVO_TEST_PROGRAM_RAVON);
    if (packageName == QStringLiteral("Velunta_"))
        return testProgram(RAVO_TEST_PROGRAM_VELUNTA);
    return testProgram(RAVO_TEST_PROGRAM);
}

class FakeStructureUpdate : public updater::StructureUpdate
{
public:
    QStringList updated; // database paths in the order they were asked for
    QList<updater::StructureKind> kinds;
    QHash<QString, QString> refuse; // database path -> why it did not reach the template
    QStringList throwFor;
    std::function<void()> during;

    updater::StructureUpdateResult update(const QString& templatePath, const QString& databasePath,
                                          updater::StructureKind kind, const core::DbCredentials&,
                                          const updater::UpdateSink& sink) override
    {
        updated << databasePath;
        kinds << kind;
        if (during)
            during();
        if (throwFor.contains(databasePath))
            throw db::DbError(QStringLiteral("karşılaştırma bozuldu"));
        sink.emptyScript();
        sink.addScript(QStringLiteral("-- ") + templatePath);
        if (refuse.contains(databasePath))
            return {false, refuse.value(databasePath)};
        return {};
    }
};

struct RecordingSink
{
    QStringList log;
    QStringList script;
    QStringList messages;
    QStringList captions;
    updater::UpdateSink sink;

    RecordingSink()
    {
        sink.log = [this](const QString& line) { log << line; };
        sink.clearScript = [this] { script.clear(); };
        sink.script = [this](const QString& text) { script << text; };
        sink.message = [this](const QString& text, const QString& caption) {
            messages << text;
            captions << caption;
        };
    }
};

class UpdaterFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("PAKET"));
        core::Installation::layOutProgramFolder(builtProgramDir(), root(),
                                                core::Installation::localLink(root(), period()));
        demo_ = core::Installation::createDataFolder(QDir(root()).filePath(QStringLiteral("CFG")),
                                                     root(), TestInstallation::adminPassword(),
                                                     period());
        ASSERT_TRUE(core::writeAdminFirstPassword(root(), TestInstallation::adminPassword()));
    }

    static QString period() { return QStringLiteral("2011"); }
    QString root() const { return QDir(dir_.path()).filePath(QStringLiteral("RAVO")); }
    QString package() const { return QDir(dir_.path()).filePath(QStringLiteral("PAKET")); }
    updater::UpdatePaths paths() const { return updater::UpdatePaths(root(), package()); }
    QString systemDatabase() const { return paths().liveSystemDatabase(); }
    int demoCompany() const { return demo_.companyRefNo; }

    // A company with a period database for each code, made as the administration program does.
    int addCompany(const QString& name, const QStringList& codes)
    {
        DirectDatabase sys(systemDatabase());
        ravon::SirketStore companies(sys.tr);
        ravon::SirketRow row;
        row.REFNO = companies.newKey();
        row.UNVAN = name;
        companies.insert(row);
        const core::LinkCfgRecord cfg = core::Installation::localLink(root(), period());
        EXPECT_TRUE(ravon::ensureCompanyFolder(cfg, row.REFNO));
        for (const QString& code : codes)
            ravon::DonemStore(sys.tr).open(cfg, row.REFNO, code,
                                           paths().installedCompanyTemplate());
        sys.tr.commit();
        return row.REFNO;
    }

    // Every package file: the templates as built, programs (a whole one with its own bytes at the
    // end) and the report template changed.
    void fillPackage()
    {
        copy(builtTemplate(QStringLiteral("SABSYS.GDB")), QStringLiteral("RAVOSYS.GD_"));
        copy(builtTemplate(QStringLiteral("SABLON.GDB")), QStringLiteral("SABLON.GD_"));
        for (const QString& name :
             {QStringLiteral("Ravo_"), QStringLiteral("Ravon_"), QStringLiteral("Velunta_")})
            write(name, testProgramFor(name) + "yeni " + name.toUtf8());
        QFile report(QDir(root()).filePath(QStringLiteral("FRF/irsbakiye.fr3")));
        EXPECT_TRUE(report.open(QIODevice::ReadOnly));
        write(QStringLiteral("irsbakiye.fr_"), report.readAll() + "\n<!-- yeni -->\n");
    }

    QString packageFile(const QString& name) const { return QDir(package()).filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(packageFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void copy(const QString& from, const QString& name) const
    {
        QFile::remove(packageFile(name));
        ASSERT_TRUE(QFile::copy(from, packageFile(name)));
        QFile::setPermissions(packageFile(name), QFile::ReadOwner | QFile::WriteOwner);
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QVariant systemScalar(const QString& sql) const
    {
        DirectDatabase sys(systemDatabase());
        return db::Query::scalar(sys.tr, sql);
    }

    void systemRun(const QString& sql) const
    {
        DirectDatabase sys(systemDatabase());
        db::Query::run(sys.tr, sql);
        sys.tr.commit();
    }

    FakeStructureUpdate structures_;
    RecordingSink recorded_;

private:
    QTemporaryDir dir_;
    core::Installation::DemoData demo_;
};
