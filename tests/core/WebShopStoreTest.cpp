/*
 * Runs the store behind the web shop's administration against a temporary database: product
 * groups, stock flags, account logins, and open orders with their lines. The store's functions are
 * static and take the transaction; each change commits itself, which tests show by rolling back
 * before they read the tables. Orders carry the state in which they were listed, and a delete
 * given that state is refused once the order has changed. The last test listens for database
 * events while a second connection writes order lines.
 */
#include "core/WebShopStore.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class WebShopStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shop order in NETSIRANO differs from the order by name, so the two sortings cannot
        // be confused.
        run("insert into STKGRP (REFNO, GRUPADI, NETSIRANO) values (1, 'ŞEKER', 1)");
        run("insert into STKGRP (REFNO, GRUPADI, NETSIRANO) values (2, 'ÇAY', 3)");
        run("insert into STKGRP (REFNO, GRUPADI, NETSIRANO, ACK) values (3, 'KAHVE', 2, 'not')");
        run("insert into STOK (REFNO, STOKADI, GRUPREFNO, BARKOD) values (10, 'TÜRK KAHVESİ', 3, "
            "'869')");
        run("insert into STOK (REFNO, STOKADI) values (11, 'AÇIK ÇAY')");
        // This account has a web password and the next one has none, which gives the password test
        // both starting points.
        run("insert into CARI (REFNO, UNVANI, IL, NETPAROLA) values (5, 'BAYİ LTD.', 'İZMİR', "
            "'gizli')");
        run("insert into CARI (REFNO, UNVANI) values (6, 'ALICI A.Ş.')");
        run("insert into DOVIZTIP (REFNO, ADI, KISALTMA, AKTIF) values (1, 'Türk Lirası', 'TL', "
            "'1')");
        run("insert into NETCARI (REFNO, UNVAN, TEL) values (1, 'ZEKİ DEMİR', '555')");
        run("insert into NETCARI (REFNO, UNVAN, TEL) values (2, 'AYLA SU', '444')");
        run("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, FIYAT, DVZREFNO, YENIMUS) "
            "values (1, 1, 10, 2, 7.5, 1, 1)");
        run("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, FIYAT, DVZREFNO, YENIMUS) "
            "values (2, 1, 11, 1, 3, 1, 1)");
        // A dealer's line that happens to carry the same number as a web customer.
        run("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, FIYAT, YENIMUS) "
            "values (3, 1, 11, 9, 3, 0)");
        run("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, FIYAT, YENIMUS) "
            "values (4, 2, 11, 1, 3, 1)");
    }
    // Commits at once, so the rows survive the rollbacks in the tests and are visible to other
    // connections.
    void run(const char* sql)
    {
        db::Query::run(t.tr(), QString::fromUtf8(sql));
        t.tr().commit();
    }
    QVariant value(const char* sql)
    {
        const QVariant v = db::Query::scalar(t.tr(), QString::fromUtf8(sql));
        // Ends the transaction after the read, so the next read starts a new one and sees what
        // others have committed since.
        t.tr().commit();
        return v;
    }

    // GoogleTest builds a new fixture for each test, and a new database with it, which is why
    // SetUp can insert fixed keys.
    TempDatabase t;
};

} // namespace

TEST_F(WebShopStoreTest, GroupsByNameOrByShopOrder)
{
    QStringList byName, bySequence;
    for (const core::WebGroup& g : WebShopStore::groups(t.tr()))
        byName << g.GRUPADI;
    for (const core::WebGroup& g :
         WebShopStore::groups(t.tr(), WebShopStore::GroupOrder::BySequence))
        bySequence << g.GRUPADI;
    // This is the Turkish alphabet's order. By code point Ç and Ş come after K, which would put
    // KAHVE first.
    EXPECT_EQ(byName, (QStringList{"ÇAY", "KAHVE", "ŞEKER"}));
    EXPECT_EQ(bySequence, (QStringList{"ŞEKER", "KAHVE", "ÇAY"}));
}

