// Bulk creation of stock variants: names, counts, the alternative unit's multiplier, and a run
// that is all or nothing.
#include "stock/BulkVariants.h"
#include "core/MsgBox.h"
#include "stock/StockBuilders.h"
#include "stock/StockCard.h"
#include "stock/ui/OtoStokUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

struct NamesCase
{
    const char* name;
    QVector<stock::VariantSize> sizes;
    QVector<double> weights;
    QStringList names;
};

void PrintTo(const NamesCase& c, std::ostream* os)
{
    *os << c.name;
}

class BulkVariantNames : public ::testing::TestWithParam<NamesCase>
{
};

TEST_P(BulkVariantNames, OnePerCombinationInRowOrder)
{
    stock::BulkVariantRequest r;
    r.nameStart = QStringLiteral("KARTON");
    r.nameEnd = QStringLiteral(" GR");
    r.sizes = GetParam().sizes;
    r.weights = GetParam().weights;
    EXPECT_EQ(bulkvariants::count(r), GetParam().names.size());
    EXPECT_EQ(bulkvariants::names(r), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BulkVariantNames,
    ::testing::Values(NamesCase{"SizesAndWeights",
                                {{100, 200}, {120, 240}},
                                {80, 90},
                                {"KARTON 100x200 80 GR", "KARTON 100x200 90 GR",
                                 "KARTON 120x240 80 GR", "KARTON 120x240 90 GR"}},
                      NamesCase{"SizesOnly",
                                {{100, 200}, {70.5, 100}},
                                {},
                                {"KARTON 100x200  GR", "KARTON 70,5x100  GR"}},
                      NamesCase{"WeightsOnly", {}, {80, 90}, {"KARTON 80 GR", "KARTON 90 GR"}},
                      NamesCase{"Neither", {}, {}, {}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

TEST(BulkVariantUnit, TheMultiplierComesFromSizeWeightAndFactor)
{
    stock::BulkVariantRequest r;
    r.factor = 1;
    const stock::VariantSize size{100, 200};
    const double weight = 80;
    r.apply = 0; // "1 / Bulunan Ağırlık"
    EXPECT_DOUBLE_EQ(bulkvariants::unitMultiplier(r, &size, &weight), 1.0 / 1600000);
    r.apply = 1;
    EXPECT_DOUBLE_EQ(bulkvariants::unitMultiplier(r, &size, &weight), 1600000);
    r.factor = 0.5;
    EXPECT_DOUBLE_EQ(bulkvariants::unitMultiplier(r, nullptr, &weight), 40); // no size counts 1
    r.factor = 0;
    r.apply = 0;
    EXPECT_DOUBLE_EQ(bulkvariants::unitMultiplier(r, &size, nullptr), 0); // 0 is not turned over

    // The preview uses the first size and weight.
    stock::BulkVariantRequest p;
    p.factor = 2;
    p.sizes = {{10, 20}, {99, 99}};
    p.weights = {3, 7};
    EXPECT_DOUBLE_EQ(bulkvariants::firstWeight(p), 1200);
    EXPECT_DOUBLE_EQ(bulkvariants::firstMultiplier(p), 1.0 / 1200);
}

class BulkVariantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        group = build::group(t.tr(), QStringLiteral("KAĞIT"));
        kg = build::unit(t.tr(), QStringLiteral("KG"));
        sheet = build::unit(t.tr(), QStringLiteral("TABAKA"));
        example = build::stock(t.tr(), QStringLiteral("ÖRNEK KARTON"),
                               {{QStringLiteral("GRUPREFNO"), group},
                                {QStringLiteral("BIRIMREFNO"), kg},
                                {QStringLiteral("GARANTI"), 6},
                                {QStringLiteral("SERITAKIP"), 1}});
        t.tr().commitRetaining(); // a failed run rolls back to here
    }
    int stocks()
    {
        return db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STOK")).toInt();
    }

    TempDatabase t;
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
    const QVector<int> keys = bulkvariants::create(t.tr(), r);
    ASSERT_EQ(keys.size(), 2);
    stock::StockCardStore store(t.tr());
    const std::optional<stock::StockCardRecord> card = store.load(keys[0]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->STOKADI, QStringLiteral("KARTON 100x200 80"));
    EXPECT_EQ(card->GRUPREFNO, group);
    EXPECT_EQ(card->BIRIMREFNO, kg);
    EXPECT_EQ(card->GARANTI, db::Decimal(6));
    EXPECT_EQ(card->SERITAKIP, 1);
    const double expected[] = {1.0 / 1600000, 1.0 / 1800000};
    for (int i = 0; i < 2; ++i) {
        const auto units = db::Query::rows(t.tr(),
                                           QStringLiteral("select BRREFNO, ALTCARPAN, CARPAN "
                                                          "from STKALTBR where STKREFNO = :S"),
                                           {{"S", keys[i]}});
        ASSERT_EQ(units.size(), 1);
        EXPECT_EQ(units[0].value("BRREFNO").toInt(), sheet);
        EXPECT_DOUBLE_EQ(units[0].value("ALTCARPAN").toDouble(), expected[i]);
        EXPECT_DOUBLE_EQ(units[0].value("CARPAN").toDouble(), expected[i]);
    }
}

TEST_F(BulkVariantsTest, AStockThatFailsTakesTheWholeRunWithIt)
{
    stock::BulkVariantRequest r;
    r.exampleStock = example;
    r.nameStart = QString(40, QLatin1Char('A'));
    r.sizes = {{1, 1}, {100000, 100000}}; // the second name is longer than 50 characters
    r.alternativeUnit = true;
    r.unitRefNo = sheet;
    const int before = stocks();
    EXPECT_ANY_THROW(bulkvariants::create(t.tr(), r));
    EXPECT_EQ(stocks(), before);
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r.exampleStock = c.example;
        r.alternativeUnit = c.alternative;
        r.unitRefNo = c.unit;
        try {
            bulkvariants::create(t.tr(), r);
            ADD_FAILURE() << "created";
        } catch (const core::RefusalError& refused) {
            EXPECT_EQ(refused.message(), c.message);
        }
        EXPECT_EQ(stocks(), before);
    }
}

TEST_F(BulkVariantsTest, TheWindowChecksAsksAndTellsTheOutcome)
{
    ScriptedMessageBox box;
    TOtoStok w(t.tr());
    w.addSize(100, 200);
    w.addSize(120, 240);
    w.addWeight(80);
    w.createStocks();
    EXPECT_EQ(box.last().Msg, QStringLiteral("ÖRNEK STOK SEÇMELİSİNİZ !"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));

    w.chooseExample(example);
    w.alternativeUnit()->setChecked(true);
    EXPECT_EQ(w.weightDisplay()->text(), QStringLiteral("1600000"));
    EXPECT_EQ(w.multiplierDisplay()->text(), QStringLiteral("0,000000625"));
    w.createStocks();
    EXPECT_EQ(box.last().Msg, QStringLiteral("ALTERNATİF BİRİMİ SEÇMELİSİNİZ !"));

    w.chooseUnit(sheet);
    w.nameStart()->setText(QStringLiteral("KOLİ"));
    box.answer(core::mrNo);
    EXPECT_TRUE(w.createStocks().isEmpty());
    EXPECT_EQ(box.last().Msg, QStringLiteral("Toplam 2 Stok Oluşturulacak. Eminmisiniz?"));
    EXPECT_EQ(stocks(), 1);

    box.answer(core::mrYes);
    EXPECT_EQ(w.createStocks().size(), 2);
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(stocks(), 3);

    w.alternativeUnit()->setChecked(false);
    EXPECT_EQ(w.weightDisplay()->text(), QStringLiteral("0"));
    EXPECT_EQ(w.multiplierDisplay()->text(), QStringLiteral("0"));
}

} // namespace
