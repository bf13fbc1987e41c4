// Expected collections and payments over a small portfolio worked out by hand: which cheques,
// notes and instalments each mode lists for every account or one, in the order cheques, notes,
// instalments by due date, the total, and the window with its print.
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/ui/BeklenenUn.h"
#include "platform/ui/report/Report.h"
#include "support/ScriptedMessageBox.h"
#include "support/TableRows.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Both days bound the due dates asked for. The first is inclusive: the note due on 1 March is
// expected in the list, while the cheque of 5 April stays out.
const QDate Mar1(2026, 3, 1);
const QDate Mar31(2026, 3, 31);

// Each test gets a fresh fixture with its own database, which SetUp fills with the same ten items.
// The helpers cheque, note and instalment write rows straight into the tables, so the tests check
// how rows are selected and not how they are saved.
class ExpectedItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset comes first so that nothing an earlier test left in the session reaches this one;
        // the user and the work date are then set on the clean session.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = QDate(2026, 3, 15);
        db::Transaction& tr = t.tr();
        // Both accounts must exist before the rows below: their keys are still 0 until here, and
        // accountOrNone would store a 0 as NULL.
        alfa = fin::cari(tr, QStringLiteral("ALFA"));
        beta = fin::cari(tr, QStringLiteral("BETA"));
        // Cheques: a customer's in the portfolio counts as a collection; endorsed, it is
        // neither a collection nor (not being the firm's own) a payment.
        cheque("Müşteri Çeki", "Portföyde", {2026, 3, 20}, alfa, 0, 1000);
        cheque("Müşteri Çeki", "Ciro Edildi", {2026, 3, 10}, alfa, beta, 700);
        // Same position as the endorsed cheque above, but of the firm's own type, so this one is a
        // payment to BETA.
        cheque("Firma Çeki", "Ciro Edildi", {2026, 3, 12}, 0, beta, 300);
        // Entered after the cheque of 20 March but due before it, so the expected order shows
        // sorting by due date and not by entry.
        cheque("Müşteri Çeki", "Portföyde", {2026, 3, 5}, beta, 0, 250);
        cheque("Müşteri Çeki", "Portföyde", {2026, 4, 5}, alfa, 0, 999); // after the range
        // The earliest due date of all, yet expected after both cheques: the kind orders the list
        // before the date does.
        note("Müşteri Senedi", "Portföyde", {2026, 3, 1}, alfa, 0, 400);
        note("Firma Senedi", "Ciro Edildi", {2026, 3, 25}, 0, alfa, 600);
        instalment({2026, 3, 3}, alfa, "Ödenmedi", 150);
        // Paid and inside the range, so only its state keeps it out of the collections.
        instalment({2026, 3, 4}, beta, "Ödendi", 150);
        instalment({2026, 3, 28}, beta, "Ödenmedi", 175.5);
    }

    // An instrument names no account (0 here) as a save stores it: NULL.
    static QVariant accountOrNone(int refNo) { return refNo > 0 ? QVariant(refNo) : QVariant(); }
    // `from` goes to GIRISCARI and `to` to CARIREFNO. A listed collection shows the account of the
    // first, a payment that of the second.
    void cheque(const char* type, const char* position, const QDate& due, int from, int to,
                double amount)
    {
        testrows::row(t.tr(), QStringLiteral("CEKV2"),
                      {{"CEKTIPI", QString::fromUtf8(type)},
                       {"POZISYON", QString::fromUtf8(position)},
                       {"VADTARIHI", due},
                       {"GIRISCARI", accountOrNone(from)},
                       {"CARIREFNO", accountOrNone(to)},
                       {"TUTAR", amount}});
    }
    void note(const char* type, const char* position, const QDate& due, int from, int to,
              double amount)
    {
        testrows::row(t.tr(), QStringLiteral("SENETV2"),
                      {{"SENETTIPI", QString::fromUtf8(type)},
                       {"POZISYON", QString::fromUtf8(position)},
                       {"VADTARIHI", due},
                       {"GIRISCARI", accountOrNone(from)},
                       {"CARIREFNO", accountOrNone(to)},
                       {"TUTAR", amount}});
    }
    // The account is stored as given, without accountOrNone, so it has to be a real key.
    void instalment(const QDate& due, int account, const char* state, double amount)
    {
        testrows::row(t.tr(), QStringLiteral("TAKSITLER"),
                      {{"TAKSATREFNO", 1},
                       {"TARIH", due},
                       {"CARREFNO", account},
                       {"DURUMU", QString::fromUtf8(state)},
                       {"TUTAR", amount}});
    }

    // "dd.MM kind account amount" per row.
    QStringList listed(int mode, int account) const
    {
        QStringList out;
        // The cast is needed because this method is const while the transaction is taken from a
        // non-const database. An account other than ALFA prints as BETA, which is enough for the
        // two accounts set up here.
        for (const finance::ExpectedItem& i :
             finance::expectedItems(const_cast<TempDatabase&>(t).tr(), mode, Mar1, Mar31, account))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(i.TARIH.toString(QStringLiteral("dd.MM")), i.EVRAKTIPI,
                            i.CARIREFNO == alfa ? QStringLiteral("ALFA") : QStringLiteral("BETA"))
                       .arg(i.TUTAR.toCText());
        return out;
    }

    TempDatabase t;
    int alfa = 0, beta = 0;
};

