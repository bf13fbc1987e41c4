// The account analysis over a small company worked out by hand: balances as of the working
// date and as of a past date (later documents must not count), the criteria, the ageing of
// each open balance into its documents and the footers.
#include "finance/AccountAnalysis.h"
#include "AnalysisFixture.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

using Side = finance::AccountAnalysisCriteria::Side;
using Size = finance::AccountAnalysisCriteria::Size;

// One expected row of the account list. The balance carries no sign and kind tells its side:
// BETA's 100 debit against 250 credit is 150 with "Alacak", and a settled account reads 0 with
// "Borç".
struct AccountFigures
{
    const char* title;
    double debit;
    double credit;
    double balance;
    const char* kind;
};

// One expected aged document. The number runs through the whole result, across accounts. The
// weight is the open amount times the days from the analysis date to the due date, so it is
// negative once overdue, while days counts only the days past due: 200 due in 10 days has days 0
// and weight 2000.
struct DocumentFigures
{
    int no;
    const char* title;
    const char* kind;
    double amount;
    double open;
    QDate due;
    double overdue;
    int days;
    double weight;
};

class AccountAnalysisTest : public analysis::Fixture
{
protected:
    // Sets only the currency and the date; the other criteria keep their defaults, so the tests
    // that use it see the unfiltered list.
    finance::AccountAnalysisResult runAt(const QDate& date)
    {
        finance::AccountAnalysisCriteria c;
        c.currency = tl;
        c.date = date;
        // The analysis needs a name here because its messages are fetched from it after run() has
        // returned.
        finance::AccountAnalysis analysis(t.tr());
        const finance::AccountAnalysisResult r = analysis.run(c);
        core::showRefusals(analysis.takeTold()); // as the window tells them
        return r;
    }

    void expectAccounts(const finance::AccountAnalysisResult& r,
                        const QList<AccountFigures>& expected)
    {
        // A failed ASSERT leaves only this helper and not the calling test, but it keeps the loop
        // from indexing past the end of a shorter result.
        ASSERT_EQ(r.accounts.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const finance::AnalysedAccount& a = r.accounts[i];
            const AccountFigures& e = expected[i];
            SCOPED_TRACE(e.title);
            EXPECT_EQ(a.UNVANI, QString::fromUtf8(e.title));
            EXPECT_EQ(a.BORC, db::Decimal::fromDouble(e.debit));
            EXPECT_EQ(a.ALACAK, db::Decimal::fromDouble(e.credit));
            EXPECT_EQ(a.BAKIYE, db::Decimal::fromDouble(e.balance));
            EXPECT_EQ(a.TIPI, QString::fromUtf8(e.kind));
        }
    }

    void expectDocuments(const finance::AccountAnalysisResult& r,
                         const QList<DocumentFigures>& expected)
    {
        ASSERT_EQ(r.documents.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const finance::AgedDocument& d = r.documents[i];
            const DocumentFigures& e = expected[i];
            SCOPED_TRACE(testing::Message() << "document " << e.no);
            EXPECT_EQ(d.NO, e.no);
            // The title is turned into the key that card() stored in the fixture. An unknown title
            // gives 0 without an error, so a misspelt one shows up as a wrong account here.
            EXPECT_EQ(d.CREFNO, account(e.title));
            EXPECT_EQ(d.EVRTIPI, QString::fromUtf8(e.kind));
            EXPECT_EQ(d.TUTAR, db::Decimal::fromDouble(e.amount));
            EXPECT_EQ(d.BAKIYE, db::Decimal::fromDouble(e.open));
            EXPECT_EQ(d.VADETAR, e.due);
            EXPECT_EQ(d.VGBAK, db::Decimal::fromDouble(e.overdue));
            EXPECT_EQ(d.GUN, e.days);
            EXPECT_EQ(d.CARPIM, db::Decimal::fromDouble(e.weight));
        }
    }
};

