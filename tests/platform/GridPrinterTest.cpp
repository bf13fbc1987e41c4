/*
 * Checks that GridPrinter lays out what a DataGrid shows: its visible columns in their order, the
 * rows that pass its filter, and its footer sums. The fixture joins a table of 25 rows to a grid;
 * the tests then read the pages from paginate(), write a PDF, and catch a preview through the
 * replaceable handler.
 */
#include "platform/GridPrinter.h"
#include "platform/DataGrid.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GridPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.addField(QStringLiteral("AD"), MemFieldType::Text).label = QStringLiteral("Stok Adı");
        table.addField(QStringLiteral("GIZLI"), MemFieldType::Integer);
        table.addField(QStringLiteral("MIKTAR"), MemFieldType::Float).displayFormat =
            QStringLiteral(",0.00");
        QVector<QVariantList> rows;
        // The number is padded to two digits so that the filter text "stok 1" finds STOK 10 to
        // STOK 19 and not STOK 01. MIKTAR is i * 1.5, so row 10 holds 15.
        for (int i = 1; i <= 25; ++i)
            rows.append({QStringLiteral("STOK %1").arg(i, 2, 10, QLatin1Char('0')), i, i * 1.5});
        table.appendRows(rows);
        grid.setTable(&table);
        grid.setColumnVisible(QStringLiteral("GIZLI"), false);
        grid.setColumnIndex(QStringLiteral("MIKTAR"), 0);
        grid.addFooterSum(QStringLiteral("MIKTAR"));
    }

    // The grid is given this table's address. Declared first, the table is destroyed after the
    // grid.
    MemTable table;
    DataGrid grid;
};

TEST_F(GridPrinterTest, PagesFollowTheGridWithTitlesFooterAndTotals)
{
    GridPrinter printer(grid);
    printer.setTitleLines({QStringLiteral("STOK ENVANTER LİSTESİ")});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #]"));
    printer.setPrintTime(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    // Set after the printer was made: paginate() reads the grid as it is at the time of the call.
    grid.setColumnFilterText(QStringLiteral("AD"), QStringLiteral("stok 1"));

    const auto pages = printer.paginate(4);
    // Ten rows at 4 to a page make pages of 4, 4 and 2.
    ASSERT_EQ(pages.size(), 3); // STOK 10..19 pass the filter
    EXPECT_EQ(pages[0].titleLines, QStringList{QStringLiteral("STOK ENVANTER LİSTESİ")});
    EXPECT_EQ(pages[0].header, (QStringList{QStringLiteral("MIKTAR"), QStringLiteral("Stok Adı")}));
    EXPECT_EQ(pages[0].rows[0],
              (QStringList{QLocale().toString(15.0, 'f', 2), QStringLiteral("STOK 10")}));
    EXPECT_EQ(pages[2].rows.size(), 2);
    EXPECT_EQ(pages[0].footerLeft, QStringLiteral("Baskı Zamanı : 14.12.2026 09:05:07"));
    EXPECT_EQ(pages[2].footerRight, QStringLiteral("Sayfa 3"));
    EXPECT_TRUE(pages[0].totals.isEmpty());
    // Totals stand on the last page, one text per column: 1.5 * (10 + ... + 19) = 1.5 * 145 =
    // 217.5, and an empty text under the column without a sum.
    EXPECT_EQ(pages[2].totals, (QStringList{QLocale().toString(217.5, 'f', 2), QString()}));
}

TEST_F(GridPrinterTest, PdfHasThePagesAndAnEmptyGridStillPrintsOne)
{
    // Declared before the QFile, so the file is closed before the directory is removed.
    QTemporaryDir dir;
    GridPrinter printer(grid);
    printer.setTitleLines({QStringLiteral("BAŞLIK")});
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(printer.printToPdf(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    table.emptyTable();
    const auto pages = printer.paginate(10);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].rows.isEmpty());
}

TEST_F(GridPrinterTest, PreviewGoesThroughTheHandler)
{
    QString seen;
    auto previous = GridPrinter::setPreviewHandler(
        [&](const GridPrinter&, QWidget*, const QString& caption) { seen = caption; });
    GridPrinter(grid).preview(nullptr, QStringLiteral("Baskı Önizleme"));
    // The handler is shared by all printers and the lambda refers to the local seen, so the
    // previous one must be back before this test returns.
    GridPrinter::setPreviewHandler(previous);
    EXPECT_EQ(seen, QStringLiteral("Baskı Önizleme"));
}

} // namespace
