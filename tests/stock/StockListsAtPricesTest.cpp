// The valuation at sale prices and the colour/size list on a small fixture, valued on
// 14.12.2026. Currencies: TL (base), USD at 30.00 that day, EUR with no rate that day.
//   KALEM  in 10, out 4; prices in TL, SF2 5.00                  -> 6 x 5.00   =  30.00
//   DEFTER in 2 (no issue); prices in USD, SF2 1.50               -> 2 x 45.00  =  90.00
//   SİLGİ  in 3 (no issue); prices in EUR, SF2 2.00, no rate     -> 3 x 2.00   =   6.00
//   CETVEL in 5, out 5 (fully issued)                             -> not listed
// Later movements (15.12) never count.
#include "stock/StockListsAtPrices.h"

#include "StockBuilders.h"
#include "db/Query.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

// Holds the stocks and prices tabled at the top. SetUp does not commit; the functions under test
// are given the same transaction and so see its rows.
class StockListsAtPricesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        a = build::depot(tr, QStringLiteral("A"));
        b = build::depot(tr, QStringLiteral("B"));
        tl = currency(QStringLiteral("TL"));
        usd = currency(QStringLiteral("USD"));
        eur = currency(QStringLiteral("EUR"));
        // Only USD gets a rate. TL needs none as the base currency, while EUR is left without one
        // so that the fallback to 1 and its warning can be checked.
        db::Query::run(tr,
                       QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) "
                                      "VALUES (:T, :D, 30)"),
                       {{QStringLiteral("T"), kDay}, {QStringLiteral("D"), usd}});
        kalem = build::stock(tr, QStringLiteral("KALEM"));
        defter = build::stock(tr, QStringLiteral("DEFTER"));
        silgi = build::stock(tr, QStringLiteral("SİLGİ"));
        cetvel = build::stock(tr, QStringLiteral("CETVEL"));
        price(kalem, tl, 4.00, 5.00);
        price(defter, usd, 1.00, 1.50);
        price(silgi, eur, 1.00, 2.00);
        price(cetvel, tl, 9.00, 9.00);
        // KALEM, SİLGİ and CETVEL go to A and DEFTER to B, so a valuation of A alone must lose
        // DEFTER.
        post(1, stockkind::depoGiris(), kDay.addDays(-3),
             {move(stockkind::in(), a, 0, kalem, 10), move(stockkind::in(), b, 0, defter, 2),
              move(stockkind::in(), a, 0, silgi, 3), move(stockkind::in(), a, 0, cetvel, 5)});
        post(2, stockkind::depoCikis(), kDay.addDays(-1),
             {move(stockkind::out(), 0, a, kalem, 4), move(stockkind::out(), 0, a, cetvel, 5)});
        // If later movements counted, this issue would bring KALEM to 10 - 4 - 6 = 0 and drop it
        // from the valuation.
        post(3, stockkind::depoCikis(), kDay.addDays(1), {move(stockkind::out(), 0, a, kalem, 6)});
    }

    int currency(const QString& abbr)
    {
        return build::row(db.tr(), QStringLiteral("DOVIZTIP"),
                          {{QStringLiteral("ADI"), abbr},
                           {QStringLiteral("KISALTMA"), abbr},
                           {QStringLiteral("AKTIF"), QStringLiteral("E")}});
    }

    void price(int stock, int currency, double sf1, double sf2)
    {
        build::row(db.tr(), QStringLiteral("SFIYAT"),
                   {{QStringLiteral("STOKREFNO"), stock},
                    {QStringLiteral("DVZREFNO"), currency},
                    {QStringLiteral("SF1"), sf1},
                    {QStringLiteral("SF2"), sf2}});
    }

    // Extends build::line by colour/size splits. Where a test gives splits they add up to qty, as
    // 3 + 2 = 5 does in the first GÖMLEK receipt; leaving them out gives a plain line.
    stock::StockMovementLine move(const QString& tipi, int kabul, int veren, int stock, double qty,
                                  QVector<stock::ColourSizeSplit> splits = {})
    {
        stock::StockMovementLine l = build::line(tipi, kabul, veren, stock, qty);
        // The std:: is needed, because a plain move would find this helper.
        l.splits = std::move(splits);
        return l;
    }

    // Stores one document. The key serves as reference and as number, so each call within a test
    // takes a fresh one; SetUp has used 1 to 3.
    void post(int key, const QString& kind, const QDate& date,
              const QVector<stock::StockMovementLine>& lines)
    {
        stock::StockDocument d;
        d.EVRAKREFNO = key;
        d.EVRAKTIPI = kind;
        d.EVRAKNO = key;
        d.EVRAKTARIHI = date;
        stock::StockMovementWriter::Options options;
        options.colourSizeDetail = true;
        stock::StockMovementWriter(db.tr()).insertLines(d, lines, options);
    }

    // Shares its name with the namespace db. A name before :: is looked up among namespaces and
    // types, so db::Query still resolves, while db.tr() means this member.
    TempDatabase db;
    int a = 0, b = 0, tl = 0, usd = 0, eur = 0;
    int kalem = 0, defter = 0, silgi = 0, cetvel = 0;
};