// A balance is aged against documents of its own side: BETA's credit of 150 lies on its purchase
// invoice of 250, and its opening debit of 100 is not listed. GAMA is settled and has no document
// at all.
TEST_F(AccountAnalysisTest, BalancesAndAgeingAsOfTheWorkingDate)
{
    // The statement runs from the working month's first day: a balance carried from before it
    // joins its side.
    expectAccounts(runAt(analysis::Mar31), {{"ALFA TİCARET", 700, 400, 300, "Borç"},
                                            {"BETA LTD", 100, 250, 150, "Alacak"},
                                            {"GAMA", 80, 80, 0, "Borç"},
                                            {"DELTA", 1000, 0, 1000, "Borç"}});
    // The latest due first: the 200 not yet due takes 200 of ALFA's 300, the 500 overdue by
    // 20 days keeps 100 open. A document without a due date is aged by its date.
    expectDocuments(
        runAt(analysis::Mar31),
        {{1, "ALFA TİCARET", "Satış Faturası", 200, 200, analysis::Apr10, 0, 0, 2000},
         {2, "ALFA TİCARET", "Satış Faturası", 500, 100, analysis::Mar11, 100, 20, -2000},
         {3, "BETA LTD", "Alış Faturası", 250, 150, analysis::Mar10, 150, 21, -3150},
         {4, "DELTA", "Açılış Fişi", 1000, 1000, analysis::Jan15, 1000, 75, -75000}});
}

TEST_F(AccountAnalysisTest, APastDateEndsAtThatDateAndIgnoresLaterDocuments)
{
    // As of 15 March the statement runs 11-15 March: everything before is carried. ALFA's 200
    // invoice of 20 March neither counts in the balance nor takes the ageing: the 100 left
    // open stays on the 500 invoice.
    const finance::AccountAnalysisResult r = runAt(analysis::Mar15);
    // Carried rows are netted before they join a side. BETA's 100 debit and 250 credit arrive as
    // one credit of 150, and GAMA's 80 and 80 cancel out, where the run at 31 March shows both
    // sides in full.
    expectAccounts(r, {{"ALFA TİCARET", 100, 0, 100, "Borç"},
                       {"BETA LTD", 0, 150, 150, "Alacak"},
                       {"GAMA", 0, 0, 0, "Borç"},
                       {"DELTA", 1000, 0, 1000, "Borç"}});
    // Days count to the analysis date, not the working date: 11 to 15 March is 4 days, so the
    // weight is 100 x -4 = -400. The numbers are given per run, so the 500 invoice is document 1
    // here and 2 at 31 March.
    expectDocuments(r,
                    {{1, "ALFA TİCARET", "Satış Faturası", 500, 100, analysis::Mar11, 100, 4, -400},
                     {2, "BETA LTD", "Alış Faturası", 250, 150, analysis::Mar10, 150, 5, -750},
                     {3, "DELTA", "Açılış Fişi", 1000, 1000, analysis::Jan15, 1000, 59, -59000}});
}

const QString Alfa = QStringLiteral("ALFA TİCARET");
const QString Beta = QStringLiteral("BETA LTD");
const QString Gama = QStringLiteral("GAMA");
const QString Delta = QStringLiteral("DELTA");

