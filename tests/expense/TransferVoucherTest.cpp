// The account-to-expense transfer voucher: its checks, the one ledger row and the debit rows a
// save leaves (also after saving again), the removal of both with the voucher, the ledger text
// and the numbering by series.
#include "expense/TransferVoucher.h"

#include "ExpenseBuilders.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The date of each voucher, and also both ends of the range when they are listed.
const QDate Day(2026, 3, 12);

class TransferVoucherTest : public ::testing::Test
{
protected:
    void SetUp() override { resetSession(); }
    void TearDown() override { resetSession(); }

    // Builds an unsaved voucher for the supplier. Its number comes from the vouchers already
    // stored, so a second voucher of the same series gets a new number only if the first was saved
    // before this call.
    TransferVoucherDoc voucher(QList<TransferLine> lines,
                               const QString& series = QStringLiteral("GV"))
    {
        TransferVoucherDoc v;
        v.CARIREFNO = supplier;
        v.TARIH = Day;
        v.EVRAKSERI = series;
        v.EVRAKNO = static_cast<double>(posting.nextNumber(series));
        v.lines = lines;
        return v;
    }
    // A ledger row belongs to the voucher by document key and document type together, so both are
    // matched.
    int ledgerRows(int key)
    {
        return gx::count(
            t.tr(),
            QStringLiteral("select count(*) from CARIHAREKET where EVRAKREFNO = :K and "
                           "EVRAKTIPI = :T"),
            {{"K", key}, {"T", LedgerKind::GidereVirmanDek}});
    }
    // Debit rows point back to their voucher through CRVIRMAN, which makes one key enough here.
    int debitRows(int key)
    {
        return gx::count(t.tr(), QStringLiteral("select count(*) from GIDBORC where CRVIRMAN = :K"),
                         {{"K", key}});
    }

    // Declaration order matters: the database comes first, and the group before the items created
    // in it.
    TempDatabase t;
    TransferVoucher posting{t.tr()};
    int supplier = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ A.Ş."));
    int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    int rent = gx::item(t.tr(), g, QStringLiteral("KİRA"));
    int power = gx::item(t.tr(), g, QStringLiteral("ELEKTRİK"));
    int water = gx::item(t.tr(), g, QStringLiteral("SU"));
};

