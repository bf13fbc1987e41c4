// Vouchers: their checks, their ledger rows on save and again on save, the removal of those
// rows with the header, numbering per kind and series, and the list's day numbers.
#include "finance/VoucherPosting.h"

#include "FinanceBuilders.h"
#include "core/Session.h"
#include "finance/LedgerKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 5, 4);

class VoucherPostingTest : public ::testing::Test
{
protected:
    void SetUp() override { resetSession(); }
    void TearDown() override { resetSession(); }

    Voucher voucher(const QString& kind, QList<VoucherLine> lines, const QString& series = "D")
    {
        Voucher v;
        v.EVRAKTIPI = kind;
        v.TARIH = Day;
        v.EVRAKSERI = series;
        v.EVRAKNO = static_cast<double>(posting.nextNumber(kind, series));
        v.lines = lines;
        return v;
    }
    QList<LedgerRow> rows(int key, const QString& kind)
    {
        return LedgerWriter(t.tr()).documentRows(key, kind);
    }
    int ledgerCount() { return Query::scalar(t.tr(), "select count(*) from CARIHAREKET").toInt(); }

    TempDatabase t;
    VoucherPosting posting{t.tr()};
    int a = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    int b = fin::cari(t.tr(), QStringLiteral("BAYİ LTD."));
};

TEST_F(VoucherPostingTest, ChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char* name;
        QString kind;
        QList<VoucherLine> lines;
        bool dated;
        QString message; // empty: accepted
        QString caption;
    };
    const QString dikkat = QStringLiteral("DİKKAT");
    const QList<Case> cases{
        {"unbalanced transfer",
         LedgerKind::VirmanDekontu,
         {{1, {}, 100, 0}, {2, {}, 0, Decimal::fromHundredths(9999)}},
         true,
         QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"),
         {}},
        {"balanced transfer",
         LedgerKind::VirmanDekontu,
         {{1, {}, 100, 0}, {2, {}, 0, 100}},
         true,
         {},
         {}},
        {"empty voucher",
         LedgerKind::BorcDekontu,
         {},
         true,
         QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"),
         dikkat},
        {"only blank grid rows",
         LedgerKind::BorcDekontu,
         {VoucherLine{}},
         true,
         QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"),
         dikkat},
        {"no date",
         LedgerKind::AlacakDekontu,
         {{1, {}, 0, 5}},
         false,
         QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ"),
         dikkat},
        {"negative amount",
         LedgerKind::BorcDekontu,
         {{1, {}, -5, 0}},
         true,
         QStringLiteral("DEKONT TUTARLARI EKSİ OLAMAZ"),
         dikkat},
        // An unbalanced transfer is told before the other checks, even when empty of dates.
        {"unbalanced before undated",
         LedgerKind::VirmanDekontu,
         {{1, {}, 1, 0}},
         false,
         QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Voucher v;
        v.EVRAKTIPI = c.kind;
        v.lines = c.lines;
        if (c.dated)
            v.TARIH = Day;
        const auto refusal = VoucherPosting::check(v);
        EXPECT_EQ(refusal.has_value(), !c.message.isEmpty());
        if (refusal) {
            EXPECT_EQ(refusal->message, c.message);
            EXPECT_EQ(refusal->caption, c.caption);
        }
    }
}

TEST_F(VoucherPostingTest, SavePostsOneRowPerLineAndSavingAgainReplacesThem)
{
    Voucher v = voucher(LedgerKind::VirmanDekontu,
                        {{a, QStringLiteral("aktarım"), 100, 0}, {b, {}, 0, 60}, {b, {}, 0, 40}});
    v.REFNO = posting.save(v);
    auto stored = rows(v.REFNO, LedgerKind::VirmanDekontu);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].TIPI, QStringLiteral("B"));
    EXPECT_EQ(stored[0].CARIREFNO, a);
    EXPECT_EQ(stored[0].BORC, Decimal(100));
    EXPECT_EQ(stored[0].ACK, QStringLiteral("aktarım"));
    EXPECT_EQ(stored[0].EVRAKTARIHI, Day);
    EXPECT_EQ(stored[0].EVRAKSERI, QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(stored[0].EVRAKNO, 1);
    EXPECT_EQ(stored[1].TIPI, QStringLiteral("A"));
    EXPECT_EQ(stored[1].ALACAK, Decimal(60));

    // The grid lost a line: the ledger loses it too.
    v.lines = {{a, {}, 100, 0}, {b, {}, 0, 100}};
    EXPECT_EQ(posting.save(v), v.REFNO);
    stored = rows(v.REFNO, LedgerKind::VirmanDekontu);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].ALACAK, Decimal(100));
    EXPECT_EQ(ledgerCount(), 2);

    const auto loaded = posting.load(v.REFNO);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lines.size(), 2);
    EXPECT_EQ(loaded->EVRAKSERI, QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(loaded->EVRAKNO.toDouble(), 1);
}

