/*
 * Stores customer accounts, their invoice addresses, groups and memos in a temporary database,
 * reads them back, and checks what gets refused or deleted. Each fixture test starts with one
 * account type stored, hangs its accounts on that type, and works through the transaction the
 * database object hands out. Saves give the new key back in the object passed to them, so later
 * steps use the same object to edit or compare. Refusals are checked twice: by asking for the
 * message beforehand and by catching what the save or delete throws.
 */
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
    // Must stay below t: members are initialised in declaration order, and this initialiser
    // already writes through t's transaction.
    int customer = fin::cariType(t.tr(), QStringLiteral("MÜŞTERİ"));
};

TEST_F(CariStoreTest, CardRoundTripWithGroupTypeInvoiceAddressAndMemos)
{
    finance::CariGroup group{0, QStringLiteral("TOPTANCILAR"), QStringLiteral("BÜYÜK ALICILAR"), 3};
    // Has to run before the card is filled, because the card takes its group key from group.REFNO
    // after this call.
    finance::CariParams::saveGroup(t.tr(), group);
    const int eur = fin::currency(t.tr(), QStringLiteral("EUR"));

    finance::CariCard card;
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
    finance::CariInvoiceAddress address;
    address.UNVAN = QStringLiteral("ÇAĞLAR İNŞAAT LİMİTED ŞİRKETİ");
    address.ADRES = QStringLiteral("SATIR 1\nSATIR 2");
    address.FATADRES = 1;
    const int key = finance::CariStore::save(t.tr(), card, address);
    ASSERT_GT(key, 0);
    // The key comes back both as the result and in the card. The edit at the end of this test
    // depends on it: the second save of the same object finds REFNO set and updates instead of
    // inserting.
    EXPECT_EQ(card.REFNO, key);

    finance::CariMemo memo = finance::CrmStore::newMemo(key);
    memo.MEMO = QStringLiteral("Vadesi geçmiş borcu var");
    finance::CrmStore::save(t.tr(), key, memo);

    // Read back through a second attachment: everything was committed.
    db::Database other;
    // The test itself never commits, so what this attachment sees proves that the card, group and
    // memo saves each committed their own work.
    other.attach(t.params());
    db::Transaction tr2(other);
    const auto back = finance::CariStore::load(tr2, key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UNVANI, card.UNVANI);
    EXPECT_EQ(back->YETKILI, card.YETKILI);
    EXPECT_EQ(back->TIPREFNO, customer);
    EXPECT_EQ(back->GRUPREFNO, group.REFNO);
    EXPECT_EQ(back->CPARABR, eur);
    EXPECT_EQ(back->EMAIL, card.EMAIL);
    EXPECT_EQ(back->VERGINO, card.VERGINO);
    const auto backAddress = finance::CariStore::loadInvoiceAddress(tr2, key);
    ASSERT_TRUE(backAddress);
    EXPECT_EQ(backAddress->UNVAN, address.UNVAN);
    // The address has a line break in it, which must come back unchanged.
    EXPECT_EQ(backAddress->ADRES, address.ADRES);
    EXPECT_EQ(backAddress->FATADRES, 1);
    const QList<finance::CariMemo> memos = finance::CrmStore::memos(tr2, key);
    ASSERT_EQ(memos.size(), 1);
    EXPECT_EQ(memos[0].MEMO, memo.MEMO);
    // The test set neither this type nor the active flag; both come from newMemo and must survive
    // storing.
    EXPECT_EQ(memos[0].MEMTIPI, QStringLiteral("YASAK"));
    EXPECT_EQ(memos[0].AKTIF, 1);
    const QList<finance::CariGroup> groups = finance::CariParams::groups(tr2);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].SFGRUBU, 3);
    EXPECT_EQ(groups[0].ACK, group.ACK);

    // An edit keeps the key and replaces the invoice address.
    card.GRUPREFNO = 0;
    address.FATADRES = 0;
    EXPECT_EQ(finance::CariStore::save(t.tr(), card, address), key);
    EXPECT_EQ(finance::CariStore::load(t.tr(), key)->GRUPREFNO, 0);
    EXPECT_EQ(finance::CariStore::loadInvoiceAddress(t.tr(), key)->FATADRES, 0);
}

