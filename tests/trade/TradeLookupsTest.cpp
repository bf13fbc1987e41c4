// The look-ups the consignment and order closing windows make: a line's stock by key, name or
// barcode, and the order's heading with its customer.
#include "trade/Consignment.h"
#include "trade/OrderClosing.h"

#include "TradeBuilders.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using testrows::row;

struct StockCase
{
    const char* name;
    // The cases are built before a test body opens its database, so a case cannot hold a real key;
    // it receives the first card's key when it runs.
    std::function<std::optional<trade::ConsignmentStock>(db::Transaction&, int first)> find;
    int expected; // 0 none, 1 the first card, 2 the second
};

// GoogleTest finds this by argument type and shows the case's name in a failure instead of the
// struct's bytes.
void PrintTo(const StockCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsignmentStockLookup : public ::testing::TestWithParam<StockCase>
{
};

} // namespace

// Every case runs against a fresh database holding the same two cards, and the expected number
// picks which of them the found fields are compared with.
TEST_P(ConsignmentStockLookup, FindsTheFirstMatchingCardWithItsUnit)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int unit = row(tr, QStringLiteral("STKBIRIM"), {{QStringLiteral("BIRIM"), "KG"}});
    const int first = row(tr, QStringLiteral("STOK"),
                          {{QStringLiteral("STOKADI"), "Un"},
                           {QStringLiteral("BARKOD"), "869"},
                           {QStringLiteral("BIRIMREFNO"), unit}});
    // The second card shares the name, so a search by name has to choose between two, and it has
    // no unit, so the look-up must still return a card whose unit is missing.
    const int second = row(tr, QStringLiteral("STOK"),
                           {{QStringLiteral("STOKADI"), "Un"}, {QStringLiteral("BARKOD"), "870"}});
    const auto found = GetParam().find(tr, first);
    // A case that expects nothing ends here, because the checks below read through the optional.
    if (GetParam().expected == 0) {
        EXPECT_FALSE(found.has_value());
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->REFNO, GetParam().expected == 1 ? first : second);
    EXPECT_EQ(found->STOKADI, QStringLiteral("Un"));
    EXPECT_EQ(found->BARKOD,
              GetParam().expected == 1 ? QStringLiteral("869") : QStringLiteral("870"));
    // QString() compares equal to an empty string as well, so a missing unit may come back null or
    // empty.
    EXPECT_EQ(found->BIRIM, GetParam().expected == 1 ? QStringLiteral("KG") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsignmentStockLookup,
    ::testing::Values(
        StockCase{"ByKey",
                  [](db::Transaction& tr, int first) {
                      return trade::Consignment::stockByKey(tr, first);
                  },
                  1},
        StockCase{"BySecondKey",
                  [](db::Transaction& tr, int first) {
                      // This relies on the two cards being inserted one right after the other with
                      // consecutive keys; another STOK row inserted between them would break the
                      // case.
                      return trade::Consignment::stockByKey(tr, first + 1);
                  },
                  2},
        StockCase{"ByMissingKey",
                  [](db::Transaction& tr, int first) {
                      // Only two cards exist, so nine past the first key is beyond both.
                      return trade::Consignment::stockByKey(tr, first + 9);
                  },
                  0},
        StockCase{"ByNameTheFirstOfEqualOnes",
                  [](db::Transaction& tr, int) {
                      // Both cards are called "Un"; the one inserted first is expected, with
                      // barcode 869 and unit KG.
                      return trade::Consignment::stockByName(tr, QStringLiteral("Un"));
                  },
                  1},
        StockCase{"ByUnknownName",
                  [](db::Transaction& tr, int) {
                      return trade::Consignment::stockByName(tr, QStringLiteral("Tuz"));
                  },
                  0},
        StockCase{"ByBarcode",
                  [](db::Transaction& tr, int) {
                      // Barcode 870 belongs to the second card alone, so this case also covers the
                      // card without a unit.
                      return trade::Consignment::stockByBarcode(tr, QStringLiteral("870"));
                  },
                  2},
        StockCase{"ByUnknownBarcode",
                  [](db::Transaction& tr, int) {
                      return trade::Consignment::stockByBarcode(tr, QStringLiteral("1"));
                  },
                  0}),
    [](const ::testing::TestParamInfo<StockCase>& info) { return std::string(info.param.name); });

// The customer is made with price group 0, so the heading has to be found for an account that has
// no group.
TEST(OrderClosingHeading, TheOrderWithItsCustomersTitle)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int account = trade_build::account(tr, QStringLiteral("MÜŞTERİ AŞ"), 0);
    const int order = row(tr, QStringLiteral("SIPARIS"),
                          {{QStringLiteral("CARIREFNO"), account},
                           {QStringLiteral("EVRAKSERI"), "S"},
                           {QStringLiteral("EVRAKNO"), 12},
                           {QStringLiteral("TARIH"), QDate(2026, 8, 3)},
                           {QStringLiteral("TIP"), 1}});
    const auto rows = trade::OrderClosing::heading(tr, order);
    // The size is asserted, not just expected, since first() on an empty list is not allowed.
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& r = rows.first();
    EXPECT_EQ(r.value(QStringLiteral("EVRAKSERI")).toString(), QStringLiteral("S"));
    EXPECT_EQ(r.value(QStringLiteral("EVRAKNO")).toDouble(), 12);
    EXPECT_EQ(r.value(QStringLiteral("TARIH")).toDate(), QDate(2026, 8, 3));
    EXPECT_EQ(r.value(QStringLiteral("TIP")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("CARIREFNO")).toInt(), account);
    // The title is stored only in the CARI row, so finding it here shows that the heading followed
    // the order's CARIREFNO.
    EXPECT_EQ(r.value(QStringLiteral("UNVANI")).toString(), QStringLiteral("MÜŞTERİ AŞ"));
    // This order is the only one in the database, so the next key matches nothing and the result
    // must be an empty list.
    EXPECT_TRUE(trade::OrderClosing::heading(tr, order + 1).isEmpty());
}
