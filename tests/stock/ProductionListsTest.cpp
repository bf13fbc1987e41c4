// What the production windows show in their boxes and document lists: the stock and warehouse
// choices in their order, a stock's name and unit by key, and each list's rows with their
// dates, document numbers and quantities as shown.
#include "stock/ProductionLists.h"
#include "stock/ProductionChoices.h"

#include "StockBuilders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using build::row;

// Keeps the rows whose key is in mine, in the order the list gave them, so a test can check
// relative order even when the list holds other rows. The caller passes the function that reads
// the key, which lets one helper serve stock choices, list rows and id and name pairs.
template <class T, class Key> QList<T> only(const QList<T>& rows, const QList<int>& mine, Key key)
{
    QList<T> out;
    for (const T& r : rows)
        if (mine.contains(key(r)))
            out.append(r);
    return out;
}

// Reduces rows to their keys in list order, so a single comparison checks both which rows came
// back and how they are sorted.
QList<int> keys(const QList<ProductionLists::ListRow>& rows)
{
    QList<int> out;
    for (const auto& r : rows)
        out << r.key;
    return out;
}

} // namespace

// Stocks and warehouses come by name, then by key, whatever order they were stored in; a
// stock's name and unit are found by its key, and an unknown key finds nothing.
TEST(ProductionLists, StockAndWarehouseChoicesByNameThenKeyWithNameAndUnitByKey)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int kg = build::unit(tr, QStringLiteral("KG"));
    const int pieces = build::unit(tr, QStringLiteral("ADET"));
    const int olive = build::stock(
        tr, QStringLiteral("Zeytin"),
        {{QStringLiteral("BIRIMREFNO"), kg}, {QStringLiteral("BARKOD"), QStringLiteral("869001")}});
    // Two stocks share the name Armut and are stored after Zeytin, so storing order and name order
    // differ, and the tie between them can be settled by the key alone.
    const int pear1 =
        build::stock(tr, QStringLiteral("Armut"), {{QStringLiteral("BIRIMREFNO"), pieces}});
    const int pear2 = build::stock(tr, QStringLiteral("Armut")); // no unit
    const QList<int> mine{olive, pear1, pear2};

    const auto stocks = only(ProductionLists::stocks(tr), mine,
                             [](const production::StockChoice& s) { return s.REFNO; });
    // An ASSERT, not an EXPECT: the indexes below would run past the end of a shorter list.
    ASSERT_EQ(stocks.size(), 3);
    EXPECT_EQ(stocks[0].REFNO, pear1);
    EXPECT_EQ(stocks[1].REFNO, pear2);
    EXPECT_EQ(stocks[2].REFNO, olive);
    EXPECT_EQ(stocks[2].STOKADI, QStringLiteral("Zeytin"));
    EXPECT_EQ(stocks[2].BIRIM, QStringLiteral("KG"));
    EXPECT_EQ(stocks[2].BARKOD, QStringLiteral("869001"));
    // A stock without a unit must still be listed, with an empty unit text, instead of dropping
    // out of the choices.
    EXPECT_TRUE(stocks[1].BIRIM.isEmpty());

    struct Case
    {
        int key;
        QString name;
        QString unit;
    };
    // The lookups search the filtered list of three. Key 0 and a key 1000 beyond the last stock
    // are in no row, so both name and unit must come back empty.
    for (const Case& c :
         {Case{olive, QStringLiteral("Zeytin"), QStringLiteral("KG")},
          Case{pear1, QStringLiteral("Armut"), QStringLiteral("ADET")},
          Case{pear2, QStringLiteral("Armut"), QString()}, Case{0, QString(), QString()},
          Case{pear2 + 1000, QString(), QString()}}) {
        EXPECT_EQ(production::stockName(stocks, c.key), c.name) << c.key;
        EXPECT_EQ(production::stockUnit(stocks, c.key), c.unit) << c.key;
    }

    // Kuzey is stored first and must come last. The two warehouses named Ana must follow their
    // keys.
    const int north = build::depot(tr, QStringLiteral("Kuzey"));
    const int main1 = build::depot(tr, QStringLiteral("Ana"));
    const int main2 = build::depot(tr, QStringLiteral("Ana"));
    const auto depots = only(ProductionLists::depots(tr), {north, main1, main2},
                             [](const std::pair<int, QString>& d) { return d.first; });
    EXPECT_EQ(depots, (QList<std::pair<int, QString>>{{main1, QStringLiteral("Ana")},
                                                      {main2, QStringLiteral("Ana")},
                                                      {north, QStringLiteral("Kuzey")}}));
}

