// The financial activity report: each ledger kind's group and kind of settlement, the rows and
// sums of a small company's day worked out by hand (the bank rows of collected cheques and
// notes left out, the cash box without a title), the expense payments whose group and item
// still exist, and the window's grouped grids, point-of-sale names and printout of both grids.
#include "finance/FinancialActivity.h"

#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "finance/ui/FaaliyetUn.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The session's work date and the date of the ledger rows. Rows one day before or after it test
// the limits of the range.
const QDate Day(2026, 5, 10);

TEST(FinancialActivityClass, EachKindFallsIntoItsGroupAndSettlement)
{
    using K = finance::LedgerDocKind;
    // The three inputs of classifyActivity and the two texts it must give. No database is
    // involved, so the accounts are plain numbers.
    struct Case
    {
        std::optional<K> kind; // none: a stored kind that is no ledger kind
        db::Decimal debit;
        int account;
        const char* grup;
        const char* altgrp;
    };
    // The kind alone does not decide. KKIleTahsilat with a debit of 0 is a collection by "Kredi
    // Kartı", while with a debit of 97 it is a payment under "K.K. Banka Karşılığı". A cheque paid
    // from the cash box counts as cash, and a note paid from account 9 as bank. Kinds without a
    // settlement of their own go by the debit: 100 gives "Ödemeler", 0 gives "Tahsilatlar", both
    // with an empty ALTGRP.
    const QList<Case> cases{
        {K::AlisFaturasi, 0, 5, "Alışlar", "Alış Faturaları"},
        {K::SatisFaturasi, 100, 5, "Satışlar", "Satış Faturaları"},
        {K::TahsilatMakbuzu, 0, 5, "Tahsilatlar", "Nakit Tah."},
        {K::SenetTahsilati, 0, 5, "Tahsilatlar", "Nakit Tah."},
        {K::OdemeMakbuzu, 100, 5, "Ödemeler", "Nakit Ödeme"},
        {K::KKIleTahsilat, 0, 5, "Tahsilatlar", "Kredi Kartı"},
        {K::KKIleTahsilat, 97, 9, "Ödemeler", "K.K. Banka Karşılığı"},
        {K::CekTahsilatiAlacak, 0, 5, "Tahsilatlar", "Banka Tah.(Çek/Sen. Kar.)"},
        {K::SenetTahsilatiAlac, 0, 5, "Tahsilatlar", "Banka Tah.(Çek/Sen. Kar.)"},
        {K::CekOdemesi, 100, finance::CashBoxRefNo, "Ödemeler", "Nakit Ödeme"},
        {K::SenetOdemesi, 100, 9, "Ödemeler", "Banka Öd.(Çek/Sen. Kar.)"},
        {K::CekGirisBrd, 0, 5, "Tahsilatlar", "Çek Giriş"},
        {K::TeminattanIaSenet, 100, 5, "Ödemeler", "Senet Giriş"},
        {K::VirmanDekontu, 100, 5, "Ödemeler", "Dekont"},
        {K::TeminataCekCikisi, 100, 5, "Ödemeler", "Çek Çıkış"},
        {K::IadeSenetCikBrd, 100, 5, "Ödemeler", "Senet Çıkış"},
        {K::GidereVirmanDek, 0, 5, "Tahsilatlar", "Gidere Virman"},
        {K::AcilisFisi, 100, 5, "Ödemeler", ""},
        {K::AcilisFisi, 0, 5, "Tahsilatlar", ""},
        {std::nullopt, 100, 5, "Ödemeler", ""},
        {std::nullopt, 0, finance::CashBoxRefNo, "Tahsilatlar", ""},
    };
    for (const Case& c : cases) {
        // The debit is part of the trace because a kind can occur twice with different debits. A
        // case without a kind shows as "-".
        SCOPED_TRACE(
            (c.kind ? finance::ledgerDocKindText(*c.kind) : QStringLiteral("-")).toStdString() +
            " debit " + c.debit.toCText().toStdString());
        const finance::ActivityClass got = finance::classifyActivity(c.kind, c.debit, c.account);
        EXPECT_EQ(got.GRUP, QString::fromUtf8(c.grup));
        EXPECT_EQ(got.ALTGRP, QString::fromUtf8(c.altgrp));
    }
}