// Input and expected result of one valuation. priceIndex counts from 1, so 1 chooses SF1 and 2
// chooses SF2. The rows stand in the order the valuation must return them, by name, and amounts
// are in TL.
struct ValuationCase
{
    const char* name;
    bool depotA;
    int priceIndex;
    // stock, quantity, chosen price in TL, amount
    std::vector<std::tuple<const char*, double, double, double>> rows;
    double total;
};

// GoogleTest finds this through the namespace of ValuationCase and prints the name; otherwise a
// failure would show the raw bytes of the struct.
void PrintTo(const ValuationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SalePriceValuationTest : public StockListsAtPricesTest,
                               public ::testing::WithParamInterface<ValuationCase>
{
};

TEST_P(SalePriceValuationTest, EachPriceInTheBaseCurrencyAtTheDaysRate)
{
    const ValuationCase& c = GetParam();
    const stock::SalePriceValuation v =
        stock::salePriceValuation(db.tr(), c.depotA ? a : 0, kDay, c.priceIndex);
    // Has to be fatal, because the loop below indexes c.rows by the row number of v.rows.
    ASSERT_EQ(v.rows.size(), static_cast<int>(c.rows.size()));
    for (int i = 0; i < v.rows.size(); ++i) {
        const auto& [name, qty, unitPrice, amount] = c.rows[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(v.rows[i].STOKADI, QString::fromUtf8(name));
        EXPECT_EQ(v.rows[i].MIKTAR, db::Decimal::fromDouble(qty));
        // SF holds prices already converted: DEFTER's SF2 of 1.50 USD at 30 reads 45, and 2 x 45 =
        // 90 is its amount. The array counts from 0, priceIndex from 1.
        EXPECT_EQ(v.rows[i].SF[c.priceIndex - 1], db::Decimal::fromDouble(unitPrice));
        EXPECT_EQ(v.rows[i].TUTAR, db::Decimal::fromDouble(amount));
    }
    EXPECT_EQ(v.total(), db::Decimal::fromDouble(c.total));
    // The EUR price had no rate and was counted at 1: the window warns of it.
    EXPECT_EQ(v.currenciesWithoutRate, QList<int>{eur});
}

// The totals follow from the rows: 90 + 30 + 6 = 126 for SF2, 60 + 24 + 3 = 87 for SF1 and 30 + 6
// = 36 for A. SİLGİ is in each case, so the missing EUR rate is expected each time.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalePriceValuationTest,
    ::testing::Values(
        ValuationCase{"AllWarehousesSF2",
                      false,
                      2,
                      {{"DEFTER", 2, 45, 90}, {"KALEM", 6, 5, 30}, {"SİLGİ", 3, 2, 6}},
                      126},
        ValuationCase{"AllWarehousesSF1",
                      false,
                      1,
                      {{"DEFTER", 2, 30, 60}, {"KALEM", 6, 4, 24}, {"SİLGİ", 3, 1, 3}},
                      87},
        // DEFTER lies in warehouse B only.
        ValuationCase{"WarehouseA", true, 2, {{"KALEM", 6, 5, 30}, {"SİLGİ", 3, 2, 6}}, 36}),
    [](const ::testing::TestParamInfo<ValuationCase>& info) {
        // This becomes part of the test name, so it must be unique and made of ASCII letters,
        // digits or underscores.
        return std::string(info.param.name);
    });

// Follows GÖMLEK through three documents: A receives 3 red and 2 blue and issues the 2 blue, B
// receives 1 red. Unlike the valuation, colourSizeList takes no date.
TEST_F(StockListsAtPricesTest, ColourSizeListPerStockColourAndSize)
{
    const int red = build::row(db.tr(), QStringLiteral("STKRENK"),
                               {{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}});
    const int blue = build::row(db.tr(), QStringLiteral("STKRENK"),
                                {{QStringLiteral("RENK"), QStringLiteral("MAVİ")}});
    const int large = build::row(db.tr(), QStringLiteral("STKBEDEN"),
                                 {{QStringLiteral("BEDEN"), QStringLiteral("L")}});
    const int gomlek =
        build::stock(db.tr(), QStringLiteral("GÖMLEK"),
                     {{QStringLiteral("RENKTAKIP"), 1}, {QStringLiteral("BEDENTAKIP"), 1}});
    post(10, stockkind::depoGiris(), kDay,
         {move(stockkind::in(), a, 0, gomlek, 5, {{red, large, 3}, {blue, large, 2}})});
    post(11, stockkind::depoCikis(), kDay,
         {move(stockkind::out(), 0, a, gomlek, 2, {{blue, large, 2}})});
    post(12, stockkind::depoGiris(), kDay,
         {move(stockkind::in(), b, 0, gomlek, 1, {{red, large, 1}})});

    // Writes each row as colour, size, in-out=balance, for instance KIRMIZI L 3-0=3, so that one
    // string checks content and order. The arg() with two texts fills %1 and %2 in one go; the
    // calls after it each fill the lowest marker left.
    auto gomlekRows = [&](int depot) {
        QStringList out;
        for (const stock::ColourSizeRow& r : stock::colourSizeList(db.tr(), depot))
            if (r.REFNO == gomlek)
                out << QStringLiteral("%1 %2 %3-%4=%5")
                           .arg(r.RENK, r.BEDEN)
                           .arg(r.TOPGMIK.toDouble())
                           .arg(r.TOPCMIK.toDouble())
                           .arg(r.BAKIYE.toDouble());
        return out.join(QStringLiteral(", "));
    };
    // MAVİ stays listed at 2-2=0, where the valuation drops an emptied stock. In B it is absent,
    // having had no movement there.
    EXPECT_EQ(gomlekRows(0), QStringLiteral("KIRMIZI L 4-0=4, MAVİ L 2-2=0"));
    EXPECT_EQ(gomlekRows(a), QStringLiteral("KIRMIZI L 3-0=3, MAVİ L 2-2=0"));
    EXPECT_EQ(gomlekRows(b), QStringLiteral("KIRMIZI L 1-0=1"));

    // A stock without colour/size rows appears once with empty cells.
    int kalemRows = 0;
    for (const stock::ColourSizeRow& r : stock::colourSizeList(db.tr(), 0)) {
        if (r.REFNO != kalem)
            continue;
        ++kalemRows;
        EXPECT_TRUE(r.RENK.isEmpty());
        EXPECT_TRUE(r.BAKIYE.isNull());
    }
    // The checks in the loop prove nothing if no row comes; the count does, and it rules out
    // duplicates.
    EXPECT_EQ(kalemRows, 1);
}

} // namespace

