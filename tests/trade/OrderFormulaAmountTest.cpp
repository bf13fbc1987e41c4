// An order line whose quantity comes from "Miktar Hesabı" carries the formula's exact result to
// its amount, as the invoice does: the quantity shows and stores four decimals, the amount is
// the exact quantity x price rounded once. Checked against exact fractions.
#include "trade/OrderEditor.h"

#include "OrderBuilders.h"
#include "TradeDecimals.h"
#include "core/FormulaQuantity.h"
#include "core/Session.h"
#include "support/ExactRational.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/LinePricing.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace order_test;

namespace {

class OrderFormulaAmountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        s = seed(db.tr());
        editor = std::make_unique<trade::OrderEditor>(db.tr(), trade::order::kSales,
                                                      core::CompanySettingsRecord());
        editor->refreshLookups();
        editor->newOrder(kDay);
        editor->header().CARIREFNO = s.customer;
    }
    void TearDown() override { core::resetSession(); }

    // A fresh line of KALEM at the price with the formula typed.
    int line(const db::Decimal& price, const QString& formula)
    {
        editor->lines().clear();
        const int row = editor->appendLine();
        editor->chooseStock(row, s.kalem);
        editor->setPrice(row, price);
        editor->setFormula(row, formula);
        return row;
    }

    TempDatabase db;
    ScriptedMessageBox box;
    Seed s;
    std::unique_ptr<trade::OrderEditor> editor;
};

TEST_F(OrderFormulaAmountTest, FormulaQuantityCarriesItsExactResultToTheAmount)
{
    const int row = line(1000, QStringLiteral("10,5*11,7"));
    const trade::OrderGridLine& l = editor->lines()[row];
    EXPECT_EQ(l.line.MIKTAR, D("0.0123"));
    EXPECT_EQ(l.TUTAR(), D("12.285"));
    EXPECT_EQ(editor->totals().araToplam, D("12.29"));

    // A quantity typed over it is the line's quantity again.
    editor->setQuantity(row, 2);
    EXPECT_EQ(editor->lines()[row].TUTAR(), D("2000"));
    EXPECT_EQ(editor->totals().araToplam, D("2000"));

    // The same rule without the editor, as a loaded line gives it.
    const trade::OrderAmountLine loaded{D("0.0123"), 1000, 18,
                                        core::exactFormulaQuantity(QStringLiteral("10,5*11,7"))};
    EXPECT_EQ(trade::orderLineAmount(loaded), D("12.285"));
    EXPECT_EQ(trade::orderTotals({loaded}, false, db::Rate()).araToplam, D("12.29"));

    QRandomGenerator rng(4242);
    for (int i = 0; i < 300; ++i) {
        const db::Decimal a = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal b = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal price =
            exact::randomDecimal(rng, 10000000, 2) + db::Decimal::fromUnits(100);
        const QString formula = a.toCText().replace(QLatin1Char('.'), QLatin1Char(',')) +
                                QLatin1Char('*') +
                                b.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
        const int r = line(price, formula);
        // RoundToHundredths(a x b) / 100 / 10000 square metres, times the price.
        const mpq_class area =
            exact::scaled(exact::roundHalfUp(exact::of(a) * exact::of(b), 2), 2) / 10000;
        const mpq_class amount = area * exact::of(price);
        ASSERT_EQ(editor->lines()[r].TUTAR(), exact::roundedDecimal(amount, 4))
            << formula.toStdString();
        // Without VAT in the prices the subtotal is the one amount rounded to hundredths.
        ASSERT_EQ(editor->totals().araToplam,
                  exact::roundedDecimal(exact::of(exact::roundedDecimal(amount, 4)), 2))
            << formula.toStdString();
    }
}

} // namespace