TEST_F(TransferVoucherTest, ChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char* name;
        // Each case supplies one thing more than the one before. The first case lacks all three,
        // so its message also shows that the lines are checked before the date and the account.
        bool lines;
        bool dated;
        bool account;
        QString message; // empty: accepted
    };
    const QList<Case> cases{
        {"no lines", false, false, false, QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ")},
        {"no date", true, false, false, QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ")},
        {"no account", true, true, false, QStringLiteral("CARİ SEÇİLMEDEN KAYIT YAPILAMAZ")},
        {"complete", true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferVoucherDoc v;
        if (c.lines)
            v.lines << TransferLine{g, rent, {}, 10, {}};
        // It is added in every case, so "no lines" really passes a list of one blank line and must
        // still be refused as empty.
        v.lines << TransferLine{}; // the grid's empty last row is no line
        if (c.dated)
            v.TARIH = Day;
        if (c.account)
            v.CARIREFNO = supplier;
        // The check gives back no value when the voucher is acceptable, which is compared as an
        // empty message below.
        const auto refusal = TransferVoucher::check(v);
        EXPECT_EQ(refusal ? refusal->message : QString(), c.message);
        if (refusal) {
            EXPECT_EQ(refusal->caption, QStringLiteral("DİKKAT"));
        }
    }
}

// The names are joined with "+", the joined text is cut at twenty characters, and the ending is
// added after the cut, so it does not count towards the twenty.
TEST_F(TransferVoucherTest, LedgerTextJoinsItemNamesUpToTwentyCharacters)
{
    struct Case
    {
        const char* name;
        QStringList items;
        QString text;
    };
    // KİRA+ELEKTRİK is 13 characters and stays whole. A third name has 7 places left, one for the
    // "+" and six for DOĞALG. ONBEŞ KARAKTERLİ takes 16, so "+ABC" fills the twenty and SU no
    // longer appears.
    const QList<Case> cases{
        {"two short", {"KİRA", "ELEKTRİK"}, QStringLiteral("KİRA+ELEKTRİK vs.Gid.Ö.")},
        {"first too long",
         {"ÇOK UZUN BİR GİDER KALEMİ ADI", "SU"},
         QStringLiteral("ÇOK UZUN BİR GİDER K vs.Gid.Ö.")},
        {"third cut",
         {"KİRA", "ELEKTRİK", "DOĞALGAZ"},
         QStringLiteral("KİRA+ELEKTRİK+DOĞALG vs.Gid.Ö.")},
        {"full after two",
         {"ONBEŞ KARAKTERLİ", "ABCD", "SU"},
         QStringLiteral("ONBEŞ KARAKTERLİ+ABC vs.Gid.Ö.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TransferLine> lines;
        // Only the names differ between cases; keys and amounts are the same fixed values, and no
        // voucher is saved.
        for (const QString& name : c.items)
            lines << TransferLine{1, 1, {}, 1, name};
        EXPECT_EQ(TransferVoucher::ledgerText(lines), c.text);
    }
}

TEST_F(TransferVoucherTest, SaveResaveAndDeleteLeaveOneLedgerRowAndOneDebitRowPerLine)
{
    // The lines carry item keys but no item names, and the blank last line must not become a debit
    // row.
    TransferVoucherDoc v = voucher(
        {{g, rent, QStringLiteral("mart"), 1000, {}}, {g, power, {}, 250, {}}, TransferLine{}});
    v.REFNO = posting.save(v);
    ASSERT_GT(v.REFNO, 0);
    EXPECT_EQ(ledgerRows(v.REFNO), 1);
    EXPECT_EQ(debitRows(v.REFNO), 2);
    const QList<LedgerRow> rows =
        LedgerWriter(t.tr()).documentRows(v.REFNO, LedgerKind::GidereVirmanDek);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].TIPI, QStringLiteral("A"));
    EXPECT_EQ(rows[0].CARIREFNO, supplier);
    // The one ledger row holds the sum of the lines, 1000 + 250, on the credit side, and the debit
    // side stays zero.
    EXPECT_EQ(rows[0].ALACAK, Decimal(1250));
    EXPECT_EQ(rows[0].BORC, Decimal());
    // The names were not given with the lines, so the save has to find them by item key.
    EXPECT_EQ(rows[0].ACK, QStringLiteral("KİRA+ELEKTRİK vs.Gid.Ö."));
    EXPECT_EQ(rows[0].EVRAKSERI, QStringLiteral("GV"));
    EXPECT_DOUBLE_EQ(rows[0].EVRAKNO, 1);

    // Again with three lines, then with one.
    v.lines = {{g, rent, {}, 900, {}}, {g, power, {}, 200, {}}, {g, water, {}, 40, {}}};
    EXPECT_EQ(posting.save(v), v.REFNO);
    EXPECT_EQ(ledgerRows(v.REFNO), 1);
    EXPECT_EQ(debitRows(v.REFNO), 3);
    v.lines = {{g, water, {}, 40, {}}};
    posting.save(v);
    EXPECT_EQ(ledgerRows(v.REFNO), 1);
    EXPECT_EQ(debitRows(v.REFNO), 1);
    EXPECT_EQ(LedgerWriter(t.tr()).documentRows(v.REFNO, LedgerKind::GidereVirmanDek)[0].ALACAK,
              Decimal(40));

    const auto loaded = posting.load(v.REFNO);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->lines.size(), 1);
    EXPECT_EQ(loaded->lines[0].GIDKALREFNO, water);
    // The item name was not given on saving, so it is filled in from the item when the voucher is
    // loaded.
    EXPECT_EQ(loaded->lines[0].GIDLOOK, QStringLiteral("SU"));

    posting.remove(v.REFNO);
    EXPECT_EQ(ledgerRows(v.REFNO), 0);
    EXPECT_EQ(debitRows(v.REFNO), 0);
    // A voucher that is gone loads as no value rather than as an empty document.
    EXPECT_FALSE(posting.load(v.REFNO));
}

TEST_F(TransferVoucherTest, AFailingLineLeavesNothingOfTheSave)
{
    TransferVoucherDoc v = voucher({{g, rent, {}, 100, {}}});
    v.REFNO = posting.save(v);
    // A line without an item fails on the required column; the stored voucher stays as it was.
    v.lines = {{g, power, {}, 70, {}}, {0, 0, QStringLiteral("kalemsiz"), 5, {}}};
    EXPECT_ANY_THROW(posting.save(v));
    EXPECT_EQ(ledgerRows(v.REFNO), 1);
    EXPECT_EQ(debitRows(v.REFNO), 1);
    EXPECT_EQ(LedgerWriter(t.tr()).documentRows(v.REFNO, LedgerKind::GidereVirmanDek)[0].ALACAK,
              Decimal(100));

    TransferVoucherDoc fresh = voucher({{0, 0, QStringLiteral("kalemsiz"), 5, {}}});
    EXPECT_ANY_THROW(posting.save(fresh));
    // Only the first voucher remains: the failed new one has not left its own record behind
    // either.
    EXPECT_EQ(gx::count(t.tr(), QStringLiteral("select count(*) from GIDEREVIRMAN")), 1);
}

TEST_F(TransferVoucherTest, NumbersPerSeriesAndFindsByNumber)
{
    TransferVoucherDoc a = voucher({{g, rent, {}, 1, {}}}, QStringLiteral("GV"));
    a.REFNO = posting.save(a);
    // Built after the first voucher is saved, which is why it gets number 2.
    TransferVoucherDoc b = voucher({{g, rent, {}, 1, {}}}, QStringLiteral("GV"));
    EXPECT_DOUBLE_EQ(b.EVRAKNO.toDouble(), 2);
    b.REFNO = posting.save(b);
    // An empty series is counted on its own, so it starts at 1 although GV has already reached 2.
    TransferVoucherDoc none = voucher({{g, rent, {}, 1, {}}}, QString());
    EXPECT_DOUBLE_EQ(none.EVRAKNO.toDouble(), 1);
    none.REFNO = posting.save(none);
    // The series is a pattern the user typed; its wildcards match only themselves.
    EXPECT_EQ(posting.nextNumber(QStringLiteral("G%")), 1);

    EXPECT_EQ(posting.findByNumber(QStringLiteral("GV"), 2), b.REFNO);
    EXPECT_EQ(posting.findByNumber(QString(), 1), none.REFNO);
    EXPECT_FALSE(posting.findByNumber(QStringLiteral("GV"), 3));

    // The same day at both ends still finds the vouchers, so both limits are included.
    const auto listed = posting.list(Day, Day);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].CARI, QStringLiteral("TEDARİKÇİ A.Ş."));
    EXPECT_EQ(posting.summary(a.REFNO), QStringLiteral("KİRA  1,00\n............."));
}

} // namespace
