/*
 * Checks stock cards from the arithmetic up to the stored rows. The first tests need no database:
 * they cover barcode check digits and the chain of alternative units, where each unit is counted
 * in the one before it. The fixture tests then save, load and delete cards through StockCardStore
 * in one transaction of a temporary database. Refusals are checked by two routes that must agree:
 * the query that returns the refusal text, and the save or remove that throws it as a
 * RefusalError.
 */
#include "stock/StockCard.h"
#include "stock/BarcodeLabels.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"

#include "StockBuilders.h"
#include "db/DbError.h"
#include "stock/MeasureCalc.h"
#include "support/ExactRational.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

TEST(Ean13, CheckDigitAndGeneratedForm)
{
    // Digits are weighted 1 and 3 in turn from the left. Here the odd places add up to 20 and the
    // even ones to 23, so 20 + 3 x 23 = 89, and 1 brings it to the next multiple of ten.
    EXPECT_EQ(stock::ean13CheckDigit(QStringLiteral("400638133393")), 1); // 4006381333931
    EXPECT_EQ(stock::ean13CheckDigit(QStringLiteral("978020137962")), 4); // 9780201379624
    // A generated code is a leading 9, the number padded with zeros to eleven digits, and the
    // check digit. For 0 the weighted sum is just 9, so the check digit is 1.
    EXPECT_EQ(stock::autoBarcode(0), QStringLiteral("9000000000001"));
    const QString b = stock::autoBarcode(999998);
    EXPECT_EQ(b.size(), 13);
    EXPECT_TRUE(b.startsWith(QStringLiteral("900000")));
    EXPECT_EQ(b.right(1).toInt(), stock::ean13CheckDigit(b.left(12)));
}

// Each row holds a unit, its factor to the unit before it, and the multiplier to the base unit
// that chainMultipliers fills in. Ten base units make unit 20 and five of those make unit 30,
// hence 10 and 50. previousUnits gives, for each row, the unit it is counted in, starting with the
// base unit passed as 1.
TEST(UnitChain, MultipliersAndPreviousUnitsFollowTheChain)
{
    QVector<stock::AlternativeUnit> units{{20, 10, 0}, {30, 5, 0}};
    stock::chainMultipliers(units);
    EXPECT_EQ(units[0].CARPAN, stock::UnitFactor(10));
    EXPECT_EQ(units[1].CARPAN, stock::UnitFactor(50));
    EXPECT_EQ(stock::previousUnits(units, 1), (QVector<int>{1, 20}));
    // With its first row gone, the chain must be computed again: unit 30 now counts straight from
    // the base unit, so its multiplier falls from 50 to 5.
    units.removeFirst();
    stock::chainMultipliers(units);
    EXPECT_EQ(units[0].CARPAN, stock::UnitFactor(5));
    EXPECT_EQ(stock::previousUnits(units, 1), (QVector<int>{1}));
}

// A factor with more decimals than a quantity is kept whole through the chain and into the
// unit converter: an ounce is 0,0283495 kg, a pound 16 ounces is exactly 0,453592 kg; 3 ounces
// are 0,0850485 kg, rounded once to 0,0850 (0,0283 x 3 would be 0,0849).
TEST(UnitChain, AFactorIsCarriedWholeAndMultipliedOnce)
{
    QVector<stock::AlternativeUnit> units(2);
    units[0].ALTCARPAN = stock::UnitFactor::fromDouble(0.0283495);
    units[1].ALTCARPAN = 16;
    stock::chainMultipliers(units);
    EXPECT_EQ(units[0].CARPAN.toCText(), QStringLiteral("0.0283495"));
    EXPECT_EQ(units[1].CARPAN.toCText(), QStringLiteral("0.453592"));
    // The multiplier must survive a trip through a double unchanged, or a stored chain would read
    // back as a different factor.
    EXPECT_EQ(stock::UnitFactor::fromDouble(units[1].CARPAN.toDouble()), units[1].CARPAN);
    const measure::AltUnitQuantity ounces{units[0].CARPAN, db::Decimal(3)};
    // fromUnits counts in ten-thousandths, the last place a quantity keeps, so 850 is 0.0850.
    EXPECT_EQ(ounces.ORJMIKTAR(), db::Decimal::fromUnits(850));
    EXPECT_THROW(stock::UnitFactor::fromDouble(std::numeric_limits<double>::infinity()),
                 std::overflow_error);
    // Generated factors of up to eight decimals stored as doubles, against the exact product.
    QRandomGenerator rng(5807);
    // Places run from 0 to 8 and digits from 1 to 10,000,000,000, so 12345 with 3 places stands
    // for 12.345. The expected value is worked out in exact fractions and rounded once to four
    // places, which exposes both a factor damaged by the double and a second rounding. The fixed
    // seed makes a failing case come up again on the next run.
    for (int i = 0; i < 20000; ++i) {
        const int places = static_cast<int>(rng.bounded(9));
        const qint64 digits = 1 + static_cast<qint64>(rng.bounded(Q_INT64_C(10000000000)));
        const QString text = decimalmath::scaledText(digits, places, places);
        const stock::UnitFactor f = stock::UnitFactor::fromDouble(text.toDouble());
        const db::Decimal quantity = exact::randomDecimal(rng, 100000000, 4);
        ASSERT_EQ(f.times(quantity),
                  exact::roundedDecimal(exact::of(quantity) * exact::scaled(digits, places), 4))
            << text.toStdString();
    }
}

