#include "FinanceBuilders.h"
#include "core/Clock.h"
#include "db/DbError.h"
#include "finance/CrmStore.h"
#include "support/FixedClock.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class CariStoreTest : public ::testing::Test
{
protected:
    TempDatabase t;
    int customer = fin::cariType(t.tr(), QStringLiteral("MÜŞTERİ"));
};

TEST_F(CariStoreTest, CardRoundTripWithGroupTypeInvoiceAddressAndMemos)
{
    CariGroup group{0, QStringLiteral("TOPTANCILAR"), QStringLiteral("BÜYÜK ALICILAR"), 3};
    CariParams::saveGroup(t.tr(), group);
    const int eur = fin::currency(t.tr(), QStringLiteral("EUR"));

    CariCard card;
    card.UNVANI = QStringLiteral("ÇAĞLAR İNŞAAT LTD. ŞTİ.");
    card.TIPREFNO = customer;
    card.GRUPREFNO = group.REFNO;
    card.YETKILI = QStringLiteral("IŞIL ÖZGÜR");
    card.ADRES = QStringLiteral("ATATÜRK CAD. NO 5");
    card.ILCE = QStringLiteral("ÇANKAYA");
    card.IL = QStringLiteral("ANKARA");
    card.TEL1 = QStringLiteral("03124445566");
    card.EMAIL = QStringLiteral("info@caglar.com.tr");
    card.VERDAIRESI = QStringLiteral("KIZILAY");
    card.VERGINO = QStringLiteral("1234567890");
    card.CPARABR = eur;
    CariInvoiceAddress address;
    address.UNVAN = QStringLiteral("ÇAĞLAR İNŞAAT LİMİTED ŞİRKETİ");
    address.ADRES = QStringLiteral("SATIR 1\nSATIR 2");
    address.FATADRES = 1;
    const int key = CariStore::save(t.tr(), card, address);
    ASSERT_GT(key, 0);
    EXPECT_EQ(card.REFNO, key);

    CariMemo memo = CrmStore::newMemo(key);
    memo.MEMO = QStringLiteral("Vadesi geçmiş borcu var");
    CrmStore::save(t.tr(), key, memo);

    // Read back through a second attachment: everything was committed.
    Database other;
    other.attach(t.params());
    Transaction tr2(other);
    const auto back = CariStore::load(tr2, key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UNVANI, card.UNVANI);
    EXPECT_EQ(back->YETKILI, card.YETKILI);
    EXPECT_EQ(back->TIPREFNO, customer);
    EXPECT_EQ(back->GRUPREFNO, group.REFNO);
    EXPECT_EQ(back->CPARABR, eur);
    EXPECT_EQ(back->EMAIL, card.EMAIL);
    EXPECT_EQ(back->VERGINO, card.VERGINO);
    const auto backAddress = CariStore::loadInvoiceAddress(tr2, key);
    ASSERT_TRUE(backAddress);
    EXPECT_EQ(backAddress->UNVAN, address.UNVAN);
    EXPECT_EQ(backAddress->ADRES, address.ADRES);
    EXPECT_EQ(backAddress->FATADRES, 1);
    const QList<CariMemo> memos = CrmStore::memos(tr2, key);
    ASSERT_EQ(memos.size(), 1);
    EXPECT_EQ(memos[0].MEMO, memo.MEMO);
    EXPECT_EQ(memos[0].MEMTIPI, QStringLiteral("YASAK"));
    EXPECT_EQ(memos[0].AKTIF, 1);
    const QList<CariGroup> groups = CariParams::groups(tr2);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].SFGRUBU, 3);
    EXPECT_EQ(groups[0].ACK, group.ACK);

    // An edit keeps the key and replaces the invoice address.
    card.GRUPREFNO = 0;
    address.FATADRES = 0;
    EXPECT_EQ(CariStore::save(t.tr(), card, address), key);
    EXPECT_EQ(CariStore::load(t.tr(), key)->GRUPREFNO, 0);
    EXPECT_EQ(CariStore::loadInvoiceAddress(t.tr(), key)->FATADRES, 0);
}

TEST_F(CariStoreTest, AFailedSaveLeavesTheNewCardWithoutAKey)
{
    CariCard card;
    card.UNVANI = QStringLiteral("YOK TİPLİ");
    card.TIPREFNO = 987654; // no such type: the database refuses
    EXPECT_THROW(CariStore::save(t.tr(), card, std::nullopt), DbError);
    EXPECT_EQ(card.REFNO, 0);
    EXPECT_TRUE(CariStore::list(t.tr()).isEmpty());
}