// Each list row: its key and the cells the window shows, dates "dd.MM.yyyy", document numbers
// whole, an absent date or shipment as empty cells, a batch quantity in the Turkish form.
TEST(ProductionLists, ListRowsShowDatesNumbersAndQuantities)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int grp = build::group(tr, QStringLiteral("Mamul"));
    // The stock needs its group, because the first cell of a recipe row is the group's name.
    const int table =
        build::stock(tr, QStringLiteral("Masa"), {{QStringLiteral("GRUPREFNO"), grp}});
    // The quantity 1234.5 must be shown as 1.234,50: a dot between the thousands, a comma before
    // the decimals, and a second decimal filled in.
    const int recipe = row(tr, QStringLiteral("URUN"),
                           {{QStringLiteral("STOKREFNO"), table},
                            {QStringLiteral("URETIMMIKTARI"), QStringLiteral("1234.5")}});
    const auto recipes = only(ProductionLists::recipeRows(tr), {recipe},
                              [](const ProductionLists::ListRow& r) { return r.key; });
    ASSERT_EQ(recipes.size(), 1);
    EXPECT_EQ(recipes[0].cells, (QStringList{QStringLiteral("Mamul"), QStringLiteral("Masa"),
                                             QStringLiteral("1.234,50")}));

    const int shipped = row(tr, QStringLiteral("URSEVK"),
                            {{QStringLiteral("EVRAKSERI"), QStringLiteral("A")},
                             {QStringLiteral("EVRAKNO"), 12},
                             {QStringLiteral("ACK"), QStringLiteral("Acil")},
                             {QStringLiteral("TARIH"), QDate(2026, 5, 2)}});
    const int waiting = row(tr, QStringLiteral("URSEVK"),
                            {{QStringLiteral("EVRAKSERI"), QStringLiteral("B")},
                             {QStringLiteral("EVRAKNO"), 3},
                             {QStringLiteral("TARIH"), QDate(2026, 5, 9)}});
    // SEVKREFNO ties this result to the first shipment, and both lists read that link: the
    // shipment's last cell shows the result's date, 20.05.2026, and the result's last three cells
    // show the shipment's date, series and number.
    const int result = row(tr, QStringLiteral("URSONUC"),
                           {{QStringLiteral("EVRSERI"), QStringLiteral("R")},
                            {QStringLiteral("EVRNO"), 7},
                            {QStringLiteral("ACIKLAMA"), QStringLiteral("Tamam")},
                            {QStringLiteral("EVRTARIHI"), QDate(2026, 5, 20)},
                            {QStringLiteral("SEVKREFNO"), shipped}});
    // Neither a shipment nor a description is given here, so the last four cells of this row must
    // be empty.
    const int loose = row(tr, QStringLiteral("URSONUC"),
                          {{QStringLiteral("EVRSERI"), QStringLiteral("R")},
                           {QStringLiteral("EVRNO"), 8},
                           {QStringLiteral("EVRTARIHI"), QDate(2026, 5, 21)}});
    const int made = row(tr, QStringLiteral("DURETIM"),
                         {{QStringLiteral("EVRSERI"), QStringLiteral("D")},
                          {QStringLiteral("EVRNO"), 40},
                          {QStringLiteral("ACK"), QStringLiteral("Özel")},
                          {QStringLiteral("TARIH"), QDate(2026, 5, 3)}});
    // The range takes in the dates of the documents above, which run from 2 to 21 May.
    const QDate from(2026, 5, 1), to(2026, 5, 31);

    const auto shipments = ProductionLists::shipmentRows(tr, from, to);
    // The keys are compared without filtering, so an extra row in the range fails the test too. As
    // an ASSERT it also guards the indexes below.
    ASSERT_EQ(keys(shipments), (QList<int>{shipped, waiting}));
    EXPECT_EQ(shipments[0].cells,
              (QStringList{QStringLiteral("02.05.2026"), QStringLiteral("A"), QStringLiteral("12"),
                           QStringLiteral("Acil"), QStringLiteral("20.05.2026")}));
    // This shipment has no description and no result. The row must still have five cells, or the
    // window's columns would no longer line up.
    EXPECT_EQ(shipments[1].cells, (QStringList{QStringLiteral("09.05.2026"), QStringLiteral("B"),
                                               QStringLiteral("3"), QString(), QString()}));

    // This list takes no date range, so it is narrowed to the two shipments stored here before its
    // order is checked.
    const auto choices = only(ProductionLists::shipmentChoiceRows(tr), {shipped, waiting},
                              [](const ProductionLists::ListRow& r) { return r.key; });
    ASSERT_EQ(keys(choices), (QList<int>{shipped, waiting}));
    // A choice is a single cell with series and number joined by a space.
    EXPECT_EQ(choices[0].cells, QStringList{QStringLiteral("A 12")});
    EXPECT_EQ(choices[1].cells, QStringList{QStringLiteral("B 3")});

    const auto results = ProductionLists::resultRows(tr, from, to);
    ASSERT_EQ(keys(results), (QList<int>{result, loose}));
    EXPECT_EQ(results[0].cells,
              (QStringList{QStringLiteral("20.05.2026"), QStringLiteral("R"), QStringLiteral("7"),
                           QStringLiteral("Tamam"), QStringLiteral("02.05.2026"),
                           QStringLiteral("A"), QStringLiteral("12")}));
    // Without a shipment the row keeps its seven cells, the last ones empty.
    EXPECT_EQ(results[1].cells,
              (QStringList{QStringLiteral("21.05.2026"), QStringLiteral("R"), QStringLiteral("8"),
                           QString(), QString(), QString(), QString()}));

    const auto documents = ProductionLists::nonStandardRows(tr, from, to);
    ASSERT_EQ(keys(documents), QList<int>{made});
    EXPECT_EQ(documents[0].cells, (QStringList{QStringLiteral("03.05.2026"), QStringLiteral("D"),
                                               QStringLiteral("40"), QStringLiteral("Özel")}));
}