// Commits three units and a group before each test and leaves the card tables empty, so the row
// counts in the tests cover just the cards that the test itself made.
class StockCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adet = build::unit(t.tr(), QStringLiteral("ADET"));
        paket = build::unit(t.tr(), QStringLiteral("PAKET"));
        koli = build::unit(t.tr(), QStringLiteral("KOLİ"));
        grup = build::group(t.tr(), QStringLiteral("KIRTASİYE"));
        t.tr().commit();
    }

    // Counts every row of a table, whichever card it belongs to. The name is joined into the SQL
    // because a table name cannot be a bound parameter, so pass literals only.
    int count(const QString& table)
    {
        return db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    TempDatabase t;
    int adet = 0, paket = 0, koli = 0, grup = 0;
};

TEST_F(StockCardTest, CardRoundTripsWithUnitsBarcodeAndPicture)
{
    stock::StockCardStore store(t.tr());
    stock::StockCardRecord c;
    c.STOKADI = QStringLiteral("ÇİZGİLİ DEFTER");
    c.GRUPREFNO = grup;
    c.BIRIMREFNO = adet;
    c.GARANTI = 24;
    // The callback supplies the number to try. 4711 becomes 900000004711, whose weighted sum is 14
    // + 3 x 8 = 38, so the check digit is 2 and the card is expected to read back 9000000047112.
    c.BARKOD = store.uniqueBarcode([] { return 4711; });
    c.RENKTAKIP = 1;
    // A picture with zero bytes inside: the length comes from the array, not from a count.
    static const char picture[] = "\xff\xd8\xff\xe0 jpeg \x00\x01";
    // The minus 1 drops the terminator the compiler adds to the literal; the zero byte inside the
    // picture stays and has to survive storage.
    c.RESIM = QByteArray(picture, sizeof picture - 1);
    c.OZELLIK = QStringLiteral("80 yaprak, çizgili");
    const int refNo = store.save(c, QVector<stock::AlternativeUnit>{{paket, 10, 0}, {koli, 5, 0}});
    ASSERT_GT(refNo, 0);
    // The first save also writes the new key into the record. The later saves of c depend on that
    // to update this card instead of adding another.
    EXPECT_EQ(c.REFNO, refNo);

    const auto back = store.load(refNo);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->STOKADI, c.STOKADI);
    EXPECT_EQ(back->GRUPREFNO, grup);
    // The brand was never set and reads back as 0, the value for no reference. NETKONTROL was not
    // set either, yet is expected to be 1.
    EXPECT_EQ(back->MARKAREFNO, 0);
    EXPECT_EQ(back->BARKOD, QStringLiteral("9000000047112"));
    EXPECT_EQ(back->GARANTI, db::Decimal(24));
    EXPECT_EQ(back->NETKONTROL, 1);
    EXPECT_EQ(back->RENKTAKIP, 1);
    EXPECT_EQ(back->RESIM, c.RESIM);
    EXPECT_EQ(back->OZELLIK, c.OZELLIK);
    const auto units = store.loadUnits(refNo);
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0].BRREFNO, paket);
    EXPECT_EQ(units[0].CARPAN, stock::UnitFactor(10));
    EXPECT_EQ(units[1].CARPAN, stock::UnitFactor(50));

    // Saving again without a units list keeps the stored units; an empty list too.
    c.STOKADI = QStringLiteral("KARELİ DEFTER");
    store.save(c, std::nullopt);
    store.save(c, QVector<stock::AlternativeUnit>{});
    EXPECT_EQ(store.loadUnits(refNo).size(), 2);
    EXPECT_EQ(store.load(refNo)->STOKADI, QStringLiteral("KARELİ DEFTER"));
    // Dropping the first unit: the second now counts from the base unit.
    store.save(c, QVector<stock::AlternativeUnit>{{koli, 5, 0}});
    ASSERT_EQ(store.loadUnits(refNo).size(), 1);
    EXPECT_EQ(store.loadUnits(refNo)[0].CARPAN, stock::UnitFactor(5));
    // Four saves of the same card must leave a single detail row: the first inserts it and the
    // others reuse it.
    EXPECT_EQ(count(QStringLiteral("STOKDETAY")), 1);
}

