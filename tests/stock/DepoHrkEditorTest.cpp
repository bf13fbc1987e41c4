// The warehouse document's rules without the window: the warehouse checks of a save, line
// quantities from formulas and measures, numbering and opening by number, the save's
// messages, the entry lock, the serial completeness and the save asked before log volumes.
#include "stock/DepoHrkEditor.h"

#include "DepoHrkTestData.h"
#include "core/Session.h"
#include "stock/DepoHrkPosting.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/RefusalText.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace depohrk_test;
using stock::DocKind;

namespace {

struct WarehouseCase
{
    const char* name;
    DocKind kind;
    bool source, target, same;
    const char* refusal; // nullptr: accepted
};

void PrintTo(const WarehouseCase& c, std::ostream* os)
{
    *os << c.name;
}

class WarehouseRuleTest : public ::testing::TestWithParam<WarehouseCase>
{
};

} // namespace

TEST_P(WarehouseRuleTest, ASaveNeedsItsWarehouses)
{
    const WarehouseCase c = GetParam();
    const int source = c.source ? 1 : 0;
    const int target = c.target ? (c.same ? 1 : 2) : 0;
    const QString r = refusalText(depohrk::warehouseRefusal(c.kind, source, target));
    if (c.refusal)
        EXPECT_EQ(r, QString::fromUtf8(c.refusal));
    else
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WarehouseRuleTest,
    ::testing::Values(
        WarehouseCase{"EntryWithNone", DocKind::DepoGiris, false, false, false,
                      "DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        WarehouseCase{"EntryWithTarget", DocKind::DepoGiris, false, true, false, nullptr},
        WarehouseCase{"ExitWithSource", DocKind::DepoCikis, true, false, false, nullptr},
        WarehouseCase{"TransferWithNone", DocKind::DepoSevk, false, false, false,
                      "DEPO SEÇMEDEN KAYIT YAPAMAZSINIZ !!"},
        WarehouseCase{"TransferWithSourceOnly", DocKind::DepoSevk, true, false, false,
                      "DEPOLAR ARASI SEVKTE KAYNAK VE HEDEF DEPOYU SEÇMELİSİNİZ !!"},
        WarehouseCase{"TransferWithTargetOnly", DocKind::DepoSevk, false, true, false,
                      "DEPOLAR ARASI SEVKTE KAYNAK VE HEDEF DEPOYU SEÇMELİSİNİZ !!"},
        WarehouseCase{"TransferWithinOneWarehouse", DocKind::DepoSevk, true, true, true,
                      "KAYNAK DEPO VE HEDEF DEPO AYNI OLAMAZ !!"},
        WarehouseCase{"TransferBetweenTwo", DocKind::DepoSevk, true, true, false, nullptr}),
    [](const ::testing::TestParamInfo<WarehouseCase>& info) {
        return std::string(info.param.name);
    });

namespace {

class DepoHrkEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        db.tr().commit();
    }
    void TearDown() override { core::resetSession(); }

    stock::DepoHrkEditor editor(DocKind kind, core::CompanySettingsRecord cs = {})
    {
        stock::DepoHrkEditor e(db.tr(), kind, cs);
        e.newDocument(kDay);
        return e;
    }

    ScriptedMessageBox box;
    TempDatabase db;
    Seed s;
};

} // namespace

TEST_F(DepoHrkEditorTest, LineQuantitiesFromFormulasAndMeasures)
{
    stock::DepoHrkEditor e = editor(DocKind::DepoGiris);
    const int row = e.appendLine();
    e.setFormula(row, QStringLiteral("120*80"));
    EXPECT_EQ(e.lines()[row].line.MIKTAR, db::Decimal::fromCText(QStringLiteral("0.96")).value());
    e.setFormula(row, QStringLiteral("120*(80"));
    EXPECT_EQ(e.lines()[row].line.MIKTAR, 0);

    e.setMeasures(row, 120, 50, 2);
    EXPECT_EQ(e.lines()[row].line.MIKTAR, db::Decimal::fromCText(QStringLiteral("1.2")).value());

    // On a saved document a line whose quantity is already set keeps it.
    e.header().HEDEFDEPO = s.a;
    e.chooseStock(row, s.plain);
    e.setQuantity(row, 5);
    ASSERT_TRUE(e.save());
    e.setMeasures(row, 120, 50, 3);
    EXPECT_EQ(e.lines()[row].line.MIKTAR, 5);
}