TEST_F(AccountAnalysisTest, ListsTheAccountsTheCriteriaSelect)
{
    // The setter changes only what the case is about. Whole lists are compared, so the titles must
    // stand in the order in which the analysis lists the accounts.
    struct Case
    {
        const char* name;
        std::function<void(finance::AccountAnalysisCriteria&)> set;
        QStringList titles;
    };
    // The type and group cases capture this because their keys are known only after SetUp() has
    // inserted the rows.
    const Case cases[] = {
        {"all", [](auto&) {}, {Alfa, Beta, Gama, Delta}},
        {"debit balances", [](auto& c) { c.side = Side::DebitBalances; }, {Alfa, Delta}},
        {"credit balances", [](auto& c) { c.side = Side::CreditBalances; }, {Beta}},
        {"at least 300",
         [](auto& c) {
             // ALFA owes exactly 300 and is expected, so the lower limit is inclusive.
             c.size = Size::AtLeast;
             c.amount = 300;
         },
         {Alfa, Delta}},
        // With "Hepsi" a settled account is listed, and 0 is at most 150.
        {"at most 150",
         [](auto& c) {
             // BETA's balance is exactly 150, so the upper limit is inclusive too. The size is
             // compared whichever side the balance lies on.
             c.size = Size::AtMost;
             c.amount = 150;
         },
         {Beta, Gama}},
        {"at most 150 of credit balances",
         [](auto& c) {
             // Choosing a side drops GAMA, which the same limit keeps in the case above: a balance
             // of 0 counts as neither debit nor credit.
             c.side = Side::CreditBalances;
             c.size = Size::AtMost;
             c.amount = 150;
         },
         {Beta}},
        {"district", [](auto& c) { c.district = QStringLiteral("KADIKÖY"); }, {Alfa}},
        {"province", [](auto& c) { c.province = QStringLiteral("İZMİR"); }, {Delta}},
        {"a quote in the district is data",
         [](auto& c) { c.district = QStringLiteral("X' OR '1'='1"); },
         {}},
        {"type", [this](auto& c) { c.typeRefNo = supplierType; }, {Beta}},
        {"group", [this](auto& c) { c.groupRefNo = dealerGroup; }, {Alfa, Delta}},
    };
    for (const Case& k : cases) {
        // The criteria are made afresh for each case, so a filter set by one cannot narrow the
        // next.
        finance::AccountAnalysisCriteria c;
        c.currency = tl;
        c.date = analysis::Mar31;
        k.set(c);
        QStringList titles;
        for (const finance::AnalysedAccount& a : finance::AccountAnalysis(t.tr()).run(c).accounts)
            titles << a.UNVANI;
        EXPECT_EQ(titles, k.titles) << k.name;
    }
}

// Needs no database: calculateAgeing() fills the overdue amount, days and weight of the record it
// is given from its VADETAR, its BAKIYE and the analysis date.
TEST(AgeingFigures, CalculatedAgainstTheAnalysisDate)
{
    struct Case
    {
        const char* name;
        QDate due;
        double open;
        double overdue;
        int days;
        double weight;
    };
    const QDate at(2026, 3, 31);
    // On the due day itself the whole 80 is overdue, although days and weight are 0. Due 30 days
    // earlier, 10 gives 30 days and 10 x -30 = -300. Due 7 days later, it gives nothing overdue, 0
    // days and 10 x 7 = 70.
    const Case cases[] = {
        {"due today counts as overdue", at, 80, 80, 0, 0},
        {"due earlier", at.addDays(-30), 10, 10, 30, -300},
        {"due later", at.addDays(7), 10, 0, 0, 70},
    };
    for (const Case& c : cases) {
        finance::AgedDocument d;
        d.VADETAR = c.due;
        d.BAKIYE = db::Decimal::fromDouble(c.open);
        finance::calculateAgeing(d, at);
        EXPECT_EQ(d.VGBAK, db::Decimal::fromDouble(c.overdue)) << c.name;
        EXPECT_EQ(d.GUN, c.days) << c.name;
        EXPECT_EQ(d.CARPIM, db::Decimal::fromDouble(c.weight)) << c.name;
    }
}

TEST_F(AccountAnalysisTest, FootersOfEachAccountsDocuments)
{
    struct Case
    {
        const char* title;
        double overdue;
        QDate average;
    };
    // ALFA: (10 x 200 - 20 x 100) / 300 = 0 days; BETA: -21 days; a fraction of a day falls on
    // the day it lies in.
    const Case cases[] = {{"ALFA TİCARET", 100, analysis::Mar31},
                          {"BETA LTD", 150, analysis::Mar10},
                          {"GAMA", 0, QDate()},
                          {"DELTA", 1000, analysis::Jan15}};
    const finance::AccountAnalysisResult r = runAt(analysis::Mar31);
    for (const Case& c : cases) {
        // Only this account's documents go into the footer. GAMA has none, so its list stays empty
        // and the expected result is 0 overdue with an invalid date, as there is no open total to
        // average over.
        QList<finance::AgedDocument> docs;
        for (const finance::AgedDocument& d : r.documents)
            if (d.CREFNO == account(c.title))
                docs << d;
        const finance::AgeingFooter f = finance::ageingFooter(docs, analysis::Mar31);
        EXPECT_EQ(f.overdue, db::Decimal::fromDouble(c.overdue)) << c.title;
        EXPECT_EQ(f.averageDueDate, c.average) << c.title;
    }
    // These two records are made by hand because none of the fixture's accounts averages to a
    // fraction of a day.
    finance::AgedDocument early, late;
    early.BAKIYE = 100;
    early.VADETAR = analysis::Mar31.addDays(-1);
    late.BAKIYE = 200;
    late.VADETAR = analysis::Mar31.addDays(1);
    finance::calculateAgeing(early, analysis::Mar31);
    finance::calculateAgeing(late, analysis::Mar31);
    // (-100 + 200) / 300 = 0.33 days: still the analysis date.
    EXPECT_EQ(finance::ageingFooter({early, late}, analysis::Mar31).averageDueDate,
              analysis::Mar31);
    late.BAKIYE = 50;
    // The weight is stored in the record, so it must be worked out again after the open amount
    // changes; otherwise it would stay at 200 x 1 instead of 50 x 1.
    finance::calculateAgeing(late, analysis::Mar31);
    // (-100 + 50) / 150 = -0.33 days: the day before.
    EXPECT_EQ(finance::ageingFooter({early, late}, analysis::Mar31).averageDueDate,
              analysis::Mar31.addDays(-1));
}

