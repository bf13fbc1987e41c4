// The sales and purchase report windows over the fixture company (SalesReportFixture.h): the
// period list with its footer and group sums, the monthly chart drawn offscreen and its print,
// and the profit page with its currency rule and warnings.
#include "trade/ui/SatisRapUn.h"

#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/report/Report.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "trade/SalesReportFixture.h"
#include "trade/ui/MonthlyChart.h"

#include <QApplication>
#include <QDateEdit>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the sales and purchase report windows over a seeded temporary database and compares the
// text they show with fixed figures. The session, the program folder and the company must be in
// place before a window is made, so SetUp prepares them and TearDown empties the program-wide
// ones. The tests then change a period, year, method or currency through the window and read its
// grids, tables, chart or print straight afterwards, without asking for a refresh, so they also
// check that a change reaches the figures by itself.
class SalesReportWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first, so that the user and the work date are set on a clean session and
        // are not wiped again.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = sales_fixture::jan(31);
        core::setProgramFolder(builtProgramDir());
        co = sales_fixture::seed(db.tr());
    }
    void TearDown() override
    {
        // These settings outlive a single test; left as they are, the next test in the same
        // process would start with them.
        GridPrinter::setPreviewHandler({});
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // The windows are locals of the test bodies, so they are gone before this database, whose
    // transaction they were given, is destroyed.
    TempDatabase db;
    sales_fixture::Company co;
    ScriptedMessageBox box;
};

TEST_F(SalesReportWindowTest, PeriodListShowsCountSumsAndGroupSums)
{
    struct Case
    {
        trade::salesreports::Side side;
        QDate start;
        QStringList footer; // count, Tutar, KDV, Genel Toplam
        QString groupSum;   // under the group of BETA
        QStringList title;
    };
    // The footers must agree among themselves: 277,00 + 16,70 = 293,70 for sales and 110,00 +
    // 19,80 = 129,80 for purchases. BETA's 217,00 leaves 60,00 of the sales to other groups.
    const Case cases[] = {
        {trade::salesreports::Side::Sales,
         sales_fixture::jan(15),
         {QStringLiteral("3 Adet Evrak"), QStringLiteral("277,00"), QStringLiteral("16,70"),
          QStringLiteral("293,70")},
         QStringLiteral("Toplam Satış Tutarı = 217,00"),
         {QStringLiteral("DÖNEMSEL SATIŞ RAPORU"),
          QStringLiteral("Tarih Aralığı : 15.01.2026 - 31.01.2026")}},
        {trade::salesreports::Side::Purchase,
         sales_fixture::jan(1),
         {QStringLiteral("2 Adet Evrak"), QStringLiteral("110,00"), QStringLiteral("19,80"),
          QStringLiteral("129,80")},
         QStringLiteral("Satın Alma Tutarı = 110,00"),
         {QStringLiteral("DÖNEMSEL SATINALMA RAPORU"),
          QStringLiteral("Tarih Aralığı : 01.01.2026 - 31.01.2026")}},
    };
    for (const Case& c : cases) {
        // Both sides run through the same assertions, so the trace puts the report's title into a
        // failure to tell which one broke.
        SCOPED_TRACE(c.title.first().toStdString());
        std::unique_ptr<TTradeRapFrm> w;
        if (c.side == trade::salesreports::Side::Sales)
            w = std::make_unique<TSatisRapFrm>(db.tr());
        else
            w = std::make_unique<TSatinalmaRapFrm>(db.tr());
        w->setPeriod(c.start, sales_fixture::jan(31));
        DataGrid* grid = w->invoiceGrid();
        EXPECT_EQ(grid->footerText(QStringLiteral("ADET")), c.footer[0]);
        EXPECT_EQ(grid->footerText(QStringLiteral("TUTAR")), c.footer[1]);
        EXPECT_EQ(grid->footerText(QStringLiteral("KDV")), c.footer[2]);
        EXPECT_EQ(grid->footerText(QStringLiteral("GENELTOPLAM")), c.footer[3]);
        EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("SANOK")));
        EXPECT_EQ(w->invoicePrintTitle(), c.title);

        grid->groupBy({QStringLiteral("CARI")});
        ASSERT_TRUE(grid->isGrouped());
        QStringList footers;
        platform::GroupedRowsModel* rows = grid->groupedRows();
        // The group footer is asked for by position, so the field's place in the view order is
        // looked up once the grid is grouped.
        const int tutarColumn = grid->fieldsInViewOrder().indexOf(QStringLiteral("TUTAR"));
        // The sums of all groups are collected and searched, so the test does not depend on the
        // order in which the groups appear.
        for (int g = 0; g < rows->groups().size(); ++g)
            footers << rows->footerText(g, tutarColumn);
        EXPECT_TRUE(footers.contains(c.groupSum)) << footers.join(u'|').toStdString();
    }
}

TEST_F(SalesReportWindowTest, ChangingADateReadsTheListAgain)
{
    TSatisRapFrm w(db.tr());
    w.setPeriod(sales_fixture::jan(15), sales_fixture::jan(31));
    ASSERT_EQ(w.invoiceTable()->recordCount(), 3);
    // Setting the date in the box itself, not through setPeriod, proves that the box's own change
    // reads the list again. One of the three invoices is dated after the 20th and drops out.
    w.findChild<QDateEdit*>(QStringLiteral("PeriodEnd"))->setDate(sales_fixture::jan(20));
    EXPECT_EQ(w.invoiceTable()->recordCount(), 2);
}

