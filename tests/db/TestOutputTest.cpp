// A failing comparison of texts shows the texts: every test program prints a QString as its
// text (tests/support/QStringPrinter.h, included ahead of each test source by the build), so
// this file does not include it itself.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

TEST(TestOutput, QStringPrintsAsItsText)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("Çek İade")), "\"Çek İade\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("A"), QStringLiteral("Ş")}),
              "{ \"A\", \"Ş\" }");
}

// A decimal in a failure message is its value, not its bytes, in every test file.
TEST(TestOutput, DecimalsPrintAsTheirText)
{
    EXPECT_EQ(::testing::PrintToString(*db::Decimal::parse(QStringLiteral("-2,5"))), "-2.5");
    EXPECT_EQ(::testing::PrintToString(*db::Rate::parse(QStringLiteral("53,532624"))), "53.532624");
}
