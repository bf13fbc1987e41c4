// Cheque and note records: the position each bordereau kind gives, the instruments each kind
// may take, the ledger rows each kind posts, the reversal of a last movement, and the save's
// checks against instruments that moved meanwhile.
#include "PortfolioBuilders.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "finance/DateRefusal.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioOperations.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

using namespace finance::portfolio;

namespace {

// Day is 1 March 2027 and Due 15 June 2027. Literal texts further down depend on both: the ledger
// description spells 15.06.2027, and the date refusals spell days counted from Day, such as
// 15.03.2027 for Day plus 9 plus 5. Changing either constant means changing those texts too.
const QDate Day(2027, 3, 1);
const QDate Due(2027, 6, 15);

// The case tables are built at namespace scope, before any test has a database, so they can't hold
// account keys. They name a role, and Accounts::of turns it into the key once the test's accounts
// exist.
enum class Role { None, Customer, Party, Bank, Guarantee, Other };

// The keys of five accounts created in the test's own transaction. They are known only at run
// time, so expectations compare with these members and not with fixed numbers.
struct Accounts
{
    explicit Accounts(db::Transaction& tr)
        : customer(fin::cari(tr, QStringLiteral("MÜŞTERİ A.Ş."))),
          party(fin::cari(tr, QStringLiteral("TEDARİKÇİ LTD."))),
          bank(fin::cari(tr, QStringLiteral("BANKA"))),
          guarantee(fin::cari(tr, QStringLiteral("TEMİNAT ALAN"))),
          other(fin::cari(tr, QStringLiteral("DİĞER")))
    {
    }
    // Role::None falls to the default and gives 0, which is what the transition test expects in
    // GIRISCARI when an instrument did not come in from an account.
    int of(Role r) const
    {
        switch (r) {
        case Role::Customer:
            return customer;
        case Role::Party:
            return party;
        case Role::Bank:
            return bank;
        case Role::Guarantee:
            return guarantee;
        case Role::Other:
            return other;
        default:
            return 0;
        }
    }
    // Members are initialised in this order, whatever the order in the constructor's list, so the
    // two are kept the same.
    int customer, party, bank, guarantee, other;
};

// Reads one number from the query's first value. The callers here pass a count(*), which returns a
// row even when nothing matches, so 0 means that no row was found.
int rows(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    return db::Query::scalar(tr, sql, params).toInt();
}

// ---- What the bordereau refuses, whoever saves it ------------------------------------------

// The editor refuses a bordereau without its account, and its amount cells take no minus sign;
// the posting refuses the same (and an empty date) for every caller, before anything is
// written.
struct RefusedBordereauCase
{
    const char* name;
    // False makes the test pass an invalid QDate() as the bordereau's date.
    bool dated;
    // False makes the test pass 0 as the account key.
    bool withAccount;
    // Kept as text and converted by fin::dec, so that an amount such as -0.01 doesn't go through a
    // double. It goes on the second line; the first keeps its valid 50.
    const char* amount;
    // A function rather than a string, because the wording depends on the family and is looked up
    // only when the test runs. The lambdas in the table capture nothing, so they convert to this
    // plain pointer.
    QString (*message)(Family);
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter. Without it a failure would print the raw bytes of the struct, so it has to stay in
// the same namespace as the type.
void PrintTo(const RefusedBordereauCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row breaks one condition and keeps the others valid, so the message expected can only come
// from that condition. The -0.01 row is the smallest negative amount with two decimals, which
// shows that the limit lies at zero.
const RefusedBordereauCase refusedBordereauCases[] = {
    {"WithoutADate", false, true, "100", [](Family) { return finance::noDateMessage(); }},
    {"WithoutAnAccount", true, false, "100",
     [](Family) { return finance::bordereauNoAccountMessage(); }},
    {"WithANegativeLine", true, true, "-100", [](Family f) { return texts(f).negativeAmount; }},
    {"WithANegativeKurus", true, true, "-0.01", [](Family f) { return texts(f).negativeAmount; }},
    // An instrument of 0,00 is none: refused naming its row (the second).
    {"WithALineOfZero", true, true, "0",
     [](Family) {
         // The row number in the text counts from one: the test puts the amount in lines[1], which
         // the message calls row 2.
         return QStringLiteral("2. SATIRDA TUTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ");
     }},
};

// Each refusal case runs once for cheques and once for notes, ten tests from the five rows, each
// with a new fixture and so a new database.
class BordereauRefusalTest
    : public ::testing::TestWithParam<std::tuple<Family, RefusedBordereauCase>>
{
protected:
    // GoogleTest calls this after the fixture's members are built, so the accounts already exist
    // when the user name is set. The reset comes first so that nothing an earlier test left in the
    // shared session remains.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    // The database has to be declared before the accounts: acc is initialised from t.tr(), and
    // members are built in declaration order.
    TempDatabase t;
    Accounts acc{t.tr()};
};

TEST_P(BordereauRefusalTest, IsRefusedInItsWordsAndWritesNothing)
{
    const Family family = std::get<0>(GetParam());
    const RefusedBordereauCase& c = std::get<1>(GetParam());
    // The two flags are turned into the values of an unfilled form: account key 0 and an invalid
    // date.
    finance::Bordereau b =
        pf::bordereau(family, 1, c.withAccount ? acc.customer : 0, c.dated ? Day : QDate());
    pf::typed(b, pf::instrument(QStringLiteral("1001"), 50, Due));
    pf::typed(b, pf::instrument(QStringLiteral("1002"), 100, Due));
    // Replaces the builder's 100 on the second line only. With the first line valid at 50, a check
    // that looked at nothing but the first line would let the bordereau through and fail this
    // test.
    b.lines[1].data.TUTAR = fin::dec(c.amount);
    try {
        finance::BordereauPosting(t.tr(), family).save(b);
        // ADD_FAILURE lets the test go on, so the counts below are still checked after a save that
        // should have been refused. An exception of another type isn't caught here and fails the
        // test as well.
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), c.message(family));
    }
    // Counts without a filter are enough, because the fixture has saved no bordereau before this
    // one: a single row in the header, instrument or ledger table must come from the refused save.
    const Tables& tb = tables(family);
    EXPECT_EQ(rows(t.tr(), QStringLiteral("select count(*) from ") + tb.header), 0);
    EXPECT_EQ(rows(t.tr(), QStringLiteral("select count(*) from ") + tb.instrument), 0);
    EXPECT_EQ(rows(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BordereauRefusalTest,
    ::testing::Combine(::testing::Values(Family::Cheque, Family::Note),
                       ::testing::ValuesIn(refusedBordereauCases)),
    [](const ::testing::TestParamInfo<std::tuple<Family, RefusedBordereauCase>>& i) {
        // Gives names such as Cheque_WithoutADate. GoogleTest needs them unique within the suite
        // and made of letters, digits and underscores, so the family prefix keeps the two runs of
        // a case apart.
        return std::string(std::get<0>(i.param) == Family::Cheque ? "Cheque" : "Note") + "_" +
               std::get<1>(i.param).name;
    });

// An instrument typed without its due date is refused in the family's words before anything is
// written, never by the engine in its English ("value exceeds the range for valid dates").
class DueDateRefusalTest : public ::testing::TestWithParam<Family>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    TempDatabase t;
    Accounts acc{t.tr()};
};

// The first line is complete and the second has an invalid due date, so the refusal shows that
// later lines are checked too. Catching RefusalError alone matters: an error raised by the
// database engine would pass this handler and fail the test.
TEST_P(DueDateRefusalTest, ATypedLineWithoutItsDueDateIsRefused)
{
    const Family family = GetParam();
    finance::Bordereau b = pf::bordereau(family, 1, acc.customer, Day);
    pf::typed(b, pf::instrument(QStringLiteral("1001"), 50, Due));
    pf::typed(b, pf::instrument(QStringLiteral("1002"), 100, QDate()));
    try {
        finance::BordereauPosting(t.tr(), family).save(b);
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), texts(family).noDueDate);
        EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
    }
    // A check made only on reaching the second line would already have written the header or the
    // first instrument, and one of these counts would show it.
    const Tables& tb = tables(family);
    EXPECT_EQ(rows(t.tr(), QStringLiteral("select count(*) from ") + tb.header), 0);
    EXPECT_EQ(rows(t.tr(), QStringLiteral("select count(*) from ") + tb.instrument), 0);
    EXPECT_EQ(rows(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, DueDateRefusalTest,
                         ::testing::Values(Family::Cheque, Family::Note),
                         [](const ::testing::TestParamInfo<Family>& i) {
                             return std::string(i.param == Family::Cheque ? "Cheque" : "Note");
                         });

// ---- Transitions and ledger rows per kind -------------------------------------------------

struct Step
{
    // The bordereau's kind, 1 to 8, as given to pf::bordereau.
    int kind;
    // The account in the bordereau's header, which is also the one its ledger row is expected to
    // carry.
    Role account;
};

// One path of an instrument through its bordereaux, with the state expected after the last. The
// holder (CARIREFNO) follows the latest bordereau's account, while enteredFrom (GIRISCARI) stays
// with the account that first brought the instrument in.
struct TransitionCase
{
    const char* name;
    std::vector<Step> before; // the bordereaux the instrument went through first
    Step step;                // the bordereau under test (creates it when `before` is empty)
    QString position;
    // Expected CARIREFNO. After a take-back this is the account the instrument came back from: in
    // Kind2TakesBackEndorsed the cheque is in the portfolio again, yet its holder is the party and
    // not the customer.
    Role holder;
    // Expected GIRISCARI. It is None only where kind 5 creates the instrument itself, as no
    // account handed it in.
    Role enteredFrom;
};

void PrintTo(const TransitionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Kind 5 appears twice because it can both create an instrument and take one from the portfolio.
// The kinds that take something back need two earlier steps, the entry and the handing out that
// they undo.
const TransitionCase transitionCases[] = {
    {"Kind1CreatesInPortfolio",
     {},
     {1, Role::Customer},
     Position::Portfoyde,
     Role::Customer,
     Role::Customer},
    {"Kind5CreatesOwnEndorsed",
     {},
     {5, Role::Party},
     Position::CiroEdildi,
     Role::Party,
     Role::None},
    {"Kind5EndorsesPortfolio",
     {{1, Role::Customer}},
     {5, Role::Party},
     Position::CiroEdildi,
     Role::Party,
     Role::Customer},
    {"Kind6ReturnsToCustomer",
     {{1, Role::Customer}},
     {6, Role::Customer},
     Position::IadeEdildi,
     Role::Customer,
     Role::Customer},
    {"Kind7HandsToBank",
     {{1, Role::Customer}},
     {7, Role::Bank},
     Position::Tahsilde,
     Role::Bank,
     Role::Customer},
    {"Kind8GivesAsGuarantee",
     {{1, Role::Customer}},
     {8, Role::Guarantee},
     Position::Teminatta,
     Role::Guarantee,
     Role::Customer},
    {"Kind2TakesBackEndorsed",
     {{1, Role::Customer}, {5, Role::Party}},
     {2, Role::Party},
     Position::Portfoyde,
     Role::Party,
     Role::Customer},
    {"Kind3TakesBackFromBank",
     {{1, Role::Customer}, {7, Role::Bank}},
     {3, Role::Bank},
     Position::Portfoyde,
     Role::Bank,
     Role::Customer},
    {"Kind4TakesBackGuarantee",
     {{1, Role::Customer}, {8, Role::Guarantee}},
     {4, Role::Guarantee},
     Position::Portfoyde,
     Role::Guarantee,
     Role::Customer},
};

class PortfolioTransitionTest : public ::testing::TestWithParam<std::tuple<Family, TransitionCase>>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    TempDatabase t;
    Accounts acc{t.tr()};
};

// Replays the earlier steps, saves the bordereau under test and then reads back the instrument,
// its history and its ledger row. For Kind3TakesBackFromBank this means kind 1 on 1 March, kind 7
// on 2 March and the tested kind 3 on 3 March, with three movements expected at the end.
TEST_P(PortfolioTransitionTest, SavingTheKindSetsPositionHolderMovementAndLedgerRow)
{
    const Family family = std::get<0>(GetParam());
    const TransitionCase& c = std::get<1>(GetParam());
    finance::BordereauPosting posting(t.tr(), family);
    const finance::Instrument typed = pf::instrument(QStringLiteral("1001"), 2500.5, Due);

    // Zero means that no instrument exists yet: the first bordereau types it in, and later ones
    // pick the key that the first save produced.
    int instrument = 0;
    int number = 1;
    QDate date = Day;
    for (const Step& s : c.before) {
        finance::Bordereau b =
            pf::bordereau(family, s.kind, acc.of(s.account), date, "A", number++);
        // Typing the line again on a later step would create a second instrument instead of moving
        // the first, hence the switch to picking.
        if (instrument == 0)
            pf::typed(b, typed);
        else
            pf::picked(t.tr(), b, instrument);
        const int key = posting.save(b);
        instrument = pf::instrumentsOf(t.tr(), family, key).value(0);
        // Moves on a day for each step, so the bordereaux are in date order and the date expected
        // below belongs to the tested bordereau alone.
        date = date.addDays(1);
    }
    // Series B and number 7 differ from the series A used by the earlier steps, so the ledger
    // checks below can't be met by a row that one of those posted.
    finance::Bordereau b = pf::bordereau(family, c.step.kind, acc.of(c.step.account), date, "B", 7);
    if (instrument == 0)
        pf::typed(b, typed);
    else
        pf::picked(t.tr(), b, instrument);
    const int key = posting.save(b);
    instrument = pf::instrumentsOf(t.tr(), family, key).value(0);

    const std::optional<finance::Instrument> i =
        finance::PortfolioStore(t.tr(), family).load(instrument);
    // ASSERT stops the test here if the instrument is missing, since the lines below dereference
    // the optional.
    ASSERT_TRUE(i);
    EXPECT_EQ(i->POZISYON, c.position);
    EXPECT_EQ(i->CARIREFNO, acc.of(c.holder));
    EXPECT_EQ(i->GIRISCARI, acc.of(c.enteredFrom));
    EXPECT_EQ(i->NUMBER, QStringLiteral("1001"));
    // The builder was given 2500.5, which must be stored as exactly 250050 hundredths, with no
    // rounding left over from the double.
    EXPECT_EQ(i->TUTAR, db::Decimal::fromHundredths(250050));

    const QList<finance::Movement> history =
        finance::PortfolioStore(t.tr(), family).history(instrument);
    // One movement per bordereau: an instrument with two earlier steps must have three. The new
    // one comes last in the history, which is why the checks below read last().
    ASSERT_EQ(history.size(), static_cast<int>(c.before.size()) + 1);
    EXPECT_EQ(history.last().BORDROREFNO, key);
    // The direction is G when isEntryKind holds for the kind and Ç otherwise. The ledger checks
    // below choose their side by the same test.
    EXPECT_EQ(history.last().YON,
              isEntryKind(c.step.kind) ? QStringLiteral("G") : QStringLiteral("Ç"));
    EXPECT_EQ(history.last().BRDTARIH, date);

    // Looks up the rows by document key together with the ledger kind that belongs to this family
    // and bordereau kind, so a row posted under the wrong kind leaves this list empty.
    const QList<finance::LedgerRow> ledger =
        finance::LedgerWriter(t.tr()).documentRows(key, ledgerKind(family, c.step.kind));
    ASSERT_EQ(ledger.size(), 1);
    const finance::LedgerRow& r = ledger.first();
    EXPECT_EQ(r.CARIREFNO, acc.of(c.step.account));
    EXPECT_EQ(r.TIPI, isEntryKind(c.step.kind) ? QStringLiteral("A") : QStringLiteral("B"));
    // The whole amount stands on one side and the other stays zero: entry kinds credit the account
    // in ALACAK with type A, the others debit it in BORC with type B.
    EXPECT_EQ(isEntryKind(c.step.kind) ? r.ALACAK : r.BORC, db::Decimal::fromHundredths(250050));
    EXPECT_EQ(isEntryKind(c.step.kind) ? r.BORC : r.ALACAK, db::Decimal());
    EXPECT_EQ(r.EVRAKTARIHI, date);
    EXPECT_EQ(r.EVRAKSERI, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(r.EVRAKNO, 7.0);
    // The description is built from the instrument: due date, bank and number for a cheque, and an
    // S/ prefix with no bank for a note.
    EXPECT_EQ(r.ACK, family == Family::Cheque ? QStringLiteral("15.06.2027-ZİRAAT-1001")
                                              : QStringLiteral("S/15.06.2027-1001"));
    // The bordereau posts nothing else under its key.
    EXPECT_EQ(rows(t.tr(), "select count(*) from CARIHAREKET where EVRAKREFNO = :K", {{"K", key}}),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PortfolioTransitionTest,
    ::testing::Combine(::testing::Values(Family::Cheque, Family::Note),
                       ::testing::ValuesIn(transitionCases)),
    [](const ::testing::TestParamInfo<std::tuple<Family, TransitionCase>>& info) {
        return std::string(std::get<0>(info.param) == Family::Cheque ? "Cheque_" : "Note_") +
               std::get<1>(info.param).name;
    });

// ---- Eligibility per kind, for both families ---------------------------------------------

class PortfolioEligibilityTest : public ::testing::TestWithParam<Family>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    Family family() const { return GetParam(); }
    // Saves a bordereau dated Day in series A and returns its key. The number is raised before
    // use, so the first is 101 and no two calls share one. Typed numbers become new instruments of
    // 100 due on Due; picks are keys of existing ones.
    int save(int kind, Role account, const QList<int>& picks,
             const QList<QString>& typedNumbers = {})
    {
        finance::Bordereau b = pf::bordereau(family(), kind, acc.of(account), Day, "A", ++number_);
        for (const QString& n : typedNumbers)
            pf::typed(b, pf::instrument(n, 100, Due));
        for (int i : picks)
            pf::picked(t.tr(), b, i);
        return posting.save(b);
    }
    // Key of the bordereau's first instrument, of either family in spite of the name. It is 0 when
    // the bordereau has none.
    int chequeOf(int bordereau) { return pf::instrumentsOf(t.tr(), family(), bordereau).value(0); }
    // Reads the instrument afresh from the database. A missing key gives a default Instrument
    // instead of an empty optional, so a check on it fails on its values and nothing is
    // dereferenced wrongly.
    finance::Instrument cheque(int refNo)
    {
        return store.load(refNo).value_or(finance::Instrument());
    }

    // Declaration order counts here as well: the accounts, the posting and the store are all built
    // from t.tr(), so the database comes first.
    TempDatabase t;
    Accounts acc{t.tr()};
    finance::BordereauPosting posting{t.tr(), GetParam()};
    finance::PortfolioStore store{t.tr(), GetParam()};
    double number_ = 100;
};

TEST_P(PortfolioEligibilityTest, EachKindListsOnlyTheInstrumentsItMayTake)
{
    // P1, P2 in the portfolio (from the customer and from another party); E1 endorsed to the
    // party, E2 to another; T1 at the bank, T2 too but due outside the range; G1 given as a
    // guarantee; R1 returned; X1 collected; BACK came back from the party after it entered
    // from another account.
    const int p1 = chequeOf(save(1, Role::Customer, {}, {"P1"}));
    const int p2 = chequeOf(save(1, Role::Other, {}, {"P2"}));
    const int e1 = chequeOf(save(1, Role::Customer, {}, {"E1"}));
    save(5, Role::Party, {e1});
    const int e2 = chequeOf(save(1, Role::Customer, {}, {"E2"}));
    save(5, Role::Other, {e2});
    const int t1 = chequeOf(save(1, Role::Customer, {}, {"T1"}));
    save(7, Role::Bank, {t1});
    // Built by hand because save() gives its typed instruments the due date Due. T2 falls due in
    // June 2029, well past the upper limit of 15 July 2027 used below.
    finance::Bordereau late = pf::bordereau(family(), 1, acc.customer, Day, "L", 1);
    pf::typed(late, pf::instrument("T2", 100, Due.addYears(2)));
    const int t2 = chequeOf(posting.save(late));
    save(7, Role::Bank, {t2});
    const int g1 = chequeOf(save(1, Role::Customer, {}, {"G1"}));
    save(8, Role::Guarantee, {g1});
    const int r1 = chequeOf(save(1, Role::Customer, {}, {"R1"}));
    save(6, Role::Customer, {r1});
    const int x1 = chequeOf(save(1, Role::Customer, {}, {"X1"}));
    // Sets the position directly, without an operation. X1 keeps the customer as holder and as
    // entry account, so only its position can keep it out of the kind 6 list.
    db::Query::run(t.tr(),
                   QStringLiteral("update ") + tables(family()).instrument +
                       QStringLiteral(" set POZISYON = 'Tahsil Edildi' where REFNO = :R"),
                   {{"R", x1}});
    // BACK ends with the party as holder but the other account as its entry account. This tells
    // the two columns apart: a rule for kind 6 that looked at the holder would list BACK for the
    // party, where nothing is expected.
    const int back = chequeOf(save(1, Role::Other, {}, {"BACK"}));
    save(5, Role::Party, {back});
    save(2, Role::Party, {back});

    // The instruments a kind is expected to offer for one account. Kinds 2, 3 and 4 depend on who
    // holds the instrument, kind 6 on the account it entered from, and kinds 5, 7 and 8 take
    // whatever is in the portfolio. Kind 1 only creates, so its list is empty.
    struct Case
    {
        int kind;
        Role account;
        QStringList expected;
    };
    const Case cases[] = {
        {1, Role::Customer, {}},
        {2, Role::Party, {"E1"}},
        {2, Role::Other, {"E2"}},
        {3, Role::Bank, {"T1"}},
        {4, Role::Guarantee, {"G1"}},
        {4, Role::Party, {}},
        {5, Role::Party, {"P1", "P2", "BACK"}},
        {6, Role::Customer, {"P1"}},
        {6, Role::Party, {}},
        {7, Role::Bank, {"P1", "P2", "BACK"}},
        {8, Role::Guarantee, {"P1", "P2", "BACK"}},
    };
    const QList<int> all{p1, p2, e1, e2, t1, t2, g1, r1, x1, back};
    for (const Case& c : cases) {
        QStringList listed;
        // The range limits the due date, from Day to 15 July 2027. That leaves out T2, although it
        // is at the bank and kind 3 would otherwise offer it next to T1.
        for (const finance::Instrument& i :
             store.eligible(c.kind, acc.of(c.account), Day, Due.addMonths(1)))
            listed << i.NUMBER;
        // Both lists are sorted because the test is about which instruments are listed, not about
        // their order.
        listed.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(listed, expected) << "kind " << c.kind;
        // The same rule on values agrees with the query for every instrument in range.
        for (int refNo : all) {
            const finance::Instrument i = cheque(refNo);
            // The rule on values takes no due date, so it would accept T2 for kind 3 while the
            // query leaves it out. Comparing the two makes sense only within the range.
            if (i.VADTARIHI > Due.addMonths(1))
                continue;
            EXPECT_EQ(eligible(c.kind, i.POZISYON, i.CARIREFNO, i.GIRISCARI, acc.of(c.account)),
                      expected.contains(i.NUMBER))
                << "kind " << c.kind << " " << i.NUMBER.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, PortfolioEligibilityTest,
                         ::testing::Values(Family::Cheque, Family::Note),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             return std::string(info.param == Family::Cheque ? "Cheque" : "Note");
                         });

// ---- Fixture for the single cases ---------------------------------------------------------

class PortfolioPostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }

    // Saves a bordereau of the kind that creates (kind 1 or 5) or picks the instruments.
    int save(int kind, Role account, const QList<int>& picks,
             const QList<QString>& typedNumbers = {}, const QDate& date = Day, double number = 0)
    {
        // A number above zero is used as given; otherwise the counter is raised and used, starting
        // at 101. That keeps automatic numbers clear of low ones chosen by a test, such as the 4
        // in the numbering test.
        finance::Bordereau b = pf::bordereau(Family::Cheque, kind, acc.of(account), date, "A",
                                             number > 0 ? number : ++number_);
        for (const QString& n : typedNumbers)
            pf::typed(b, pf::instrument(n, 100, Due));
        for (int i : picks)
            pf::picked(t.tr(), b, i);
        return posting.save(b);
    }
    // Key of the instrument at the given place in the bordereau, or 0 when the index is past its
    // end.
    int chequeOf(int bordereau, int index = 0)
    {
        return pf::instrumentsOf(t.tr(), Family::Cheque, bordereau).value(index);
    }
    finance::Instrument cheque(int refNo)
    {
        return store.load(refNo).value_or(finance::Instrument());
    }

    // The database stays first, as the members after it are built from its transaction.
    TempDatabase t;
    Accounts acc{t.tr()};
    finance::BordereauPosting posting{t.tr(), Family::Cheque};
    finance::PortfolioStore store{t.tr(), Family::Cheque};
    double number_ = 100;
};

// ---- Reverting a last movement ------------------------------------------------------------

TEST_F(PortfolioPostingTest, DeletingTheLastBordereauRestoresThePreviousOneAndOnlyTheLast)
{
    // Builds a chain of three movements on one cheque, a day apart: entry from the customer,
    // endorsement to the party, return to the portfolio. The deletes below take it apart from the
    // newest to the oldest.
    const int b1 = save(1, Role::Customer, {}, {"C1"});
    const int c = chequeOf(b1);
    const int b5 = save(5, Role::Party, {c}, {}, Day.addDays(1));
    const int b2 = save(2, Role::Party, {c}, {}, Day.addDays(2));
    ASSERT_EQ(store.movementCount(c), 3);

    // Deleting the return must bring back what the endorsement had set: the position endorsed and
    // the party as holder. The entry account remains the customer throughout, and the return's
    // ledger row goes with it.
    posting.remove(b2);
    EXPECT_EQ(cheque(c).POZISYON, Position::CiroEdildi);
    EXPECT_EQ(cheque(c).CARIREFNO, acc.party);
    EXPECT_EQ(cheque(c).GIRISCARI, acc.customer);
    EXPECT_EQ(store.movementCount(c), 2);
    EXPECT_EQ(rows(t.tr(), "select count(*) from CARIHAREKET where EVRAKREFNO = :K", {{"K", b2}}),
              0);

    try {
        posting.remove(b1);
        // FAIL leaves the test at once. The steps after it need bordereau 1 to be still there, so
        // going on after a wrong delete would only add misleading failures.
        FAIL() << "bordereau 1 is not the cheque's last movement";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("BORDRODA HAREKET GÖRMÜŞ ÇEK VAR SİLİNEMEZ"));
        EXPECT_EQ(r.caption(), QStringLiteral("Dikkat"));
    }
    // The refused delete must leave its header row in place and the cheque as the endorsement left
    // it.
    EXPECT_EQ(rows(t.tr(), "select count(*) from CEKBORDRO where REFNO = :K", {{"K", b1}}), 1);
    EXPECT_EQ(cheque(c).POZISYON, Position::CiroEdildi);

    posting.remove(b5);
    EXPECT_EQ(cheque(c).POZISYON, Position::Portfoyde);
    EXPECT_EQ(cheque(c).CARIREFNO, acc.customer);

    posting.remove(b1);
    // Bordereau 1 created the cheque, so with no earlier movement to go back to, deleting it
    // removes the cheque itself. The unfiltered counts then show that no movement or ledger row of
    // the whole chain is left.
    EXPECT_FALSE(store.load(c));
    EXPECT_EQ(rows(t.tr(), "select count(*) from CEKHRK"), 0);
    EXPECT_EQ(rows(t.tr(), "select count(*) from CARIHAREKET"), 0);
}

TEST_F(PortfolioPostingTest, APreviousBordereauOfNoKnownKindGivesItsAccountButNotAPosition)
{
    const int b1 = save(1, Role::Customer, {}, {"C1"});
    const int c = chequeOf(b1);
    const int b5 = save(5, Role::Party, {c}, {}, Day.addDays(1));
    // Overwrites the stored kind title with a text that matches none of the kinds, so no position
    // can be derived from the entry when the endorsement is deleted.
    db::Query::run(t.tr(), "update CEKBORDRO set BRDTIPI = 'Eski Bordro' where REFNO = :R",
                   {{"R", b1}});
    posting.remove(b5);
    // The position stays as the endorsement set it, while the holder still goes back to the
    // customer, because the account is read from the previous header whatever its kind.
    EXPECT_EQ(cheque(c).POZISYON, Position::CiroEdildi);
    EXPECT_EQ(cheque(c).CARIREFNO, acc.customer);
}

// Both bordereaux carry the same date, so the date can't decide which is later. The endorsement
// was saved second and has the later key, which makes it the last movement.
TEST_F(PortfolioPostingTest, MovementsOfOneDayAreOrderedByBordereauKey)
{
    const int b1 = save(1, Role::Customer, {}, {"C1"}, Day);
    const int c = chequeOf(b1);
    const int b5 = save(5, Role::Party, {c}, {}, Day);
    EXPECT_TRUE(store.isLastMovement(c, b5));
    EXPECT_FALSE(store.isLastMovement(c, b1));
}

// Entered on the 10th, endorsed on the 15th: a return dated the 12th would come before the
// endorsement it undoes. It is refused, naming the cheque and the date it would precede.
TEST_F(PortfolioPostingTest, ABordereauDatedBeforeTheLastMovementIsRefused)
{
    const QDate entered = Day.addDays(9);
    const int entry = save(1, Role::Customer, {}, {"C2"}, entered);
    const int c = chequeOf(entry);
    const int endorsement = save(5, Role::Party, {c}, {}, entered.addDays(5));
    try {
        // Dated 12 March, after the entry on the 10th but before the endorsement on the 15th, so
        // comparing with the first movement alone would miss it.
        save(2, Role::Party, {c}, {}, entered.addDays(2));
        FAIL() << "a return dated before the endorsement was saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("C2 NOLU ÇEKİN SON HAREKETİ 15.03.2027 TARİHLİ, "
                                              "BORDRO TARİHİ BU TARİHTEN ÖNCE OLAMAZ"));
        EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
    }
    // After the refusal the cheque must be untouched: two movements, the endorsement still last,
    // the position still endorsed.
    EXPECT_EQ(store.movementCount(c), 2);
    EXPECT_TRUE(store.isLastMovement(c, endorsement));
    EXPECT_EQ(cheque(c).POZISYON, Position::CiroEdildi);

    // The same day as the last movement is allowed; so is moving an edited entry bordereau
    // to a date before the endorsement, which follows it.
    const int back = save(2, Role::Party, {c}, {}, entered.addDays(5));
    EXPECT_TRUE(store.isLastMovement(c, back));
    finance::Bordereau edited = *posting.load(entry);
    // The entry moves to 9 March. Its cheque has been moved since, but an edited bordereau is
    // compared with the movement that follows it, here on the 15th, and not with the last one as a
    // new bordereau is.
    edited.header.TARIH = entered.addDays(-1);
    EXPECT_NO_THROW(posting.save(edited));

    // Notes name the note.
    finance::BordereauPosting notes(t.tr(), Family::Note);
    finance::Bordereau noteEntry = pf::bordereau(Family::Note, 1, acc.customer, entered, "A", 1);
    pf::typed(noteEntry, pf::instrument("S1", 100, Due));
    const int note = pf::instrumentsOf(t.tr(), Family::Note, notes.save(noteEntry)).value(0);
    // Dated 9 March, a day before the note's entry on the 10th, which is the date the message must
    // name.
    finance::Bordereau early =
        pf::bordereau(Family::Note, 5, acc.party, entered.addDays(-1), "A", 2);
    pf::picked(t.tr(), early, note);
    try {
        notes.save(early);
        FAIL() << "a note bordereau dated before the entry was saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("S1 NOLU SENEDİN SON HAREKETİ 10.03.2027 TARİHLİ, "
                                              "BORDRO TARİHİ BU TARİHTEN ÖNCE OLAMAZ"));
    }
}