TEST_F(WebShopStoreTest, GridEditsPersistAndLeaveTheOtherColumns)
{
    WebShopStore::saveGroup(t.tr(), core::WebGroup{3, QStringLiteral("KAHVELER"), 7, {}});
    // The first number goes to NETKONTROL and the second to ONERI, as the reads below show.
    WebShopStore::setStockFlags(t.tr(), 10, 0, 1);
    WebShopStore::setAccountUserName(t.tr(), 6, QStringLiteral("alici"));
    t.tr().rollback(); // each change was committed on its own

    EXPECT_EQ(value("select GRUPADI from STKGRP where REFNO = 3").toString(), "KAHVELER");
    EXPECT_EQ(value("select NETSIRANO from STKGRP where REFNO = 3").toInt(), 7);
    EXPECT_EQ(value("select ACK from STKGRP where REFNO = 3").toString(), "not");
    EXPECT_EQ(value("select NETKONTROL from STOK where REFNO = 10").toInt(), 0);
    EXPECT_EQ(value("select ONERI from STOK where REFNO = 10").toInt(), 1);
    EXPECT_EQ(value("select BARKOD from STOK where REFNO = 10").toString(), "869");
    EXPECT_EQ(value("select NETKULADI from CARI where REFNO = 6").toString(), "alici");

    const QList<core::WebStock> stocks = WebShopStore::stocks(t.tr());
    ASSERT_EQ(stocks.size(), 2);
    // The list is sorted by name, so stock 11 comes before stock 10.
    EXPECT_EQ(stocks[0].STOKADI, QStringLiteral("AÇIK ÇAY"));
    EXPECT_EQ(stocks[0].NETKONTROL, 1); // the template's default: shown
    // The group's name is looked up through the stock's group number, so the renaming above shows
    // here too.
    EXPECT_EQ(stocks[1].GRUPADI, QStringLiteral("KAHVELER"));
    EXPECT_EQ(stocks[1].NETKONTROL, 0);
}

TEST_F(WebShopStoreTest, TheWebPasswordIsWrittenButNeverRead)
{
    // Sorted by title: index 0 is account 6, ALICI, without a password; index 1 is account 5,
    // BAYİ, with one. The list tells just whether a password is there.
    QList<core::WebAccount> accounts = WebShopStore::accounts(t.tr());
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].UNVANI, QStringLiteral("ALICI A.Ş."));
    EXPECT_FALSE(accounts[0].hasPassword);
    EXPECT_TRUE(accounts[1].hasPassword);
    EXPECT_EQ(accounts[1].IL, QStringLiteral("İZMİR"));

    WebShopStore::setAccountPassword(t.tr(), 6, QStringLiteral("Yeni1"));
    // Stored as typed: the web shop outside compares it.
    EXPECT_EQ(value("select NETPAROLA from CARI where REFNO = 6").toString(), "Yeni1");
    // A null string removes the password: the column becomes NULL, and the account then counts as
    // having none.
    WebShopStore::setAccountPassword(t.tr(), 5, QString());
    EXPECT_TRUE(value("select NETPAROLA from CARI where REFNO = 5").isNull());
    accounts = WebShopStore::accounts(t.tr());
    EXPECT_TRUE(accounts[0].hasPassword);
    EXPECT_FALSE(accounts[1].hasPassword);
}

TEST_F(WebShopStoreTest, OpenOrdersWithTheirLines)
{
    const QList<core::WebCustomer> customers = WebShopStore::customers(t.tr());
    ASSERT_EQ(customers.size(), 2);
    EXPECT_EQ(customers[0].UNVAN, QStringLiteral("AYLA SU"));
    const QList<core::BasketLine> lines = WebShopStore::basket(t.tr(), 1);
    ASSERT_EQ(lines.size(), 2); // the dealer's line is not the customer's
    EXPECT_EQ(lines[0].STOKADI, QStringLiteral("TÜRK KAHVESİ"));
    EXPECT_EQ(lines[0].MIKTAR, db::Decimal(2));
    EXPECT_EQ(lines[0].FIYAT, db::Decimal::fromCText(QStringLiteral("7.5")).value());
    EXPECT_EQ(lines[0].KISALTMA, QStringLiteral("TL"));
    EXPECT_EQ(lines[1].STOKADI, QStringLiteral("AÇIK ÇAY"));
}

TEST_F(WebShopStoreTest, DeletingACustomerTakesItsLines)
{
    WebShopStore::removeCustomer(t.tr(), 1);
    t.tr().rollback();
    EXPECT_EQ(value("select count(*) from NETCARI").toInt(), 1);
    EXPECT_EQ(value("select count(*) from SEPET where CARIREFNO = 1 and YENIMUS = 1").toInt(), 0);
    EXPECT_EQ(value("select count(*) from SEPET where REFNO = 3").toInt(), 1);
    EXPECT_EQ(value("select count(*) from SEPET where CARIREFNO = 2").toInt(), 1);
}

