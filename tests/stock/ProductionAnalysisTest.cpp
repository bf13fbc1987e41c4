// The production analyses on one small fixture, March 2026:
//   MASA (group MOBİLYA, recipe 4 pieces per batch of 20)
//     order O0 15.02  30      result R0 05.03  30  (order before the period)
//     order O1 01.03 100      result R1 10.03  60
//     order O2 20.03  40      result R2 05.04  40  (result after the period)
//     non-standard production 12.03 999 (never counted)
//   SANDALYE (no group)   order O1 line 50 with 7 pieces, nothing produced
//   DOLAP (no group)      produced 10 on 15.06 without an order
#include "stock/ProductionAnalysis.h"

#include "StockBuilders.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest creates a new object and runs SetUp for each test, so each one starts from its own
// database and the keys below are valid only after SetUp.
class ProductionAnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        depot = build::depot(tr, QStringLiteral("ÜRETİM"));
        group = build::group(tr, QStringLiteral("MOBİLYA"));
        masa = build::stock(tr, QStringLiteral("MASA"), {{QStringLiteral("GRUPREFNO"), group}});
        sandalye = build::stock(tr, QStringLiteral("SANDALYE"));
        dolap = build::stock(tr, QStringLiteral("DOLAP"));
        // MASA alone has a recipe, so its pieces can be worked out from quantity: 140 ordered x 4
        // / 20 = 28.
        build::row(tr, QStringLiteral("URUN"),
                   {{QStringLiteral("STOKREFNO"), masa},
                    {QStringLiteral("URETIMMIKTARI"), 20},
                    {QStringLiteral("ADET"), 4}});
        // The MASA lines store 0 pieces, so the 28 expected later cannot come from the lines.
        // SANDALYE has no recipe, and its 7 is the figure stored on its line.
        const int o0 = order(QDate(2026, 2, 15), 1, {{masa, 30, 0}});
        const int o1 = order(QDate(2026, 3, 1), 2, {{masa, 100, 0}, {sandalye, 50, 7}});
        const int o2 = order(QDate(2026, 3, 20), 3, {{masa, 40, 0}});
        result(QDate(2026, 3, 5), 1, o0, masa, 30);
        result(QDate(2026, 3, 10), 2, o1, masa, 60);
        result(QDate(2026, 4, 5), 3, o2, masa, 40);
        // Order key 0 makes this a production that refers to no order.
        result(QDate(2026, 6, 15), 4, 0, dolap, 10);
        stock::StockDocument d;
        // No URSONUC row is written for key 900; only a stock movement exists. Its quantity of 999
        // would stand out in the March totals of MASA if it were counted.
        d.EVRAKREFNO = 900;
        d.EVRAKTIPI = stockkind::standartDisiUretim();
        d.EVRAKTARIHI = QDate(2026, 3, 12);
        stock::StockMovementWriter(tr).insertLines(
            d, {build::line(stockkind::in(), depot, 0, masa, 999)},
            stock::StockMovementWriter::Options{});
    }

    struct OrderLine
    {
        int stock;
        double qty;
        double pieces;
    };

    // Writes the order head first, because each SEVKKALEM line needs its key, and returns that key
    // so that a result can point to the order.
    int order(const QDate& date, int no, const QVector<OrderLine>& lines)
    {
        const int key = build::row(db.tr(), QStringLiteral("URSEVK"),
                                   {{QStringLiteral("TARIH"), date},
                                    {QStringLiteral("EVRAKSERI"), QStringLiteral("A")},
                                    {QStringLiteral("EVRAKNO"), no}});
        for (const OrderLine& l : lines)
            build::row(db.tr(), QStringLiteral("SEVKKALEM"),
                       {{QStringLiteral("URSEVKREFNO"), key},
                        {QStringLiteral("STKREFNO"), l.stock},
                        {QStringLiteral("MIKTAR"), l.qty},
                        {QStringLiteral("ADET"), l.pieces}});
        return key;
    }

    // A production takes two records, the URSONUC head and an incoming stock movement that carries
    // the quantity.
    void result(const QDate& date, int no, int order, int stock, double qty)
    {
        QVariantMap values{{QStringLiteral("EVRTARIHI"), date},
                           {QStringLiteral("EVRSERI"), QStringLiteral("B")},
                           {QStringLiteral("EVRNO"), no}};
        // Without an order the column is left out of the insert and not stored as 0.
        if (order != 0)
            values.insert(QStringLiteral("SEVKREFNO"), order);
        const int key = build::row(db.tr(), QStringLiteral("URSONUC"), values);
        stock::StockDocument d;
        // The head's key goes into the movement document, which ties the produced quantity to its
        // URSONUC row.
        d.EVRAKREFNO = key;
        d.EVRAKTIPI = stockkind::uretimSonuc();
        d.EVRAKSERI = QStringLiteral("B");
        d.EVRAKNO = no;
        d.EVRAKTARIHI = date;
        // Pieces are a tenth of the quantity, so 30 and 60 give the 3 and 6 that the monthly test
        // adds up to 9.
        stock::StockMovementWriter(db.tr()).insertLines(
            d, {build::line(stockkind::in(), depot, 0, stock, qty, qty / 10)},
            stock::StockMovementWriter::Options{});
    }

    // Order O1 is dated on this very day, so the first day has to count as inside the period;
    // otherwise MASA would show 40 ordered and not 140.
    const QDate from{2026, 3, 1};
    const QDate to{2026, 3, 31};
    // The member shares its name with the namespace db. db::Transaction still compiles, because a
    // name before :: is looked up among namespaces and types only.
    TempDatabase db;
    int depot = 0, group = 0, masa = 0, sandalye = 0, dolap = 0;
};

