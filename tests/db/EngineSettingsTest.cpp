#include "db/EngineSettings.h"
#include "db/Query.h"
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

// The page cache holds a shop's movements: each attachment gets the installation's size, and a
// number key is read as a number (read as a text it crashed).
TEST(EngineSettings, EachAttachmentGetsTheInstallationsPageCache)
{
    TempDatabase t;
    EXPECT_EQ(engine_settings::engineNumberSetting("DefaultDbCachePages"), 16384);
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select MON$PAGE_BUFFERS from MON$DATABASE"))
                  .toInt(),
              16384);
    EXPECT_EQ(engine_settings::engineNumberSetting("NoSuchSetting"), std::nullopt);
}

TEST(EngineSettings, AFolderWithoutSettingsLeavesTheEnvironmentAlone)
{
    QTemporaryDir empty;
    const QByteArray before = qgetenv("FIREBIRD");
    EXPECT_FALSE(engine_settings::useEngineFolder(empty.path()));
    EXPECT_FALSE(engine_settings::useEngineFolder(QString()));
    EXPECT_EQ(qgetenv("FIREBIRD"), before);
}