// An order is deleted only as the list showed it: a line the shop wrote since, or the order
// deleted by another clerk, refuses the delete and nothing goes; listed again, it goes.
TEST_F(WebShopStoreTest, AnOrderIsDeletedOnlyAsListed)
{
    // Reads the list anew on each call, so the result carries the order's state at that moment; an
    // order that is gone gives an empty record.
    const auto listed = [&](int key) {
        for (const core::WebCustomer& c : WebShopStore::customers(t.tr()))
            if (c.REFNO == key)
                return c;
        return core::WebCustomer{};
    };
    // Turns a refusal into its message and success into an empty string. Other exceptions pass
    // through and fail the test.
    const auto refusal = [&](const std::function<void()>& work) {
        try {
            work();
        } catch (const core::RefusalError& r) {
            return r.message();
        }
        return QString();
    };
    // Taken before the next line is inserted, so this state covers two lines while the table will
    // hold three.
    const core::WebCustomer zeki = listed(1);
    run("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, FIYAT, DVZREFNO, YENIMUS) "
        "values (5, 1, 11, 4, 3, 1, 1)");
    EXPECT_EQ(refusal([&] { WebShopStore::removeCustomer(t.tr(), 1, zeki.loaded); }),
              core::changedMeanwhileMessage(QStringLiteral("ZEKİ DEMİR WEB SİPARİŞİ")));
    // The two seeded lines and the new one are still there: the refusal came before anything was
    // deleted.
    EXPECT_EQ(value("select count(*) from SEPET where CARIREFNO = 1 and YENIMUS = 1").toInt(), 3);
    // Listed again inside the call, the state includes the new line, and the delete goes through.
    EXPECT_EQ(refusal([&] { WebShopStore::removeCustomer(t.tr(), 1, listed(1).loaded); }),
              QString());
    EXPECT_EQ(value("select count(*) from SEPET where CARIREFNO = 1 and YENIMUS = 1").toInt(), 0);

    // Kept from before the delete, to play the clerk whose list is out of date.
    const core::WebCustomer ayla = listed(2);
    WebShopStore::removeCustomer(t.tr(), 2, listed(2).loaded);
    // The customer's row is already gone, yet the message names AYLA SU, so the name has to come
    // from the loaded state.
    EXPECT_EQ(refusal([&] { WebShopStore::removeCustomer(t.tr(), 2, ayla.loaded); }),
              core::changedMeanwhileMessage(QStringLiteral("AYLA SU WEB SİPARİŞİ")));
}

// The web shop writes its order lines from outside; the database announces each.
TEST_F(WebShopStoreTest, OrderLinesPostTheirEvents)
{
    // The spy is connected before listening starts, so no signal can slip by in between.
    QSignalSpy spy(&t.db(), &db::Database::eventPosted);
    t.db().listenForEvents({QStringLiteral("CARI_SIPARIS"), QStringLiteral("X_SIPARIS")});
    QTest::qWait(200); // the first delivery only reports the current counts
    spy.clear();

    struct Case
    {
        int yeniMus;
        // YENIMUS decides the event: 1, a web customer's line, posts X_SIPARIS, and 0, a dealer's
        // line, posts CARI_SIPARIS.
        QString event;
    } cases[] = {{1, QStringLiteral("X_SIPARIS")}, {0, QStringLiteral("CARI_SIPARIS")}};
    // Raised before each use, so the new lines get 101 and 102, clear of the seeded keys 1 to 4.
    int key = 100;
    for (const Case& c : cases) {
        // A connection of its own stands for the shop outside. The transaction is declared after
        // it and so ends before the connection is destroyed.
        db::Database shop;
        shop.attach(t.params());
        db::Transaction tr(shop);
        db::Query::run(tr,
                       QStringLiteral("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, "
                                      "YENIMUS) values (:R, 1, 10, 1, :Y)"),
                       {{QStringLiteral("R"), ++key}, {QStringLiteral("Y"), c.yeniMus}});
        // The event goes out with the commit; waiting before it would time out.
        tr.commit();
        // Runs the event loop until a signal arrives, for at most ten seconds.
        ASSERT_TRUE(spy.wait(10000)) << c.event.toStdString();
        EXPECT_EQ(spy.last().at(0).toString(), c.event);
    }
    t.db().stopListening();
}