// Gives each test a fresh database holding the same small company: ledger rows through ledger(),
// expense payments through payment(). The sums expected in the tests are worked out from SetUp, so
// a changed amount there has to be followed in both tests.
class FinancialActivityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole program, so it is reset before and after each test
        // and nothing carries over.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
        using namespace finance::LedgerKind;
        ledger(customer, TahsilatMakbuzu, 0, 1000, 2);
        ledger(supplier, OdemeMakbuzu, 400, 0);
        ledger(customer, KKIleTahsilat, 0, 500);
        // The bank's side of the card collection: 485 of the customer's 500. The report shows both
        // rows, each in its own group.
        ledger(bank, KKIleTahsilat, 485, 0);
        ledger(finance::CashBoxRefNo, CekOdemesi, 300, 0);
        ledger(bank, CekOdemesi, 200, 0);
        // The same 700 is posted twice, as a debit of the bank here and as a credit of the
        // customer below. The report lists only the customer's row.
        ledger(bank, CekTahsilatiBorc, 700, 0);
        ledger(customer, CekTahsilatiAlacak, 0, 700);
        ledger(customer, AcilisFisi, 50, 0);
        ledger(customer, SatisFaturasi, 1180, 0);
        // Lies one day past the range. If it slipped in, the credit total would be 12199 instead
        // of 2200.
        ledger(customer, TahsilatMakbuzu, 0, 9999, 0, Day.addDays(1));
        // The group and its items get fixed keys, so that the payments below can name them.
        db::Query::run(t.tr(),
                       QStringLiteral("insert into GIDERGRP (REFNO, GRUPADI) values (1, 'GENEL')"));
        db::Query::run(t.tr(), QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) "
                                              "values (11, 1, 'KİRA')"));
        db::Query::run(t.tr(), QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) "
                                              "values (12, 1, 'ELEKTRİK')"));
        payment(1, 11, Day, 250, QStringLiteral("mayıs"));
        payment(2, 12, Day.addDays(-1), 80);
        payment(3, 99, Day, 5); // its item is gone: not listed
        // Commits the rows and keeps t.tr() usable for the test that follows.
        t.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    // Posts one ledger row and then sets its sales point with a separate update, using the key
    // that the posting returned. A salesPoint of 0 means none.
    void ledger(int account, const QString& kind, double debit, double credit, int salesPoint = 0,
                const QDate& day = Day)
    {
        const int key = fin::post(t.tr(), fin::row(account, day, debit, credit, kind));
        // Without a sales point an empty QVariant is bound, not the number 0, which would look
        // like a key.
        db::Query::run(t.tr(),
                       QStringLiteral("update CARIHAREKET set SANOKREFNO = :S where REFNO = :K"),
                       {{"S", salesPoint > 0 ? QVariant(salesPoint) : QVariant()}, {"K", key}});
    }

    // Writes one expense payment. The group is fixed at 1, so only the item can point to something
    // that does not exist, as 99 does.
    void payment(int key, int item, const QDate& day, double amount, const QString& text = {})
    {
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into GIDODEME (REFNO, ODTARIHI, ODTUTAR, ACK, GIDREFNO, "
                           "GRUPREFNO) values (:K, :D, :T, :A, :I, 1)"),
            {{"K", key}, {"D", day}, {"T", amount}, {"A", text}, {"I", item}});
    }

    // Has to stay the first member: members are initialised in order of declaration, and those
    // below write through its transaction.
    TempDatabase t;
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ A.Ş."));
    int supplier = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ"));
    int bank = fin::cari(t.tr(), QStringLiteral("BANKA"));
};