TEST_F(DepoHrkEditorTest, AChosenStockFillsTheLineAndTheBarcodeFindsIt)
{
    core::CompanySettingsRecord cs;
    cs.STKMIKKONTROL = 1;
    stock::DepoHrkEditor e = editor(DocKind::DepoCikis, cs);
    e.header().KAYNAKDEPO = s.a;
    const int row = e.appendLine();
    EXPECT_TRUE(e.barcodeEntered(row, QStringLiteral("8690001")));
    EXPECT_EQ(e.lines()[row].line.STOKREFNO, s.plain);
    EXPECT_EQ(e.lines()[row].STOKADILOOK, QStringLiteral("KALEM"));
    EXPECT_EQ(e.lines()[row].BIRIM, QStringLiteral("ADET"));
    EXPECT_EQ(e.lines()[row].line.GS.toDouble(), 12) << "the stock's warranty";
    EXPECT_EQ(e.chooseStock(row, s.plain), stock::notInStockWarning());
    EXPECT_EQ(e.setQuantity(row, 2), stock::notEnoughWarning());
    EXPECT_EQ(e.lines()[row].line.MIKTAR, 2) << "a warning keeps the line";
    EXPECT_FALSE(e.barcodeEntered(row, QStringLiteral("YOK")));
    EXPECT_TRUE(e.lines()[row].BARKOD.isEmpty());
}

// A barcode longer than the column finds no stock, as an unknown one, instead of the engine's
// overflow.
TEST_F(DepoHrkEditorTest, ABarcodeLongerThanItsColumnFindsNoStock)
{
    stock::DepoHrkEditor e = editor(DocKind::DepoGiris);
    const int row = e.appendLine();
    EXPECT_FALSE(e.barcodeEntered(row, QStringLiteral("8690001") + QString(24, QLatin1Char('0'))));
    EXPECT_EQ(e.lines()[row].line.STOKREFNO, 0);
    EXPECT_TRUE(e.lines()[row].BARKOD.isEmpty());
    EXPECT_TRUE(e.barcodeEntered(row, QStringLiteral("8690001")));
}

TEST_F(DepoHrkEditorTest, NumberingAndOpeningByNumber)
{
    stock::DepoHrkEditor first = editor(DocKind::DepoGiris);
    first.header().EVRAKSERI = QStringLiteral("A");
    first.numberDocument();
    EXPECT_EQ(first.header().EVRAKNO.toDouble(), 1) << "the first of a series gets 1";
    first.header().HEDEFDEPO = s.a;
    first.header().ACK = QStringLiteral("İLK");
    first.appendLine(); // an empty line is not stored
    first.chooseStock(first.appendLine(), s.plain);
    first.setQuantity(1, 3);
    ASSERT_TRUE(first.save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));

    stock::DepoHrkEditor second = editor(DocKind::DepoGiris);
    second.header().EVRAKSERI = QStringLiteral("A");
    second.numberDocument();
    EXPECT_EQ(second.header().EVRAKNO.toDouble(), 2);
    // Typing the stored number opens that document rather than making a duplicate.
    second.header().EVRAKNO = 1.0;
    EXPECT_TRUE(second.numberEntered());
    EXPECT_EQ(second.header().REFNO, first.header().REFNO);
    EXPECT_EQ(second.header().ACK, QStringLiteral("İLK"));
    ASSERT_EQ(second.lines().size(), 1);
    EXPECT_EQ(second.lines()[0].STOKADILOOK, QStringLiteral("KALEM"));
    EXPECT_EQ(second.total(), 0);

    // The same number of another kind is not that document.
    stock::DepoHrkEditor exit = editor(DocKind::DepoCikis);
    exit.header().EVRAKSERI = QStringLiteral("A");
    exit.header().EVRAKNO = 1.0;
    EXPECT_FALSE(exit.numberEntered());
    EXPECT_EQ(exit.header().REFNO, 0);
}