// The choices are flags and not keys, because the parameter values are built before SetUp has
// created the rows.
struct AnalysisCase
{
    const char* name;
    bool byGroup;
    bool bySandalye;
    // per listed product: name, ordered, pieces, produced, difference
    std::vector<std::tuple<const char*, double, double, double, double>> rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const AnalysisCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProductionAnalysisCaseTest : public ProductionAnalysisTest,
                                   public ::testing::WithParamInterface<AnalysisCase>
{
};

TEST_P(ProductionAnalysisCaseTest, OrderedAgainstProducedPerProduct)
{
    const AnalysisCase& c = GetParam();
    stock::ProductionFilter filter;
    // The flags become real keys here, once the fixture has filled group and sandalye. A filter
    // left untouched means no restriction.
    if (c.byGroup)
        filter.groupRefNo = group;
    if (c.bySandalye)
        filter.stockRefNo = sandalye;
    const QList<stock::ProductionAnalysisRow> rows =
        stock::productionAnalysis(db.tr(), from, to, filter);
    // Has to stop the test on a mismatch, since the loop indexes c.rows by the size of the result.
    // The comparison goes by position, so the order of the products is checked too.
    ASSERT_EQ(rows.size(), static_cast<int>(c.rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [name, ordered, pieces, produced, difference] = c.rows[i];
        EXPECT_EQ(rows[i].STOKLOOK, QString::fromUtf8(name));
        EXPECT_DOUBLE_EQ(rows[i].TSEVKMIK.toDouble(), ordered) << name;
        EXPECT_DOUBLE_EQ(rows[i].TSEVKADET.toDouble(), pieces) << name;
        EXPECT_DOUBLE_EQ(rows[i].TDONMIK.toDouble(), produced) << name;
        EXPECT_DOUBLE_EQ(rows[i].FARKMIKTAR.toDouble(), difference) << name;
    }
}

// DOLAP is in no list, as it has no order and its production falls in June. The 40 pieces of
// result R2 are missing from MASA's 90 because they are dated 5 April, which leaves a difference
// of 140 - 90 = 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductionAnalysisCaseTest,
    ::testing::Values(
        // MASA: 100 + 40 ordered, 30 + 60 produced; 4 pieces per 20 of 140 = 28 pieces.
        // SANDALYE has no group and still counts while no group is chosen.
        AnalysisCase{"NoChoiceCountsProductsWithoutAGroup",
                     false,
                     false,
                     {{"MASA", 140, 28, 90, 50}, {"SANDALYE", 50, 7, 0, 50}}},
        AnalysisCase{"GroupChosen", true, false, {{"MASA", 140, 28, 90, 50}}},
        AnalysisCase{"StockChosen", false, true, {{"SANDALYE", 50, 7, 0, 50}}}),
    [](const ::testing::TestParamInfo<AnalysisCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique.
        return std::string(info.param.name);
    });

TEST_F(ProductionAnalysisTest, DetailMarksOrdersBeforeAndResultsAfterThePeriod)
{
    // Each of the three rows has its order or its result in March; the other date may lie outside
    // and is then marked.
    const QList<stock::ProductionDetailRow> rows = stock::productionDetail(db.tr(), masa, from, to);
    ASSERT_EQ(rows.size(), 3);
    // Results of the period in date order with their orders, then the order not met yet.
    struct Expected
    {
        QDate order;
        double ordered;
        QDate result;
        double produced;
        bool orderOutside;
        bool resultOutside;
    };
    const Expected expected[] = {
        {QDate(2026, 2, 15), 30, QDate(2026, 3, 5), 30, true, false},
        {QDate(2026, 3, 1), 100, QDate(2026, 3, 10), 60, false, false},
        {QDate(2026, 3, 20), 40, QDate(2026, 4, 5), 40, false, true},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].STARIH, expected[i].order);
        EXPECT_DOUBLE_EQ(rows[i].SMIKTAR.toDouble(), expected[i].ordered);
        EXPECT_EQ(rows[i].SEVKSERI, QStringLiteral("A"));
        EXPECT_EQ(rows[i].DTARIH, expected[i].result);
        EXPECT_DOUBLE_EQ(rows[i].DMIKTAR.toDouble(), expected[i].produced);
        EXPECT_EQ(rows[i].DONSERI, QStringLiteral("B"));
        // The order is held against the start of the period and the result against its end: 15
        // February is before 1 March, 5 April is after 31 March.
        EXPECT_EQ(rows[i].orderOutside(from), expected[i].orderOutside);
        EXPECT_EQ(rows[i].resultOutside(to), expected[i].resultOutside);
    }
}