TEST_F(ExpectedItemsTest, EachModeListsItsItemsInOrder)
{
    struct Case
    {
        const char* name;
        int mode;
        bool oneAccount; // ALFA, or BETA for the second case of each mode
        // Read only when oneAccount is true.
        bool alfa;
        QStringList rows;
        // Summed by hand from the rows: 250 + 1000 + 400 + 150 + 175.5 = 1975.5, given as 197550
        // hundredths to stay exact.
        db::Decimal total;
    };
    const Case cases[] = {
        {"collections of every account",
         finance::ExpectedCollections,
         false,
         false,
         {"05.03 Çek BETA 250", "20.03 Çek ALFA 1000", "01.03 Senet ALFA 400",
          "03.03 Taksit ALFA 150", "28.03 Taksit BETA 175.5"},
         db::Decimal::fromHundredths(197550)},
        {"collections of ALFA",
         finance::ExpectedCollections,
         true,
         true,
         {"20.03 Çek ALFA 1000", "01.03 Senet ALFA 400", "03.03 Taksit ALFA 150"},
         1550},
        {"payments of every account",
         finance::ExpectedPayments,
         false,
         false,
         {"12.03 Çek BETA 300", "25.03 Senet ALFA 600"},
         900},
        // BETA has an unpaid instalment: a payment list never shows instalments.
        {"payments of BETA", finance::ExpectedPayments, true, false, {"12.03 Çek BETA 300"}, 300},
    };
    for (const Case& c : cases) {
        // Account 0 asks for every account.
        const int account = c.oneAccount ? (c.alfa ? alfa : beta) : 0;
        EXPECT_EQ(listed(c.mode, account), c.rows) << c.name;
        EXPECT_EQ(
            finance::expectedTotal(finance::expectedItems(t.tr(), c.mode, Mar1, Mar31, account)),
            c.total)
            << c.name;
    }
}

TEST_F(ExpectedItemsTest, TheWindowFollowsItsModeAndPrints)
{
    // Records the messages shown while the windows work; the last line of the test expects none.
    ScriptedMessageBox box;
    // Set before the report is built and emptied again at the end, because the folder is shared by
    // the whole test program.
    core::setProgramFolder(builtProgramDir());
    TBeklenenFrm collections(t.tr(), finance::ExpectedCollections);
    EXPECT_EQ(collections.windowTitle(), QStringLiteral("Yapılacak Tahsilat Raporları"));
    collections.setRange(Mar1, Mar31);
    EXPECT_EQ(collections.rows().recordCount(), 5);
    // The same 1975.5 as in the list test, now in Turkish format with a point for thousands and a
    // comma for decimals.
    EXPECT_EQ(collections.totalLabel()->text(), QStringLiteral("1.975,50"));
    collections.setAccount(alfa); // the account's change lists again
    EXPECT_EQ(collections.rows().recordCount(), 3);
    EXPECT_EQ(collections.totalLabel()->text(), QStringLiteral("1.550,00"));

    TBeklenenFrm payments(t.tr(), finance::ExpectedPayments);
    EXPECT_EQ(payments.windowTitle(), QStringLiteral("Yapılacak Ödeme Raporları"));
    payments.setRange(Mar1, Mar31);
    Report report;
    QString error;
    // Asserted, since the checks below read the report this call fills.
    ASSERT_TRUE(payments.buildReport(report, &error)) << error.toStdString();
    EXPECT_EQ(report.data().variable(QStringLiteral("Tip")).toInt(), 1);
    // No account was chosen in this window, so the report is told 0.
    EXPECT_EQ(report.data().variable(QStringLiteral("CariSec")).toInt(), 0);
    // The two payments, 300 + 600.
    EXPECT_DOUBLE_EQ(report.data().variable(QStringLiteral("Toplam")).toDouble(), 900);
    // A fixed date keeps the layout independent of the day the test runs. The page count is
    // asserted before pages[0] is read.
    const ReportPages pages = report.layout(QDate(2026, 3, 15));
    ASSERT_EQ(pages.size(), 1);
    const QStringList texts = pages[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("YAPILACAK ÖDEMELER RAPORU")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("BETA"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("900,00"))) << texts.join('|').toStdString();
    core::setProgramFolder(QString());
    EXPECT_TRUE(box.calls().isEmpty());
}

} // namespace