// The other direction: an entry re-saved after the endorsement that follows it, an entry
// re-dated after the cash collection that closed its history, and a cash collection dated
// before the entry are refused, each naming the cheque and the date it would pass.
TEST_F(PortfolioPostingTest, MovementsAndOperationsStayInDateOrderWhicheverIsRedated)
{
    const QDate entered = Day.addDays(9);
    const int entry = save(1, Role::Customer, {}, {"C3"}, entered);
    const int c = chequeOf(entry);
    save(5, Role::Party, {c}, {}, entered.addDays(5));
    finance::Bordereau late = *posting.load(entry);
    // 16 March, one day past the endorsement on the 15th. The message speaks of the next movement
    // here, where a new bordereau dated too early is told of the last one.
    late.header.TARIH = entered.addDays(6);
    try {
        posting.save(late);
        FAIL() << "an entry re-dated after its endorsement was saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("C3 NOLU ÇEKİN SONRAKİ HAREKETİ 15.03.2027 "
                                              "TARİHLİ, BORDRO TARİHİ BU TARİHTEN SONRA OLAMAZ"));
        EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
    }
    // Reads the bordereau again from the database, as the copy in memory already holds the refused
    // date.
    EXPECT_EQ(posting.load(entry)->header.TARIH, entered);
    late.header.TARIH = entered.addDays(5); // the same day stays in order
    EXPECT_NO_THROW(posting.save(late));

    const int collectedEntry = save(1, Role::Customer, {}, {"C4"}, entered);
    const int collected = chequeOf(collectedEntry);
    finance::PortfolioOperations ops(t.tr(), Family::Cheque);
    try {
        // A collection is held to the same order as a bordereau, but its message speaks of the
        // operation's date instead of the bordereau's. 9 March comes before the entry on the 10th.
        ops.collect(collected, finance::portfolio::Operation::CashCollection, entered.addDays(-1),
                    100);
        FAIL() << "a cash collection dated before the entry was saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("C4 NOLU ÇEKİN SON HAREKETİ 10.03.2027 TARİHLİ, "
                                              "İŞLEM TARİHİ BU TARİHTEN ÖNCE OLAMAZ"));
    }
    EXPECT_EQ(cheque(collected).POZISYON, Position::Portfoyde);
    // Collected on 12 March. This closes the history, and the date then acts as the upper limit
    // for the entry, just as the date of a following bordereau would.
    ops.collect(collected, finance::portfolio::Operation::CashCollection, entered.addDays(2), 100);
    finance::Bordereau redated = *posting.load(collectedEntry);
    // 13 March would put the entry a day after the collection, so the refusal names the 12th.
    redated.header.TARIH = entered.addDays(3);
    try {
        posting.save(redated);
        FAIL() << "an entry re-dated after its cash collection was saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("C4 NOLU ÇEKİN SONRAKİ HAREKETİ 12.03.2027 "
                                              "TARİHLİ, BORDRO TARİHİ BU TARİHTEN SONRA OLAMAZ"));
    }
    redated.header.TARIH = entered.addDays(-1); // earlier still keeps the order
    EXPECT_NO_THROW(posting.save(redated));
}