// The key must stay 0 after a failure; a key left in the card would make a second attempt look
// like an edit of a row that was never stored.
TEST_F(CariStoreTest, AFailedSaveLeavesTheNewCardWithoutAKey)
{
    finance::CariCard card;
    card.UNVANI = QStringLiteral("YOK TİPLİ");
    card.TIPREFNO = 987654; // no such type: the database refuses
    // The type is not 0, so the check for a missing type lets it through and the error comes from
    // the database itself.
    EXPECT_THROW(finance::CariStore::save(t.tr(), card, std::nullopt), db::DbError);
    EXPECT_EQ(card.REFNO, 0);
    EXPECT_TRUE(finance::CariStore::list(t.tr()).isEmpty());
}

// The card window's refusals hold for every caller: no type, no title, and the delete of an
// account with ledger rows, each in the window's words, nothing written or deleted.
TEST_F(CariStoreTest, WhatTheCardWindowRefusesTheStoreRefuses)
{
    // Each case breaks one rule and satisfies the other. The title of two spaces shows that a
    // blank title counts as missing.
    const struct
    {
        const char* name;
        int type;
        QString title;
        QString message;
    } cases[] = {
        {"no type", 0, QStringLiteral("TİPSİZ"),
         QStringLiteral("CARİ TİPİ SEÇİLMEDEN KAYIT YAPILAMAZ")},
        {"no title", customer, QStringLiteral("  "),
         QStringLiteral("CARİ ÜNVANI GİRİLMEDEN KAYIT YAPILAMAZ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(finance::CariStore::saveRefusal(c.type, c.title)->message, c.message);
        finance::CariCard card;
        card.TIPREFNO = c.type;
        card.UNVANI = c.title;
        try {
            finance::CariStore::save(t.tr(), card, std::nullopt);
            // ADD_FAILURE does not leave the function, so the list check below and the remaining
            // case still run.
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), c.message);
        }
        EXPECT_TRUE(finance::CariStore::list(t.tr()).isEmpty());
    }
    // Created after the loop, since the loop expects an empty account list on every pass.
    const int moved = fin::cari(t.tr(), QStringLiteral("HAREKETLİ"), customer);
    fin::post(t.tr(), fin::row(moved, QDate(2026, 1, 5), 10, 0));
    const QString kept = QStringLiteral("BU CARİ HAREKET GÖRMÜŞ, HAREKETLER SİLİNMEDEN SİLİNEMEZ");
    EXPECT_EQ(finance::CariStore::deleteRefusal(t.tr(), moved)->message, kept);
    try {
        finance::CariStore::remove(t.tr(), moved);
        ADD_FAILURE() << "deleted";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), kept);
    }
    EXPECT_TRUE(finance::CariStore::load(t.tr(), moved));
}

TEST_F(CariStoreTest, TitleLookupIgnoresCaseTheTurkishWay)
{
    fin::cari(t.tr(), QStringLiteral("İSTANBUL IŞIK TİCARET"), customer);
    // In Turkish the pairs are İ/i and I/ı, so İSTANBUL matches istanbul and IŞIK matches ışık.
    EXPECT_TRUE(finance::CariStore::titleExists(t.tr(), QStringLiteral("istanbul ışık ticaret")));
    EXPECT_TRUE(finance::CariStore::titleExists(t.tr(), QStringLiteral("İstanbul Işık Ticaret")));
    // A dotted i does not match a dotless I.
    EXPECT_FALSE(finance::CariStore::titleExists(t.tr(), QStringLiteral("istanbul isik ticaret")));
}

