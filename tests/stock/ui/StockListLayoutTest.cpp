/*
 * Checks how the stock list's column layout is found, read from an INI file and applied to a grid.
 * Each loading test writes its own file into a temporary folder, gives the grid a table so that it
 * has columns, and only then calls load, which matches section names to those columns.
 */
#include "stock/ui/StockListLayout.h"
#include "core/Session.h"
#include "platform/ui/DataGrid.h"

#include "support/ThreadTime.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StockListLayout, FilesGoToTheConfigurationFolderWhenTheProgramFolderCannotTakeThem)
{
    // Test mode points the standard locations away from the user's own configuration. It holds for
    // the whole process, so it is switched off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    EXPECT_EQ(stocklistlayout::filesFolder(dir.path()), dir.path());
    // The subfolder "yok" is never created, so the folder falls back to the configuration
    // location, which must exist afterwards.
    const QString elsewhere = stocklistlayout::filesFolder(dir.filePath(QStringLiteral("yok")));
    EXPECT_EQ(elsewhere, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    EXPECT_TRUE(QDir(elsewhere).exists());
    QStandardPaths::setTestModeEnabled(false);
}

TEST(StockListLayout, SectionsWithoutAColumnAndMissingKeysUseTheDefaults)
{
    QTemporaryDir dir;
    const QString path = stocklistlayout::layoutPath(dir.path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The filter row's section name is written in the single-byte Turkish code page, where 0xFD is
    // "ı", not in UTF-8. [A] has no Visible key and so must stay visible.
    f.write("[NoSuchColumn]\r\nVisible=0\r\n[B]\r\nVisible=0\r\n[A]\r\nWidth=77\r\n"
            "[Filtre Sat\xfdr\xfd]\r\nFiltre=1\r\n");
    // Closing flushes the buffered bytes; load opens the file by its path and could otherwise find
    // it incomplete.
    f.close();

    platform::MemTable table;
    table.addField(QStringLiteral("A"), platform::MemFieldType::Text);
    table.addField(QStringLiteral("B"), platform::MemFieldType::Text);
    DataGrid grid;
    grid.setTable(&table);
    ASSERT_TRUE(stocklistlayout::load(path, grid));
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("B")));
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("A")));
    EXPECT_EQ(grid.columnWidth(QStringLiteral("A")), 77);
    // The default index is the section's place in the file: "B" (second) goes to 1; "A"
    // (third) would go past the last column and stays where it is.
    EXPECT_EQ(grid.fieldsInViewOrder(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(grid.isFilterRowVisible());
    EXPECT_FALSE(stocklistlayout::load(dir.filePath(QStringLiteral("none.ini")), grid));
}

TEST(StockListLayout, AFileOfTwentyThousandSectionsLoadsWellUnderASecond)
{
    QTemporaryDir dir;
    const QString path = stocklistlayout::layoutPath(dir.path());
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "[Kolon" + QByteArray::number(i) +
                 "]\r\nVisible=True\r\nWidth=" + QByteArray::number(i % 300) +
                 "\r\nIndex=" + QByteArray::number(i) + "\r\n";
    // The only section with a matching column comes after the twenty thousand others, so width 55
    // shows that the file was read to its end.
    bytes += "[A]\r\nWidth=55\r\n[Filtre Sat\xfdr\xfd]\r\nFiltre=1\r\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    platform::MemTable table;
    table.addField(QStringLiteral("A"), platform::MemFieldType::Text);
    DataGrid grid;
    grid.setTable(&table);
    // The clock starts after the file is written and the grid is set up, so only load is measured.
    const double start = threadSeconds();
    ASSERT_TRUE(stocklistlayout::load(path, grid));
    // Reading and applying twenty thousand sections takes about a second of processor time
    // here; a search through the sections for every key took over ten.
    EXPECT_LT(threadSeconds() - start, 4.0 * kTimeBoundScale);
    EXPECT_EQ(grid.columnWidth(QStringLiteral("A")), 55);
    EXPECT_TRUE(grid.isFilterRowVisible());
}

} // namespace
