// The expense analysis window and the income statement over a small company of 2024: what each
// tab shows as the clerk moves through it, the charts drawn offscreen, the three printouts with
// the names as data, and the income statement's figures from the sales profit the sales
// reports hand in and the expense records.
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ui/GelTabUn.h"
#include "expense/ui/GidAnalizUn.h"
#include "finance/FinanceBuilders.h"
#include "platform/MemTable.h"
#include "platform/ui/report/Report.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Serves as the fixed clock and the session's work date, which makes 2024 the year the window
// opens with.
const QDate Day(2024, 3, 20);

// More than one colour: something was drawn besides the background.
bool drawn(QChartView* view)
{
    // Grabbing renders the view without showing it, so it needs a size of its own first. Every
    // fourth pixel in each direction is sampled, and more than eight colours are required, so a
    // plain background with a few tints does not pass.
    view->resize(480, 320);
    const QImage image = view->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size() > 8;
}

// Values come in row order, so comparing the list also checks how the table is sorted.
QList<double> column(const platform::MemTable* table, const QString& field)
{
    QList<double> out;
    for (int r = 0; r < table->recordCount(); ++r)
        out << table->valueAt(r, table->fieldIndex(field)).toDouble();
    return out;
}

// Looks through all pages, so the tests do not depend on where a page break falls.
bool printed(const ReportPages& pages, const QString& text)
{
    for (const ReportPage& p : pages)
        if (p.texts().contains(text))
            return true;
    return false;
}

class ExpenseAnalysisWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
        core::setProgramFolder(builtProgramDir());
        // The payments and debits make 2.550,50 for the year: 1.000 in February and 1.550,50 in
        // March, of which 300 belongs to the water group. The 5.000 marked DEVİR must not appear
        // in any figure.
        gx::payment(t.tr(), general, rent, QDate(2024, 2, 29), 1000);
        gx::payment(t.tr(), general, rent, QDate(2024, 3, 15), 1000);
        gx::debit(t.tr(), general, power, QDate(2024, 3, 20), 250.50);
        gx::debit(t.tr(), general, power, QDate(2024, 3, 1), 5000, QStringLiteral("DEVİR"));
        gx::payment(t.tr(), water, mains, QDate(2024, 3, 10), 300);
        t.tr().commitRetaining();
    }
    void TearDown() override
    {
        // The calculator is held outside the fixture, and the one set by the income statement test
        // refers to that test's local variables. It has to be removed before another test could
        // call it.
        finance::setSalesProfitCalculator({});
        core::setProgramFolder(QString());
        core::resetSession();
    }

    FixedClock clock{Day};
    ScriptedMessageBox box;
    TempDatabase t;
    // Stored ahead of TL, so merely taking the first currency would pick this inactive one; the
    // income statement test checks that TL is asked for.
    int inactive = fin::currency(t.tr(), QStringLiteral("ESK"), false);
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    // The quotation marks in the name test that it reaches the printouts as plain data.
    int general = gx::group(t.tr(), QStringLiteral("GENEL \"İDARİ\""));
    int rent = gx::item(t.tr(), general, QStringLiteral("KİRA"));
    int power = gx::item(t.tr(), general, QStringLiteral("ELEKTRİK"));
    int water = gx::group(t.tr(), QStringLiteral("SU"));
    int mains = gx::item(t.tr(), water, QStringLiteral("ŞEBEKE"));
};