// Back-dated movements stored before the refusal existed: the last movement is the last one
// written, so only the return can be deleted, never the endorsement it undid.
TEST_F(PortfolioPostingTest, TheDeleteRuleSeesMovementsInTheOrderTheyWereWritten)
{
    const QDate entered = Day.addDays(9);
    const int entry = save(1, Role::Customer, {}, {"C2"}, entered);
    const int c = chequeOf(entry);
    const int endorsement = save(5, Role::Party, {c}, {}, entered.addDays(5));
    const int back = save(2, Role::Party, {c}, {}, entered.addDays(5));
    // Dates the return back to 12 March in both the movement and the header, since a save with
    // that date would be refused. By date the endorsement of the 15th is now the latest; by order
    // of writing the return still is.
    db::Query::run(t.tr(), "update CEKHRK set BRDTARIH = :D where BORDROREFNO = :B",
                   {{"D", entered.addDays(2)}, {"B", back}});
    db::Query::run(t.tr(), "update CEKBORDRO set TARIH = :D where REFNO = :B",
                   {{"D", entered.addDays(2)}, {"B", back}});
    EXPECT_TRUE(store.isLastMovement(c, back));
    EXPECT_FALSE(store.isLastMovement(c, endorsement));
    // Going by date, this delete would be allowed and the return would be left with no endorsement
    // before it.
    EXPECT_THROW(posting.remove(endorsement), core::RefusalError);
    EXPECT_EQ(cheque(c).POZISYON, Position::Portfoyde);

    // With the return gone, the endorsement is the last movement, so the deletes go on in the
    // reverse order of writing and end at the state the entry gave.
    posting.remove(back);
    EXPECT_EQ(cheque(c).POZISYON, Position::CiroEdildi);
    EXPECT_EQ(cheque(c).CARIREFNO, acc.party);
    posting.remove(endorsement);
    EXPECT_EQ(cheque(c).POZISYON, Position::Portfoyde);
    EXPECT_EQ(cheque(c).CARIREFNO, acc.customer);
}