TEST_F(FinancialActivityTest, RowsAndSumsOfTheDay)
{
    const QList<finance::ActivityRow> rows =
        finance::FinancialActivity(t.tr()).ledgerRows(Day, Day);
    // SetUp posts 11 ledger rows and two are left out, which makes 9. The test stops here on
    // another count, because rows are read by index below.
    ASSERT_EQ(rows.size(), 9); // the bank's "Çek Tahsilatı Borç" and the next day's row left out
    QMap<QString, QPair<db::Decimal, db::Decimal>> sums;
    for (const finance::ActivityRow& r : rows) {
        EXPECT_NE(r.EVRAKTIPI, finance::LedgerKind::CekTahsilatiBorc);
        // Adds up by "GRUP/ALTGRP". The map creates a pair the first time a group turns up.
        sums[r.GRUP + QStringLiteral("/") + r.ALTGRP].first += r.BORC;
        sums[r.GRUP + QStringLiteral("/") + r.ALTGRP].second += r.ALACAK;
    }
    // The 700 of "Nakit Ödeme" is the supplier's 400 plus the cheque of 300 paid from the cash
    // box. The key "Ödemeler/" is the opening entry of 50, which has no ALTGRP.
    const QMap<QString, QPair<db::Decimal, db::Decimal>> expected{
        {QStringLiteral("Tahsilatlar/Nakit Tah."), {0, 1000}},
        {QStringLiteral("Tahsilatlar/Kredi Kartı"), {0, 500}},
        {QStringLiteral("Tahsilatlar/Banka Tah.(Çek/Sen. Kar.)"), {0, 700}},
        {QStringLiteral("Ödemeler/Nakit Ödeme"), {700, 0}},
        {QStringLiteral("Ödemeler/K.K. Banka Karşılığı"), {485, 0}},
        {QStringLiteral("Ödemeler/Banka Öd.(Çek/Sen. Kar.)"), {200, 0}},
        {QStringLiteral("Ödemeler/"), {50, 0}},
        {QStringLiteral("Satışlar/Satış Faturaları"), {1180, 0}},
    };
    EXPECT_EQ(sums, expected);
    EXPECT_EQ(rows[0].UNVANI, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(rows[0].SANOKREFNO, 2);
    // Row 4 is the fifth row posted in SetUp, the cheque paid from the cash box. The box has no
    // account title, yet its row must not be lost.
    EXPECT_EQ(rows[4].CARIREFNO, finance::CashBoxRefNo);
    EXPECT_TRUE(rows[4].UNVANI.isEmpty());

    // The range takes in the day before. The 80 of that day comes first although its key is the
    // higher one, and the 5 of item 99 is missing.
    const QList<finance::ActivityExpensePayment> paid =
        finance::FinancialActivity(t.tr()).expensePayments(Day.addDays(-1), Day);
    ASSERT_EQ(paid.size(), 2);
    EXPECT_EQ(paid[0].KALEMADI, QStringLiteral("ELEKTRİK"));
    EXPECT_EQ(paid[0].ODTUTAR, 80);
    EXPECT_EQ(paid[1].GRUPADI, QStringLiteral("GENEL"));
    EXPECT_EQ(paid[1].ACK, QStringLiteral("mayıs"));
    // An invalid start date gives no rows; it is not taken as an open start.
    EXPECT_TRUE(finance::FinancialActivity(t.tr()).ledgerRows(QDate(), Day).isEmpty());
}

TEST_F(FinancialActivityTest, WindowGroupsBothGridsAndPrintsThemTogether)
{
    // The window gets the sales point names from its opener. Key 2 is the one that the first
    // ledger row carries.
    TFaaliyetFrm w(t.tr(), {{2, QStringLiteral("MERKEZ")}});
    w.setRange(Day, Day);
    EXPECT_EQ(w.movements()->recordCount(), 9);
    EXPECT_EQ(w.movementsGrid()->groupedFields(),
              (QStringList{QStringLiteral("GRUP"), QStringLiteral("ALTGRP")}));
    // 400 + 485 + 300 + 200 + 50 + 1180 = 2615. The credits are 1000 + 500 + 700 = 2200.
    EXPECT_DOUBLE_EQ(w.movementsGrid()->footerSum(QStringLiteral("BORC")), 2615);
    EXPECT_DOUBLE_EQ(w.movementsGrid()->footerSum(QStringLiteral("ALACAK")), 2200);
    EXPECT_FALSE(w.movementsGrid()->isColumnVisible(QStringLiteral("ACK")));
    EXPECT_FALSE(w.movementsGrid()->isColumnVisible(QStringLiteral("UNVANI")));
    // locate() also moves to the row it finds, and the SUBE read next is that row's.
    ASSERT_TRUE(w.movements()->locate(QStringLiteral("ALACAK"), 1000));
    EXPECT_EQ(w.movements()->value(QStringLiteral("SUBE")).toString(), QStringLiteral("MERKEZ"));
    // The range is now the one day, so the 80 of the day before drops out and only the 250
    // remains.
    EXPECT_EQ(w.expensePayments()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(w.expenseGrid()->footerSum(QStringLiteral("ODTUTAR")), 250);

    // The movement groups print as the clerk left them: opened, their rows print too.
    w.movementsGrid()->expandAllGroups();
    // Collects the texts of all pages, since the two grids may print on different ones. "1.180,00"
    // can come only from the movements and "mayıs" only from the expense payments.
    QStringList texts;
    for (const ReportPage& p : w.printPages())
        texts += p.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Finansal Faaliyet Raporu")));
    EXPECT_TRUE(texts.contains(QStringLiteral("MERKEZ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.180,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("mayıs")));
}

} // namespace