TEST_F(CariStoreTest, AnAccountWithLedgerRowsIsKeptAndOneWithoutGoesWithItsSideRows)
{
    const int moved = fin::cari(t.tr(), QStringLiteral("HAREKETLİ"), customer);
    fin::post(t.tr(), fin::row(moved, QDate(2026, 1, 5), 10, 0));
    EXPECT_TRUE(finance::CariStore::hasLedgerRows(t.tr(), moved));

    const int idle = fin::cari(t.tr(), QStringLiteral("HAREKETSİZ"), customer);
    finance::CariCard card = *finance::CariStore::load(t.tr(), idle);
    // Saving the loaded card keeps its key, so this only adds an invoice address to the existing
    // account, giving the delete a side row to take along.
    finance::CariStore::save(t.tr(), card, finance::CariInvoiceAddress{});
    finance::CariMemo memo = finance::CrmStore::newMemo(idle);
    finance::CrmStore::save(t.tr(), idle, memo);
    // An invoice address and a memo do not count as ledger rows, so they do not block the delete.
    EXPECT_FALSE(finance::CariStore::hasLedgerRows(t.tr(), idle));
    finance::CariStore::remove(t.tr(), idle);
    EXPECT_FALSE(finance::CariStore::load(t.tr(), idle));
    EXPECT_FALSE(finance::CariStore::loadInvoiceAddress(t.tr(), idle));
    EXPECT_TRUE(finance::CrmStore::memos(t.tr(), idle).isEmpty());
}

TEST_F(CariStoreTest, ListIsOrderedByTitleWithTypeNames)
{
    const int bank = fin::cariType(t.tr(), QStringLiteral("BANKA"));
    // Titles go in as Z, Ç, C, the reverse of the expected order, so insertion order cannot pass.
    // Ordering by character code would fail too, as it puts Ç after Z.
    fin::cari(t.tr(), QStringLiteral("ZİRAAT BANKASI"), bank);
    fin::cari(t.tr(), QStringLiteral("ÇINAR GIDA"), customer);
    fin::cari(t.tr(), QStringLiteral("CEYLAN YAPI"), customer);
    const QList<finance::CariListRow> rows = finance::CariStore::list(t.tr());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].UNVANI, QStringLiteral("CEYLAN YAPI"));
    EXPECT_EQ(rows[1].UNVANI, QStringLiteral("ÇINAR GIDA"));
    EXPECT_EQ(rows[2].TIPI, QStringLiteral("BANKA"));
    // The fixture's customer type is stored as well and must not be among the bank types.
    EXPECT_EQ(finance::CariParams::bankTypes(t.tr()), QList<int>{bank});
}

TEST_F(CariStoreTest, ATypeInUseCannotBeDeleted)
{
    fin::cari(t.tr(), QStringLiteral("KULLANAN"), customer);
    EXPECT_THROW(finance::CariParams::removeType(t.tr(), customer), db::DbError);
    // The one type left is the fixture's own, still there after the refused delete.
    EXPECT_EQ(finance::CariParams::types(t.tr()).size(), 1);
}

TEST(CrmStore, ANewMemoIsActiveForbiddenAndDatedToday)
{
    // Must exist before newMemo is called, which takes the memo's date from the clock.
    FixedClock clock(QDate(2026, 5, 17));
    const finance::CariMemo m = finance::CrmStore::newMemo(12);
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
    finance::CariMemo older = finance::CrmStore::newMemo(b); // built for another account
    older.TARIH = QDate(2026, 1, 1);
    older.MEMTIPI.clear();
    // The account passed to save wins over the one in the memo: built for b, it is stored under a,
    // and b's list stays empty at the end.
    finance::CrmStore::save(t.tr(), a, older);
    finance::CariMemo newer = finance::CrmStore::newMemo(a);
    newer.TARIH = QDate(2026, 2, 1);
    newer.AKTIF = 0;
    finance::CrmStore::save(t.tr(), a, newer);
    const QList<finance::CariMemo> memos = finance::CrmStore::memos(t.tr(), a);
    ASSERT_EQ(memos.size(), 2);
    EXPECT_EQ(memos[0].REFNO, newer.REFNO);
    // The type was cleared before saving, so the save filled in the default.
    EXPECT_EQ(memos[1].MEMTIPI, QStringLiteral("YASAK"));
    // Of the two memos just the older one counts, as the newer was saved with AKTIF 0; memos
    // returns both.
    EXPECT_EQ(finance::CrmStore::activeMemos(t.tr(), a).size(), 1);
    EXPECT_TRUE(finance::CrmStore::memos(t.tr(), b).isEmpty());
}

} // namespace
