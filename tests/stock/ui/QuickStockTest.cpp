// The quick stock definition: a row writes the card's grid columns and its first price.
#include "stock/QuickStock.h"
#include "core/MainCommands.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "stock/StockBuilders.h"
#include "stock/StockCard.h"
#include "stock/ui/HStokUn.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every test starts from a temporary database with two currencies, a brand, a group, a unit and
// one stored card. The int fields keep the keys those inserts returned, so a test can compare
// references without assuming generated numbers.
class QuickStockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lira goes in before the dollar so that it has the lower key; the base currency tests
        // depend on this order.
        tl = build::row(t.tr(), QStringLiteral("DOVIZTIP"),
                        {{QStringLiteral("ADI"), QStringLiteral("TÜRK LİRASI")},
                         {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        usd = build::row(t.tr(), QStringLiteral("DOVIZTIP"),
                         {{QStringLiteral("ADI"), QStringLiteral("DOLAR")},
                          {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        brand = build::brand(t.tr(), QStringLiteral("ÖZSU"));
        group = build::group(t.tr(), QStringLiteral("İÇECEK"));
        unit = build::unit(t.tr(), QStringLiteral("ŞİŞE"));
        // The card gets no price row, so its first save has to create one. The two values set here
        // are non-zero so that a save which blanked them would show.
        stored = build::stock(t.tr(), QStringLiteral("GAZOZ"),
                              {{QStringLiteral("GARANTI"), 12}, {QStringLiteral("SERITAKIP"), 1}});
        // The commit makes these rows the state a later rollback returns to, while the same
        // transaction stays open for the test.
        t.tr().commitRetaining();
    }

    // The left join still returns a card that has no price row, with null price columns that read
    // as 0. An unknown key gives an empty map. Only the first joined row is returned, so the tests
    // count SFIYAT separately to catch a duplicate price.
    QVariantMap stock(int refNo)
    {
        return db::Query::rows(t.tr(),
                               QStringLiteral("select S.*, F.SF1, F.SF2, F.DVZREFNO, F.REFNO as "
                                              "FREFNO from STOK S left join SFIYAT F on "
                                              "F.STOKREFNO = S.REFNO where S.REFNO = :R"),
                               {{"R", refNo}})
            .value(0);
    }

    TempDatabase t;
    int tl = 0, usd = 0, brand = 0, group = 0, unit = 0, stored = 0;
};

TEST_F(QuickStockTest, ARowWritesItsColumnsAndKeepsTheRestOfTheCard)
{
    QVector<stock::QuickStockRow> rows = quickstock::load(t.tr());
    ASSERT_EQ(rows.size(), 1);
    // A zero FREFNO means that the card has no price row yet.
    EXPECT_EQ(rows[0].FREFNO, 0);
    rows[0].STOKADI = QStringLiteral("GAZOZ 1 LT");
    rows[0].MARKAREFNO = brand;
    rows[0].SF1 = db::Decimal::fromHundredths(750);
    quickstock::saveRow(t.tr(), rows[0]);
    QVariantMap s = stock(stored);
    EXPECT_EQ(s.value("STOKADI"), QStringLiteral("GAZOZ 1 LT"));
    EXPECT_EQ(s.value("MARKAREFNO").toInt(), brand);
    EXPECT_DOUBLE_EQ(s.value("GARANTI").toDouble(), 12); // not a grid column: kept
    EXPECT_EQ(s.value("SERITAKIP").toInt(), 1);
    EXPECT_DOUBLE_EQ(s.value("SF1").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(s.value("SF2").toDouble(), 0);
    EXPECT_EQ(s.value("DVZREFNO").toInt(), tl);
    // The save writes the new price row's key back into the row it was given. The next save relies
    // on that key to update instead of inserting.
    EXPECT_EQ(rows[0].FREFNO, s.value("FREFNO").toInt());

    // The second save changes the price row it has.
    rows[0].SF1 = 8;
    quickstock::saveRow(t.tr(), rows[0]);
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from SFIYAT")).toInt(), 1);
    EXPECT_DOUBLE_EQ(stock(stored).value("SF1").toDouble(), 8);

    // A default row has REFNO 0, which makes the save insert a new card and put its key into the
    // row.
    stock::QuickStockRow fresh;
    fresh.STOKADI = QStringLiteral("AYRAN");
    fresh.GRUPREFNO = group;
    fresh.BIRIMREFNO = unit;
    fresh.BARKOD = QStringLiteral("869");
    fresh.SF1 = 3;
    quickstock::saveRow(t.tr(), fresh);
    ASSERT_NE(fresh.REFNO, 0);
    s = stock(fresh.REFNO);
    EXPECT_EQ(s.value("GRUPREFNO").toInt(), group);
    EXPECT_EQ(s.value("BIRIMREFNO").toInt(), unit);
    EXPECT_EQ(s.value("BARKOD"), QStringLiteral("869"));
    EXPECT_DOUBLE_EQ(s.value("SF1").toDouble(), 3);
    EXPECT_EQ(quickstock::load(t.tr()).size(), 2);
}

// A new price row takes the base currency: the first active one by key, not the first by key.
TEST_F(QuickStockTest, ANewPriceRowTakesTheFirstActiveCurrency)
{
    // The change is not committed, but the save runs in the same transaction and so sees it.
    db::Query::run(t.tr(), QStringLiteral("update DOVIZTIP set AKTIF = 'H' where REFNO = :R"),
                   {{"R", tl}});
    QVector<stock::QuickStockRow> rows = quickstock::load(t.tr());
    rows[0].SF1 = 2;
    quickstock::saveRow(t.tr(), rows[0]);
    // The lira still has the lower key, so a lookup that ignored AKTIF would give tl here.
    EXPECT_EQ(stock(stored).value("DVZREFNO").toInt(), usd);
}

// A barcode typed into a row that another card already holds is refused, naming that card.
TEST_F(QuickStockTest, ABarcodeAnotherCardHoldsIsRefused)
{
    db::Query::run(t.tr(), QStringLiteral("update STOK set BARKOD = '869' where REFNO = :R"),
                   {{"R", stored}});
    stock::QuickStockRow fresh;
    fresh.STOKADI = QStringLiteral("AYRAN");
    fresh.BARKOD = QStringLiteral("869");
    try {
        quickstock::saveRow(t.tr(), fresh);
        // FAIL leaves the test at once, so the checks after the catch run only when the save was
        // refused.
        FAIL() << "saved";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("BU BARKOD \"GAZOZ\" STOK KARTINDA KAYITLI, AYNI "
                                              "BARKOD İKİ STOĞA VERİLEMEZ!"));
    }
    // The refused row keeps key 0, so it still counts as a new card, and the count shows that no
    // second card was inserted.
    EXPECT_EQ(fresh.REFNO, 0);
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STOK")).toInt(), 1);
}

TEST_F(QuickStockTest, TheWindowWritesARowWhenItIsLeftAndSaysTheOutcome)
{
    // Declared before the window so that it is destroyed after it and can record every message the
    // window gives.
    ScriptedMessageBox box;
    THStokFrm w(t.tr());
    // A fixed number replaces the random one, so the expected barcode can be computed as
    // autoBarcode(42).
    w.setRandomSource([] { return 42; });
    ASSERT_EQ(w.grid()->rowCount(), 1);
    w.appendRow();
    w.setRow(1, QStringLiteral("LİMONATA"), brand, group, unit, QString(),
             db::Decimal::fromCText(QStringLiteral("4.25")).value());
    // Column 4 holds the barcode. The new row is made current first, because the generated code is
    // expected there.
    w.grid()->setCurrentCell(1, 4);
    w.generateBarcode();
    EXPECT_EQ(w.grid()->item(1, 4)->text(), stock::autoBarcode(42));
    // Filling in the barcode changes only the grid; the card count stays at 1 until the row is
    // left.
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STOK")).toInt(), 1);

    w.grid()->setCurrentCell(0, 0); // leaving the row writes it
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from STOK")).toInt(), 2);
    const QVariantMap s = stock(w.rows()[1].REFNO);
    EXPECT_EQ(s.value("STOKADI"), QStringLiteral("LİMONATA"));
    EXPECT_EQ(s.value("BARKOD"), stock::autoBarcode(42));
    EXPECT_DOUBLE_EQ(s.value("SF1").toDouble(), 4.25);
    // A row written by leaving it is silent on success; the success message comes from the save
    // button.
    EXPECT_TRUE(box.calls().isEmpty());

    // A row the database refuses is told and stays to be corrected.
    w.setRow(0, QString(60, QLatin1Char('X')), 0, 0, 0, QString(), 1);
    // The 60-character name is refused by the database. The window turns the error into a message,
    // and the stored name stays GAZOZ.
    w.saveClicked();
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_EQ(stock(stored).value("STOKADI"), QStringLiteral("GAZOZ"));
    w.setRow(0, QStringLiteral("GAZOZ"), 0, 0, 0, QString(), 1);
    w.saveClicked();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_DOUBLE_EQ(stock(stored).value("SF1").toDouble(), 1);
}

// What a clerk of the quick grid (2, 21) may write there: a new stock with its first price is the
// grid's own work; a stored stock's sale price is what the price right (22) guards, asked by
// the save itself. Typed as the clerk types: a click on the cell, the keys, Enter, "Kaydet".
class QuickStockClerk : public QuickStockTest
{
protected:
    // The base setup must run first, since the price row needs its stored and tl keys. With a
    // price of 10 already stored, typing another one is a price change, not a first price.
    void SetUp() override
    {
        QuickStockTest::SetUp();
        build::row(t.tr(), QStringLiteral("SFIYAT"),
                   {{QStringLiteral("STOKREFNO"), stored},
                    {QStringLiteral("SF1"), 10},
                    {QStringLiteral("DVZREFNO"), tl}});
        t.tr().commitRetaining();
    }
    // Filling the whole list with -1 before copying removes rights left by an earlier case: {2,
    // 21} gives 2, 21, then -1 to the end. The list passed in must not be longer than RightsList.
    void actAs(const QList<int>& rights)
    {
        core::session().UserName = QStringLiteral("AYŞE");
        core::session().RightsList.fill(-1);
        std::copy(rights.begin(), rights.end(), core::session().RightsList.begin());
    }
    // Qt gives keyboard focus only to widgets of the active window, so the window is activated
    // before any typing.
    void open(THStokFrm& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
    }
    void type(THStokFrm& w, int row, int column, const QString& text)
    {
        gridtyping::typeIntoCell(w.grid(), w.grid()->model()->index(row, column), text);
    }
    // The assertion leaves only this helper, not the calling test.
    void save(THStokFrm& w)
    {
        auto* button = w.findChild<QPushButton*>(QStringLiteral("KaydetBtn"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The table name is placed into the SQL text because a parameter can stand only for a value,
    // not for a table.
    int rows(const char* table)
    {
        return db::Query::scalar(t.tr(), QStringLiteral("select count(*) from %1").arg(table))
            .toInt();
    }
    static constexpr int kPrice = 5; // "Satış Fiyatı (1)"
};

TEST_F(QuickStockClerk, ChangingAStoredStocksPriceNeedsThePriceRight)
{
    const struct
    {
        QList<int> rights;
        bool priceRight;
    } cases[] = {{{2, 21}, false}, {{2, 21, 22}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priceRight);
        // Both cases start from a committed price of 10, so neither depends on what the other
        // stored.
        db::Query::run(t.tr(), QStringLiteral("update SFIYAT set SF1 = 10"));
        t.tr().commitRetaining();
        actAs(c.rights);
        ScriptedMessageBox box;
        THStokFrm w(t.tr());
        open(w);
        type(w, 0, kPrice, QStringLiteral("99,90"));
        save(w);
        ASSERT_FALSE(box.calls().isEmpty());
        if (c.priceRight) {
            EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
            EXPECT_DOUBLE_EQ(stock(stored).value("SF1").toDouble(), 99.9);
        } else {
            EXPECT_EQ(box.last().Msg,
                      core::rightsMessage() +
                          QStringLiteral("\rYETKİNİZ OLMAYAN : Stok Satış Fiyatı İşlemleri"));
            EXPECT_EQ(box.last().Caption, core::rightsCaption());
            EXPECT_DOUBLE_EQ(stock(stored).value("SF1").toDouble(), 10);
        }
        // Allowed or refused, the edit must work on the existing rows: no second price row and no
        // second card.
        EXPECT_EQ(rows("SFIYAT"), 1);
        EXPECT_EQ(rows("STOK"), 1);
    }
}

TEST_F(QuickStockClerk, ANewStockWithItsFirstPriceAndARenameNeedOnlyTheGridsRight)
{
    actAs({2, 21});
    ScriptedMessageBox box;
    THStokFrm w(t.tr());
    open(w);
    // Only the name changes and the price stays 10, so the save has no reason to ask for right 22.
    type(w, 0, 0, QStringLiteral("GAZOZ 1 LT")); // the stored stock's name, its price as it is
    QTest::keyClick(w.grid(), Qt::Key_Insert);
    ASSERT_EQ(w.grid()->rowCount(), 2);
    type(w, 1, 0, QStringLiteral("AYRAN"));
    // This row has no stored card behind it, so 3,50 is a first price and needs no price right.
    type(w, 1, kPrice, QStringLiteral("3,50"));
    save(w);
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(stock(stored).value("STOKADI"), QStringLiteral("GAZOZ 1 LT"));
    EXPECT_DOUBLE_EQ(stock(stored).value("SF1").toDouble(), 10);
    ASSERT_EQ(rows("STOK"), 2);
    EXPECT_DOUBLE_EQ(stock(w.rows()[1].REFNO).value("SF1").toDouble(), 3.5);
    // One row is the price from the setup, the other is the new card's; the rename added none.
    EXPECT_EQ(rows("SFIYAT"), 2);
}

} // namespace
