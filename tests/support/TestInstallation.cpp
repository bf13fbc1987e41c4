/*
 * Lays out a program folder and a data folder side by side under one temporary root and makes the
 * first the current program folder. The data folder is created from the CFG folder inside the
 * program folder, so the layout has to run first. The session and the program folder are shared by
 * the whole process, so one instance at a time can hold them.
 */
#include "support/TestInstallation.h"

#include "core/DbCredentials.h"
#include "core/LinkCfg.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "support/TestPaths.h"

#include <QDir>

TestInstallation::TestInstallation()
{
    core::resetSession();
    core::Installation::layOutProgramFolder(builtProgramDir(), programDir(),
                                            core::Installation::localLink(dataDir(), period()));
    demo_ = core::Installation::createDataFolder(QDir(programDir()).filePath(QStringLiteral("CFG")),
                                                 dataDir(), adminPassword(), period());
    core::setProgramFolder(programDir());
}

TestInstallation::~TestInstallation()
{
    // Runs before dir_ is destroyed, so the program folder setting does not outlive the folder it
    // names.
    core::setProgramFolder(QString());
    core::resetSession();
}

QString TestInstallation::programDir() const
{
    return QDir(root()).filePath(QStringLiteral("Ravo"));
}

QString TestInstallation::dataDir() const
{
    return QDir(root()).filePath(QStringLiteral("VERI"));
}

core::Installation::DemoData TestInstallation::addDataFolder(const QString& name)
{
    return core::Installation::createDataFolder(QDir(programDir()).filePath(QStringLiteral("CFG")),
                                                QDir(root()).filePath(name), adminPassword(),
                                                period());
}

// Both members are built before this body runs: tr is bound to db while db is still unattached.
DirectDatabase::DirectDatabase(const QString& path)
{
    db::ConnectParams params;
    params.database = path;
    db.attach(params);
}

bool TestInstallation::connectThroughServer(const QString& serverName, const QString& password)
{
    core::LinkCfgRecord cfg = core::Installation::localLink(dataDir(), period());
    cfg.ConnType = 'A';
    cfg.ServerName = serverName;
    cfg.Protocol = 0;
    // When the link cannot be saved the credentials are not written; when only the credentials
    // fail, the new link stays saved.
    return core::SaveLinkCfg(cfg) &&
           core::writeDbCredentials(programDir(), {QStringLiteral("SYSDBA"), password});
}