// The detail row must exist even when the card has no picture or description, with RESIM stored as
// null.
TEST_F(StockCardTest, FirstSaveMakesAnEmptyDetailRow)
{
    stock::StockCardStore store(t.tr());
    stock::StockCardRecord c;
    c.STOKADI = QStringLiteral("SİLGİ");
    const int refNo = store.save(c, std::nullopt);
    const auto rows =
        db::Query::rows(t.tr(), QStringLiteral("SELECT * FROM STOKDETAY WHERE STOKREFNO = :S"),
                        {{QStringLiteral("S"), refNo}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]["RESIM"].isNull());
}

TEST_F(StockCardTest, MovedStockIsKeptAndUnmovedStockGoesWithItsRows)
{
    stock::StockCardStore store(t.tr());
    stock::StockCardRecord moved;
    moved.STOKADI = QStringLiteral("A");
    store.save(moved, QVector<stock::AlternativeUnit>{{paket, 10, 0}});
    stock::StockCardRecord unmoved;
    unmoved.STOKADI = QStringLiteral("B");
    store.save(unmoved, QVector<stock::AlternativeUnit>{{paket, 10, 0}});
    const int depo = build::depot(t.tr(), QStringLiteral("D"));
    // One receipt line is enough to make the first card a moved one. Both cards own a unit row and
    // a detail row, so the counts at the end can tell whose rows went.
    stock::StockMovementWriter(t.tr()).rewriteDocument(
        {1, stockkind::depoGiris(), QString(), 1, QDate(2026, 1, 1)},
        {build::line(stockkind::in(), depo, 0, moved.REFNO, 1)}, {});
    t.tr().commit();

    EXPECT_TRUE(store.hasMovements(moved.REFNO));
    EXPECT_FALSE(store.hasMovements(unmoved.REFNO));
    store.remove(unmoved.REFNO);
    EXPECT_FALSE(store.load(unmoved.REFNO).has_value());
    // Each table held two rows before the removal. The one left belongs to the moved card, so the
    // deleted card took its own detail and unit rows along.
    EXPECT_EQ(count(QStringLiteral("STOKDETAY")), 1);
    EXPECT_EQ(count(QStringLiteral("STKALTBR")), 1);
}

// The card window's refusals hold for every caller: a card without a name is not saved, a
// moved one not deleted, each in the window's words.
TEST_F(StockCardTest, ANamelessCardIsNotSavedAndAMovedOneNotDeleted)
{
    stock::StockCardStore store(t.tr());
    stock::StockCardRecord nameless;
    // Two blanks, not an empty string: a name made only of spaces counts as no name.
    nameless.STOKADI = QStringLiteral("  ");
    EXPECT_EQ(refusalText(stock::StockCardStore::saveRefusal(nameless.STOKADI)),
              QStringLiteral("STOK ADI GİRİLMEDEN KAYIT YAPILAMAZ"));
    // A try block is used instead of EXPECT_THROW because the message has to be compared too;
    // ADD_FAILURE is reached only when save did not throw.
    try {
        store.save(nameless, std::nullopt);
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("STOK ADI GİRİLMEDEN KAYIT YAPILAMAZ"));
    }
    EXPECT_EQ(count(QStringLiteral("STOK")), 0);

    stock::StockCardRecord moved;
    moved.STOKADI = QStringLiteral("A");
    store.save(moved, std::nullopt);
    stock::StockMovementWriter(t.tr()).rewriteDocument(
        {1, stockkind::depoGiris(), QString(), 1, QDate(2026, 1, 1)},
        {build::line(stockkind::in(), build::depot(t.tr(), QStringLiteral("D")), 0, moved.REFNO,
                     1)},
        {});
    const QString kept = QStringLiteral("BU STOK HAREKET GÖRMÜŞ,HAREKETLERİ SİLMEDEN SİLİNEMEZ!");
    // deleteRefusal answers with the text and throws nothing, so a window can ask beforehand;
    // remove has to refuse with the same words by itself.
    EXPECT_EQ(refusalText(store.deleteRefusal(moved.REFNO)), kept);
    try {
        store.remove(moved.REFNO);
        ADD_FAILURE() << "deleted";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), kept);
    }
    EXPECT_TRUE(store.load(moved.REFNO).has_value());
}