TEST_F(PortfolioPostingTest, AnOperationLocksTheInstrumentUntilItIsUndone)
{
    const int b1 = save(1, Role::Customer, {}, {"C1"});
    const int c = chequeOf(b1);
    EXPECT_FALSE(store.moved(c));
    // Each of these positions is written directly, with no operation saved, so the position alone
    // must be enough to make the cheque count as moved and to block the delete of its entry.
    for (const QString& position : {Position::TahsilEdildi, Position::TahsilEdildiBanka,
                                    Position::Odendi, Position::OdendiBanka, Position::Iptal}) {
        db::Query::run(t.tr(), "update CEKV2 set POZISYON = :P where REFNO = :R",
                       {{"P", position}, {"R", c}});
        EXPECT_TRUE(store.moved(c)) << position.toStdString();
        EXPECT_THROW(posting.remove(b1), core::RefusalError) << position.toStdString();
        EXPECT_TRUE(store.load(c));
    }
    // Putting the position back stands for undoing the operation. The same delete that was refused
    // five times must now go through and take the cheque with it.
    db::Query::run(t.tr(), "update CEKV2 set POZISYON = 'Portföyde' where REFNO = :R", {{"R", c}});
    posting.remove(b1);
    EXPECT_FALSE(store.load(c));
}

