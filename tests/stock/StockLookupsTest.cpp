/*
 * Checks the order, keys and selection of the lists behind the stock and production choices. Each
 * test opens a temporary database of its own, inserts rows through its transaction, largely out of
 * order, then calls the readers and compares what comes back. One pair of helpers strips rows the
 * database template brings along, another helper reduces result maps to their keys. Production
 * lists and warehouse documents are compared whole, so their tables must hold no other rows that
 * the query would pick up.
 */
#include "stock/StockLookups.h"
#include "stock/ProductionLists.h"

#include "StockBuilders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using build::row;

// Only the rows of these keys, in their order: the template may hold rows of its own.
core::NamedKeys only(const core::NamedKeys& keys, const QList<int>& mine)
{
    core::NamedKeys out;
    for (const core::NamedKey& k : keys)
        if (mine.contains(k.refNo))
            out.append(k);
    return out;
}

// The same for lists of bare names. A name that occurs twice is kept twice, so a duplicate in the
// result would show up.
QStringList only(const QStringList& names, const QStringList& mine)
{
    QStringList out;
    for (const QString& n : names)
        if (mine.contains(n))
            out << n;
    return out;
}

// Reduces rows to their REFNO values, in the order received. A row without that column gives 0,
// which shows up as a wrong key.
QList<int> keys(const QList<QVariantMap>& rows)
{
    QList<int> out;
    for (const QVariantMap& r : rows)
        out << r.value(QStringLiteral("REFNO")).toInt();
    return out;
}

} // namespace

// Every box list comes by name with its keys, whatever order the rows were stored in.
TEST(StockLookups, ReferenceListsComeByNameWithTheirKeys)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    // In each pair the name that sorts last is stored first, so a list in order of storage would
    // come out reversed.
    const int g2 = build::group(tr, QStringLiteral("Vida"));
    const int g1 = build::group(tr, QStringLiteral("Boya"));
    const int b2 = build::brand(tr, QStringLiteral("Zet"));
    const int b1 = build::brand(tr, QStringLiteral("Alfa"));
    const int u2 = build::unit(tr, QStringLiteral("PAKET"));
    const int u1 = build::unit(tr, QStringLiteral("ADET"));
    const int s2 = build::stock(tr, QStringLiteral("Somun"), {{QStringLiteral("GRUPREFNO"), g2}});
    const int s1 = build::stock(tr, QStringLiteral("Astar"), {{QStringLiteral("GRUPREFNO"), g1}});

    EXPECT_EQ(only(StockLookups::groups(tr), {g1, g2}),
              (core::NamedKeys{{g1, QStringLiteral("Boya")}, {g2, QStringLiteral("Vida")}}));
    EXPECT_EQ(only(StockLookups::brands(tr), {b1, b2}),
              (core::NamedKeys{{b1, QStringLiteral("Alfa")}, {b2, QStringLiteral("Zet")}}));
    EXPECT_EQ(only(StockLookups::units(tr), {u1, u2}),
              (core::NamedKeys{{u1, QStringLiteral("ADET")}, {u2, QStringLiteral("PAKET")}}));
    const core::NamedKeys stocks{{s1, QStringLiteral("Astar")}, {s2, QStringLiteral("Somun")}};
    EXPECT_EQ(only(StockLookups::stocks(tr), {s1, s2}), stocks);
    EXPECT_EQ(only(StockLookups::stockList(tr), {s1, s2}), stocks);
    EXPECT_EQ(only(StockLookups::groupNames(tr), {"Vida", "Boya"}),
              (QStringList{QStringLiteral("Boya"), QStringLiteral("Vida")}));
    EXPECT_EQ(only(StockLookups::brandNames(tr), {"Zet", "Alfa"}),
              (QStringList{QStringLiteral("Alfa"), QStringLiteral("Zet")}));
    EXPECT_EQ(only(StockLookups::stockNames(tr), {"Somun", "Astar"}),
              (QStringList{QStringLiteral("Astar"), QStringLiteral("Somun")}));
    const int green = row(tr, QStringLiteral("STKRENK"), {{QStringLiteral("RENK"), "Yeşil"}});
    const int blue = row(tr, QStringLiteral("STKRENK"), {{QStringLiteral("RENK"), "Mavi"}});
    EXPECT_EQ(only(StockLookups::colours(tr), {green, blue}),
              (core::NamedKeys{{blue, QStringLiteral("Mavi")}, {green, QStringLiteral("Yeşil")}}));
    const int large = row(tr, QStringLiteral("STKBEDEN"), {{QStringLiteral("BEDEN"), "XL"}});
    const int small = row(tr, QStringLiteral("STKBEDEN"), {{QStringLiteral("BEDEN"), "M"}});
    EXPECT_EQ(only(StockLookups::sizes(tr), {large, small}),
              (core::NamedKeys{{small, QStringLiteral("M")}, {large, QStringLiteral("XL")}}));
    EXPECT_EQ(StockLookups::stockName(tr, s2), QStringLiteral("Somun"));
    // The sum of both keys plus 100 is larger than either, so it belongs to neither card. A null
    // and an empty QString compare equal, so either answer passes.
    EXPECT_EQ(StockLookups::stockName(tr, s1 + s2 + 100), QString());
}