// A card that never moved but that a recipe, a production order line or an order line still
// names is kept, and the refusal names the recipe or the order; the card is there afterwards.
TEST_F(StockCardTest, ACardARecipeOrAnOrderNamesIsNotDeleted)
{
    const auto card = [&](const char* name) {
        return build::stock(t.tr(), QString::fromUtf8(name));
    };
    const int table = card("MASA"), wood = card("KERESTE"), made = card("DOLAP"),
              sold = card("SANDALYE"), free = card("TABURE"), carried = card("KALEMLİK"),
              basket = card("SİLGİ"), tracked = card("TELEFON"), delivered = card("MAKAS"),
              counted = card("SEHPA"), archived = card("CETVEL");
    // The recipe ties two cards: MASA is its product and KERESTE one of its materials. Both are
    // refused with the same text, which names the product.
    const int recipe =
        testrows::row(t.tr(), QStringLiteral("URUN"),
                      {{QStringLiteral("STOKREFNO"), table}, {QStringLiteral("URETIMMIKTARI"), 1}});
    testrows::row(t.tr(), QStringLiteral("HAMMADDE"),
                  {{QStringLiteral("URUNREFNO"), recipe},
                   {QStringLiteral("KALEMSTKREFNO"), wood},
                   {QStringLiteral("KALEMTUKMIKTARI"), 2}});
    const int productionOrder = testrows::row(
        t.tr(), QStringLiteral("URSEVK"),
        {{QStringLiteral("EVRAKSERI"), QStringLiteral("US")}, {QStringLiteral("EVRAKNO"), 7}});
    testrows::row(t.tr(), QStringLiteral("SEVKKALEM"),
                  {{QStringLiteral("URSEVKREFNO"), productionOrder},
                   {QStringLiteral("STKREFNO"), made},
                   {QStringLiteral("MIKTAR"), 3}});
    const int account = testrows::row(t.tr(), QStringLiteral("CARI"),
                                      {{QStringLiteral("UNVANI"), QStringLiteral("X")}});
    const int order = testrows::row(t.tr(), QStringLiteral("SIPARIS"),
                                    {{QStringLiteral("CARIREFNO"), account},
                                     {QStringLiteral("EVRAKSERI"), QStringLiteral("SP")},
                                     {QStringLiteral("EVRAKNO"), 12}});
    testrows::row(t.tr(), QStringLiteral("SIPKALEM"),
                  {{QStringLiteral("SIPREFNO"), order},
                   {QStringLiteral("STOKREFNO"), sold},
                   {QStringLiteral("MIKTAR"), 1}});
    // The key is given by hand here, so a second row in this table would need a different REFNO.
    db::Query::run(t.tr(),
                   QStringLiteral("INSERT INTO DEVIREKSIKTESLIM (REFNO, ESERI, EVRAKNO, STKREFNO, "
                                  "EKSIK) VALUES (1, 'SF', 41, :S, 2)"),
                   {{QStringLiteral("S"), carried}});
    const int member = testrows::row(t.tr(), QStringLiteral("NETCARI"),
                                     {{QStringLiteral("UNVAN"), QStringLiteral("ZEKİ DEMİR")},
                                      {QStringLiteral("TEL"), QStringLiteral("555")}});
    testrows::row(t.tr(), QStringLiteral("SEPET"),
                  {{QStringLiteral("CARIREFNO"), member},
                   {QStringLiteral("STOKREFNO"), basket},
                   {QStringLiteral("YENIMUS"), 1},
                   {QStringLiteral("MIKTAR"), 1}});
    testrows::row(t.tr(), QStringLiteral("SERI"),
                  {{QStringLiteral("STOKREFNO"), tracked},
                   {QStringLiteral("SERINO"), QStringLiteral("SN-77")}});
    testrows::row(t.tr(), QStringLiteral("TESLIMAT"),
                  {{QStringLiteral("STKREFNO"), delivered},
                   {QStringLiteral("TARIH"), QDate(2026, 3, 2)},
                   {QStringLiteral("TESMIKTAR"), 1}});
    testrows::row(t.tr(), QStringLiteral("PERURETIM"),
                  {{QStringLiteral("URUNREFNO"), counted},
                   {QStringLiteral("TARIH"), QDate(2026, 3, 5)},
                   {QStringLiteral("MIKTAR"), 4}});
    const int archive = testrows::row(
        t.tr(), QStringLiteral("IRSARSIV"),
        {{QStringLiteral("IRSERI"), QStringLiteral("IR")}, {QStringLiteral("IRNO"), 9}});
    testrows::row(t.tr(), QStringLiteral("IRSARKALEM"),
                  {{QStringLiteral("IRSARSIVREFNO"), archive},
                   {QStringLiteral("STOKREFNO"), archived},
                   {QStringLiteral("MIKTAR"), 1}});
    t.tr().commit();

    const QString inRecipe = QStringLiteral(
        "BU STOK \"MASA\" REÇETESİNDE KULLANILIYOR, REÇETEDEN ÇIKARILMADAN SİLİNEMEZ!");
    // Pairs each card with the exact refusal expected for the one row that names it. Documents are
    // named by series and number, such as US 7, and rows that have only a date by day, month and
    // year, so 2 March 2026 reads 02.03.2026.
    const struct
    {
        int stock;
        QString refusal;
    } cases[] = {
        {table, inRecipe},
        {wood, inRecipe},
        {made, QStringLiteral("BU STOK US 7 NUMARALI ÜRETİM İŞ EMRİNDE KULLANILIYOR, SİLİNEMEZ!")},
        {sold, QStringLiteral("BU STOK SP 12 NUMARALI SİPARİŞTE KULLANILIYOR, SİLİNEMEZ!")},
        {carried, QStringLiteral(
                      "BU STOK SF 41 NUMARALI DEVREDEN EKSİK TESLİMATTA KULLANILIYOR, SİLİNEMEZ!")},
        {basket, QStringLiteral("BU STOK \"ZEKİ DEMİR\" MÜŞTERİSİNİN WEB MAĞAZA SEPETİNDE "
                                "KULLANILIYOR, SİLİNEMEZ!")},
        {tracked, QStringLiteral("BU STOK SN-77 SERİ NUMARASINDA KULLANILIYOR, SİLİNEMEZ!")},
        {delivered,
         QStringLiteral("BU STOK 02.03.2026 TARİHLİ TESLİMATTA KULLANILIYOR, SİLİNEMEZ!")},
        {counted,
         QStringLiteral("BU STOK 05.03.2026 TARİHLİ PERSONEL ÜRETİMİNDE KULLANILIYOR, SİLİNEMEZ!")},
        {archived,
         QStringLiteral("BU STOK IR 9 NUMARALI ARŞİV İRSALİYESİNDE KULLANILIYOR, SİLİNEMEZ!")},
    };
    stock::StockCardStore store(t.tr());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        // Shows that the refusal comes from the row naming the card: with a movement present, the
        // movement refusal could hide a missing check.
        EXPECT_FALSE(store.hasMovements(c.stock));
        EXPECT_EQ(refusalText(store.deleteRefusal(c.stock)), c.refusal);
        try {
            store.remove(c.stock);
            ADD_FAILURE() << "deleted";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        // A refused removal must leave the card loadable within the same transaction, without a
        // rollback.
        EXPECT_TRUE(store.load(c.stock).has_value());
    }
    // The counterpart to the cases above: no row names this card, so there is no refusal and the
    // removal goes through.
    EXPECT_FALSE(store.deleteRefusal(free).has_value());
    store.remove(free);
    EXPECT_FALSE(store.load(free).has_value());
}

