#include "FinanceBuilders.h"
#include "core/Session.h"
#include "finance/LedgerKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 4, 2);

class LedgerWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { resetSession(); }
    void TearDown() override { resetSession(); }

    TempDatabase t;
    LedgerWriter writer{t.tr()};
    int account = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
};

TEST_F(LedgerWriterTest, StoresTextsCutToTheirColumnsAndAmountsInHundredths)
{
    LedgerRow r = fin::row(account, Day, 0, 10.005, QStringLiteral("Senet Tahsilatı Alacak"));
    r.EVRAKSERI = QStringLiteral("ABCDE");
    r.EVRAKNO = 12345.5;
    r.ACK = QString(40, QChar(u'Ş'));
    const int key = writer.insert(r);

    const LedgerRow back = writer.load(key);
    EXPECT_EQ(back.EVRAKTIPI, LedgerKind::SenetTahsilatiAlac);
    EXPECT_EQ(back.EVRAKSERI, QStringLiteral("ABCD"));
    EXPECT_EQ(back.ACK, QString(30, QChar(u'Ş')));
    EXPECT_DOUBLE_EQ(back.ALACAK, 10.01);
    EXPECT_DOUBLE_EQ(back.BORC, 0.0);
    EXPECT_DOUBLE_EQ(back.EVRAKNO, 12345.5);
    EXPECT_EQ(back.TIPI, QStringLiteral("A"));
    EXPECT_EQ(back.DVZREFNO, 0);
    EXPECT_TRUE(
        Query::scalar(t.tr(), "select DVZREFNO from CARIHAREKET where REFNO = :R", {{"R", key}})
            .isNull());
}

TEST_F(LedgerWriterTest, StampsTheSalesPointOnlyOnKindsThatCarryIt)
{
    struct Case
    {
        int salesPoint;
        QString kind;
        int expected;
    };
    const Case cases[] = {
        {4, LedgerKind::TahsilatMakbuzu, 4}, {4, LedgerKind::SatisFaturasi, 4},
        {4, LedgerKind::BorcDekontu, 0},     {4, LedgerKind::CekGirisBrd, 0},
        {0, LedgerKind::TahsilatMakbuzu, 0},
    };
    for (const Case& c : cases) {
        session().SalesPointRefNo = c.salesPoint;
        const int key = writer.insert(fin::row(account, Day, 5, 0, c.kind));
        EXPECT_EQ(writer.load(key).SANOKREFNO, c.expected) << c.kind.toStdString();
    }
}

TEST_F(LedgerWriterTest, RewriteReplacesOnlyTheRowsOfThatKeyAndKind)
{
    writer.insert(fin::row(account, Day, 100, 0, LedgerKind::SatisFaturasi, 0, 9));
    // Same key of another table, and another invoice of the same kind.
    const int voucherRow =
        writer.insert(fin::row(account, Day, 0, 7, LedgerKind::BorcDekontu, 0, 9));
    const int otherInvoice =
        writer.insert(fin::row(account, Day, 50, 0, LedgerKind::SatisFaturasi, 0, 10));

    const QList<int> keys = writer.rewrite(9, LedgerKind::SatisFaturasi,
                                           {fin::row(account, Day, 120, 0, QString(), 0, 0)});
    ASSERT_EQ(keys.size(), 1);
    const QList<LedgerRow> rows = writer.documentRows(9, LedgerKind::SatisFaturasi);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows.first().BORC, 120.0);
    EXPECT_EQ(rows.first().EVRAKREFNO, 9);
    EXPECT_EQ(writer.load(voucherRow).REFNO, voucherRow);
    EXPECT_EQ(writer.load(otherInvoice).REFNO, otherInvoice);
}

TEST_F(LedgerWriterTest, BordereauRemovalMatchesTheKindStart)
{
    writer.insert(fin::row(account, Day, 0, 10, LedgerKind::CekGirisBrd, 0, 3));
    const int returned =
        writer.insert(fin::row(account, Day, 0, 10, LedgerKind::IadeCekGirisBrd, 0, 3));
    writer.removeDocumentKindsStartingWith(3, QStringLiteral("Çek Giriş"));
    EXPECT_TRUE(writer.documentRows(3, LedgerKind::CekGirisBrd).isEmpty());
    EXPECT_EQ(writer.load(returned).REFNO, returned);
}

TEST_F(LedgerWriterTest, SaveForAccountEditsTheExistingRowOfAccountKeyAndKind)
{
    const int first =
        writer.saveForAccount(fin::row(account, Day, 0, 10, LedgerKind::TaksitTahsilati, 0, 21));
    const int second =
        writer.saveForAccount(fin::row(account, Day, 0, 25, LedgerKind::TaksitTahsilati, 0, 21));
    EXPECT_EQ(first, second);
    EXPECT_DOUBLE_EQ(writer.load(first).ALACAK, 25.0);
    const int cash = writer.saveForAccount(
        fin::row(CashBoxRefNo, Day, 0, 25, LedgerKind::TaksitTahsilati, 0, 21));
    EXPECT_NE(cash, first);
}

TEST_F(LedgerWriterTest, WritesJoinTheCallersUnitOfWork)
{
    {
        TransactionScope scope(t.tr());
        writer.insert(fin::row(account, Day, 1, 0));
        // left without commit
    }
    EXPECT_EQ(Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(), 0);
}

} // namespace
