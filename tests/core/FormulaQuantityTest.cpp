// The formula quantity read exactly from the calculator's text, and a stored line's amount
// from it: the exact quantity x price rounded once while the stored quantity is its rounding.
#include "core/FormulaQuantity.h"

#include <gtest/gtest.h>

namespace {

db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

TEST(FormulaQuantity, StoredLineAmountFollowsTheFormulasExactResult)
{
    const struct
    {
        const char* name;
        const char* price;
        const char* quantity;
        const char* formula;
        const char* amount;
    } cases[] = {
        {"formula quantity", "1000", "0.0123", "10,5*11,7", "12.285"},
        {"a quantity typed over the formula", "1000", "2", "10,5*11,7", "2000"},
        {"no formula", "1000", "0.0123", "", "12.3"},
        {"a formula the calculator refuses", "1000", "0.0123", "10,5*(11,7", "12.3"},
        {"whole square metres", "3.5", "2", "10000*2", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            core::storedLineAmount(dec(c.price), dec(c.quantity), QString::fromUtf8(c.formula)),
            dec(c.amount));
    }
    EXPECT_EQ(core::exactFormulaQuantity(QStringLiteral("10,5*11,7")), db::Rate::fromUnits(12285));
    EXPECT_EQ(core::exactFormulaQuantity(QStringLiteral("1/3")),
              db::Rate::fromUnits(33)); // 0,33 cm²
    EXPECT_EQ(core::exactFormulaQuantity(QStringLiteral("100/3")), db::Rate::fromUnits(3333));
}

} // namespace