// Receipts of 0.1 and 0.2 against an issue of 0.3 leave nothing to value, although the
// server's binary sums pass its "more received than issued" test; a price of 2.675 for 1.5
// units at a rate of 1 is 4.0125, not a binary neighbour.
TEST_F(StockListsAtPricesTest, TenthsThatCancelAreNotValuedAndAmountsAreExact)
{
    const int vida = build::stock(db.tr(), QStringLiteral("VİDA"));
    const int civi = build::stock(db.tr(), QStringLiteral("ÇİVİ"));
    // VİDA gets a price so that a leftover quantity could be valued and would show up as a row.
    price(vida, tl, 5, 0);
    price(civi, tl, 2.675, 0);
    post(90, stockkind::depoGiris(), kDay, {move(stockkind::in(), a, 0, vida, 0.1)});
    post(91, stockkind::depoGiris(), kDay, {move(stockkind::in(), a, 0, vida, 0.2)});
    post(92, stockkind::depoCikis(), kDay, {move(stockkind::out(), 0, a, vida, 0.3)});
    post(93, stockkind::depoGiris(), kDay, {move(stockkind::in(), a, 0, civi, 1.5)});
    const stock::SalePriceValuation v = stock::salePriceValuation(db.tr(), a, kDay, 1);
    const stock::SalePriceValuationRow* found = nullptr;
    for (const stock::SalePriceValuationRow& r : v.rows) {
        EXPECT_NE(r.REFNO, vida) << "nothing of it is on hand";
        if (r.REFNO == civi)
            found = &r;
    }
    ASSERT_NE(found, nullptr);
    // fromScaled(15, 1) is 1.5 and fromScaled(40125, 4) is 4.0125, both built from integers so
    // that no binary fraction enters the expectation.
    EXPECT_EQ(found->MIKTAR, db::Decimal::fromScaled(15, 1));
    EXPECT_EQ(found->TUTAR, db::Decimal::fromScaled(40125, 4));
}
