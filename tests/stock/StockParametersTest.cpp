/*
 * Checks the stores behind the stock parameters in a temporary database: named reference rows such
 * as brands and warehouses, and the company settings row in AYARLAR. A name that cannot be saved
 * comes back as a result value, while a delete blocked by the database arrives as a RefusalError.
 * Updating the settings also refreshes the copy in the global session, so that fixture resets the
 * session before and after each test.
 */
#include "stock/StockParameters.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(StockParameters, BrandsRefuseDuplicatesAndEmptyNamesButNotRenames)
{
    TempDatabase t;
    stock::ReferenceStore brands(t.tr(), stock::ReferenceTable::brands());
    QVariantMap a{{QStringLiteral("MARKAADI"), QStringLiteral("ÇELİK")},
                  {QStringLiteral("ACK"), QStringLiteral("yerli")}};
    // The map is passed as a variable because the save puts the new REFNO into it; the removal at
    // the end of the test reads the key from there.
    EXPECT_EQ(stock::saveNamedRow(brands, a, QStringLiteral("MARKAADI")),
              stock::NamedSaveResult::Saved);
    QVariantMap b{{QStringLiteral("MARKAADI"), QStringLiteral("ÇELİK")}};
    EXPECT_EQ(stock::saveNamedRow(brands, b, QStringLiteral("MARKAADI")),
              stock::NamedSaveResult::Duplicate);
    QVariantMap empty{{QStringLiteral("MARKAADI"), QString()}};
    EXPECT_EQ(stock::saveNamedRow(brands, empty, QStringLiteral("MARKAADI")),
              stock::NamedSaveResult::EmptyName);
    QVariantMap c{{QStringLiteral("MARKAADI"), QStringLiteral("ARÇELİK")}};
    EXPECT_EQ(stock::saveNamedRow(brands, c, QStringLiteral("MARKAADI")),
              stock::NamedSaveResult::Saved);
    // By now c carries the key of its first save, so this one updates that row and two brands end
    // up with the same name.
    c.insert(QStringLiteral("MARKAADI"), QStringLiteral("ÇELİK")); // renaming is not checked
    EXPECT_EQ(stock::saveNamedRow(brands, c, QStringLiteral("MARKAADI")),
              stock::NamedSaveResult::Saved);
    t.tr().commit();

    const auto rows = brands.rows();
    // Only a and c are stored; the duplicate and the empty name left no row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["ACK"].toString(), QStringLiteral("yerli"));
    brands.remove(a.value(QStringLiteral("REFNO")).toInt());
    EXPECT_EQ(brands.rows().size(), 1);
}

TEST(StockParameters, WarehouseInUseIsRefusedByTheDatabase)
{
    TempDatabase t;
    stock::ReferenceStore depots(t.tr(), stock::ReferenceTable::warehouses());
    const int d = depots.save({{QStringLiteral("DEPOADI"), QStringLiteral("MERKEZ")},
                               {QStringLiteral("TEL"), QStringLiteral("02121234567")}});
    // The movement below needs a stock to point at; its KABULDEPO is what ties the warehouse down.
    db::Query::run(t.tr(), QStringLiteral("INSERT INTO STOK (REFNO, STOKADI) VALUES (1, 'X')"));
    db::Query::run(t.tr(),
                   QStringLiteral("INSERT INTO STKHAREKET (REFNO, TIPI, STOKREFNO, KABULDEPO, "
                                  "MIKTAR) VALUES (1, 'G', 1, :D, 1)"),
                   {{QStringLiteral("D"), d}});
    // Committed first, so that undoing the failed delete cannot take the warehouse and its
    // movement with it.
    t.tr().commit();
    // The engine's key refuses it; the clerk reads the refusal in Turkish, naming the holder.
    try {
        depots.remove(d);
        ADD_FAILURE() << "deleted";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("BU DEPO STOK HAREKETİNDE KULLANILIYOR, SİLİNEMEZ!"));
    }
    EXPECT_EQ(depots.rows().size(), 1); // the failed delete was rolled back
}

class CompanySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }
    TempDatabase t;
};

TEST_F(CompanySettingsTest, UpdateWritesOnlyTheGivenColumnsAndTheProgramCopy)
{
    // Works whether or not the new database already has settings row 1. The values differ from
    // those written later, so an untouched column can be told from an overwritten one.
    db::Query::run(t.tr(),
                   QStringLiteral("update or insert into AYARLAR (REFNO, DVZKULLANIM, RENKVAR, "
                                  "HSDEPOREFNO) VALUES (1, 1, 0, 3)"));
    t.tr().commit();
    stock::CompanySettingsStore store(t.tr());

    store.update({{QStringLiteral("RENKVAR"), 1}, {QStringLiteral("EBA"), 2}});
    auto row = store.row();
    EXPECT_EQ(row["RENKVAR"].toInt(), 1);
    EXPECT_EQ(row["DVZKULLANIM"].toInt(), 1); // another window's column is untouched
    EXPECT_EQ(row["HSDEPOREFNO"].toInt(), 3);
    EXPECT_EQ(core::session().CompanySettings.RENKVAR, 1);
    EXPECT_EQ(core::session().CompanySettings.EBA, 0); // stored as 2: counts as off

    // A second store with other columns does not undo the first.
    store.update({{QStringLiteral("DEFDEPO"), 5}});
    // The map is a snapshot taken at the earlier call, so it has to be read again to see the
    // second update.
    row = store.row();
    EXPECT_EQ(row["RENKVAR"].toInt(), 1);
    EXPECT_EQ(row["DEFDEPO"].toInt(), 5);
    EXPECT_EQ(core::session().CompanySettings.DEFDEPO, 5);

    // The column exists and was set by plain SQL above, yet the store does not accept it and
    // throws instead of ignoring it.
    EXPECT_THROW(store.update({{QStringLiteral("DVZKULLANIM"), 0}}), std::invalid_argument);
}

TEST_F(CompanySettingsTest, MissingRowIsMade)
{
    // A period database made before the template brought its settings row.
    db::Query::run(t.tr(), QStringLiteral("delete from AYARLAR"));
    t.tr().commit();
    stock::CompanySettingsStore store(t.tr());
    // A missing row reads as an empty map, not as an error, and the next update creates it.
    EXPECT_TRUE(store.row().isEmpty());
    store.update({{QStringLiteral("KDVORANGOSTER"), 1}});
    t.tr().commit();
    EXPECT_EQ(store.row()["KDVORANGOSTER"].toInt(), 1);
    // Pins the number of switch columns, so adding or removing one in stockSwitchColumns must be
    // matched here.
    EXPECT_EQ(stock::stockSwitchColumns().size(), 12);
}

} // namespace