TEST_F(AccountAnalysisTest, AnAccountWithAMissingRateIsNamedAndLeftOut)
{
    const int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    const int dollar = fin::cari(t.tr(), QStringLiteral("DOLAR HESAP"));
    // The row is in USD and the test stores no daily rate, so it cannot be converted to TL.
    fin::post(t.tr(), fin::row(dollar, analysis::Mar10, 10, 0, QStringLiteral("Açılış Fişi"), usd));
    // Must exist before runAt(), which shows the messages itself.
    ScriptedMessageBox box;
    const finance::AccountAnalysisResult r = runAt(analysis::Mar31);
    QStringList titles;
    for (const finance::AnalysedAccount& a : r.accounts)
        titles << a.UNVANI;
    EXPECT_EQ(titles, (QStringList{Alfa, Beta, Gama, Delta}));
    // The texts are indexed below, so the test stops here if a message is missing.
    ASSERT_EQ(box.calls().size(), 2);
    // The statement's warning for the row comes first, then the account's notice.
    EXPECT_TRUE(box.texts()[0].startsWith(QStringLiteral("10.03.2026")));
    EXPECT_EQ(box.texts()[1], QStringLiteral("DOLAR HESAP\rHAREKETLERİNDEKİ KUR BİLGİSİ EKSİK, "
                                             "BU CARİ RAPORDA GÖRÜNMEYECEK"));
    EXPECT_EQ(box.captions()[1], QStringLiteral("Dikkat"));
}

TEST_F(AccountAnalysisTest, ForeignCurrencyRowsAreConvertedForTheAgeing)
{
    // A USD invoice of 100 at a day rate of 30 in a TL analysis: 3000 owed and aged.
    const int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    // The rate is stored for the day of the posting, so the row converts as 100 x 30 = 3000.
    fin::dailyRate(t.tr(), analysis::Mar10, usd, 30);
    const int dollar = fin::cari(t.tr(), QStringLiteral("DOLAR HESAP"));
    fin::post(t.tr(),
              fin::row(dollar, analysis::Mar10, 100, 0, QStringLiteral("Açılış Fişi"), usd));
    const finance::AccountAnalysisResult r = runAt(analysis::Mar31);
    // The fixture's four accounts and this one. It was added last and is expected last, which the
    // calls of last() below rely on.
    ASSERT_EQ(r.accounts.size(), 5);
    EXPECT_EQ(r.accounts.last().BAKIYE, 3000);
    // Calling last() on an empty list is undefined, so the test must stop here if nothing was
    // aged.
    ASSERT_FALSE(r.documents.isEmpty());
    const finance::AgedDocument& d = r.documents.last();
    EXPECT_EQ(d.CREFNO, dollar);
    EXPECT_EQ(d.TUTAR, 3000);
    EXPECT_EQ(d.BAKIYE, 3000);
    // The posting has no invoice header that could bring a due date, so it is aged by its own
    // date: 10 to 31 March is 21 days.
    EXPECT_EQ(d.GUN, 21);
}

} // namespace
