// The printed instalment receipts: which collections the clerk's choice prints, and the data
// the template gets with the account's remaining plan.
#include "finance/InstalmentReceiptReport.h"

#include "FinanceBuilders.h"
#include "core/Session.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace finance::instalment;

namespace {

// Due date of the first instalment and the origin of every collection offset, so the dates of a
// case can be worked out from this one day.
const QDate Day(2026, 3, 1);

// Instalments one month apart; `collectedOn` days after Day for a paid one, -1 for unpaid.
QList<finance::Instalment> listed(const QList<int>& collectedOn)
{
    QList<finance::Instalment> rows;
    for (int i = 0; i < collectedOn.size(); ++i) {
        finance::Instalment t;
        // Keys are the list position plus one. A case's selected index counts from 0 while its
        // printed list holds these keys, so selected 2 is the row with REFNO 3.
        t.REFNO = i + 1;
        t.TARIH = Day.addMonths(i);
        // Offset 0 is a real collection on Day itself, so the test has to be >= 0. An unpaid row
        // gets no collection date here.
        if (collectedOn[i] >= 0) {
            t.DURUMU = paid();
            t.TAHTARIHI = Day.addDays(collectedOn[i]);
        } else {
            t.DURUMU = unpaid();
        }
        rows.append(t);
    }
    return rows;
}

struct ChoiceCase
{
    const char* name;
    QList<int> collectedOn;
    // Index into the list, from 0. The cases also use -1 for no selection and the list size for an
    // index just past the end; both must print nothing.
    int selected;
    // Zero or more is how many receipts before the selected one are printed with it; -1 asks for
    // those collected on the selected one's day.
    int choice;
    QList<int> printed; // REFNOs
};

// GoogleTest finds this overload through the argument's namespace and shows the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceiptChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ReceiptChoiceTest, TheClerksChoicePicksTheReceipts)
{
    const ChoiceCase& c = GetParam();
    QList<int> printed;
    for (const finance::Instalment& t :
         finance::receiptsToPrint(listed(c.collectedOn), c.selected, c.choice))
        printed << t.REFNO;
    // List equality also compares order, so the receipts must come back in the order of the sale's
    // list.
    EXPECT_EQ(printed, c.printed);
}

// In TwoBeforeTheFirst the range is cut at the start of the list, leaving only REFNO 1. In
// SameCollectionDay the selected third row was collected on Day + 5, as was the first; the second,
// on Day + 9, and the unpaid fourth stay out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptChoiceTest,
    ::testing::Values(ChoiceCase{"TwoBeforeTheThird", {0, 0, 0}, 2, 2, {1, 2, 3}},
                      ChoiceCase{"TwoBeforeTheFirst", {0, 0, 0}, 0, 2, {1}},
                      ChoiceCase{"OneBeforeTheThird", {0, 0, 0}, 2, 1, {2, 3}},
                      ChoiceCase{"OnlyTheSelected", {0, 0, 0}, 1, 0, {2}},
                      ChoiceCase{"SameCollectionDay", {5, 9, 5, -1}, 2, -1, {1, 3}},
                      ChoiceCase{"SameDayLeavesTheUnpaidOut", {5, -1, 5}, 0, -1, {1, 3}},
                      ChoiceCase{"NothingSelected", {0, 0}, -1, 0, {}},
                      ChoiceCase{"SelectionPastTheList", {0, 0}, 2, 1, {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

} // namespace

TEST(InstalmentReceiptReport, TheReceiptsTheRateTheAccountAndWhatIsLeftToPay)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    core::session().WorkDate = QDate(2026, 6, 1);
    TempDatabase t;
    fin::currency(t.tr(), QStringLiteral("TL"));
    const int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    finance::InstalmentStore store(t.tr());
    finance::InstalmentSale s;
    s.TARIH = Day;
    s.CARIREFNO = customer;
    s.TUTAR = db::Decimal(300);
    s.TAKSITSAY = 3;
    PlanInput in;
    // The plan counts in hundredths while the sale holds a decimal: 30000 here is the 300 above,
    // split into three instalments of 100.
    in.amount = 30000;
    in.count = 3;
    in.saleDate = Day;
    const int key = store.saveSale(s, buildPlan(in));
    const QList<finance::Instalment> rows = store.saleInstalments(key);
    ASSERT_EQ(rows.size(), 3);
    // Collected amount and amount due are both the instalment's own 100, so no rest is split off
    // and exactly two unpaid instalments remain.
    store.collect(rows[0].REFNO, rows[0].TUTAR, rows[0].TUTAR, Day.addMonths(1),
                  QStringLiteral("300,00"));
    // Loaded again because rows was read before the collection and its first entry still says
    // unpaid, with no collection date or amount.
    const QList<finance::Instalment> receipts{store.loadInstalment(rows[0].REFNO).value()};

    ReportData d;
    // Only the collected instalment is passed in. The remaining plan has to be found through the
    // transaction and the account key.
    finance::fillInstalmentReceiptReport(d, t.tr(), customer, QStringLiteral("ALICI A.Ş."),
                                         fin::dec("2.5"), receipts);
    EXPECT_EQ(db::Decimal::fromVariant(d.variable(QStringLiteral("VadeOrani"))), fin::dec("2.5"));
    EXPECT_EQ(d.variable(QStringLiteral("Cari")).toString(), QStringLiteral("ALICI A.Ş."));
    const ReportDataset* collected = d.dataset(QStringLiteral("Tahsilat"));
    ASSERT_NE(collected, nullptr);
    ASSERT_EQ(collected->rowCount(), 1);
    EXPECT_EQ(collected->value(0, QStringLiteral("TAKTARIHI")).toDate(), rows[0].TARIH);
    EXPECT_EQ(collected->value(0, QStringLiteral("TAHTARIHI")).toDate(), Day.addMonths(1));
    EXPECT_EQ(db::Decimal::fromVariant(collected->value(0, QStringLiteral("TAHTUTARI"))),
              db::Decimal(100));
    // What is left: the two unpaid ones, by due date.
    const ReportDataset* plan = d.dataset(QStringLiteral("KalanPlan"));
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->rowCount(), 2);
    EXPECT_EQ(plan->value(0, QStringLiteral("TARIH")).toDate(), rows[1].TARIH);
    EXPECT_EQ(plan->value(1, QStringLiteral("TARIH")).toDate(), rows[2].TARIH);
    EXPECT_EQ(db::Decimal::fromVariant(plan->value(1, QStringLiteral("TUTAR"))), db::Decimal(100));
    EXPECT_EQ(finance::instalmentReceiptTemplateName(), QStringLiteral("TakTah.FRF"));
    core::resetSession();
}