TEST_F(VoucherPostingTest, ALineWithBothAmountsEmptyIsACreditRowOfZero)
{
    Voucher v = voucher(LedgerKind::BorcDekontu, {{a, QStringLiteral("not"), 0, 0}});
    const auto stored = rows(posting.save(v), LedgerKind::BorcDekontu);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].TIPI, QStringLiteral("A"));
    EXPECT_EQ(stored[0].ALACAK, Decimal(0));
}

TEST_F(VoucherPostingTest, DeletingTheHeaderRemovesExactlyItsRows)
{
    const int debit = posting.save(voucher(LedgerKind::BorcDekontu, {{a, {}, 10, 0}}));
    const int credit = posting.save(voucher(LedgerKind::AlacakDekontu, {{a, {}, 0, 20}}));
    // Another document's row under the same key must stay.
    fin::post(t.tr(), fin::row(a, Day, 5, 0, LedgerKind::SatisFaturasi, 0, debit));
    ASSERT_EQ(ledgerCount(), 3);

    posting.remove(debit);
    EXPECT_FALSE(posting.load(debit));
    EXPECT_TRUE(rows(debit, LedgerKind::BorcDekontu).isEmpty());
    EXPECT_EQ(rows(debit, LedgerKind::SatisFaturasi).size(), 1);
    EXPECT_EQ(rows(credit, LedgerKind::AlacakDekontu).size(), 1);
    EXPECT_EQ(ledgerCount(), 2);
}

TEST_F(VoucherPostingTest, RefusedOrFailingSaveWritesNothing)
{
    EXPECT_THROW(posting.save(voucher(LedgerKind::VirmanDekontu, {{a, {}, 1, 0}})),
                 std::invalid_argument);
    // A line without an account.
    EXPECT_THROW(posting.save(voucher(LedgerKind::BorcDekontu, {{a, {}, 1, 0}, {0, {}, 2, 0}})),
                 std::invalid_argument);
    EXPECT_EQ(Query::scalar(t.tr(), "select count(*) from DEKONT").toInt(), 0);
    EXPECT_EQ(ledgerCount(), 0);
}

TEST_F(VoucherPostingTest, KindsAreNumberedApartWithinASeriesAndFoundByNumber)
{
    EXPECT_EQ(posting.nextNumber(LedgerKind::BorcDekontu, "D"), 1);
    const int first = posting.save(voucher(LedgerKind::BorcDekontu, {{a, {}, 1, 0}}));
    posting.save(voucher(LedgerKind::BorcDekontu, {{a, {}, 1, 0}}));
    EXPECT_EQ(posting.nextNumber(LedgerKind::BorcDekontu, "D"), 3);
    EXPECT_EQ(posting.nextNumber(LedgerKind::AlacakDekontu, "D"), 1);
    EXPECT_EQ(posting.nextNumber(LedgerKind::BorcDekontu, "E"), 1);
    const int unseried = posting.save(voucher(LedgerKind::BorcDekontu, {{a, {}, 1, 0}}, {}));
    EXPECT_EQ(posting.nextNumber(LedgerKind::BorcDekontu, {}), 2);

    EXPECT_EQ(posting.findByNumber(LedgerKind::BorcDekontu, "D", 1), first);
    EXPECT_EQ(posting.findByNumber(LedgerKind::BorcDekontu, {}, 1), unseried);
    EXPECT_FALSE(posting.findByNumber(LedgerKind::AlacakDekontu, "D", 1));
    // A typed series is a value, not SQL.
    EXPECT_FALSE(posting.findByNumber(LedgerKind::BorcDekontu, "D'--", 1));
}

TEST_F(VoucherPostingTest, ListNumbersTheDaysSoTheyAlternate)
{
    Voucher v = voucher(LedgerKind::AlacakDekontu, {{a, {}, 0, 1}, {b, {}, 0, 2}});
    posting.save(v);
    v = voucher(LedgerKind::AlacakDekontu, {{a, {}, 0, 3}});
    v.TARIH = Day.addDays(1);
    posting.save(v);
    v = voucher(LedgerKind::AlacakDekontu, {{a, {}, 0, 4}});
    v.TARIH = Day.addDays(3);
    posting.save(v);
    posting.save(voucher(LedgerKind::BorcDekontu, {{a, {}, 9, 0}}));

    const auto list = posting.list(LedgerKind::AlacakDekontu, Day, Day.addDays(10));
    QList<int> days;
    for (const auto& r : list)
        days << r.NUMARA;
    EXPECT_EQ(days, (QList<int>{1, 1, 2, 3}));
    EXPECT_TRUE(posting.list(LedgerKind::AlacakDekontu, Day.addDays(4), Day.addDays(9)).isEmpty());
}

} // namespace