TEST_F(ExpenseAnalysisWindowTest, EachTabShowsItsFiguresAndCharts)
{
    TGidAnalizFrm w(t.tr());
    // Opening takes the working year and shows the first tab.
    EXPECT_EQ(w.cumulativeTotal(), db::Decimal::fromHundredths(255050));

    w.setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(w.cumulativeTotalLabel()->text(), QStringLiteral("1.550,50"));
    // One row per group for March: 1000 + 250.50 for the general group, then 300 for water.
    EXPECT_EQ(column(w.groupsTable(), QStringLiteral("TUTARI")), (QList<double>{1250.50, 300}));
    EXPECT_EQ(w.pieChart()->chart()->title(), QStringLiteral("01.03.2024-31.03.2024 Arası Gider "
                                                             "Dağılımı"));
    EXPECT_TRUE(drawn(w.pieChart()));

    w.showMonthlyChart(true);
    const QList<double> months = column(w.monthsTable(), QStringLiteral("AYTUTARI"));
    ASSERT_EQ(months.size(), 12);
    // Index 0 is January, so this is February. It keeps its 1.000 although the range is March
    // only, because the monthly figures cover the whole year.
    EXPECT_DOUBLE_EQ(months[1], 1000);
    EXPECT_DOUBLE_EQ(months[2], 1550.50);
    EXPECT_TRUE(drawn(w.monthChart()));

    w.showPage(TGidAnalizFrm::Groups);
    w.chooseGroup(general);
    EXPECT_EQ(w.groupTotal(), db::Decimal::fromHundredths(125050));
    EXPECT_EQ(column(w.itemsTable(), QStringLiteral("TUTAR")), (QList<double>{1000, 250.50}));
    // February and March of the chosen group alone; the water group's 300 is missing from March.
    EXPECT_EQ(column(w.monthsTable(), QStringLiteral("AYTUTARI")).mid(1, 2),
              (QList<double>{1000, 1250.50}));
    EXPECT_TRUE(drawn(w.groupMonthChart()));
    // A date change while the tab is shown recomputes it.
    w.setRange(QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Only February's rent falls in the new range, and the group did not have to be chosen again.
    EXPECT_EQ(w.groupTotal(), db::Decimal(1000));

    w.showPage(TGidAnalizFrm::Items);
    w.chooseItemGroup(general);
    w.chooseItem(rent);
    // January to April of the rent: one payment each in February and March, and zeros on either
    // side.
    EXPECT_EQ(column(w.itemMonthsTable(), QStringLiteral("ODTUTAR")).mid(0, 4),
              (QList<double>{0, 1000, 1000, 0}));
    EXPECT_TRUE(drawn(w.amountChart()));
    // The third tab does not depend on the dates.
    w.setRange(QDate(2024, 3, 1), QDate(2024, 3, 1));
    EXPECT_EQ(column(w.itemMonthsTable(), QStringLiteral("ODTUTAR")).mid(0, 4),
              (QList<double>{0, 1000, 1000, 0}));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(ExpenseAnalysisWindowTest, ThePrintoutsCarryTheNamesAsData)
{
    TGidAnalizFrm w(t.tr());
    w.setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The choices on the second and third tabs come first, because the group and item printouts
    // show what is chosen there.
    w.showPage(TGidAnalizFrm::Groups);
    w.chooseGroup(general);
    w.showPage(TGidAnalizFrm::Items);
    w.chooseItemGroup(general);
    w.chooseItem(rent);

    QString error;
    Report cumulative;
    ASSERT_TRUE(w.buildReport(TGidAnalizFrm::CumulativePrint, cumulative, &error))
        << error.toStdString();
    const ReportPages c = cumulative.layout(Day);
    EXPECT_TRUE(printed(c, QStringLiteral("GENEL \"İDARİ\"")));
    EXPECT_TRUE(printed(c, QStringLiteral("1.550,50")));
    // December is printed although the range is March, since the month list runs over the whole
    // year.
    EXPECT_TRUE(printed(c, QStringLiteral("Aralık")));

    Report group;
    ASSERT_TRUE(w.buildReport(TGidAnalizFrm::GroupPrint, group, &error)) << error.toStdString();
    const ReportPages g = group.layout(Day);
    EXPECT_TRUE(printed(g, QStringLiteral("GENEL \"İDARİ\"")));
    EXPECT_TRUE(printed(g, QStringLiteral("1.250,50")));

    Report item;
    ASSERT_TRUE(w.buildReport(TGidAnalizFrm::ItemPrint, item, &error)) << error.toStdString();
    const ReportPages i = item.layout(Day);
    EXPECT_TRUE(printed(i, QStringLiteral("KİRA")));
    // Both rent payments, 1.000 in February and 1.000 in March, so the item printout also ignores
    // the range.
    EXPECT_TRUE(printed(i, QStringLiteral("2.000,00")));
}

TEST_F(ExpenseAnalysisWindowTest, IncomeStatementFigures)
{
    struct Case
    {
        const char* name;
        finance::SalesProfitSums sales;
        QDate from, to;
        core::CostMethod method;
        // In the order shown: sales, cost, gain, expenses, the gain less the expenses, and that
        // result as a percentage of sales.
        QStringList shown;
    };
    // In the first case 2.550,50 - 1.550,50 leaves 1.000,00, which is 10% of 10.000. In the second
    // 200 - 2.550,50 gives -2.350,50, and over 4.000 that is -58,7625%, shown with two decimals.
    // Without sales there is nothing to divide by, so the last text is empty.
    const QList<Case> cases{
        {"sales of 10.000,00 with a gain of 2.550,50 less March's 1.550,50 (DEVİR left out)",
         {10000, db::Decimal::fromHundredths(744950), db::Decimal::fromHundredths(255050)},
         QDate(2024, 3, 1),
         QDate(2024, 3, 31),
         core::CostMethod::Fifo,
         {"10.000,00", "7.449,50", "2.550,50", "1.550,50", "1.000,00", "%10,00"}},
        {"average cost, a loss on the year",
         {4000, 3800, 200},
         QDate(2024, 1, 1),
         QDate(2024, 12, 31),
         core::CostMethod::Average,
         {"4.000,00", "3.800,00", "200,00", "2.550,50", "-2.350,50", "%-58,76"}},
        {"no sales: the expenses are the loss and the ratio stays empty",
         {0, 0, 0},
         QDate(2024, 2, 1),
         QDate(2024, 2, 29),
         core::CostMethod::Fifo,
         {"0,00", "0,00", "0,00", "1.000,00", "-1.000,00", ""}},
    };
    // One window serves all cases, so each report must fully replace the figures of the one
    // before.
    TGelTabFrm w(t.tr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records what the window asks for. It is new for each case, so a size of one means that a
        // report asks for the sales sums exactly once.
        QList<finance::SalesProfitQuery> asked;
        finance::setSalesProfitCalculator(
            [&](db::Transaction&, const finance::SalesProfitQuery& q) {
                asked << q;
                return c.sales;
            });
        w.setRange(c.from, c.to);
        w.chooseMethod(c.method);
        w.report();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].from, c.from);
        EXPECT_EQ(asked[0].to, c.to);
        EXPECT_EQ(asked[0].method, c.method);
        EXPECT_EQ(asked[0].currency, tl);
        EXPECT_EQ(w.shownFigures(), c.shown);
    }
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(ExpenseAnalysisWindowTest, IncomeStatementWithoutTheSalesReportsSaysSo)
{
    // No calculator is set in this test, which stands for a program without the sales reports.
    TGelTabFrm w(t.tr());
    w.report();
    EXPECT_EQ(box.last().Msg, moduleNotAvailableMessage());
    // The figures still read as zero after the message, not as blanks.
    EXPECT_EQ(w.shownFigures().first(), QStringLiteral("0,00"));
}

} // namespace