// ---- The save's rules ---------------------------------------------------------------------

TEST_F(PortfolioPostingTest, ResaveLeavesMovedInstrumentsButRewritesMovementAndLedgerRows)
{
    const int c1 = chequeOf(save(1, Role::Customer, {}, {"C1"}));
    const int c2 = chequeOf(save(1, Role::Customer, {}, {"C2"}));
    const int c3 = chequeOf(save(1, Role::Customer, {}, {"C3"}));
    const int b5 = save(5, Role::Party, {c1, c2});
    // Notes the keys of the ledger rows before the second save, to tell later whether they were
    // written anew or kept.
    const QList<int> ledgerBefore = [&] {
        QList<int> keys;
        for (const finance::LedgerRow& r :
             finance::LedgerWriter(t.tr()).documentRows(b5, finance::LedgerDocKind::CekCikisBrd))
            keys << r.REFNO;
        return keys;
    }();

    std::optional<finance::Bordereau> b = posting.load(b5);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->lines.size(), 2);
    // Both cheques came in through earlier bordereaux, and the loaded lines are marked moved. An
    // entry line with no later movement loads unmoved, as the test on changing the account shows.
    EXPECT_TRUE(b->lines[0].moved && b->lines[1].moved);
    b->lines[0].data.BANKA = QStringLiteral("BAŞKA BANKA"); // a moved line is not written
    b->header.EVRAKSERI = QStringLiteral("Z");
    pf::picked(t.tr(), *b, c3); // a line added to a loaded bordereau is written
    posting.save(*b);

    // The edited bank name was dropped, as the line is marked moved. The added line, in contrast,
    // was written in full: C3 is endorsed and held by the party.
    EXPECT_EQ(cheque(c1).BANKA, QStringLiteral("ZİRAAT"));
    EXPECT_EQ(cheque(c3).POZISYON, Position::CiroEdildi);
    EXPECT_EQ(cheque(c3).CARIREFNO, acc.party);
    const QList<finance::LedgerRow> ledger =
        finance::LedgerWriter(t.tr()).documentRows(b5, finance::LedgerDocKind::CekCikisBrd);
    // One row per instrument, two from the first save and one for C3. None has an old key and all
    // carry the new series, so the rows were replaced and not added to.
    ASSERT_EQ(ledger.size(), 3);
    for (const finance::LedgerRow& r : ledger) {
        EXPECT_FALSE(ledgerBefore.contains(r.REFNO));
        EXPECT_EQ(r.EVRAKSERI, QStringLiteral("Z"));
    }
    // Three movements and not five: the two from the first save were replaced as well.
    EXPECT_EQ(rows(t.tr(), "select count(*) from CEKHRK where BORDROREFNO = :K", {{"K", b5}}), 3);
}

