/*
 * Drives the TNetFrm window against a temporary company database. The fixture stores a small set
 * of groups, stock, accounts and one open order before it builds the window, so the grids are
 * filled from known rows. Tests then edit cells or click buttons and read the result back through
 * a second connection, which shows committed data and not what the window merely holds. Questions
 * and notices go to a scripted message box.
 */
#include "core/ui/NetUn.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

class NetFrmTest : public ::testing::Test
{
protected:
    // The rows are written before the window is made, because the tests expect its grids to be
    // filled as soon as it exists. The SEPET row ties customer 1 to stock item 10, which belongs
    // to group 2, "ÇAY".
    void SetUp() override
    {
        run("insert into STKGRP (REFNO, GRUPADI, NETSIRANO) values (1, 'ŞEKER', 1)");
        run("insert into STKGRP (REFNO, GRUPADI, NETSIRANO) values (2, 'ÇAY', 2)");
        run("insert into STOK (REFNO, STOKADI, GRUPREFNO) values (10, 'AÇIK ÇAY', 2)");
        run("insert into CARI (REFNO, UNVANI, NETKULADI, NETPAROLA) values (5, 'BAYİ LTD.', "
            "'bayi', 'gizli')");
        run("insert into NETCARI (REFNO, UNVAN, TEL) values (1, 'ZEKİ DEMİR', '555')");
        run("insert into SEPET (REFNO, CARIREFNO, STOKREFNO, MIKTAR, FIYAT, YENIMUS) "
            "values (1, 1, 10, 2, 7.5, 1)");
        w = std::make_unique<TNetFrm>(company.tr());
    }
    void run(const char* sql)
    {
        db::Query::run(company.tr(), QString::fromUtf8(sql));
        // Committed at once, so that the other connection used by stored() can see the rows.
        company.tr().commit();
    }
    // Read through another connection: what the web shop would see.
    QVariant stored(const char* sql)
    {
        // A connection of its own cannot see uncommitted changes of the window's transaction, so
        // an edit that was not committed would fail the check.
        db::Database other;
        other.attach(company.params());
        db::Transaction tr(other);
        return db::Query::scalar(tr, QString::fromUtf8(sql));
    }

    // The order of these members matters: they are destroyed from last to first, so the window
    // goes before the message box and the database whose transaction it was given.
    TempDatabase company;
    ScriptedMessageBox box;
    std::unique_ptr<TNetFrm> w;
};

} // namespace

TEST_F(NetFrmTest, OpensOnTheOpenOrdersWithTheFirstCustomersLines)
{
    EXPECT_EQ(w->Pages->currentIndex(), 2);
    EXPECT_EQ(w->Pages->tabText(2), QStringLiteral("Açık Sipariş İşlemleri"));
    ASSERT_EQ(w->Musteriler->rowCount(), 1);
    ASSERT_EQ(w->Sepet->rowCount(), 1);
    EXPECT_EQ(w->Sepet->item(0, 0)->text(), QStringLiteral("AÇIK ÇAY"));
    // The stored price 7.5 is shown with a decimal comma and two places.
    EXPECT_EQ(w->Sepet->item(0, 2)->text(), QStringLiteral("7,50"));
}

TEST_F(NetFrmTest, GridEditsAreStoredAtOnce)
{
    ASSERT_EQ(w->Stoklar->rowCount(), 1);
    EXPECT_EQ(w->Stoklar->item(0, TNetFrm::StockGroup)->text(), QStringLiteral("ÇAY"));
    // Setting the cell from code takes the same route as a click in the grid. No save is called in
    // between, so the stored value proves that the edit itself writes.
    w->Stoklar->item(0, TNetFrm::StockShown)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(stored("select NETKONTROL from STOK where REFNO = 10").toInt(), 0);
    w->Stoklar->item(0, TNetFrm::StockRecommended)->setCheckState(Qt::Checked);
    EXPECT_EQ(stored("select ONERI from STOK where REFNO = 10").toInt(), 1);

    // "ÇAY" is on top although its sequence number 2 comes after the 1 of "ŞEKER", so the grid
    // opens sorted by name.
    ASSERT_EQ(w->Gruplar->item(0, 0)->text(), QStringLiteral("ÇAY"));
    // Raised to 9, which is what the sort below relies on: by sequence "ŞEKER" (1) comes before
    // "ÇAY" (9), and by name the two change places again.
    w->Gruplar->item(0, TNetFrm::GroupSequence)->setData(Qt::EditRole, 9);
    EXPECT_EQ(stored("select NETSIRANO from STKGRP where REFNO = 2").toInt(), 9);
    // A click on the order column's title sorts by it, on the name's title by name.
    w->groupHeaderClicked(TNetFrm::GroupSequence);
    EXPECT_EQ(w->Gruplar->item(0, 0)->text(), QStringLiteral("ŞEKER"));
    w->groupHeaderClicked(TNetFrm::GroupName);
    EXPECT_EQ(w->Gruplar->item(0, 0)->text(), QStringLiteral("ÇAY"));

    w->Cariler->item(0, TNetFrm::AccountUser)->setText(QStringLiteral("bayi2"));
    EXPECT_EQ(stored("select NETKULADI from CARI where REFNO = 5").toString(), "bayi2");
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(NetFrmTest, TheWebPasswordIsTypedButNeverShown)
{
    QTableWidgetItem* password = w->Cariler->item(0, TNetFrm::AccountPassword);
    // The cell holds a fixed mask instead of the password, and the loop below checks that no other
    // column of the row gives it away.
    EXPECT_EQ(password->text(), QStringLiteral("******"));
    for (int c = 0; c < w->Cariler->columnCount(); ++c)
        EXPECT_NE(w->Cariler->item(0, c)->text(), QStringLiteral("gizli"));

    // Typing replaces the mask, and the grid then puts it back. Reading "yeni" from the database
    // shows that the mask was not stored in its place.
    password->setText(QStringLiteral("yeni"));
    EXPECT_EQ(stored("select NETPAROLA from CARI where REFNO = 5").toString(), "yeni");
    EXPECT_EQ(password->text(), QStringLiteral("******"));
    // Clearing the cell stores NULL, not an empty text, and the mask goes too, so an empty cell
    // means that no password is set.
    password->setText(QString());
    EXPECT_TRUE(stored("select NETPAROLA from CARI where REFNO = 5").isNull());
    EXPECT_TRUE(password->text().isEmpty());
}

TEST_F(NetFrmTest, DeletingAnOpenOrderAsksFirst)
{
    // No leaves the order in place, so the second click has an order to ask about again.
    box.answer(core::mrNo);
    w->SilBtn->click();
    EXPECT_EQ(w->Musteriler->rowCount(), 1);
    box.answer(core::mrYes);
    w->SilBtn->click();
    // Two clicks give two questions, and the notice of success follows the yes alone.
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("BU SİPARİŞ SİLİNECEK EMİN MİSİNİZ ?"),
                                        QStringLiteral("BU SİPARİŞ SİLİNECEK EMİN MİSİNİZ ?"),
                                        QStringLiteral("SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI")}));
    EXPECT_EQ(w->Musteriler->rowCount(), 0);
    // The order's lines leave the grid together with its customer, and the table behind them is
    // empty.
    EXPECT_EQ(w->Sepet->rowCount(), 0);
    EXPECT_EQ(stored("select count(*) from SEPET").toInt(), 0);
}