// A name or barcode longer than its column is held by no card: the lookups answer "none"
// instead of the engine's overflow.
TEST_F(StockCardTest, ATextLongerThanItsColumnIsHeldByNoCard)
{
    stock::StockCardStore store(t.tr());
    stock::StockCardRecord card;
    card.STOKADI = QStringLiteral("KALEM");
    card.BARKOD = QStringLiteral("8690001");
    store.save(card, std::nullopt);
    // The barcode comes to 7 + 24 = 31 characters and the name to 5 + 295 = 300. Both begin with
    // the stored value, so a lookup that matched on the beginning alone would wrongly find the
    // card.
    const QString longBarcode = QStringLiteral("8690001") + QString(24, QLatin1Char('0'));
    const QString longName = QStringLiteral("KALEM") + QString(295, QChar(u'Ş'));
    EXPECT_TRUE(store.barcodeExists(QStringLiteral("8690001")));
    EXPECT_TRUE(store.nameExists(QStringLiteral("KALEM")));
    EXPECT_EQ(BarcodeLabels::stockByBarcode(t.tr(), QStringLiteral("8690001")), card.REFNO);
    EXPECT_FALSE(store.barcodeExists(longBarcode));
    EXPECT_FALSE(store.nameExists(longName));
    EXPECT_FALSE(store.barcodeRefusal(longBarcode).has_value());
    EXPECT_FALSE(BarcodeLabels::stockByBarcode(t.tr(), longBarcode).has_value());
}

