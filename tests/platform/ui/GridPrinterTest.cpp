/*
 * Builds one small filtered and summed grid and checks what a printer makes of it, as plain pages
 * of rows, as a laid-out report, as a PDF file and through the preview handler. The fixture fills
 * the table first and then sets the grid's columns, and each test makes its own printer over that
 * grid. The printer reads the grid when it is asked for pages, so a test can filter the grid or
 * change its table after the printer is built.
 */
#include "platform/ui/GridPrinter.h"
#include "platform/report/ReportPage.h"
#include "platform/ui/DataGrid.h"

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
        // The label becomes the printed heading; MIKTAR below gets none and is printed under its
        // field name.
        table.addField(QStringLiteral("AD"), platform::MemFieldType::Text).label =
            QStringLiteral("Stok Adı");
        table.addField(QStringLiteral("GIZLI"), platform::MemFieldType::Integer);
        table.addField(QStringLiteral("MIKTAR"), platform::MemFieldType::Float).displayFormat =
            QStringLiteral(",0.00");
        QVector<QVariantList> rows;
        // Two digits with a leading zero, STOK 01 to STOK 25, so that the text "stok 1" matches
        // only 10 to 19; an unpadded STOK 1 would match it too.
        for (int i = 1; i <= 25; ++i)
            rows.append({QStringLiteral("STOK %1").arg(i, 2, 10, QLatin1Char('0')), i, i * 1.5});
        table.appendRows(rows);
        grid.setTable(&table);
        grid.setColumnVisible(QStringLiteral("GIZLI"), false);
        // Moves the last field to the front, so a printed row starts with the quantity although
        // the table stores the name first.
        grid.setColumnIndex(QStringLiteral("MIKTAR"), 0);
        grid.addFooterSum(QStringLiteral("MIKTAR"));
    }

    // Declared before the grid that points to it, so the table is destroyed after the grid.
    platform::MemTable table;
    DataGrid grid;
};

TEST_F(GridPrinterTest, PagesFollowTheGridWithTitlesFooterAndTotals)
{
    GridPrinter printer(grid);
    printer.setTitleLines({QStringLiteral("STOK ENVANTER LİSTESİ")});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #]"));
    // A fixed time keeps the footer text the same on every run.
    printer.setPrintTime(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    // Set after the printer was built and in lower case: the pages still follow it, and it matches
    // the upper-case names.
    grid.setColumnFilterText(QStringLiteral("AD"), QStringLiteral("stok 1"));

    // Four rows a page at most: the ten filtered rows split into 4, 4 and 2.
    const auto pages = printer.paginate(4);
    ASSERT_EQ(pages.size(), 3); // STOK 10..19 pass the filter
    EXPECT_EQ(pages[0].titleLines, QStringList{QStringLiteral("STOK ENVANTER LİSTESİ")});
    EXPECT_EQ(pages[0].header, (QStringList{QStringLiteral("MIKTAR"), QStringLiteral("Stok Adı")}));
    // STOK 10 has 10 * 1.5 = 15. The expected text is made with the default locale, so the check
    // holds whichever one is set.
    EXPECT_EQ(pages[0].rows[0],
              (QStringList{QLocale().toString(15.0, 'f', 2), QStringLiteral("STOK 10")}));
    EXPECT_EQ(pages[2].rows.size(), 2);
    EXPECT_EQ(pages[0].footerLeft, QStringLiteral("Baskı Zamanı : 14.12.2026 09:05:07"));
    EXPECT_EQ(pages[2].footerRight, QStringLiteral("Sayfa 3"));
    EXPECT_TRUE(pages[0].totals.isEmpty());
    // Only the filtered rows count: 10 to 19 add up to 145, times 1.5 is 217.5. The name column
    // has no sum and leaves an empty text in its place.
    EXPECT_EQ(pages[2].totals, (QStringList{QLocale().toString(217.5, 'f', 2), QString()}));
}

TEST_F(GridPrinterTest, PdfHasThePagesAndAnEmptyGridStillPrintsOne)
{
    QTemporaryDir dir;
    GridPrinter printer(grid);
    printer.setTitleLines({QStringLiteral("BAŞLIK")});
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(printer.printToPdf(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));

    // The same printer is used again after the table is emptied; it still gives one page, with no
    // rows on it.
    table.emptyTable();
    const auto pages = printer.paginate(10);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].rows.isEmpty());
}

