// Bulk creation of stock variants: names, counts, the alternative unit's multiplier, and a run
// that is all or nothing.
#include "stock/BulkVariants.h"
#include "core/MsgBox.h"
#include "stock/StockBuilders.h"
#include "stock/StockCard.h"
#include "stock/ui/OtoStokUn.h"
#include "support/ExactRational.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A measure or weight as typed, in C text ("0.1").
db::Decimal dec(const char* text)
{
    // The result is unwrapped at once, so the text has to be a readable number with a point as its
    // decimal mark; a misspelt constant has no value to go on with.
    return db::Decimal::fromCText(QString::fromLatin1(text)).value();
}

// The counterpart of dec() for the request's factor, which is a db::Rate and not a db::Decimal.
db::Rate rate(const char* text)
{
    return db::Rate::fromCText(QString::fromLatin1(text)).value();
}

// Rebuilds the factor from its digits and its number of places as a rational, so comparisons below
// are exact and a last digit that is off by one is not hidden by a tolerance.
mpq_class exactOf(const stock::UnitFactor& f)
{
    return exact::scaled(f.digits(), f.places());
}

// v rounded half up at its fifteenth significant digit (v > 0), as an exact rational.
mpq_class of15Digits(const mpq_class& v)
{
    // v must be above zero: zero stays below the lower bound however far it is scaled, and the
    // second loop would not end.
    const mpq_class inverse = v;
    int places = 0;
    // The two loops look for the power of ten that gives v fifteen digits before the point,
    // between 10^14 and 10^15. This one brings down values that are too large and leaves places
    // negative.
    while (inverse * exact::pow10q(places) >= exact::pow10q(15))
        --places;
    // Brings small values up. 1600000 stops at 8 places (1.6 x 10^14), 1/1200 at 18 places
    // (8.33... x 10^14).
    while (inverse * exact::pow10q(places) < exact::pow10q(14))
        ++places;
    // Adding a half and then taking the floor rounds half up, which holds because v is positive.
    // Everything is rational up to here, so this is the single rounding.
    const mpq_class shifted = inverse * exact::pow10q(places) + mpq_class(1, 2);
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    // Undoes the scaling: 1/1200 comes back as 833333333333333 / 10^18. If rounding carried the
    // digits up to 10^15, the division still gives the right value.
    if (places >= 0)
        return mpq_class(floor) / exact::pow10q(places);
    return mpq_class(floor) * exact::pow10q(-places);
}

// One row of the names table: the sizes and weights put into the request and the names expected
// from them. Either list may be empty.
struct NamesCase
{
    const char* name;
    QVector<stock::VariantSize> sizes;
    QVector<db::Decimal> weights;
    QStringList names;
};

// googletest finds this by argument-dependent lookup and prints a failing case by its name instead
// of dumping the bytes of the struct.
void PrintTo(const NamesCase& c, std::ostream* os)
{
    *os << c.name;
}

class BulkVariantNames : public ::testing::TestWithParam<NamesCase>
{
};

// The count and the list of names are asked for separately, so the test also holds the two
// functions to the same number of combinations, including none.
TEST_P(BulkVariantNames, OnePerCombinationInRowOrder)
{
    stock::BulkVariantRequest r;
    r.nameStart = QStringLiteral("KARTON");
    // The end text brings its own leading space, because it is appended directly to what stands
    // before it. With sizes and no weights this leaves two spaces: "KARTON 100x200  GR".
    r.nameEnd = QStringLiteral(" GR");
    r.sizes = GetParam().sizes;
    r.weights = GetParam().weights;
    EXPECT_EQ(bulkvariants::count(r), GetParam().names.size());
    EXPECT_EQ(bulkvariants::names(r), GetParam().names);
}