TEST_F(PortfolioPostingTest, APickedInstrumentThatMovedMeanwhileRefusesTheWholeSave)
{
    const int c1 = chequeOf(save(1, Role::Customer, {}, {"C1"}));
    const int c2 = chequeOf(save(1, Role::Customer, {}, {"C2"}));
    // Built by hand instead of through save(), so that picking and saving can be separated and C2
    // can move in between.
    finance::Bordereau toBank = pf::bordereau(Family::Cheque, 7, acc.bank, Day, "T", 1);
    pf::picked(t.tr(), toBank, c1);
    pf::picked(t.tr(), toBank, c2);
    save(5, Role::Party, {c2}); // another clerk endorses C2 first

    try {
        posting.save(toBank);
        FAIL() << "C2 is no longer in the portfolio";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(
            r.message(),
            QStringLiteral("C2 NOLU ÇEK BU ARADA BAŞKA BİR İŞLEM GÖRMÜŞ, BORDRO KAYDEDİLMEDİ"));
    }
    // C1 could still have been taken and stands before C2, yet it must be unchanged: the bordereau
    // is saved as a whole or not at all.
    EXPECT_EQ(cheque(c1).POZISYON, Position::Portfoyde);
    EXPECT_EQ(cheque(c1).CARIREFNO, acc.customer);
    // The header stores the kind by its title, so counting that title shows that no bank bordereau
    // was left behind.
    EXPECT_EQ(rows(t.tr(), "select count(*) from CEKBORDRO where BRDTIPI = :K",
                   {{"K", kindTitle(Family::Cheque, 7)}}),
              0);
    EXPECT_EQ(rows(t.tr(), "select count(*) from CARIHAREKET where EVRAKTIPI = :K",
                   {{"K", finance::LedgerKind::TahsileCekCikisi}}),
              0);
}