TEST_F(ProductionAnalysisTest, MonthlyProductionWithAndWithoutAGroup)
{
    const QList<stock::MonthlyProductionRow> all = stock::monthlyProduction(db.tr(), 2026, {});
    // Months without production still get a row, so index 0 is January and index 11 December.
    ASSERT_EQ(all.size(), 12);
    EXPECT_EQ(all[0].AYADI, QStringLiteral("1.Ocak"));
    EXPECT_EQ(all[8].AYADI, QStringLiteral("9.Eylül"));
    // Compared as text, S.10 comes after 9.Eylül, while a bare 10 would come before 2.
    EXPECT_EQ(all[9].AYADI, QStringLiteral("S.10.Ekim"));
    EXPECT_EQ(all[11].AYADI, QStringLiteral("S.12.Aralık"));
    EXPECT_DOUBLE_EQ(all[2].TOPMIK.toDouble(),
                     90); // March: MASA 30 + 60, the non-standard 999 left out
    EXPECT_DOUBLE_EQ(all[2].TOPADET.toDouble(), 9); // pieces 3 + 6
    EXPECT_DOUBLE_EQ(all[3].TOPMIK.toDouble(), 40); // April
    EXPECT_DOUBLE_EQ(all[5].TOPMIK.toDouble(), 10); // June: DOLAP, which has no group
    EXPECT_DOUBLE_EQ(all[0].TOPMIK.toDouble(), 0);

    stock::ProductionFilter byGroup;
    byGroup.groupRefNo = group;
    const QList<stock::MonthlyProductionRow> grouped =
        stock::monthlyProduction(db.tr(), 2026, byGroup);
    // The group filter keeps MASA's March total and drops DOLAP's 10 in June.
    EXPECT_DOUBLE_EQ(grouped[2].TOPMIK.toDouble(), 90);
    EXPECT_DOUBLE_EQ(grouped[5].TOPMIK.toDouble(), 0);

    // All productions are dated 2026, so another year must give zeros in its rows.
    for (const stock::MonthlyProductionRow& r : stock::monthlyProduction(db.tr(), 2025, {}))
        EXPECT_DOUBLE_EQ(r.TOPMIK.toDouble(), 0) << r.AYADI.toStdString();
}

} // namespace