// A barcode typed by hand that another card holds is refused, naming that card; the card's
// own barcode saved again, and an empty one, are not.
TEST_F(StockCardTest, ABarcodeAnotherCardHoldsIsRefused)
{
    stock::StockCardStore store(t.tr());
    stock::StockCardRecord first;
    first.STOKADI = QStringLiteral("KALEM");
    first.BARKOD = QStringLiteral("8690001");
    store.save(first, std::nullopt);
    // The second save already finds the barcode in the table, on the card itself, and must not
    // take that for a clash.
    store.save(first, std::nullopt);

    stock::StockCardRecord second;
    second.STOKADI = QStringLiteral("SİLGİ");
    store.save(second, std::nullopt);
    const QString refusal = QStringLiteral(
        "BU BARKOD \"KALEM\" STOK KARTINDA KAYITLI, AYNI BARKOD İKİ STOĞA VERİLEMEZ!");
    EXPECT_EQ(refusalText(store.barcodeRefusal(QStringLiteral("8690001"), second.REFNO)), refusal);
    // The second argument is the card being edited, which is left out of the search; the same
    // barcode is thus refused for one card and accepted for its holder.
    EXPECT_FALSE(store.barcodeRefusal(QStringLiteral("8690001"), first.REFNO).has_value());
    EXPECT_FALSE(store.barcodeRefusal(QString(), second.REFNO).has_value());
    // Stored in small letters and asked for in capitals: the comparison ignores case, so abc1 and
    // ABC1 are the same barcode.
    first.BARKOD = QStringLiteral("abc1");
    store.save(first, std::nullopt);
    EXPECT_EQ(refusalText(store.barcodeRefusal(QStringLiteral("ABC1"), second.REFNO)),
              QStringLiteral("BU BARKOD \"KALEM\" STOK KARTINDA KAYITLI, AYNI BARKOD İKİ STOĞA "
                             "VERİLEMEZ!"));
    // Gives the first card its numeric barcode back, so that the save of the second card below
    // really collides.
    first.BARKOD = QStringLiteral("8690001");
    store.save(first, std::nullopt);
    second.BARKOD = QStringLiteral("8690001");
    try {
        store.save(second, std::nullopt);
        FAIL() << "saved";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), refusal);
    }
    // The record in memory still carries the refused barcode, so the stored card is loaded to show
    // that nothing was written.
    EXPECT_TRUE(store.load(second.REFNO)->BARKOD.isEmpty());

    stock::StockCardRecord third;
    third.STOKADI = QStringLiteral("CETVEL");
    third.BARKOD = QStringLiteral("8690001");
    EXPECT_THROW(store.save(third, std::nullopt), core::RefusalError);
    // A refused first save must leave the record without a key; otherwise the next save would take
    // it for an existing card. The count of 2 covers the first and second cards only.
    EXPECT_EQ(third.REFNO, 0);
    EXPECT_EQ(count(QStringLiteral("STOK")), 2);
}

TEST_F(StockCardTest, GeneratedBarcodeSkipsOnesInUse)
{
    stock::StockCardStore store(t.tr());
    build::stock(t.tr(), QStringLiteral("X"), {{QStringLiteral("BARKOD"), stock::autoBarcode(5)}});
    // The barcode for 5 is taken, so both draws of 5 are turned down and 6 is accepted. The list
    // holds no fourth number, so the search has to stop there, and an empty list afterwards proves
    // that all three were drawn.
    QList<int> draws{5, 5, 6};
    const QString b = store.uniqueBarcode([&] { return draws.takeFirst(); });
    EXPECT_EQ(b, stock::autoBarcode(6));
    EXPECT_TRUE(draws.isEmpty());
    EXPECT_TRUE(store.nameExists(QStringLiteral("X")));
    EXPECT_FALSE(store.nameExists(QStringLiteral("Y")));
}

} // namespace
