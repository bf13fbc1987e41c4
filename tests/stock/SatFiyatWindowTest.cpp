/*
 * Drives the sale price window against a temporary database and checks the outcome in the stored
 * prices, the settings row and the scripted message box. The fixture seeds two currencies with
 * rates for the work date, a group, two stocks and one price, then commits. That commit matters
 * because the window gets the same transaction: a rollback inside a test returns to the seeded
 * state, not to an empty database. Each test then opens its own window, so edits from one never
 * reach another.
 */
#include "stock/SatFiyatUn.h"

#include "StockBuilders.h"
#include "core/Session.h"
#include "db/Query.h"
#include "stock/SalePrices.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

class SatFiyatWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        session().WorkDate = kDay;
        Transaction& tr = db.tr();
        usd = currency(QStringLiteral("USD"), 30);
        eur = currency(QStringLiteral("EUR"), 32);
        // Both switches start at 0, so a 1 read back after a save can only have come from that
        // save.
        Query::run(tr, QStringLiteral(
                           "INSERT INTO AYARLAR (REFNO, SFKDVDAHIL, AFKDVDAHIL) VALUES (1, 0, 0)"));
        group = build::group(tr, QStringLiteral("KIRTASİYE"));
        pen = build::stock(tr, QStringLiteral("KALEM"), {{QStringLiteral("GRUPREFNO"), group}});
        paper = build::stock(tr, QStringLiteral("KAĞIT"));
        // Only pen gets a price here; paper has none, which lets the save test cover a stock's
        // first price.
        SalePriceListRow r{pen, QStringLiteral("KALEM"), {}, group, 0, 0, usd, {32, 0, 0, 0}};
        SalePrices::post(tr, r);
        tr.commit();
    }
    void TearDown() override { resetSession(); }
    // Inserts an active currency with its selling rate for kDay, which is also the session's work
    // date, and returns the new key. A currency change converts prices by these rates.
    int currency(const QString& abbr, double rate)
    {
        const int c = build::row(db.tr(), QStringLiteral("DOVIZTIP"),
                                 {{QStringLiteral("ADI"), abbr},
                                  {QStringLiteral("KISALTMA"), abbr},
                                  {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, :S)"),
            {{QStringLiteral("T"), kDay}, {QStringLiteral("D"), c}, {QStringLiteral("S"), rate}});
        return c;
    }
    // Looks the row up by REFNO so that no test depends on how the list is sorted. Returns -1 when
    // the stock is not listed; the callers pass the result on unchecked.
    int rowOf(TSatFiyatFrm& w, int stock)
    {
        MemTable& t = w.list();
        for (int row = 0; row < t.recordCount(); ++row) {
            if (t.valueAt(row, t.fieldIndex(QStringLiteral("REFNO"))).toInt() == stock)
                return row;
        }
        return -1;
    }

    TempDatabase db;
    ScriptedMessageBox box;
    int usd = 0, eur = 0, group = 0, pen = 0, paper = 0;
};

} // namespace

TEST_F(SatFiyatWindowTest, PricesPostAtOnceAndSaveCommitsWithTheSwitches)
{
    TSatFiyatFrm w(db.tr());
    EXPECT_EQ(w.currentCurrency(), usd);
    // Prices are numbered from 1 in the window but from 0 in SF, so price 2 is read back as SF[1].
    w.setPrice(rowOf(w, paper), 2, 7.5);
    EXPECT_TRUE(w.changed());
    w.salesVatBox()->setChecked(true);
    w.save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(session().CompanySettings.SFKDVDAHIL, 1);
    // Drops whatever is still uncommitted, so the reads below see only what save made permanent.
    db.tr().rollback();
    const auto stored = SalePrices::forStock(db.tr(), paper);
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->SF[1], 7.5);
    EXPECT_EQ(stored->DVZREFNO, usd);
    EXPECT_EQ(Query::scalar(db.tr(), QStringLiteral("SELECT SFKDVDAHIL FROM AYARLAR")).toInt(), 1);
}

TEST_F(SatFiyatWindowTest, CancelRollsBackWhatWasPosted)
{
    TSatFiyatFrm w(db.tr());
    w.setPrice(rowOf(w, pen), 1, 99);
    w.cancel();
    EXPECT_EQ(box.last().Msg, QStringLiteral("DEĞİŞİKLİKLERDEN VAZGEÇİLDİ"));
    EXPECT_DOUBLE_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 32);
}

TEST_F(SatFiyatWindowTest, CurrencyChangeConvertsOrIsRefusedUnderAFilter)
{
    TSatFiyatFrm w(db.tr());
    w.setGroupFilter(group);
    w.changeCurrency(eur);
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("GRUP VE MARKA SEÇİM KRİTERİNİ")));
    EXPECT_EQ(w.currentCurrency(), usd);

    w.setGroupFilter(0);
    box.answer(mrNo);
    w.changeCurrency(eur);
    EXPECT_EQ(w.currentCurrency(), usd);

    box.answer(mrYes);
    w.changeCurrency(eur);
    EXPECT_EQ(w.currentCurrency(), eur);
    const auto converted = SalePrices::forStock(db.tr(), pen);
    EXPECT_DOUBLE_EQ(converted->SF[0], 30); // 32 x 30 / 32
    EXPECT_EQ(converted->DVZREFNO, eur);
}

TEST_F(SatFiyatWindowTest, ClosingWithUnsavedChangesAsks)
{
    TSatFiyatFrm w(db.tr());
    w.setPrice(rowOf(w, pen), 1, 50);
    QStringList closed;
    QObject::connect(&w, &TSatFiyatFrm::moduleClosed, [&closed](const QString& k) { closed << k; });
    // No must keep the window open, with no signal sent; Yes closes it and the posted 50 gives way
    // to the committed 32.
    box.answer(mrNo);
    w.reject();
    EXPECT_TRUE(closed.isEmpty());
    box.answer(mrYes);
    w.reject();
    EXPECT_EQ(closed, QStringList{QStringLiteral("SatFiyatFrm")});
    EXPECT_DOUBLE_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 32);
}
