// A colour, a size and the default warehouse a stored document or the settings rest on are not
// deleted: 5 units of KIRMIZI/XL bought keep their colour and size, AYARLAR.DEFDEPO keeps its
// warehouse. Unused ones delete as before.
#include "stock/StockParameters.h"

#include "PostingFixture.h"
#include "TradeDecimals.h"
#include "core/Refusal.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Checks what the remove of three reference stores does while a stored row still points at the
// entry, and once nothing does. SetUp logs a session in and stores one colour and one size. A test
// then creates the reference, through a posted purchase or the company settings, tries the removal
// through refusalOf and compares the message and the row counts. Every store and posting works on
// db.tr(), so each step sees what the steps before it wrote.
class ColourSizeWarehouseInUseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process, so it is cleared first; a reset after the
        // next line would take the user name away again.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        red = colours.save({{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}});
        xl = sizes.save({{QStringLiteral("BEDEN"), QStringLiteral("XL")}});
    }
    void TearDown() override { core::resetSession(); }

    // A purchase invoice of 5 shirts in KIRMIZI/XL.
    int buyRedXl()
    {
        core::CompanySettingsRecord cs = fullSettings(s);
        cs.BEDENVAR = 1;
        trade::IrsFatPosting posting(db.tr(), cs, 0);
        // Built as a sale, then turned into a purchase by windowKind. Series A and number 7 come
        // back in the refusals as "Alış Faturası A-7".
        trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), 7);
        doc.windowKind = stock::DocKind::AlisFaturasi;
        trade::StoredLine shirt = line(s.tracked, 5, 10);
        // The split's 5 equals the line's quantity of 5.
        shirt.colourSize = {{red, xl, D("5")}};
        doc.lines = {shirt};
        // 5 x 10 = 50, and 18% on top makes 59.
        doc.grandTotal = D("59");
        return posting.save(doc).REFNO;
    }
    // One text for all the balance rows of the tracked stock, so two calls compare in one step;
    // empty when there are no rows.
    QString colourSizeBalance()
    {
        QStringList out;
        for (const QVariantMap& r :
             db::Query::rows(db.tr(),
                             QStringLiteral("SELECT RENKREFNO, BEDENREFNO, TOPGMIK, TOPCMIK FROM "
                                            "RBBAKIYE(:S)"),
                             {{QStringLiteral("S"), s.tracked}}))
            out << rowText(r, {});
        return out.join(QLatin1Char('|'));
    }
    int count(const QString& table)
    {
        // A table name cannot be a bound parameter, so it is joined into the SQL; pass literals
        // only.
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Catches only RefusalError: another exception leaves the helper and fails the test. Work that
    // ends normally gives "<deleted>", which shows up in the failed comparison.
    static QString refusalOf(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const core::RefusalError& r) {
            return r.message();
        }
        return QStringLiteral("<deleted>");
    }

    // Declared before the stores, which take its transaction as they are built.
    TempDatabase db;
    Seed s;
    stock::ReferenceStore colours{db.tr(), stock::ReferenceTable::colours()};
    stock::ReferenceStore sizes{db.tr(), stock::ReferenceTable::sizes()};
    stock::ReferenceStore warehouses{db.tr(), stock::ReferenceTable::warehouses()};
    int red = 0, xl = 0;
};

} // namespace

TEST_F(ColourSizeWarehouseInUseTest, AColourAndASizeInAStoredSplitAreNotDeleted)
{
    buyRedXl();
    const QString before = colourSizeBalance();
    // Without a balance here the comparison after the refusals would hold for two empty texts and
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(refusalOf([&] { colours.remove(red); }),
              QStringLiteral("BU RENK RENK/BEDEN HAREKETİNDE (Alış Faturası A-7) KULLANILIYOR, "
                             "SİLİNEMEZ!"));
    EXPECT_EQ(refusalOf([&] { sizes.remove(xl); }),
              QStringLiteral("BU BEDEN RENK/BEDEN HAREKETİNDE (Alış Faturası A-7) KULLANILIYOR, "
                             "SİLİNEMEZ!"));
    EXPECT_EQ(count(QStringLiteral("STKRENK")), 1);
    EXPECT_EQ(count(QStringLiteral("STKBEDEN")), 1);
    EXPECT_EQ(colourSizeBalance(), before);

    // A colour and a size nothing holds go.
    const int blue = colours.save({{QStringLiteral("RENK"), QStringLiteral("MAVİ")}});
    const int small = sizes.save({{QStringLiteral("BEDEN"), QStringLiteral("S")}});
    // Called without refusalOf, so a refusal would throw and fail the test. The counts go from 2
    // back to 1: KIRMIZI and XL stay.
    colours.remove(blue);
    sizes.remove(small);
    EXPECT_EQ(count(QStringLiteral("STKRENK")), 1);
    EXPECT_EQ(count(QStringLiteral("STKBEDEN")), 1);
}

TEST_F(ColourSizeWarehouseInUseTest, TheDefaultWarehouseIsNotDeleted)
{
    const int spare = warehouses.save({{QStringLiteral("DEPOADI"), QStringLiteral("YEDEK")}});
    stock::CompanySettingsStore settings(db.tr());
    settings.update({{QStringLiteral("DEFDEPO"), spare}});

    EXPECT_EQ(refusalOf([&] { warehouses.remove(spare); }),
              QStringLiteral("BU DEPO ŞİRKET AYARLARINDA (VARSAYILAN DEPO) KULLANILIYOR, "
                             "SİLİNEMEZ!"));
    EXPECT_EQ(settings.row().value(QStringLiteral("DEFDEPO")).toInt(), spare);
    // The seeded warehouse and the spare one.
    EXPECT_EQ(count(QStringLiteral("DEPO")), 2);

    // Once the settings name another warehouse, nothing holds it.
    settings.update({{QStringLiteral("DEFDEPO"), s.depot}});
    warehouses.remove(spare);
    EXPECT_EQ(count(QStringLiteral("DEPO")), 1);
}