TEST_F(CariStoreTest, TitleLookupIgnoresCaseTheTurkishWay)
{
    fin::cari(t.tr(), QStringLiteral("İSTANBUL IŞIK TİCARET"), customer);
    EXPECT_TRUE(CariStore::titleExists(t.tr(), QStringLiteral("istanbul ışık ticaret")));
    EXPECT_TRUE(CariStore::titleExists(t.tr(), QStringLiteral("İstanbul Işık Ticaret")));
    // A dotted i does not match a dotless I.
    EXPECT_FALSE(CariStore::titleExists(t.tr(), QStringLiteral("istanbul isik ticaret")));
}

TEST_F(CariStoreTest, AnAccountWithLedgerRowsIsKeptAndOneWithoutGoesWithItsSideRows)
{
    const int moved = fin::cari(t.tr(), QStringLiteral("HAREKETLİ"), customer);
    fin::post(t.tr(), fin::row(moved, QDate(2026, 1, 5), 10, 0));
    EXPECT_TRUE(CariStore::hasLedgerRows(t.tr(), moved));

    const int idle = fin::cari(t.tr(), QStringLiteral("HAREKETSİZ"), customer);
    CariCard card = *CariStore::load(t.tr(), idle);
    CariStore::save(t.tr(), card, CariInvoiceAddress{});
    CariMemo memo = CrmStore::newMemo(idle);
    CrmStore::save(t.tr(), idle, memo);
    EXPECT_FALSE(CariStore::hasLedgerRows(t.tr(), idle));
    CariStore::remove(t.tr(), idle);
    EXPECT_FALSE(CariStore::load(t.tr(), idle));
    EXPECT_FALSE(CariStore::loadInvoiceAddress(t.tr(), idle));
    EXPECT_TRUE(CrmStore::memos(t.tr(), idle).isEmpty());
}

TEST_F(CariStoreTest, ListIsOrderedByTitleWithTypeNames)
{
    const int bank = fin::cariType(t.tr(), QStringLiteral("BANKA"));
    fin::cari(t.tr(), QStringLiteral("ZİRAAT BANKASI"), bank);
    fin::cari(t.tr(), QStringLiteral("ÇINAR GIDA"), customer);
    fin::cari(t.tr(), QStringLiteral("CEYLAN YAPI"), customer);
    const QList<CariListRow> rows = CariStore::list(t.tr());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].UNVANI, QStringLiteral("CEYLAN YAPI"));
    EXPECT_EQ(rows[1].UNVANI, QStringLiteral("ÇINAR GIDA"));
    EXPECT_EQ(rows[2].TIPI, QStringLiteral("BANKA"));
    EXPECT_EQ(CariParams::bankTypes(t.tr()), QList<int>{bank});
}

TEST_F(CariStoreTest, ATypeInUseCannotBeDeleted)
{
    fin::cari(t.tr(), QStringLiteral("KULLANAN"), customer);
    EXPECT_THROW(CariParams::removeType(t.tr(), customer), DbError);
    EXPECT_EQ(CariParams::types(t.tr()).size(), 1);
}

TEST(CrmStore, ANewMemoIsActiveForbiddenAndDatedToday)
{
    FixedClock clock(QDate(2026, 5, 17));
    const CariMemo m = CrmStore::newMemo(12);
    EXPECT_EQ(m.CARIREFNO, 12);
    EXPECT_EQ(m.MEMTIPI, QStringLiteral("YASAK"));
    EXPECT_EQ(m.AKTIF, 1);
    EXPECT_EQ(m.TARIH, QDate(2026, 5, 17));
}

TEST(CrmStore, MemosBelongToTheWindowsAccountNewestFirst)
{
    TempDatabase t;
    const int a = fin::cari(t.tr(), QStringLiteral("A"));
    const int b = fin::cari(t.tr(), QStringLiteral("B"));
    CariMemo older = CrmStore::newMemo(b); // built for another account
    older.TARIH = QDate(2026, 1, 1);
    older.MEMTIPI.clear();
    CrmStore::save(t.tr(), a, older);
    CariMemo newer = CrmStore::newMemo(a);
    newer.TARIH = QDate(2026, 2, 1);
    newer.AKTIF = 0;
    CrmStore::save(t.tr(), a, newer);
    const QList<CariMemo> memos = CrmStore::memos(t.tr(), a);
    ASSERT_EQ(memos.size(), 2);
    EXPECT_EQ(memos[0].REFNO, newer.REFNO);
    EXPECT_EQ(memos[1].MEMTIPI, QStringLiteral("YASAK"));
    EXPECT_EQ(CrmStore::activeMemos(t.tr(), a).size(), 1);
    EXPECT_TRUE(CrmStore::memos(t.tr(), b).isEmpty());
}

} // namespace
