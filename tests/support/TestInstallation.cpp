#include "support/TestInstallation.h"

#include "core/DbCredentials.h"
#include "core/LinkCfg.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "support/TestPaths.h"

#include <QDir>

TestInstallation::TestInstallation()
{
    resetSession();
    Installation::layOutProgramFolder(builtProgramDir(), programDir(),
                                      Installation::localLink(dataDir(), period()));
    demo_ = Installation::createDataFolder(QDir(programDir()).filePath(QStringLiteral("CFG")),
                                           dataDir(), adminPassword(), period());
    setProgramFolder(programDir());
}

TestInstallation::~TestInstallation()
{
    setProgramFolder(QString());
    resetSession();
}

QString TestInstallation::programDir() const
{
    return QDir(root()).filePath(QStringLiteral("Ravo"));
}

QString TestInstallation::dataDir() const
{
    return QDir(root()).filePath(QStringLiteral("VERI"));
}

Installation::DemoData TestInstallation::addDataFolder(const QString& name)
{
    return Installation::createDataFolder(QDir(programDir()).filePath(QStringLiteral("CFG")),
                                          QDir(root()).filePath(name), adminPassword(), period());
}

DirectDatabase::DirectDatabase(const QString& path)
{
    ConnectParams params;
    params.database = path;
    db.attach(params);
}

bool TestInstallation::connectThroughServer(const QString& serverName, const QString& password)
{
    LinkCfgRecord cfg = Installation::localLink(dataDir(), period());
    cfg.ConnType = 'A';
    cfg.ServerName = serverName;
    cfg.Protocol = 0;
    return SaveLinkCfg(cfg) &&
           writeDbCredentials(programDir(), {QStringLiteral("SYSDBA"), password});
}
