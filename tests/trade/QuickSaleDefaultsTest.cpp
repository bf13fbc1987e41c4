// What the next quick-sale document starts with: the last saved one's series, customer and
// warehouse, each replaced by the company's preset where it has one.
#include "trade/QuickSaleDefaults.h"

#include "core/CompanySettings.h"
#include "trade/IrsFatStore.h"

#include <gtest/gtest.h>

namespace {

struct Presets
{
    int account = 0;
    int depot = 0;
    const char* series = "";
};

struct DefaultsCase
{
    const char* name;
    Presets company;
    Presets saved;       // the document just saved
    Presets shownBefore; // the new document's header before the defaults
    Presets first;       // a new document before any save
    Presets next;        // a new document after the save
};

void PrintTo(const DefaultsCase& c, std::ostream* os)
{
    *os << c.name;
}

core::CompanySettingsRecord settings(const Presets& p)
{
    core::CompanySettingsRecord s;
    s.HSCARIREFNO = p.account;
    s.HSDEPOREFNO = p.depot;
    s.HSFATSERI = QString::fromUtf8(p.series);
    return s;
}

trade::IrsFatHeader header(const Presets& p)
{
    trade::IrsFatHeader h;
    h.CARIREFNO = p.account;
    h.DEPOREFNO = p.depot;
    h.FATSERI = QString::fromUtf8(p.series);
    return h;
}

void expectHeader(const trade::IrsFatHeader& h, const Presets& p)
{
    EXPECT_EQ(h.CARIREFNO, p.account);
    EXPECT_EQ(h.DEPOREFNO, p.depot);
    EXPECT_EQ(h.FATSERI, QString::fromUtf8(p.series));
}

class QuickSaleDefaultsTest : public ::testing::TestWithParam<DefaultsCase>
{
};

TEST_P(QuickSaleDefaultsTest, ANewDocumentStartsFromTheLastSavedOneAndTheCompanysPresets)
{
    const DefaultsCase& c = GetParam();
    const core::CompanySettingsRecord company = settings(c.company);

    trade::IrsFatHeader first = header(c.shownBefore);
    trade::QuickSaleDefaults::fromCompany(company).applyTo(first);
    expectHeader(first, c.first);

    trade::IrsFatHeader next = header(c.shownBefore);
    trade::QuickSaleDefaults::afterSave(header(c.saved), company).applyTo(next);
    expectHeader(next, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickSaleDefaultsTest,
    ::testing::Values(
        // Without presets the first document keeps what it shows but the series; the next one
        // repeats the saved one's.
        DefaultsCase{"NoPresets", {}, {7, 3, "HS"}, {0, 1, "X"}, {0, 1, ""}, {7, 3, "HS"}},
        DefaultsCase{"EveryPresetWins",
                     {40, 5, "HZL"},
                     {7, 3, "HS"},
                     {0, 1, ""},
                     {40, 5, "HZL"},
                     {40, 5, "HZL"}},
        DefaultsCase{"OnlyTheCustomerPreset",
                     {40, 0, ""},
                     {7, 3, "HS"},
                     {0, 1, "X"},
                     {40, 1, ""},
                     {40, 3, "HS"}},
        DefaultsCase{"OnlyTheWarehousePreset",
                     {0, 5, ""},
                     {7, 3, "HS"},
                     {9, 1, "X"},
                     {9, 5, ""},
                     {7, 5, "HS"}},
        // A series is cut to the column's four characters, the saved one's too.
        DefaultsCase{"SeriesCutToFour",
                     {0, 0, "ABCDE"},
                     {7, 3, "WXYZQ"},
                     {0, 1, ""},
                     {0, 1, "ABCD"},
                     {7, 3, "ABCD"}},
        DefaultsCase{
            "SavedSeriesCutToFour", {}, {7, 3, "WXYZQ"}, {0, 1, ""}, {0, 1, ""}, {7, 3, "WXYZ"}},
        // A saved document without a customer leaves the new one's as it is.
        DefaultsCase{
            "SavedWithoutCustomer", {}, {0, 0, "HS"}, {12, 1, ""}, {12, 1, ""}, {12, 1, "HS"}}),
    [](const ::testing::TestParamInfo<DefaultsCase>& i) { return std::string(i.param.name); });

} // namespace