// Sizes are the outer order and weights the inner one: both weights of 100x200 come before
// 120x240. A fractional measure is written with a comma in the name (70,5x100), and two empty
// lists give no names at all, not one bare name.
INSTANTIATE_TEST_SUITE_P(
    Table, BulkVariantNames,
    ::testing::Values(NamesCase{"SizesAndWeights",
                                {{100, 200}, {120, 240}},
                                {80, 90},
                                {"KARTON 100x200 80 GR", "KARTON 100x200 90 GR",
                                 "KARTON 120x240 80 GR", "KARTON 120x240 90 GR"}},
                      NamesCase{"SizesOnly",
                                {{100, 200}, {dec("70.5"), 100}},
                                {},
                                {"KARTON 100x200  GR", "KARTON 70,5x100  GR"}},
                      NamesCase{"WeightsOnly", {}, {80, 90}, {"KARTON 80 GR", "KARTON 90 GR"}},
                      NamesCase{"Neither", {}, {}, {}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

// Works through the multiplier by hand: size, weight and factor are multiplied, and apply decides
// whether the product itself or its inverse is returned.
TEST(BulkVariantUnit, TheMultiplierComesFromSizeWeightAndFactor)
{
    stock::BulkVariantRequest r;
    r.factor = 1;
    const stock::VariantSize size{100, 200};
    const db::Decimal weight = 80;
    r.apply = 0; // "1 / Bulunan Ağırlık"
    // 100 x 200 x 80 x 1 is 1600000, and 1 / 1600000 is exactly 0.000000625, so no rounding is
    // involved here.
    EXPECT_EQ(bulkvariants::unitMultiplier(r, &size, &weight).toCText(),
              QStringLiteral("0.000000625"));
    r.apply = 1;
    EXPECT_EQ(bulkvariants::unitMultiplier(r, &size, &weight), stock::UnitFactor(1600000));
    r.factor = rate("0.5");
    // A null size drops out of the product as if it were 1: 80 x 0.5 = 40. Treating it as 0 would
    // wipe out the multiplier of variants made from weights alone.
    EXPECT_EQ(bulkvariants::unitMultiplier(r, nullptr, &weight), stock::UnitFactor(40)); // no size
    r.factor = 0;
    r.apply = 0;
    // With a factor of 0 the product is 0 and has no inverse, so the result is 0 even though apply
    // asks for the inverse.
    EXPECT_TRUE(bulkvariants::unitMultiplier(r, &size, nullptr).isZero()); // 0 is not turned over

    // The preview uses the first size and weight.
    stock::BulkVariantRequest p;
    p.factor = 2;
    // The second size and the second weight are there to be ignored: 10 x 20 x 3 x 2 = 1200. Using
    // 99x99 or 7 would give another figure.
    p.sizes = {{10, 20}, {99, 99}};
    p.weights = {3, 7};
    EXPECT_EQ(bulkvariants::firstWeight(p), stock::UnitFactor(1200));
    // 1/1200 recurs, so the expected value is the rounded rational and not a literal.
    EXPECT_EQ(exactOf(bulkvariants::firstMultiplier(p)), of15Digits(mpq_class(1, 1200)));

    // A fractional measure is its decimal: 0,1 x 0,2 x 3 is 0,06, and its inverse recurs.
    p.factor = 1;
    p.sizes = {{dec("0.1"), dec("0.2")}};
    p.weights = {3};
    EXPECT_EQ(bulkvariants::firstWeight(p).toCText(), QStringLiteral("0.06"));
    // Two digits before the point and thirteen after it make the fifteen significant digits, with
    // the last 6 rounded up to 7.
    EXPECT_EQ(bulkvariants::firstMultiplier(p).toCText(), QStringLiteral("16.6666666666667"));
}

// Over generated sizes, weights and factors: "Bulunan Ağırlık" is the exact product and
// "1 / Bulunan Ağırlık" its exact inverse, each rounded once at the fifteenth significant digit
// (what a DOUBLE PRECISION column gives back as stored), against exact rationals.
TEST(BulkVariantUnit, TheMultiplierIsExactOverGeneratedCases)
{
    // Values such as 0.1, 0.2 and 0.3 have no exact binary form, so a calculation through doubles
    // would drift from the rationals here. 0.0007 and 123.4567 push the product far down and up.
    const char* measures[] = {"0.1", "0.2", "0.3", "7", "12.5", "100", "0.0007", "123.4567"};
    const char* weights[] = {"80", "0.3", "1", "3", "0.0001"};
    const char* factors[] = {"1", "0.5", "3", "0.000123", "1.234567"};
    int checked = 0;
    for (const char* en : measures)
        for (const char* boy : measures)
            for (const char* w : weights)
                for (const char* f : factors)
                    for (int apply : {0, 1}) {
                        // Puts the combination into the failure text; without it a mismatch inside
                        // five nested loops could not be traced to its inputs.
                        SCOPED_TRACE(std::string(en) + " x " + boy + " x " + w + " x " + f +
                                     (apply == 0 ? " turned" : ""));
                        stock::BulkVariantRequest r;
                        r.factor = rate(f);
                        r.apply = apply;
                        const stock::VariantSize size{dec(en), dec(boy)};
                        const db::Decimal weight = dec(w);
                        // The expected product is worked out in rationals from the same typed
                        // values, independently of the code under test.
                        const mpq_class product = exact::of(size.EN) * exact::of(size.BOY) *
                                                  exact::of(weight) * exact::of(r.factor);
                        // The inverse is taken of the unrounded product. Rounding the product
                        // first and then its inverse would be two roundings and could differ in
                        // the fifteenth digit.
                        const mpq_class expected =
                            apply == 0 ? of15Digits(1 / product) : of15Digits(product);
                        EXPECT_EQ(exactOf(bulkvariants::unitMultiplier(r, &size, &weight)),
                                  expected);
                        ++checked;
                    }
    // 8 x 8 x 5 x 5 x 2 = 3200 cases; the count has to be changed together with the lists above.
    EXPECT_EQ(checked, 8 * 8 * 5 * 5 * 2);
}

// Sizes, weights and factors of many typed decimals make a product of more than 23 digits
// (1234,5678 x 8765,4321 x 123,4567 x 1,234567 has 31): "1 / Bulunan Ağırlık" is still kept to
// the fifteen significant digits its column holds, rounded once, never refused.
TEST(BulkVariantUnit, ALongQuotientIsKeptToItsColumnsDigits)
{
    const char* measures[] = {"1234.5678", "8765.4321", "9999.9999", "12.3456"};
    const char* weights[] = {"123.4567", "9876.5432", "0.0003"};
    const char* factors[] = {"1.234567", "987.654321", "0.000123"};
    int checked = 0;
    for (const char* en : measures)
        for (const char* boy : measures)
            for (const char* w : weights)
                for (const char* f : factors) {
                    SCOPED_TRACE(std::string(en) + " x " + boy + " x " + w + " x " + f);
                    stock::BulkVariantRequest r;
                    r.factor = rate(f);
                    r.apply = 0;
                    const stock::VariantSize size{dec(en), dec(boy)};
                    const db::Decimal weight = dec(w);
                    const mpq_class product = exact::of(size.EN) * exact::of(size.BOY) *
                                              exact::of(weight) * exact::of(r.factor);
                    stock::UnitFactor m;
                    // A refusal for too many digits would surface as an exception. The assertion
                    // reports it under the trace of its combination and stops the test before an
                    // unset m is compared.
                    ASSERT_NO_THROW(m = bulkvariants::unitMultiplier(r, &size, &weight));
                    EXPECT_EQ(exactOf(m), of15Digits(1 / product));
                    ++checked;
                }
    // 4 x 4 x 3 x 3 = 144 cases, with the inverse asked for in each of them.
    EXPECT_EQ(checked, 4 * 4 * 3 * 3);
}

// Gives each test its own database with one group, two units and one example stock, so stocks()
// starts at 1 and not at 0.
class BulkVariantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        group = build::group(t.tr(), QStringLiteral("KAĞIT"));
        kg = build::unit(t.tr(), QStringLiteral("KG"));
        sheet = build::unit(t.tr(), QStringLiteral("TABAKA"));
        // The group and the unit are created first because the example refers to their keys. The
        // filled-in fields are what a variant is later checked to have copied.
        example = build::stock(t.tr(), QStringLiteral("ÖRNEK KARTON"),
                               {{QStringLiteral("GRUPREFNO"), group},
                                {QStringLiteral("BIRIMREFNO"), kg},
                                {QStringLiteral("GARANTI"), 6},
                                {QStringLiteral("SERITAKIP"), 1}});
        t.tr().commitRetaining(); // a failed run rolls back to here
    }
    // Counts the example stock too, so tests compare with a count taken before the run or add one
    // to the number of variants.
    int stocks()
    {
        return db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STOK")).toInt();
    }

    TempDatabase t;
    // Keys of the seeded rows. In a request, 0 stands for nothing chosen, as the refusal cases
    // below show.
    int group = 0, kg = 0, sheet = 0, example = 0;
};

TEST_F(BulkVariantsTest, CopiesTheExampleWithItsAlternativeUnit)
{
    stock::BulkVariantRequest r;
    r.exampleStock = example;
    r.nameStart = QStringLiteral("KARTON");
    r.sizes = {{100, 200}};
    r.weights = {80, 90};
    r.alternativeUnit = true;
    r.unitRefNo = sheet;
    r.factor = 1;
    r.apply = 0;
    // The keys come back in the order of the names, so keys[0] is the variant of weight 80 and
    // keys[1] that of weight 90.
    const QVector<int> keys = bulkvariants::create(t.tr(), r);
    ASSERT_EQ(keys.size(), 2);
    stock::StockCardStore store(t.tr());
    const std::optional<stock::StockCardRecord> card = store.load(keys[0]);
    ASSERT_TRUE(card);
    // No end text was set, so the name stops at the weight without a trailing space.
    EXPECT_EQ(card->STOKADI, QStringLiteral("KARTON 100x200 80"));
    EXPECT_EQ(card->GRUPREFNO, group);
    EXPECT_EQ(card->BIRIMREFNO, kg);
    EXPECT_EQ(card->GARANTI, db::Decimal(6));
    EXPECT_EQ(card->SERITAKIP, 1);
    // 1 / 1800000 recurs: stored at its fifteen significant digits.
    const QString expected[] = {QStringLiteral("0.000000625"),
                                QStringLiteral("0.000000555555555555556")};
    // The products are 1600000 and 1800000. Each variant gets one alternative unit row of its own,
    // and its multiplier depends on its own weight, not on the first one as in the preview.
    for (int i = 0; i < 2; ++i) {
        const auto units = db::Query::rows(t.tr(),
                                           QStringLiteral("select BRREFNO, ALTCARPAN, CARPAN "
                                                          "from STKALTBR where STKREFNO = :S"),
                                           {{"S", keys[i]}});
        ASSERT_EQ(units.size(), 1);
        EXPECT_EQ(units[0].value("BRREFNO").toInt(), sheet);
        EXPECT_EQ(stock::UnitFactor::fromVariant(units[0].value("ALTCARPAN")).toCText(),
                  expected[i]);
        // The same multiplier is expected in both columns, ALTCARPAN and CARPAN.
        EXPECT_EQ(stock::UnitFactor::fromVariant(units[0].value("CARPAN")).toCText(), expected[i]);
    }
}

TEST_F(BulkVariantsTest, AStockThatFailsTakesTheWholeRunWithIt)
{
    stock::BulkVariantRequest r;
    r.exampleStock = example;
    // Forty letters leave room for the first name, " 1x1" making 44 characters, but "
    // 100000x100000" makes 54. The first stock can thus be written before the second one fails,
    // which is what the rollback has to undo.
    r.nameStart = QString(40, QLatin1Char('A'));
    r.sizes = {{1, 1}, {100000, 100000}}; // the second name is longer than 50 characters
    r.alternativeUnit = true;
    r.unitRefNo = sheet;
    const int before = stocks();
    // The kind of exception is left open, since the point is what remains in the tables
    // afterwards.
    EXPECT_ANY_THROW(bulkvariants::create(t.tr(), r));
    EXPECT_EQ(stocks(), before);
    // The alternative unit row belonging to the first stock has to go as well, not just the stock
    // itself.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STKALTBR")).toInt(),
              0);
}

