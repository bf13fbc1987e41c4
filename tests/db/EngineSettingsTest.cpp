#include "db/EngineSettings.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// The engine runs from the program folder's settings, whatever the machine's server has.
TEST(EngineSettings, TheEngineReadsTheProgramFoldersOwnSettings)
{
    TempDatabase t; // the engine is running
    const QString own = QDir(builtProgramDir()).filePath(QStringLiteral("firebird"));
    ASSERT_FALSE(canonical(own).isEmpty()) << own.toStdString();
    EXPECT_EQ(canonical(engine_settings::engineRootFolder()), canonical(own));
    EXPECT_EQ(canonical(qEnvironmentVariable("FIREBIRD")), canonical(own));
    EXPECT_EQ(engine_settings::engineSetting("ServerMode"), QStringLiteral("SuperClassic"));
}

TEST(EngineSettings, AFolderWithoutSettingsLeavesTheEnvironmentAlone)
{
    QTemporaryDir empty;
    const QByteArray before = qgetenv("FIREBIRD");
    EXPECT_FALSE(engine_settings::useEngineFolder(empty.path()));
    EXPECT_FALSE(engine_settings::useEngineFolder(QString()));
    EXPECT_EQ(qgetenv("FIREBIRD"), before);
}