TEST_F(DepoHrkEditorTest, SaveAndDeleteSayTheirOutcome)
{
    stock::DepoHrkEditor e = editor(DocKind::DepoSevk);
    e.header().KAYNAKDEPO = s.a;
    e.header().HEDEFDEPO = s.a;
    EXPECT_FALSE(e.save());
    core::showRefusals(e.takeTold()); // as the window tells it
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYNAK DEPO VE HEDEF DEPO AYNI OLAMAZ !!"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPOHRK")).toInt(),
              0);

    e.header().HEDEFDEPO = s.b;
    e.header().EVRAKNO = 1.0;
    // A series longer than its column fails in the database: the message tells it.
    e.header().EVRAKSERI = QStringLiteral("ABCDEF");
    EXPECT_FALSE(e.save());
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(e.header().REFNO, 0);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPOHRK")).toInt(),
              0);

    e.header().EVRAKSERI = QStringLiteral("A");
    ASSERT_TRUE(e.save());
    box.answer(core::mrYes);
    ASSERT_TRUE(e.confirmRemove(core::ask));
    EXPECT_EQ(box.last().Msg, QStringLiteral("  Depolar Arası Sevk Silinecek, EMİN MİSİNİZ ?   "));
    ASSERT_TRUE(e.remove());
    EXPECT_EQ(box.last().Msg, QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(e.header().REFNO, 0);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DEPOHRK")).toInt(),
              0);
}

TEST_F(DepoHrkEditorTest, SerialsDecideTheWarningAndTheEntryLock)
{
    core::CompanySettingsRecord cs;
    cs.SERIKONTROL = 1;
    stock::DepoHrkEditor e = editor(DocKind::DepoGiris, cs);
    e.header().HEDEFDEPO = s.a;
    e.chooseStock(e.appendLine(), s.phone);
    e.setQuantity(0, 2);
    ASSERT_TRUE(e.save());
    EXPECT_TRUE(e.serialWarning());
    stock::SerialEntry in(db.db(), e.serialKind(), e.header().REFNO, e.serialDepot());
    in.open(e.serialLines());
    in.setSerial(0, QStringLiteral("SN1"));
    in.setSerial(1, QStringLiteral("SN2"));
    in.save();
    e.rereadSerials();
    EXPECT_FALSE(e.serialWarning());

    stock::DepoHrkEditor x = editor(DocKind::DepoCikis, cs);
    x.header().KAYNAKDEPO = s.a;
    x.chooseStock(x.appendLine(), s.phone);
    x.setQuantity(0, 1);
    ASSERT_TRUE(x.save());
    stock::SerialEntry out(db.db(), x.serialKind(), x.header().REFNO, x.serialDepot());
    out.open(x.serialLines());
    ASSERT_FALSE(out.setSerial(0, QStringLiteral("SN2")));
    out.save();

    stock::DepoHrkEditor reopened = editor(DocKind::DepoGiris, cs);
    ASSERT_TRUE(reopened.open(e.header().REFNO));
    EXPECT_FALSE(reopened.editable());
    EXPECT_EQ(reopened.notice(), stock::serialsLeftNotice());
    EXPECT_FALSE(reopened.save());
    EXPECT_FALSE(reopened.remove());
}

TEST_F(DepoHrkEditorTest, LogVolumesAskToSaveADocumentWithoutAKey)
{
    stock::DepoHrkEditor e = editor(DocKind::DepoGiris);
    e.header().HEDEFDEPO = s.a;
    box.answer(core::mrNo);
    EXPECT_FALSE(e.ensureSavedForLogVolumes(core::ask));
    EXPECT_EQ(e.header().REFNO, 0);
    box.answer(core::mrYes);
    EXPECT_TRUE(e.ensureSavedForLogVolumes(core::ask));
    EXPECT_GT(e.header().REFNO, 0);
    box.clear();
    EXPECT_TRUE(e.ensureSavedForLogVolumes(core::ask));
    EXPECT_TRUE(box.calls().isEmpty()) << "a saved document is not asked again";
}