TEST_F(GridPrinterTest, PreviewGoesThroughTheHandler)
{
    QString seen;
    // The handler is shared by all printers and refers to a local string, so the previous one is
    // put back before the test ends.
    auto previous = GridPrinter::setPreviewHandler(
        [&](const GridPrinter&, QWidget*, const QString& caption) { seen = caption; });
    GridPrinter(grid).preview(nullptr, QStringLiteral("Baskı Önizleme"));
    GridPrinter::setPreviewHandler(previous);
    EXPECT_EQ(seen, QStringLiteral("Baskı Önizleme"));
}

} // namespace

namespace {

TEST_F(GridPrinterTest, ThePaperDecidesTheRowsAndTheTotalsCloseTheLastPage)
{
    QVector<QVariantList> more;
    // 175 further rows of quantity 1 bring the table to 200, enough to need several pages in
    // either orientation.
    for (int i = 26; i <= 200; ++i)
        more.append({QStringLiteral("STOK %1").arg(i), i, 1.0});
    table.appendRows(more);
    GridPrinter printer(grid);
    // Titles and footers are printed as given, brackets and all.
    printer.setTitleLines({QStringLiteral("LİSTE [PAGE]"), QStringLiteral("ikinci satır")});
    printer.setFooter(QStringLiteral("Baskı Zamanı : [Date & Time Printed]"),
                      QStringLiteral("Sayfa [Page #] [PAGES]"));
    printer.setPrintTime(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));

    // One printer lays out both orientations, so the second pass also shows that nothing is left
    // over from the first.
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        printer.setOrientation(orientation);
        const ReportPages laidOut = printer.layout();
        const QSizeF paper =
            orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
        int rows = 0;
        for (const ReportPage& page : laidOut) {
            EXPECT_EQ(page.size, paper);
            EXPECT_EQ(
                page.texts(ReportBand::Kind::PageHeader),
                (QStringList{QStringLiteral("LİSTE [PAGE]"), QStringLiteral("ikinci satır")}));
            // Nothing may reach into the lowest 10 units of the paper, so the limit is 287 upright
            // and 200 across; the tiny addition allows for floating-point rounding.
            for (const ReportItem& item : page.items)
                EXPECT_LE(item.rect.bottom(), paper.height() - 10 + 1e-6);
            // Each row gives two texts, quantity and name, because the hidden column is not
            // printed.
            rows += page.texts(ReportBand::Kind::DetailData).size() / 2;
        }
        EXPECT_EQ(rows, 200);
        // The totals are printed once, under the last row.
        const ReportPage& last = laidOut.last();
        // 175 rows of 1 plus 1.5 times the sum of 1 to 25, which is 325: 175 + 487.5 = 662.5.
        EXPECT_EQ(
            last.texts(ReportBand::Kind::Summary),
            (QStringList{QLocale().toString(175.0 * 1 + 25 * 26 / 2 * 1.5, 'f', 2), QString()}));
        EXPECT_TRUE(laidOut.first().texts(ReportBand::Kind::Summary).isEmpty());
        // [Page #] and the print time are replaced, while [PAGES] is no placeholder here and stays
        // as written.
        EXPECT_EQ(laidOut.first().texts(ReportBand::Kind::PageFooter),
                  (QStringList{QStringLiteral("Baskı Zamanı : 14.12.2026 09:05:07"),
                               QStringLiteral("Sayfa 1 [PAGES]")}));
    }
    // A landscape page holds fewer rows, so the list takes more pages.
    printer.setOrientation(QPageLayout::Portrait);
    const int portraitPages = printer.layout().size();
    printer.setOrientation(QPageLayout::Landscape);
    EXPECT_GT(printer.layout().size(), portraitPages);
}

} // namespace