TEST(StockLookups, AlternateUnitsSerialsAndWarehouseDocumentsOfOneCard)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int box = build::unit(tr, QStringLiteral("KOLİ"));
    const int pack = build::unit(tr, QStringLiteral("PAKET"));
    const int stock = build::stock(tr, QStringLiteral("Vida"));
    const int other = build::stock(tr, QStringLiteral("Somun"));
    row(tr, QStringLiteral("STKALTBR"),
        {{QStringLiteral("STKREFNO"), stock},
         {QStringLiteral("BRREFNO"), box},
         {QStringLiteral("CARPAN"), 12.5}});
    row(tr, QStringLiteral("STKALTBR"),
        {{QStringLiteral("STKREFNO"), stock},
         {QStringLiteral("BRREFNO"), pack},
         {QStringLiteral("CARPAN"), 3}});
    // Belongs to another card and must not appear among the units of stock, although it uses the
    // same PAKET unit.
    row(tr, QStringLiteral("STKALTBR"),
        {{QStringLiteral("STKREFNO"), other},
         {QStringLiteral("BRREFNO"), pack},
         {QStringLiteral("CARPAN"), 7}});
    const QList<stock::AlternateUnit> units = StockLookups::alternateUnits(tr, stock);
    ASSERT_EQ(units.size(), 2); // in the order they were defined, not by name
    EXPECT_EQ(units[0].BIRIM, QStringLiteral("KOLİ"));
    EXPECT_EQ(units[0].CARPAN, stock::UnitFactor::fromCText(QStringLiteral("12.5")));
    EXPECT_EQ(units[1].BIRIM, QStringLiteral("PAKET"));
    EXPECT_EQ(units[1].CARPAN, stock::UnitFactor(3));
    EXPECT_TRUE(StockLookups::alternateUnits(tr, stock + other + 1).isEmpty());

    // S-9 is stored before S-1 to show the sorting. S-5 counts as taken because its CEVRREFNO is
    // filled; the other two get an empty QVariant and count as free.
    for (const auto& [serial, used] : QList<std::pair<QString, QVariant>>{
             {QStringLiteral("S-9"), {}}, {QStringLiteral("S-1"), {}}, {QStringLiteral("S-5"), 44}})
        row(tr, QStringLiteral("SERI"),
            {{QStringLiteral("STOKREFNO"), stock},
             {QStringLiteral("SERINO"), serial},
             {QStringLiteral("CEVRREFNO"), used}});
    row(tr, QStringLiteral("SERI"),
        {{QStringLiteral("STOKREFNO"), other}, {QStringLiteral("SERINO"), "S-2"}});
    EXPECT_EQ(StockLookups::freeSerials(tr, stock),
              (QStringList{QStringLiteral("S-1"), QStringLiteral("S-9")}));
    // The serial picker's read on a transaction of its own sees what is committed only.
    EXPECT_TRUE(StockLookups::freeSerials(db.db(), stock).isEmpty());
    // Makes the rows visible to other transactions and keeps tr usable; the inserts further down
    // still go through it.
    tr.commitRetaining();
    EXPECT_EQ(StockLookups::freeSerials(db.db(), stock),
              (QStringList{QStringLiteral("S-1"), QStringLiteral("S-9")}));

    auto document = [&](const QString& tipi, const QDate& day, int number) {
        return row(tr, QStringLiteral("DEPOHRK"),
                   {{QStringLiteral("TIPI"), tipi},
                    {QStringLiteral("EVRAKTARIHI"), day},
                    {QStringLiteral("EVRAKSERI"), "A"},
                    {QStringLiteral("EVRAKNO"), number}});
    };
    // The document of 9 March has the lowest number and still comes last: the date sorts first and
    // the number only within a day, which gives the numbers 3, 7, 1.
    const int late = document(QStringLiteral("G"), QDate(2026, 3, 9), 1);
    const int second = document(QStringLiteral("G"), QDate(2026, 3, 2), 7);
    const int first = document(QStringLiteral("G"), QDate(2026, 3, 2), 3);
    // Two documents that must be left out: one of another type within March, and one of the right
    // type on 1 April, after the range.
    document(QStringLiteral("Ç"), QDate(2026, 3, 2), 4);
    document(QStringLiteral("G"), QDate(2026, 4, 1), 5);
    EXPECT_EQ(keys(StockLookups::warehouseDocuments(tr, QStringLiteral("G"), QDate(2026, 3, 1),
                                                    QDate(2026, 3, 31))),
              (QList<int>{first, second, late}));
}

