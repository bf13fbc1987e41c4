/*
 * Checks how one row of company settings becomes a CompanySettingsRecord, and how a sales point
 * row then replaces part of that record. The rows are built by hand as QVariantMap, so no database
 * takes part. applySalesPointOverride changes the record it is given in place, so
 * companySettingsFromRow has to run first.
 */
#include "core/CompanySettings.h"

#include <gtest/gtest.h>

TEST(CompanySettings, RowColumnsFillTheFieldsOfTheSameName)
{
    // ALTERDVZ and the reference numbers get different values (3, 5, 9, 11, 2), so a field filled
    // from the wrong one of these columns would show.
    const QVariantMap row{
        {"REFNO", 1},
        {"DVZKULLANIM", 1},
        {"ALTERDVZ", 3},
        {"MIKTARHESABI", 1},
        {"EBA", 1},
        {"STKMIKKONTROL", 1},
        {"SERIKONTROL", 1},
        {"KAYDETMEDENYAZMA", 1},
        {"KDVORANGOSTER", 1},
        {"FTDETAYACK", 1},
        {"FSEVKGOS", 1},
        {"ALFATSONFIYAT", 1},
        {"SATFATSONFIYAT", 1},
        {"RENKVAR", 1},
        {"BEDENVAR", 1},
        {"DEFDEPO", 5},
        {"SFKDVDAHIL", 1},
        {"AFKDVDAHIL", 1},
        {"PERGRPREFNO", 9},
        {"HSCARIREFNO", 11},
        {"HSFATSERI", "HSAB"},
        {"HSDEPOREFNO", 2},
    };
    const core::CompanySettingsRecord s = core::companySettingsFromRow(row);
    EXPECT_EQ(s.DVZKULLANIM, 1);
    EXPECT_EQ(s.ALTERDVZ, 3);
    EXPECT_EQ(s.MIKTARHESABI, 1);
    EXPECT_EQ(s.EBA, 1);
    EXPECT_EQ(s.STKMIKKONTROL, 1);
    EXPECT_EQ(s.SERIKONTROL, 1);
    EXPECT_EQ(s.KAYDETMEDENYAZMA, 1);
    EXPECT_EQ(s.KDVORANGOSTER, 1);
    EXPECT_EQ(s.FTDETAYACK, 1);
    EXPECT_EQ(s.FSEVKGOS, 1);
    EXPECT_EQ(s.ALFATSONFIYAT, 1);
    EXPECT_EQ(s.SATFATSONFIYAT, 1);
    EXPECT_EQ(s.RENKVAR, 1);
    EXPECT_EQ(s.BEDENVAR, 1);
    EXPECT_EQ(s.DEFDEPO, 5);
    EXPECT_EQ(s.SFKDVDAHIL, 1);
    EXPECT_EQ(s.AFKDVDAHIL, 1);
    EXPECT_EQ(s.PERGRPREFNO, 9);
    EXPECT_EQ(s.HSCARIREFNO, 11);
    EXPECT_EQ(s.HSFATSERI, QStringLiteral("HSAB"));
    EXPECT_EQ(s.HSDEPOREFNO, 2);
}

TEST(CompanySettings, EmptyTableGivesZerosAndNullsReadAsZero)
{
    const core::CompanySettingsRecord empty = core::companySettingsFromRow({});
    EXPECT_EQ(empty.DVZKULLANIM, 0);
    EXPECT_EQ(empty.DEFDEPO, 0);
    EXPECT_TRUE(empty.HSFATSERI.isEmpty());

    // Here the keys exist but hold an invalid QVariant, which is a different case from a missing
    // key and must end in the same zeros and empty text.
    const QVariantMap withNulls{
        {"DEFDEPO", QVariant()}, {"HSFATSERI", QVariant()}, {"RENKVAR", QVariant()}};
    const core::CompanySettingsRecord s = core::companySettingsFromRow(withNulls);
    EXPECT_EQ(s.DEFDEPO, 0);
    EXPECT_EQ(s.RENKVAR, 0);
    EXPECT_TRUE(s.HSFATSERI.isEmpty());
}

TEST(CompanySettings, SalesPointRowReplacesTheQuickSaleValues)
{
    core::CompanySettingsRecord s = core::companySettingsFromRow(
        {{"HSCARIREFNO", 11}, {"HSFATSERI", "HS"}, {"HSDEPOREFNO", 2}, {"DEFDEPO", 5}});
    // The sales point row calls the column DEPOREFNO, while the record keeps it as HSDEPOREFNO, so
    // the 4 has to change its name on the way.
    core::applySalesPointOverride(
        s, QVariantMap{{"HSCARIREFNO", 21}, {"HSFATSERI", "SUBE1"}, {"DEPOREFNO", 4}});
    EXPECT_EQ(s.HSCARIREFNO, 21);
    EXPECT_EQ(s.HSFATSERI, QStringLiteral("SUBE")); // cut to four characters
    EXPECT_EQ(s.HSDEPOREFNO, 4);
    EXPECT_EQ(s.DEFDEPO, 5); // other settings stay

    // Without a sales point row the three values are cleared. The company's own 11, HS and 2 do
    // not come back.
    core::applySalesPointOverride(s, std::nullopt);
    EXPECT_EQ(s.HSCARIREFNO, 0);
    EXPECT_TRUE(s.HSFATSERI.isEmpty());
    EXPECT_EQ(s.HSDEPOREFNO, 0);
}