// What the window refuses, the run refuses for every caller, in the window's words, nothing
// made: no example stock (or one deleted meanwhile), an alternative unit without its unit.
TEST_F(BulkVariantsTest, TheRunRefusesWhatTheWindowRefuses)
{
    stock::BulkVariantRequest r;
    r.sizes = {{100, 200}};
    const struct
    {
        const char* name;
        int example;
        bool alternative;
        int unit;
        QString message;
    } cases[] = {
        {"no example", 0, false, 0, QStringLiteral("ÖRNEK STOK SEÇMELİSİNİZ !")},
        {"an example that is not there", 987654, false, 0,
         QStringLiteral("ÖRNEK STOK SEÇMELİSİNİZ !")},
        {"no alternative unit", example, true, 0,
         QStringLiteral("ALTERNATİF BİRİMİ SEÇMELİSİNİZ !")},
    };
    const int before = stocks();
    // One request is reused, so the three fields that vary are set again on each pass and nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r.exampleStock = c.example;
        r.alternativeUnit = c.alternative;
        r.unitRefNo = c.unit;
        try {
            bulkvariants::create(t.tr(), r);
            // Reached when create() returns normally. An exception of another type is not caught
            // below and fails the test by itself.
            ADD_FAILURE() << "created";
        } catch (const core::RefusalError& refused) {
            EXPECT_EQ(refused.message(), c.message);
        }
        EXPECT_EQ(stocks(), before);
    }
}