TEST(ProductionLists, DocumentsInTheRangeAndRecipesInTheirOrder)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int grp = build::group(tr, QStringLiteral("Mamul"));
    const int unit = build::unit(tr, QStringLiteral("ADET"));
    const int table =
        build::stock(tr, QStringLiteral("Masa"),
                     {{QStringLiteral("GRUPREFNO"), grp}, {QStringLiteral("BIRIMREFNO"), unit}});
    // Has neither group nor unit, and its recipe must still be listed: a missing group or unit may
    // not remove the row.
    const int chair = build::stock(tr, QStringLiteral("Koltuk"));
    build::stock(tr, QStringLiteral("Çivi")); // no recipe
    // Stored before the recipe of Koltuk, though the lists come by product name: Koltuk, then
    // Masa. REFNO in them is the key of the recipe; the key of the product is in STOKREFNO.
    const int tableRecipe =
        row(tr, QStringLiteral("URUN"),
            {{QStringLiteral("STOKREFNO"), table}, {QStringLiteral("URETIMMIKTARI"), 2}});
    const int chairRecipe =
        row(tr, QStringLiteral("URUN"),
            {{QStringLiteral("STOKREFNO"), chair}, {QStringLiteral("URETIMMIKTARI"), 1}});
    const auto products = ProductionLists::recipeProducts(tr);
    EXPECT_EQ(keys(products), (QList<int>{chairRecipe, tableRecipe}));
    EXPECT_EQ(products[1].value(QStringLiteral("STOKREFNO")).toInt(), table);
    EXPECT_EQ(products[1].value(QStringLiteral("BIRIM")).toString(), QStringLiteral("ADET"));
    const auto recipes = ProductionLists::recipes(tr);
    EXPECT_EQ(keys(recipes), (QList<int>{chairRecipe, tableRecipe}));
    EXPECT_EQ(recipes[1].value(QStringLiteral("GRUPADI")).toString(), QStringLiteral("Mamul"));

    auto shipment = [&](const QString& series, int number, const QDate& day) {
        return row(tr, QStringLiteral("URSEVK"),
                   {{QStringLiteral("EVRAKSERI"), series},
                    {QStringLiteral("EVRAKNO"), number},
                    {QStringLiteral("TARIH"), day}});
    };
    const int b1 = shipment(QStringLiteral("B"), 1, QDate(2026, 5, 2));
    const int a2 = shipment(QStringLiteral("A"), 2, QDate(2026, 5, 2));
    const int a1 = shipment(QStringLiteral("A"), 1, QDate(2026, 5, 9));
    const int outside = shipment(QStringLiteral("A"), 3, QDate(2026, 6, 1));
    // Takes no range, so the June shipment is included. The order is by series, then number: A1,
    // A2, A3, B1. By date A1 would come after B1.
    EXPECT_EQ(keys(ProductionLists::shipmentChoices(tr)), (QList<int>{a1, a2, outside, b1}));

    // shipmentKey is a QVariant so that a result can be stored without a shipment; an int could
    // not be empty.
    auto result = [&](int number, const QDate& day, const QVariant& shipmentKey) {
        return row(tr, QStringLiteral("URSONUC"),
                   {{QStringLiteral("EVRSERI"), "R"},
                    {QStringLiteral("EVRNO"), number},
                    {QStringLiteral("EVRTARIHI"), day},
                    {QStringLiteral("SEVKREFNO"), shipmentKey}});
    };
    const int r2 = result(2, QDate(2026, 5, 20), a2);
    const int r1 = result(1, QDate(2026, 5, 20), {}); // no shipment: the row stays
    result(3, QDate(2026, 5, 25), a2);                // a later result of the same shipment
    result(4, QDate(2026, 7, 1), b1);

    const auto shipped = ProductionLists::shipments(tr, QDate(2026, 5, 1), QDate(2026, 5, 31));
    // By date first, then series and number: A2 and B1 on 2 May, A1 on 9 May. A2 has two results
    // and still appears once; the June shipment is outside the range.
    EXPECT_EQ(keys(shipped), (QList<int>{a2, b1, a1}));
    // DONUS is the date of the earliest result: for A2 that is 20 May and not 25 May.
    EXPECT_EQ(shipped[0].value(QStringLiteral("DONUS")).toDate(), QDate(2026, 5, 20));
    // The range limits the date of the shipment, not that of its result, so the July result still
    // counts.
    EXPECT_EQ(shipped[1].value(QStringLiteral("DONUS")).toDate(), QDate(2026, 7, 1));
    EXPECT_TRUE(shipped[2].value(QStringLiteral("DONUS")).isNull());

    // Start and end are the same day and both results of that day are found, so both ends are
    // included. Within the day the number decides, as result 2 was stored first.
    const auto results = ProductionLists::results(tr, QDate(2026, 5, 20), QDate(2026, 5, 20));
    EXPECT_EQ(keys(results), (QList<int>{r1, r2}));
    // EVRAKSERI is the series of the linked shipment, A for result 2; the result's own series, R,
    // is stored in EVRSERI. Without a shipment the column is null.
    EXPECT_TRUE(results[0].value(QStringLiteral("EVRAKSERI")).isNull());
    EXPECT_EQ(results[1].value(QStringLiteral("EVRAKSERI")).toString(), QStringLiteral("A"));

    // The document of 8 May is stored before that of 3 May, so the order must come from the date;
    // the one of 3 June falls outside the range.
    const int later =
        row(tr, QStringLiteral("DURETIM"), {{QStringLiteral("TARIH"), QDate(2026, 5, 8)}});
    const int earlier =
        row(tr, QStringLiteral("DURETIM"), {{QStringLiteral("TARIH"), QDate(2026, 5, 3)}});
    row(tr, QStringLiteral("DURETIM"), {{QStringLiteral("TARIH"), QDate(2026, 6, 3)}});
    EXPECT_EQ(
        keys(ProductionLists::nonStandardDocuments(tr, QDate(2026, 5, 1), QDate(2026, 5, 31))),
        (QList<int>{earlier, later}));
}