TEST_F(PortfolioPostingTest, TheCheckIncludesTheAccount)
{
    const int c = chequeOf(save(1, Role::Customer, {}, {"C1"}));
    save(5, Role::Party, {c});
    finance::Bordereau back = pf::bordereau(Family::Cheque, 2, acc.party, Day, "I", 1);
    pf::picked(t.tr(), back, c);
    // The position still fits a return, so only the account can refuse this: the cheque is held by
    // the party, and the header now names another account.
    back.header.CARIREFNO = acc.other; // the account changed after picking
    EXPECT_THROW(posting.save(back), core::RefusalError);
    EXPECT_EQ(cheque(c).POZISYON, Position::CiroEdildi);
    EXPECT_EQ(cheque(c).CARIREFNO, acc.party);
}

TEST_F(PortfolioPostingTest, ResaveWithAnotherAccountMovesTheHolderWithTheLedger)
{
    const int b1 = save(1, Role::Customer, {}, {"C1"});
    const int c = chequeOf(b1);
    std::optional<finance::Bordereau> b = posting.load(b1);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->lines[0].moved);
    b->header.CARIREFNO = acc.other;
    posting.save(*b);
    // The cheque entered through this bordereau and hasn't moved since, so both the holder and the
    // entry account follow the new header account.
    EXPECT_EQ(cheque(c).CARIREFNO, acc.other);
    EXPECT_EQ(cheque(c).GIRISCARI, acc.other);
    const QList<finance::LedgerRow> ledger =
        finance::LedgerWriter(t.tr()).documentRows(b1, finance::LedgerDocKind::CekGirisBrd);
    // The ledger row was replaced too. A second row, or one still on the old account, would leave
    // the ledger and the cheque naming different accounts.
    ASSERT_EQ(ledger.size(), 1);
    EXPECT_EQ(ledger.first().CARIREFNO, acc.other);
}