TEST_F(BulkVariantsTest, TheWindowChecksAsksAndTellsTheOutcome)
{
    // Declared before the window, so it is destroyed after it and is still there for a message
    // raised while the window goes away.
    ScriptedMessageBox box;
    TOtoStok w(t.tr());
    w.addSize(100, 200);
    w.addSize(120, 240);
    w.addWeight(80);
    w.createStocks();
    EXPECT_EQ(box.last().Msg, QStringLiteral("ÖRNEK STOK SEÇMELİSİNİZ !"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));

    w.chooseExample(example);
    // Switching the alternative unit on fills the preview from the first size and weight: 100 x
    // 200 x 80 = 1600000, and its inverse with a decimal comma.
    w.alternativeUnit()->setChecked(true);
    EXPECT_EQ(w.weightDisplay()->text(), QStringLiteral("1600000"));
    EXPECT_EQ(w.multiplierDisplay()->text(), QStringLiteral("0,000000625"));
    w.createStocks();
    EXPECT_EQ(box.last().Msg, QStringLiteral("ALTERNATİF BİRİMİ SEÇMELİSİNİZ !"));

    w.chooseUnit(sheet);
    w.nameStart()->setText(QStringLiteral("KOLİ"));
    // The answer is scripted before the call because the question is asked inside createStocks().
    box.answer(core::mrNo);
    EXPECT_TRUE(w.createStocks().isEmpty());
    EXPECT_EQ(box.last().Msg, QStringLiteral("Toplam 2 Stok Oluşturulacak. Eminmisiniz?"));
    // The one stock is the example: a "no" leaves the table untouched.
    EXPECT_EQ(stocks(), 1);

    box.answer(core::mrYes);
    // Two sizes and one weight make two variants, the number named in the question. With the
    // example the table then holds three.
    EXPECT_EQ(w.createStocks().size(), 2);
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(stocks(), 3);

    // Without an alternative unit the preview falls back to 0, though the sizes and the weight are
    // still in the grids.
    w.alternativeUnit()->setChecked(false);
    EXPECT_EQ(w.weightDisplay()->text(), QStringLiteral("0"));
    EXPECT_EQ(w.multiplierDisplay()->text(), QStringLiteral("0"));
}