namespace {

// One row of the table: the typed text goes through the reading function, and what that returns
// goes through the display function, so the expected text belongs to the whole round trip.
struct DocumentNumberCase
{
    const char* name;
    const char* typed;
    QVariant number; // null: not a number
    const char* shown;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const DocumentNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state; it gives the parameterised test its case type.
class DocumentNumberTable : public ::testing::TestWithParam<DocumentNumberCase>
{
};

} // namespace

// A typed document number is read as a number or not at all, and a number is shown whole.
TEST_P(DocumentNumberTable, TypedAndShown)
{
    const DocumentNumberCase& c = GetParam();
    const QVariant typed = production::typedDocumentNumber(QString::fromUtf8(c.typed));
    // Null is compared first. A null QVariant converts to 0.0, so comparing values alone could not
    // tell a refused entry from a typed 0.
    EXPECT_EQ(typed.isNull(), c.number.isNull());
    if (!c.number.isNull()) {
        EXPECT_EQ(typed.toDouble(), c.number.toDouble());
    }
    // The text is made from the value just read, not from the expected one, so a refused entry
    // must be shown as empty text.
    EXPECT_EQ(production::documentNumberText(typed), QString::fromUtf8(c.shown));
}

// 15,75 is read with its fraction and shown as 15, so the fraction is cut off; rounding would show
// 16. The large number does not fit in 32 bits and must appear with all its digits, not in
// exponent form. Letters and a minus sign make the entry no number.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DocumentNumberTable,
    ::testing::Values(DocumentNumberCase{"Whole", "12", 12.0, "12"},
                      DocumentNumberCase{"SpacesAround", "  7 ", 7.0, "7"},
                      DocumentNumberCase{"DecimalCommaShownWhole", "15,75", 15.75, "15"},
                      DocumentNumberCase{"Large", "123456789012", 123456789012.0, "123456789012"},
                      DocumentNumberCase{"Empty", "", QVariant(), ""},
                      DocumentNumberCase{"Letters", "A12", QVariant(), ""},
                      DocumentNumberCase{"Negative", "-3", QVariant(), ""}),
    [](const ::testing::TestParamInfo<DocumentNumberCase>& info) {
        // GoogleTest builds the test name from this text, so case names must be unique and made of
        // letters and digits, without spaces.
        return std::string(info.param.name);
    });