// A line takes colour/size splits only while the company and the stock both track colour or
// size; each column only for what both track. The confirmed splits set the quantity, and a
// line given another stock loses the first stock's splits.
TEST_F(DepoHrkEditorTest, ColourSizeSplitsFollowTheCompanyAndTheStock)
{
    const int both =
        build::stock(db.tr(), QStringLiteral("CEKET"),
                     {{QStringLiteral("RENKTAKIP"), 1}, {QStringLiteral("BEDENTAKIP"), 1}});
    struct Case
    {
        const char* name;
        int renkvar, bedenvar, stock;
        bool opens, colour, size;
    };
    const Case cases[] = {
        {"company keeps no detail", 0, 0, both, false, false, false},
        {"plain stock", 1, 1, s.plain, false, false, false},
        {"colour stock, company colour", 1, 0, s.shirt, true, true, false},
        {"colour stock, company size only", 0, 1, s.shirt, false, false, false},
        {"both tracked, company both", 1, 1, both, true, true, true},
        {"both tracked, company size only", 0, 1, both, true, false, true},
    };
    for (const Case& c : cases) {
        core::CompanySettingsRecord cs;
        cs.RENKVAR = c.renkvar;
        cs.BEDENVAR = c.bedenvar;
        stock::DepoHrkEditor e = editor(DocKind::DepoGiris, cs);
        const int row = e.appendLine();
        EXPECT_FALSE(e.splitColumns(row)) << c.name << ": a line without a stock";
        e.chooseStock(row, c.stock);
        const auto columns = e.splitColumns(row);
        ASSERT_EQ(columns.has_value(), c.opens) << c.name;
        if (columns) {
            EXPECT_EQ(columns->colour, c.colour) << c.name;
            EXPECT_EQ(columns->size, c.size) << c.name;
        }
    }

    core::CompanySettingsRecord cs;
    cs.RENKVAR = 1;
    cs.STKMIKKONTROL = 1;
    stock::DepoHrkEditor e = editor(DocKind::DepoCikis, cs);
    e.header().KAYNAKDEPO = s.a;
    const int row = e.appendLine();
    e.chooseStock(row, s.shirt);
    EXPECT_EQ(
        e.setSplits(row, {{s.red, 0, 2},
                          {s.blue, 0, db::Decimal::fromCText(QStringLiteral("1.5")).value()}}),
        stock::notEnoughWarning())
        << "the quantity the splits give is checked like a typed one";
    EXPECT_EQ(e.lines()[row].line.MIKTAR, db::Decimal::fromCText(QStringLiteral("3.5")).value());
    e.setSplits(row, {{s.red, 0, 1}});
    EXPECT_EQ(e.lines()[row].line.MIKTAR, 1);
    e.chooseStock(row, s.plain);
    EXPECT_TRUE(e.lines()[row].line.splits.isEmpty());
}

