/*
 * Checks where the updater looks for databases, templates and programs. Each test lays out a
 * program folder and a data folder under a temporary directory, writes a LINK.CFG that joins them,
 * and compares the paths UpdatePaths gives with expected ones in native form. The data folder
 * counts only under certain conditions; otherwise the program folder serves for both.
 */
#include "updater/update/UpdatePaths.h"
#include "core/LinkCfg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using updater::UpdatePaths;

namespace {

// Leaves an empty file, enough where a test needs a database merely to exist. The parent folders
// are made first because opening a file for writing does not create them.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The CFG folder is made first so that the record can be written; a failed write is reported with
// the writer's own error text.
void writeLink(const QString& programFolder, char connType, const QString& dataFolder)
{
    core::LinkCfgRecord link;
    link.ConnType = connType;
    link.Protocol = 0;
    link.DataFolder = dataFolder;
    QString error;
    QDir().mkpath(programFolder + QStringLiteral("/CFG"));
    ASSERT_TRUE(linkcfg::writeFile(programFolder + QStringLiteral("/CFG/LINK.CFG"), link, error))
        << error.toStdString();
}

// Expected paths are built with forward slashes, so they are cleaned and turned to the platform's
// separators before they are compared as strings.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

class UpdatePathsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString program() const { return dir.path() + QStringLiteral("/Ravo"); }
    QString data() const { return dir.path() + QStringLiteral("/VERI"); }
};

} // namespace

// The set-up tool keeps the programs and the data apart; the program folder's LINK.CFG says
// where the data is, and the updater must update those databases, not look for them beside
// the programs.
TEST_F(UpdatePathsTest, DatabasesComeFromTheLocalDataFolderOfLinkCfg)
{
    touch(data() + QStringLiteral("/CFG/RAVOSYS.GDB"));
    writeLink(program(), 'Y', data());
    const UpdatePaths paths(program(), dir.path());
    EXPECT_EQ(paths.liveSystemDatabase(), native(data() + QStringLiteral("/CFG/RAVOSYS.GDB")));
    // The period path is built from its parts: company 3 gives the folder QK3, and period 2026
    // gives the file 2026.GDB.
    EXPECT_EQ(paths.periodDatabase(3, QStringLiteral("2026")),
              native(data() + QStringLiteral("/DATA/QK3/2026.GDB")));
    // Templates and programs stay with the programs.
    EXPECT_EQ(paths.installedCompanyTemplate(),
              native(program() + QStringLiteral("/CFG/SABLON.GDB")));
    EXPECT_EQ(paths.installedFile(UpdatePaths::shippedFiles().first()),
              native(program() + QStringLiteral("/Ravo")));
}

TEST_F(UpdatePathsTest, TheChosenFolderHoldsTheDatabasesWhenLinkCfgDoesNotPointElsewhere)
{
    struct Case
    {
        const char* name;
        char connType;
        bool dataHasSystemDb;
        bool rootHasSystemDb;
    };
    // Each case breaks one condition of the test above: the connection type is not 'Y', the data
    // folder has no system database, or the program folder has one of its own. The first keeps the
    // data folder's database, so there the connection type alone decides.
    const Case cases[] = {
        {"remote connection", 'A', true, false},
        {"data folder without a system database", 'Y', false, false},
        {"system database beside the programs", 'Y', true, true},
    };
    for (const Case& c : cases) {
        // A folder of its own for each case, since a system database left by one would change the
        // result of the next.
        QTemporaryDir d;
        const QString prog = d.path() + QStringLiteral("/Ravo");
        const QString veri = d.path() + QStringLiteral("/VERI");
        QDir().mkpath(veri);
        if (c.dataHasSystemDb)
            touch(veri + QStringLiteral("/CFG/RAVOSYS.GDB"));
        if (c.rootHasSystemDb)
            touch(prog + QStringLiteral("/CFG/RAVOSYS.GDB"));
        writeLink(prog, c.connType, veri);
        const UpdatePaths paths(prog, d.path());
        EXPECT_EQ(paths.liveSystemDatabase(), native(prog + QStringLiteral("/CFG/RAVOSYS.GDB")))
            << c.name;
    }
}