TEST_F(PortfolioPostingTest, ALoadedLineMovedElsewhereMeanwhileRefusesTheResave)
{
    const int b1 = save(1, Role::Customer, {}, {"C1"});
    const int c = chequeOf(b1);
    std::optional<finance::Bordereau> b = posting.load(b1); // read while the cheque is unmoved
    save(5, Role::Party, {c});
    save(2, Role::Party, {c}); // back in the portfolio, but through two more bordereaux
    // The position is the same as when the bordereau was loaded, so comparing positions alone
    // would let the save through. The two later movements are what must refuse it.
    EXPECT_THROW(posting.save(*b), core::RefusalError);
    // The holder is still the party from the return. A resave that went through would have put the
    // customer back and lost that.
    EXPECT_EQ(cheque(c).CARIREFNO, acc.party);
}

TEST_F(PortfolioPostingTest, ARemovedLineIsRevertedBySavingInTheSameUnit)
{
    const int c1 = chequeOf(save(1, Role::Customer, {}, {"C1"}));
    const int c2 = chequeOf(save(1, Role::Customer, {}, {"C2"}));
    const int b5 = save(5, Role::Party, {c1, c2});
    std::optional<finance::Bordereau> b = posting.load(b5);
    ASSERT_TRUE(b);
    // A removed line takes two steps: its key goes into removedInstruments so that the save
    // reverts it, and it leaves lines so that it isn't posted again. The first line is C1, as it
    // was picked first.
    b->removedInstruments << c1;
    b->lines.removeFirst();
    posting.save(*b);
    // C1 is back where its entry had put it, while C2 stays endorsed. The bordereau keeps one
    // instrument and one ledger row, both for C2.
    EXPECT_EQ(cheque(c1).POZISYON, Position::Portfoyde);
    EXPECT_EQ(cheque(c1).CARIREFNO, acc.customer);
    EXPECT_EQ(cheque(c2).POZISYON, Position::CiroEdildi);
    EXPECT_EQ(pf::instrumentsOf(t.tr(), Family::Cheque, b5), QList<int>{c2});
    EXPECT_EQ(
        finance::LedgerWriter(t.tr()).documentRows(b5, finance::LedgerDocKind::CekCikisBrd).size(),
        1);
}

TEST_F(PortfolioPostingTest, AnErrorHalfwayLeavesNothingWritten)
{
    const int c1 = chequeOf(save(1, Role::Customer, {}, {"C1"}));
    finance::Bordereau b = pf::bordereau(Family::Cheque, 5, acc.party, Day, "E", 1);
    pf::picked(t.tr(), b, c1);
    // A typed line whose number does not fit its column fails after C1 was updated.
    pf::typed(b, pf::instrument(QString(25, QLatin1Char('9')), 10, Due));
    // A DbError and not a RefusalError: the checks before the write let this bordereau through,
    // and the database itself rejects the number of 25 digits.
    EXPECT_THROW(posting.save(b), db::DbError);
    // The endorsement of C1 must be undone along with the header. C1 itself was saved earlier in
    // the same transaction and has to survive, so the count of instruments is one and not zero.
    EXPECT_EQ(cheque(c1).POZISYON, Position::Portfoyde);
    EXPECT_EQ(rows(t.tr(), "select count(*) from CEKBORDRO where EVRAKSERI = 'E'"), 0);
    EXPECT_EQ(rows(t.tr(), "select count(*) from CEKV2"), 1);
}

TEST_F(PortfolioPostingTest, ListShowsTheKindsBordereauxWithTheirTotals)
{
    finance::Bordereau b = pf::bordereau(Family::Cheque, 1, acc.customer, Day, "A", 1);
    pf::typed(b, pf::instrument("1", 100.25, Due));
    pf::typed(b, pf::instrument("2", 50, Due));
    const int key = posting.save(b);
    // A bordereau with no lines can be saved, and it must still appear in the list, with a total
    // of zero.
    finance::Bordereau empty =
        pf::bordereau(Family::Cheque, 1, acc.customer, Day.addDays(1), "A", 2);
    const int emptyKey = posting.save(empty);
    // Falls within the dates listed below but is of kind 5, so it must not appear in a list of
    // kind 1.
    save(5, Role::Party, {chequeOf(key)}, {}, Day.addDays(2));

    const QList<finance::BordereauListRow> list = posting.list(1, Day, Day.addDays(5));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].REFNO, key);
    // 100.25 plus 50. The cheque has since been endorsed on another bordereau, and its amount
    // still counts in the total of the one that brought it in.
    EXPECT_EQ(list[0].total, fin::dec("150.25"));
    EXPECT_EQ(list[0].UNVANI, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(list[1].REFNO, emptyKey);
    EXPECT_EQ(list[1].total, db::Decimal());
    EXPECT_TRUE(posting.list(1, Day.addDays(10), Day.addDays(20)).isEmpty());
}

TEST_F(PortfolioPostingTest, NumbersFollowSeriesAndKind)
{
    EXPECT_EQ(posting.nextNumber(1, "A"), 1);
    // Saves number 4 with 1 to 3 unused. The next number is then 5, one past the highest, so gaps
    // are not filled.
    save(1, Role::Customer, {}, {"C1"}, Day, 4);
    EXPECT_EQ(posting.nextNumber(1, "A"), 5);
    // The count runs separately for each pair of series and kind: kind 5 in series A and kind 1 in
    // series B still start at 1.
    EXPECT_EQ(posting.nextNumber(5, "A"), 1);
    EXPECT_EQ(posting.nextNumber(1, "B"), 1);
    EXPECT_TRUE(posting.findByNumber(1, "A", 4));
    EXPECT_FALSE(posting.findByNumber(5, "A", 4));
    EXPECT_FALSE(posting.findByNumber(1, "", 4));
}

} // namespace