namespace {

db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

// Quantities and amounts of a line stay the decimals typed: colour/size splits that add up to
// the line leave its quantity alone, and the amount is quantity x price without a binary
// residue.
struct ExactLineCase
{
    const char* name;
    const char* quantity;
    QVector<const char*> splits; // the colour/size panel's typed values
    const char* price;
    const char* amount; // TUTAR
};

void PrintTo(const ExactLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class DepoHrkExactLineTest : public DepoHrkEditorTest,
                             public ::testing::WithParamInterface<ExactLineCase>
{
};

} // namespace

TEST_P(DepoHrkExactLineTest, KeepsTheTypedDecimals)
{
    const ExactLineCase& c = GetParam();
    stock::DepoHrkEditor e = editor(DocKind::DepoGiris);
    const int row = e.appendLine();
    e.chooseStock(row, s.plain);
    e.setQuantity(row, dec(c.quantity));
    e.setPrice(row, dec(c.price));
    if (!c.splits.isEmpty()) {
        QVector<stock::ColourSizeSplit> splits;
        for (const char* q : c.splits)
            splits.append({s.blue, 0, dec(q)});
        EXPECT_FALSE(e.setSplits(row, splits));
    }
    EXPECT_EQ(e.lines()[row].line.MIKTAR, dec(c.quantity));
    EXPECT_EQ(e.lines()[row].TUTAR(), dec(c.amount));
    EXPECT_EQ(e.total(), dec(c.amount));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepoHrkExactLineTest,
    ::testing::Values(
        ExactLineCase{"TenthsOfSplitsMatchTheLine", "0.3", {"0.1", "0.2"}, "1", "0.3"},
        ExactLineCase{"SplitsOfTwoPointThree", "2.3", {"1.1", "1.2"}, "3", "6.9"},
        ExactLineCase{"HalfAKurusIsKept", "1", {}, "1.005", "1.005"},
        ExactLineCase{"FourDecimalProduct", "0.5", {}, "2751.41", "1375.705"}),
    [](const ::testing::TestParamInfo<ExactLineCase>& info) {
        return std::string(info.param.name);
    });

// A quantity typed as a formula ("Miktar Hesabı") is stored at four decimals, and the line's
// amount is the formula's exact result x price, rounded once: "10,5*11,7" at 1.000,00 stores
// 0,0123 and amounts to 12,285 (not 12,30); a quantity typed over it is the line's own. Then
// generated formula lines against the exact recomputation, the slip's total their exact sum.
TEST_F(DepoHrkEditorTest, AFormulaQuantityCarriesItsExactResultToTheAmount)
{
    stock::DepoHrkEditor e = editor(DocKind::DepoGiris);
    const int row = e.appendLine();
    e.chooseStock(row, s.plain);
    e.setFormula(row, QStringLiteral("10,5*11,7"));
    e.setPrice(row, 1000);
    EXPECT_EQ(e.lines()[row].line.MIKTAR, dec("0.0123"));
    EXPECT_EQ(e.lines()[row].TUTAR(), dec("12.285"));
    e.setQuantity(row, 2);
    EXPECT_EQ(e.lines()[row].TUTAR(), 2000);

    QRandomGenerator rng(5814);
    for (int slip = 0; slip < 200; ++slip) {
        stock::DepoHrkEditor g(db.tr(), DocKind::DepoGiris, {});
        mpq_class total = 0;
        const int lines = static_cast<int>(rng.bounded(4)) + 1;
        for (int i = 0; i < lines; ++i) {
            const formula_lines::Formula f = formula_lines::randomFormula(rng);
            const db::Decimal price = exact::randomDecimal(rng, 1000000000, 4);
            const int r = g.appendLine();
            g.chooseStock(r, s.plain);
            g.setFormula(r, f.text);
            g.setPrice(r, price);
            ASSERT_EQ(g.lines()[r].line.MIKTAR, f.stored) << f.text.toStdString();
            ASSERT_EQ(g.lines()[r].TUTAR(), f.amount(price)) << f.text.toStdString();
            total += exact::of(f.amount(price));
        }
        ASSERT_EQ(g.total(), exact::roundedDecimal(total, 4)) << "slip " << slip;
    }
}

// What two entries of 0.1 and 0.2 put in a warehouse leaves it by an exit of 0.3 without the
// warning that there is not enough.
TEST_F(DepoHrkEditorTest, AnExitOfWhatTheEntriesBroughtIsNotTooMuch)
{
    for (const char* q : {"0.1", "0.2"}) {
        stock::DepoHrkEditor in = editor(DocKind::DepoGiris);
        in.header().HEDEFDEPO = s.a;
        in.chooseStock(in.appendLine(), s.plain);
        in.setQuantity(0, dec(q));
        ASSERT_TRUE(in.save());
    }
    core::CompanySettingsRecord cs;
    cs.STKMIKKONTROL = 1;
    stock::DepoHrkEditor out = editor(DocKind::DepoCikis, cs);
    out.header().KAYNAKDEPO = s.a;
    const int row = out.appendLine();
    EXPECT_FALSE(out.chooseStock(row, s.plain));
    EXPECT_FALSE(out.setQuantity(row, dec("0.3")));
    EXPECT_EQ(out.setQuantity(row, dec("0.3001")), stock::notEnoughWarning());
}

// Against exact rationals: each line's amount is quantity x price rounded once to four
// decimals, and the slip's total their exact sum, over generated slips.
TEST_F(DepoHrkEditorTest, AmountsAgreeWithExactArithmeticOverGeneratedSlips)
{
    QRandomGenerator rng(4433);
    for (int slip = 0; slip < 4000; ++slip) {
        stock::DepoHrkEditor e(db.tr(), DocKind::DepoGiris, {});
        mpq_class total = 0;
        const int lines = static_cast<int>(rng.bounded(5)) + 1;
        for (int i = 0; i < lines; ++i) {
            const db::Decimal q = exact::randomDecimal(rng, 100000000, 4);
            const db::Decimal p = exact::randomDecimal(rng, 1000000000, 4);
            const int row = e.appendLine();
            e.chooseStock(row, s.plain);
            e.setQuantity(row, q);
            e.setPrice(row, p);
            const db::Decimal amount = exact::roundedDecimal(exact::of(q) * exact::of(p), 4);
            ASSERT_EQ(e.lines()[row].TUTAR(), amount) << "slip " << slip << " line " << i;
            total += exact::of(amount);
        }
        ASSERT_EQ(e.total(), exact::roundedDecimal(total, 4)) << "slip " << slip;
    }
}
