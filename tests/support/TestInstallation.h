#pragma once
// A prepared installation for one test, laid out by Installation exactly as the set-up tool
// does it: a program folder (programs, templates, CFG/LINK.CFG with local settings) and a
// data folder (system database with ADMIN, the demo company and its period database) in a
// temporary folder. The program folder and the session point there while it lives.
#include "core/Installation.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QTemporaryDir>
#include <memory>

class TestInstallation
{
public:
    // The first password given to ADMIN, as typed (the login upper-cases it).
    static QString adminPassword() { return QStringLiteral("gizli-şifre"); }
    static QString period() { return QStringLiteral("2011"); }

    TestInstallation();
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    QString root() const { return dir_.path(); }
    QString programDir() const;
    QString dataDir() const;
    const core::Installation::DemoData& demo() const { return demo_; }

    // A second data folder with its own system database, for settings that change folder.
    core::Installation::DemoData addDataFolder(const QString& name);

    // Points LINK.CFG and DBAUTH.INI at the server (TCP, its name, its SYSDBA password), as a
    // shop with many clerks has them; false when a file could not be written.
    bool connectThroughServer(const QString& serverName, const QString& password);

private:
    QTemporaryDir dir_;
    core::Installation::DemoData demo_;
};

// An embedded connection to a database file for seeding and checking rows.
struct DirectDatabase
{
    explicit DirectDatabase(const QString& path);
    db::Database db;
    db::Transaction tr{db};
};