TEST_F(SalesReportWindowTest, MonthlyChartRendersOffscreenAndPrintsTheYear)
{
    TSatisRapFrm w(db.tr());
    w.resize(1000, 640);
    w.show();
    w.setYear(2026);
    w.showPage(TTradeRapFrm::MonthlyPage);
    // Asserted, not just expected, because the next line indexes into the list.
    ASSERT_EQ(w.months().size(), 12);
    EXPECT_EQ(w.months()[1].AYTUTARI, 0); // February without sales
    EXPECT_EQ(w.yearTotalText(), QStringLiteral("1.393,65"));
    EXPECT_EQ(w.chart()->title(), QStringLiteral("AYLARA GÖRE SATIŞ"));

    // Lets the pending show and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage image = w.chart()->image();
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough: a blank picture would give hardly more than
    // one colour, while a drawn chart gives well over ten.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10) << "the chart drew nothing";

    // The year box rebuilds while its page is the current one.
    w.setYear(2025);
    EXPECT_EQ(w.yearTotalText(), QStringLiteral("7,00"));

    Report report;
    QString error;
    ASSERT_TRUE(w.buildChartReport(report, &error)) << error.toStdString();
    const ReportPages pages = report.layout();
    ASSERT_EQ(pages.size(), 1); // the chart and the twelve months on one page
    QStringList texts;
    bool chart = false;
    // The flag stays false when the page has no chart item, and turns true for a chart whose
    // series has twelve points, one for each month.
    for (const ReportItem& item : pages.first().items) {
        texts << item.text;
        if (item.kind == ReportItem::Kind::Chart)
            chart = item.series.size() == 12;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("2025 YILI SATIŞ GRAFİĞİ")))
        << texts.join(u'|').toStdString();
    // The last month's name shows that the printed list runs to the end of the year.
    EXPECT_TRUE(texts.contains(QStringLiteral("Aralık")));
    EXPECT_TRUE(chart);
}

TEST_F(SalesReportWindowTest, ProfitPageFollowsMethodAndCurrency)
{
    TSatisRapFrm w(db.tr());
    w.setProfitRange(sales_fixture::jan(15), sales_fixture::jan(31));
    EXPECT_EQ(w.currency(), co.tl);
    EXPECT_TRUE(w.methodEnabled());
    DataGrid* grid = w.profitGrid();
    // The lambda reads the grid anew at each call, so the same three footers can be compared after
    // every change of method or currency.
    auto footers = [grid] {
        return QStringList{grid->footerText(QStringLiteral("TUTAR")),
                           grid->footerText(QStringLiteral("MALIYET")),
                           grid->footerText(QStringLiteral("KAZANC"))};
    };
    // Sales less cost gives the profit: 277,00 - 108,00 = 169,00.
    EXPECT_EQ(footers(), (QStringList{QStringLiteral("277,00"), QStringLiteral("108,00"),
                                      QStringLiteral("169,00")}));

    w.setMethod(core::CostMethod::Average);
    // The method moves the cost and not the sales: 277,00 - 113,00 = 164,00.
    EXPECT_EQ(footers(), (QStringList{QStringLiteral("277,00"), QStringLiteral("113,00"),
                                      QStringLiteral("164,00")}));

    // Another currency forces FIFO and locks the choice; the two missing rates are told.
    ASSERT_TRUE(w.setCurrency(co.usd));
    EXPECT_EQ(w.method(), core::CostMethod::Fifo);
    EXPECT_FALSE(w.methodEnabled());
    // The box has been collecting since the start of the test, so this equality also proves that
    // no message came up before the currency changed. The cost warning comes before the invoice
    // one.
    EXPECT_EQ(box.captions(), (QStringList{QStringLiteral("DİKKAT (Maliyet Hesabı)"),
                                           QStringLiteral("DİKKAT (Fatura Tutarı)")}));
    // The three figures still fit together in the other currency: 126,88 - 51,00 = 75,88.
    EXPECT_EQ(footers(), (QStringList{QStringLiteral("126,88"), QStringLiteral("51,00"),
                                      QStringLiteral("75,88")}));
    const QStringList title = w.profitPrintTitle();
    // value() gives an empty string for a missing title line, so a short title fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(title.value(1),
              QStringLiteral("Tarih Aralığı : 15.01.2026 - 31.01.2026    Para Birimi : USD"));
    EXPECT_EQ(title.value(2),
              QStringLiteral("Satılan Mal Maliyeti Hesap Tipi : FİFO ( İlk Giren İlk Çıkar )"));

    ASSERT_TRUE(w.setCurrency(co.tl));
    EXPECT_TRUE(w.methodEnabled());
    // The cost is FIFO's 108,00 and not the 113,00 of the average chosen earlier: going back
    // unlocks the choice but does not restore the former method.
    EXPECT_EQ(footers()[1], QStringLiteral("108,00"));
}

TEST_F(SalesReportWindowTest, ARangeWithoutSalesLeavesTheProfitPageEmpty)
{
    TSatisRapFrm w(db.tr());
    w.setProfitRange(sales_fixture::jan(15), sales_fixture::jan(31));
    // Starting from three rows makes the zero below meaningful: the old rows have to be cleared
    // away.
    ASSERT_EQ(w.profitTable()->recordCount(), 3);
    w.setProfitRange(sales_fixture::jan(26), sales_fixture::jan(31));
    EXPECT_EQ(w.profitTable()->recordCount(), 0);
    // An empty range still shows a formatted zero, not a blank footer.
    EXPECT_EQ(w.profitGrid()->footerText(QStringLiteral("KAZANC")), QStringLiteral("0,00"));
}

} // namespace