// A fractional measure typed into the grids as a clerk does: the preview and the stored
// multiplier are the exact decimal's, 1 / (0,1 x 0,2 x 3) at its fifteen significant digits.
TEST_F(BulkVariantsTest, AFractionalMeasureTypedGivesTheExactMultiplier)
{
    ScriptedMessageBox box;
    TOtoStok w(t.tr());
    w.resize(900, 700);
    w.show();
    // The cells are clicked and typed into with simulated events, so the window has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Enters text in the first row of a grid. Return commits the cell, and the short wait lets the
    // event loop deliver what the commit has queued.
    const auto type = [](QTableWidget* grid, int column, const QString& text) {
        gridtyping::clickCell(grid, grid->model()->index(0, column));
        gridtyping::typeKeys(grid, text);
        gridtyping::pressKey(grid, Qt::Key_Return);
        QTest::qWait(20);
    };
    type(w.sizes(), 0, QStringLiteral("0,1"));
    type(w.sizes(), 1, QStringLiteral("0,2"));
    type(w.weights(), 0, QStringLiteral("3"));
    w.chooseExample(example);
    w.chooseUnit(sheet);
    w.nameStart()->setText(QStringLiteral("ETİKET"));
    w.alternativeUnit()->setChecked(true);
    EXPECT_EQ(w.weightDisplay()->text(), QStringLiteral("0,06"));
    // The display stops at ten decimals, while the stored multiplier checked below keeps thirteen
    // (16.6666666666667). The shown text is therefore not a source for the stored value.
    EXPECT_EQ(w.multiplierDisplay()->text(), QStringLiteral("16,6666666667"));

    box.answer(core::mrYes);
    const QVector<int> keys = w.createStocks();
    ASSERT_EQ(keys.size(), 1);
    const QVariant stored =
        db::Query::scalar(t.tr(), QStringLiteral("select CARPAN from STKALTBR where STKREFNO = :S"),
                          {{"S", keys[0]}});
    EXPECT_EQ(exactOf(stock::UnitFactor::fromVariant(stored)), of15Digits(mpq_class(100, 6)));
    EXPECT_EQ(stock::StockCardStore(t.tr()).load(keys[0])->STOKADI,
              QStringLiteral("ETİKET 0,1x0,2 3"));
}

} // namespace
