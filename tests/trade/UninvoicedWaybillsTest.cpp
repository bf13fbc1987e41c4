// The uninvoiced waybills of an account with their grand totals: each total is the waybill's
// own lines under its own general discount, as the waybill window shows it.
#include "trade/UninvoicedWaybills.h"

#include "PostingFixture.h"
#include "TradeDecimals.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

class UninvoicedWaybillsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
    }
    void TearDown() override { core::resetSession(); }

    int save(trade::IrsFatDocument d)
    {
        return trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d).REFNO;
    }
    int waybill(double number, const QList<trade::StoredLine>& lines, double discount,
                const QDate& day)
    {
        trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("A"), number);
        d.header.IRTARIHI = day;
        d.header.ISKONTO = db::Rate::fromDouble(discount);
        d.lines = lines;
        return save(d);
    }

    TempDatabase db;
    Seed s;
};

} // namespace

TEST_F(UninvoicedWaybillsTest, EachWaybillIsTotalledWithItsOwnDiscount)
{
    // 2 x 50 at 18 % with 10 % off: 100 - 10 + 16.20 = 106.20; then 1 x 100 at 18 % without a
    // discount: 118 (a discount carried over from the first would give 106.20 again).
    waybill(2, {line(s.plain, 1, 100)}, 0, kDay);
    waybill(1, {line(s.plain, 2, 50)}, 10, kDay.addDays(-1));
    // 3 x 12.5 at 18 % and 1 x 7 at 8 %: 37.50 + 7 + 6.75 + 0.56 = 51.81.
    waybill(3, {line(s.plain, 3, 12.5), line(s.plain, 1, 7, 8)}, 0, kDay.addDays(1));
    const QList<trade::UninvoicedWaybill> rows =
        trade::UninvoicedWaybills::list(db.tr(), s.customer, stock::DocKind::SatisIrsaliyesi);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].IRNO.toInt(), 1); // by date
    EXPECT_EQ(rows[0].TUTAR, D("106.2"));
    EXPECT_EQ(rows[1].TUTAR, D("118.0"));
    EXPECT_EQ(rows[2].TUTAR, D("51.81"));
    EXPECT_EQ(trade::UninvoicedWaybills::sum(rows), D("276.01"));
}

TEST_F(UninvoicedWaybillsTest, OnlyTheAccountsWaybillsOfTheKindThatAreNotInvoiced)
{
    const int invoiced = waybill(1, {line(s.plain, 1, 100)}, 0, kDay);
    waybill(2, {line(s.plain, 1, 10)}, 0, kDay);
    // Invoiced in the meantime: the kind changes and the waybill leaves the list.
    db::Query::run(db.tr(),
                   QStringLiteral("UPDATE IRSFAT SET TIPI = 'Faturalaşmış Satış İrsaliyesi', "
                                  "FATSERI = 'F', FATNO = 1, FATTARIHI = :D WHERE REFNO = :R"),
                   {{QStringLiteral("D"), kDay}, {QStringLiteral("R"), invoiced}});
    trade::IrsFatDocument purchase = salesWaybill(s, QStringLiteral("A"), 3);
    purchase.windowKind = stock::DocKind::AlisIrsaliyesi;
    purchase.lines = {line(s.plain, 1, 1000)};
    save(purchase);
    const QList<trade::UninvoicedWaybill> sales =
        trade::UninvoicedWaybills::list(db.tr(), s.customer, stock::DocKind::SatisIrsaliyesi);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0].TUTAR, D("11.8"));
    EXPECT_EQ(
        trade::UninvoicedWaybills::list(db.tr(), s.customer, stock::DocKind::AlisIrsaliyesi).size(),
        1);
    const auto none =
        trade::UninvoicedWaybills::list(db.tr(), s.supplier, stock::DocKind::SatisIrsaliyesi);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(trade::UninvoicedWaybills::sum(none), db::Decimal());
}
