// Cheque and note operations: each operation and its undo over positions, amounts and ledger
// rows for both families; the refusals of an instrument no longer in the operation's starting
// position, of an amount not above 0 and of a bank payment without a bank; a failure halfway
// leaving nothing written; the commands each position allows; the receipt sentence; the list
// filters with the cheque orphan clean-up; the history.
#include "finance/PortfolioOperations.h"
#include "PortfolioBuilders.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "finance/LedgerKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

using namespace finance::portfolio;

namespace {

// The three dates differ so that a value taken from the wrong one shows up. Bordereaux start at
// Day and move up one day per step, the longest chain ending on 3 March, well before Due. Due is
// also written out as 15.06.2027 in the expected ACK texts below, so changing it means changing
// that table.
const QDate Day(2027, 3, 1);
const QDate Due(2027, 6, 15);
const QDate OpDay(2027, 6, 20);
const char* familyName(Family f)
{
    return f == Family::Cheque ? "Cheque" : "Note";
}

// The case tables are static and exist before any database does, so they name an account by its
// role; Accounts turns the role into the key of the test's own database.
enum class Role { None, Customer, Party, Bank, PayingBank, Cash };

// Creates the four accounts in the given transaction. The two banks are separate accounts so that
// a row posted to the collecting bank instead of the paying one, or the other way round, fails the
// test.
struct Accounts
{
    explicit Accounts(db::Transaction& tr)
        : customer(fin::cari(tr, QStringLiteral("MÜŞTERİ A.Ş."))),
          party(fin::cari(tr, QStringLiteral("TEDARİKÇİ LTD."))),
          bank(fin::cari(tr, QStringLiteral("TAHSİL BANKASI"))),
          payingBank(fin::cari(tr, QStringLiteral("ÖDEME BANKASI")))
    {
    }
    int of(Role r) const
    {
        // The cash box has a fixed key and is not created here. None falls to the default and
        // gives 0, which is what an operation without a bank passes to collect and what TAHBANKA
        // is then expected to read.
        switch (r) {
        case Role::Customer:
            return customer;
        case Role::Party:
            return party;
        case Role::Bank:
            return bank;
        case Role::PayingBank:
            return payingBank;
        case Role::Cash:
            return finance::CashBoxRefNo;
        default:
            return 0;
        }
    }
    int customer, party, bank, payingBank;
};

int count(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    return db::Query::scalar(tr, sql, params).toInt();
}

// The bordereaux an instrument goes through to reach a position; the first one types it.
struct Step
{
    // The kinds used below: 1 enters a customer's instrument, 5 gives one to a party, 2 takes it
    // back into the portfolio, 7 sends it to a bank for collection and 8 gives it as a guarantee.
    // A chain starting with 5 makes the firm's own instrument.
    int kind;
    Role account;
};

// Saves the steps and returns the instrument's key.
int placeInstrument(db::Transaction& tr, Family family, const Accounts& acc,
                    const std::vector<Step>& steps, const QString& number = QStringLiteral("1001"))
{
    // Goes through the real posting rather than writing positions by SQL, so the instrument
    // arrives with the movements and ledger rows that the operations and the history rely on.
    finance::BordereauPosting posting(tr, family);
    int instrument = 0;
    // Moves on a day per bordereau, so the date order of the history equals the order of the
    // steps: Day, Day + 1, Day + 2.
    QDate date = Day;
    // Static, so the document number goes on across calls: two instruments placed in one test
    // never get bordereaux with the same series A and number.
    static double no = 0;
    for (const Step& s : steps) {
        finance::Bordereau b = pf::bordereau(family, s.kind, acc.of(s.account), date, "A", ++no);
        if (instrument == 0) {
            // 2500.5 has an exact binary form, so the conversion from double adds no rounding; the
            // list test multiplies this figure and compares exactly.
            finance::Instrument i = pf::instrument(number, 2500.5, Due);
            // pf::instrument leaves TYPE unset; it depends on the family and on the kind of the
            // bordereau that enters the instrument.
            i.TYPE = defaultInstrumentType(family, s.kind);
            pf::typed(b, i);
        } else
            pf::picked(tr, b, instrument);
        // The key is read back from the stored bordereau, whose single line is this instrument.
        // From here on it is not 0, so the later steps pick the existing instrument instead of
        // typing a new one.
        instrument = pf::instrumentsOf(tr, family, posting.save(b)).value(0);
        date = date.addDays(1);
    }
    return instrument;
}

// All operation ledger rows of the instrument, by key.
QList<finance::LedgerRow> operationRows(db::Transaction& tr, Family family, int instrument)
{
    // Gathers the ledger rows by the operation document kinds alone, so rows posted by the
    // bordereaux themselves stay out. An undone or cancelled instrument therefore gives an empty
    // list.
    QList<finance::LedgerRow> rows;
    finance::LedgerWriter w(tr);
    using K = finance::LedgerDocKind;
    const QList<K> kinds =
        family == Family::Cheque
            ? QList<K>{K::CekTahsilati, K::CekTahsilatiAlacak, K::CekTahsilatiBorc, K::CekOdemesi}
            : QList<K>{K::SenetTahsilati, K::SenetTahsilatiAlac, K::SenetTahsilatiBorc,
                       K::SenetOdemesi};
    for (const K k : kinds)
        rows += w.documentRows(instrument, k);
    // The rows arrive grouped by kind. Ascending keys give one fixed order, the one in which the
    // case table lists its rows: for a bank collection the "A" row, then the "B" row.
    std::sort(
        rows.begin(), rows.end(),
        [](const finance::LedgerRow& a, const finance::LedgerRow& b) { return a.REFNO < b.REFNO; });
    return rows;
}

// ---- Operations and their undo, per family ------------------------------------------------

struct ExpectedRow
{
    // One ledger row an operation must write. With tipi "A" the amount is expected in ALACAK and
    // with "B" in BORC, the other column being zero.
    Role account;
    const char* tipi;
    // The EVRAKTIPI text per family; the test picks the cheque or the note member by its family
    // parameter, so one case serves both.
    QString chequeKind, noteKind;
    QString chequeAck, noteAck; // the whole stored ACK of instrument "1001" due 15.06.2027
};

// One operation from start to undo: the bordereaux leading up to it, the call, the position and
// rows it must leave, and the position the undo must restore. An empty rows list means that no
// ledger row may be written.
struct OperationCase
{
    const char* name;
    std::vector<Step> before;
    // Values from 0 up are cast straight to Operation, so they depend on the numeric order of its
    // enumerators: 0 and 1 collect in cash and through the bank, 2 and 3 pay in cash and through
    // the bank.
    int mode; // -1: cancellation
    // The bank handed to collect, needed for a bank payment. A bank collection passes none: its
    // rows go to the bank of the kind 7 bordereau, and TAHBANKA is expected to stay 0.
    Role bank;
    // The position expected after the operation. The test also hands it to undo as the position
    // the caller last saw.
    QString position;
    std::vector<ExpectedRow> rows;
    // The position expected after the undo. It must equal the one the before steps lead to, which
    // the end of the test checks as well.
    QString back;
};

// Without this, GoogleTest prints a parameter of this type as raw bytes. It is found through the
// argument's namespace, so it has to stay in the same one as OperationCase.
void PrintTo(const OperationCase& c, std::ostream* os)
{
    *os << c.name;
}

// The note texts end at 30 characters: "15.06.2027-1001No." takes 18 and "Senet Tahsil" 12, so the
// last letter of "Tahsili" is missing. The cheque texts, with the shorter word "Çek", come to 29
// at most and are whole.
const OperationCase operationCases[] = {
    {"CashCollection",
     {{1, Role::Customer}},
     0,
     Role::None,
     Position::TahsilEdildi,
     {{Role::Cash, "A", finance::LedgerKind::CekTahsilati, finance::LedgerKind::SenetTahsilati,
       "15.06.2027-1001No.Çek Tahsili", "15.06.2027-1001No.Senet Tahsil"}},
     Position::Portfoyde},
    {"BankCollection",
     {{1, Role::Customer}, {7, Role::Bank}},
     1,
     Role::None,
     Position::TahsilEdildiBanka,
     {{Role::Bank, "A", finance::LedgerKind::CekTahsilatiAlacak,
       finance::LedgerKind::SenetTahsilatiAlac, "15.06.2027-1001No.Çek Çıkış",
       "15.06.2027-1001No.Senet Çıkış"},
      {Role::Bank, "B", finance::LedgerKind::CekTahsilatiBorc,
       finance::LedgerKind::SenetTahsilatiBorc, "15.06.2027-1001No.Çek Tahsili",
       "15.06.2027-1001No.Senet Tahsil"}},
     Position::Tahsilde},
    {"CashPaymentOfOwn",
     {{5, Role::Party}},
     2,
     Role::None,
     Position::Odendi,
     {{Role::Cash, "B", finance::LedgerKind::CekOdemesi, finance::LedgerKind::SenetOdemesi,
       "15.06.2027-1001No.Çek Ödemesi", "15.06.2027-1001No.Senet Ödemes"}},
     Position::CiroEdildi},
    {"BankPaymentOfOwn",
     {{5, Role::Party}},
     3,
     Role::PayingBank,
     Position::OdendiBanka,
     {{Role::PayingBank, "A", finance::LedgerKind::CekOdemesi, finance::LedgerKind::SenetOdemesi,
       "15.06.2027-1001No.Çek Ödemesi", "15.06.2027-1001No.Senet Ödemes"}},
     Position::CiroEdildi},
    {"CancelOwnBackInPortfolio",
     {{5, Role::Party}, {2, Role::Party}},
     -1,
     Role::None,
     Position::Iptal,
     {},
     Position::Portfoyde},
};

// Every test instance gets a database of its own, so counts over the whole ledger table are not
// disturbed by other cases.
class OperationTableTest : public ::testing::TestWithParam<std::tuple<Family, OperationCase>>
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process, so what an earlier test left in it is
        // cleared first. The fixture's members are already built at this point: the accounts are
        // created before the user name is set.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    // Must stay above acc, whose initializer uses this database's transaction; members are built
    // in the order they are declared.
    TempDatabase t;
    Accounts acc{t.tr()};
};

// Takes one case through the whole cycle: place the instrument, run the operation, compare
// instrument and ledger with the table, undo, and compare with the state before.
TEST_P(OperationTableTest, OperationWritesPositionAmountsAndRowsAndUndoTakesThemAllBack)
{
    const Family family = std::get<0>(GetParam());
    const OperationCase& c = std::get<1>(GetParam());
    const int instrument = placeInstrument(t.tr(), family, acc, c.before);
    finance::PortfolioStore store(t.tr(), family);
    const finance::Instrument before = store.load(instrument).value();
    // Taken after the bordereaux were saved, because they post to the same table. The later counts
    // are measured from here.
    const int bordereauRows = count(t.tr(), "select count(*) from CARIHAREKET");
    finance::PortfolioOperations ops(t.tr(), family);

    if (c.mode < 0)
        ops.cancel(instrument);
    else
        ops.collect(instrument, static_cast<Operation>(c.mode), OpDay, fin::dec("1234.56"),
                    acc.of(c.bank));

    const finance::Instrument after = store.load(instrument).value();
    EXPECT_EQ(after.POZISYON, c.position);
    // An operation changes the position but not the accounts: the instrument still belongs to the
    // account it stood with and the one it came in from.
    EXPECT_EQ(after.CARIREFNO, before.CARIREFNO);
    EXPECT_EQ(after.GIRISCARI, before.GIRISCARI);
    // A cancellation moves no money, so date and amount stay empty; the other operations store the
    // figures handed to collect.
    EXPECT_EQ(after.TAHTARIHI, c.mode < 0 ? QDate() : OpDay);
    EXPECT_EQ(after.TAHTUTARI, c.mode < 0 ? db::Decimal() : fin::dec("1234.56"));
    EXPECT_EQ(after.TAHBANKA, acc.of(c.bank));
    // Operations are not bordereau movements: after a bank collection the count is still the 2 of
    // its bordereaux.
    EXPECT_EQ(store.movementCount(instrument), static_cast<int>(c.before.size()));

    const QList<finance::LedgerRow> rows = operationRows(t.tr(), family, instrument);
    // An assertion rather than an expectation, because the loop indexes the table's rows by the
    // stored rows' position and would run past the end if there were more of them.
    ASSERT_EQ(rows.size(), static_cast<int>(c.rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ExpectedRow& e = c.rows[static_cast<size_t>(i)];
        const finance::LedgerRow& r = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.CARIREFNO, acc.of(e.account));
        EXPECT_EQ(r.TIPI, QString::fromLatin1(e.tipi));
        EXPECT_EQ(r.EVRAKTIPI, family == Family::Cheque ? e.chequeKind : e.noteKind);
        EXPECT_EQ(r.ACK, family == Family::Cheque ? e.chequeAck : e.noteAck);
        // 1234.56 is 123456 hundredths. It differs from the face amount of 2500.5, so a row
        // carrying the face amount instead of the collected one fails.
        EXPECT_EQ(r.TIPI == "A" ? r.ALACAK : r.BORC, db::Decimal::fromHundredths(123456));
        EXPECT_EQ(r.TIPI == "A" ? r.BORC : r.ALACAK, db::Decimal());
        EXPECT_EQ(r.EVRAKTARIHI, OpDay);
        // Bordereaux are saved under series A; an operation's row carries no series.
        EXPECT_TRUE(r.EVRAKSERI.isEmpty());
    }
    // Counts the whole table, which also catches a row written under a document kind that
    // operationRows does not ask for.
    EXPECT_EQ(count(t.tr(), "select count(*) from CARIHAREKET"),
              bordereauRows + static_cast<int>(c.rows.size()));

    ops.undo(instrument, c.position);
    const finance::Instrument undone = store.load(instrument).value();
    EXPECT_EQ(undone.POZISYON, c.back);
    EXPECT_EQ(undone.CARIREFNO, before.CARIREFNO);
    EXPECT_FALSE(undone.TAHTARIHI.isValid());
    // Asks the database for null itself, since a stored 0 in the amount or the bank would not be
    // the untouched state the undo has to restore.
    EXPECT_EQ(count(t.tr(),
                    QStringLiteral("select count(*) from ") + tables(family).instrument +
                        QStringLiteral(" where REFNO = :R and TAHTUTARI is null and TAHBANKA is "
                                       "null and TAHTARIHI is null"),
                    {{"R", instrument}}),
              1);
    EXPECT_TRUE(operationRows(t.tr(), family, instrument).isEmpty());
    // The bordereaux' own rows stay.
    EXPECT_EQ(count(t.tr(), "select count(*) from CARIHAREKET"), bordereauRows);
    EXPECT_EQ(before.POZISYON, c.back) << "the undo returns to where the operation started";
}

// Two families times five cases give ten tests, named like "Cheque_CashCollection". GoogleTest
// needs these names unique and made of letters, digits and underscores, so a new case name must
// keep to that.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationTableTest,
    ::testing::Combine(::testing::Values(Family::Cheque, Family::Note),
                       ::testing::ValuesIn(operationCases)),
    [](const ::testing::TestParamInfo<std::tuple<Family, OperationCase>>& info) {
        return std::string(familyName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

// ---- Refusals -----------------------------------------------------------------------------

class OperationRefusalTest : public ::testing::TestWithParam<Family>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    Family family() const { return GetParam(); }
    finance::Instrument load(int refNo)
    {
        // Throws when the instrument does not exist, so expectRefused, which loads it before and
        // after, cannot be used for one that is gone.
        return finance::PortfolioStore(t.tr(), family()).load(refNo).value();
    }
    int ledgerRows() { return count(t.tr(), "select count(*) from CARIHAREKET"); }
    // Runs the call, expects the refusal with the text, and that nothing was written.
    template <class F> void expectRefused(int instrument, const QString& message, F call)
    {
        // The state is read before and after through the same transaction, so even an uncommitted
        // partial write would show. An exception other than a refusal is not caught and fails the
        // test.
        const finance::Instrument before = load(instrument);
        const int rows = ledgerRows();
        try {
            call();
            // Records the failure without leaving the function, so the comparisons below still run
            // and show what the accepted call wrote.
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), message);
        }
        const finance::Instrument after = load(instrument);
        EXPECT_EQ(after.POZISYON, before.POZISYON);
        EXPECT_EQ(after.TAHTARIHI, before.TAHTARIHI);
        EXPECT_EQ(after.TAHTUTARI, before.TAHTUTARI);
        EXPECT_EQ(ledgerRows(), rows);
    }
    QString moved(const QString& number = QStringLiteral("1001"))
    {
        return finance::operationMovedMessage(family()).arg(number);
    }

    // Declared first because acc and ops both use its transaction while they are being built.
    TempDatabase t;
    Accounts acc{t.tr()};
    finance::PortfolioOperations ops{t.tr(), GetParam()};
};

TEST_P(OperationRefusalTest, AnInstrumentNoLongerInTheStartingPositionIsLeftAlone)
{
    // Each dialog was opened while the instrument allowed the operation; meanwhile another
    // clerk moved it.
    const int endorsed =
        placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}, {5, Role::Party}});
    // A cash collection starts from the portfolio, and this instrument has been passed on to the
    // party.
    expectRefused(endorsed, moved(),
                  [&] { ops.collect(endorsed, Operation::CashCollection, OpDay, 100); });
    // A customer's endorsed instrument is not the firm's own to pay.
    expectRefused(endorsed, moved(),
                  [&] { ops.collect(endorsed, Operation::CashPayment, OpDay, 100); });
    // A bank is given on purpose: the refusal must come from the position, not from a missing
    // bank.
    expectRefused(endorsed, moved(), [&] {
        ops.collect(endorsed, Operation::BankPayment, OpDay, 100, acc.payingBank);
    });
    expectRefused(endorsed, moved(),
                  [&] { ops.collect(endorsed, Operation::BankCollection, OpDay, 100); });
    expectRefused(endorsed, moved(), [&] { ops.cancel(endorsed); });
    // The position handed over is the true one, yet it is refused: this position was reached by a
    // bordereau, not by an operation, so there is nothing for undo to take back.
    expectRefused(endorsed, moved(), [&] { ops.undo(endorsed, Position::CiroEdildi); });

    // A customer's instrument in the portfolio is collected, not cancelled.
    const int customers = placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}}, "2002");
    // The position is the same one from which the firm's own instrument can be cancelled; what
    // differs is that this one was entered from a customer's account.
    expectRefused(customers, moved("2002"), [&] { ops.cancel(customers); });

    // Gone meanwhile: its only bordereau was deleted.
    const int gone = placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}}, "3003");
    // The history gives the key of the entry bordereau. Removing it takes the instrument away too,
    // as no other bordereau holds it.
    finance::BordereauPosting(t.tr(), family())
        .remove(finance::PortfolioStore(t.tr(), family()).history(gone).value(0).BORDROREFNO);
    // Counted after the removal, so that what the removal itself did to the ledger does not enter
    // the comparison.
    const int rows = ledgerRows();
    try {
        ops.collect(gone, Operation::CashCollection, OpDay, 100);
        ADD_FAILURE() << "collected an instrument that is gone";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), finance::operationGoneMessage(family()));
    }
    EXPECT_THROW(ops.undo(gone, Position::TahsilEdildi), core::RefusalError);
    EXPECT_EQ(ledgerRows(), rows);
}

// The position guards against doing things twice: after the first call the instrument is no longer
// where the second call needs it.
TEST_P(OperationRefusalTest, ASecondPostingOrUndoOfTheSameOperationIsRefused)
{
    const int c = placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}, {7, Role::Bank}});
    ops.collect(c, Operation::BankCollection, OpDay, 500);
    // A second dialog opened on the same "Tahsilde" row.
    expectRefused(c, moved(), [&] { ops.collect(c, Operation::BankCollection, OpDay, 500); });
    // Still the one pair of rows from the first collection; a second posting would have made it
    // four.
    EXPECT_EQ(operationRows(t.tr(), family(), c).size(), 2);

    ops.undo(c, Position::TahsilEdildiBanka);
    // A second window still showing "Tahsil Edildi." undoes nothing more.
    expectRefused(c, moved(), [&] { ops.undo(c, Position::TahsilEdildiBanka); });
    EXPECT_EQ(load(c).POZISYON, Position::Tahsilde);

    // Collected again after the undo, a stale undo of an older view is refused too.
    ops.collect(c, Operation::BankCollection, OpDay, 700);
    // The instrument now stands in TahsilEdildiBanka, so the position handed over does not match
    // and the new collection of 700 keeps its two rows.
    expectRefused(c, moved(), [&] { ops.undo(c, Position::Tahsilde); });
    EXPECT_EQ(operationRows(t.tr(), family(), c).size(), 2);
}

TEST_P(OperationRefusalTest, TheAmountMustBeAboveZeroAndABankPaymentNeedsTheBank)
{
    // Placed where a payment is allowed, so the amount or the bank is the sole reason left for a
    // refusal.
    const int own = placeInstrument(t.tr(), family(), acc, {{5, Role::Party}});
    // Covers the boundary itself, a default Decimal being zero, and a negative amount. The wording
    // follows the direction: ÖDEME for a payment, TAHSİLAT for a collection further down.
    for (const db::Decimal amount : {db::Decimal(), db::Decimal(-10)}) {
        expectRefused(own, QStringLiteral("ÖDEME TUTARI SIFIRDAN BÜYÜK OLMALIDIR"),
                      [&] { ops.collect(own, Operation::CashPayment, OpDay, amount); });
    }
    // The amount is valid here, so the refusal can come from nothing but the bank key of 0.
    expectRefused(own, QStringLiteral("LÜTFEN ÖDEMENİN YAPILDIĞI BANKAYI SEÇİNİZ"),
                  [&] { ops.collect(own, Operation::BankPayment, OpDay, 100, 0); });
    const int customers = placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}}, "2002");
    expectRefused(customers, QStringLiteral("TAHSİLAT TUTARI SIFIRDAN BÜYÜK OLMALIDIR"),
                  [&] { ops.collect(customers, Operation::CashCollection, OpDay, 0); });
    // Any positive amount goes, whatever the face amount.
    ops.collect(customers, Operation::CashCollection, OpDay, fin::dec("0.01"));
    // One hundredth is accepted against a face amount of 2500.5: there is no check for partial
    // collection.
    EXPECT_EQ(load(customers).TAHTUTARI, fin::dec("0.01"));
}

TEST_P(OperationRefusalTest, AFailureHalfwayLeavesNothingWritten)
{
    const int c = placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}, {7, Role::Bank}});
    // Firebird makes new metadata effective at commit, so the exception is committed before the
    // trigger that names it is created, and the trigger before it is expected to fire.
    db::Query::run(t.tr(), "create exception DEFTER_HATASI 'defter yazılamadı'");
    t.tr().commit();
    // The bank collection's second row fails after the position and the first row were
    // written; the undo fails deleting the rows after the position went back.
    db::Query create(t.tr());
    // Fires for rows whose kind ends in "Borç", which is the "B" row of a bank collection. The "A"
    // row, ending differently, goes through first, so the failure falls in the middle of the
    // operation, and likewise for deletes in the undo.
    create.prepareRaw(QStringLiteral(
        "create trigger DEFTER_RED for CARIHAREKET before insert or delete as begin "
        "if (rdb$get_context('USER_SESSION', 'FAIL') = '1' and ((inserting and new.EVRAKTIPI "
        "like '%Borç') or (deleting and old.EVRAKTIPI like '%Borç'))) then exception "
        "DEFTER_HATASI; end"));
    create.exec();
    t.tr().commit();
    // The flag is a variable of the database session that the trigger reads, so the failure can be
    // switched on and off without creating or dropping the trigger again.
    const auto failing = [&](bool on) {
        db::Query::scalar(t.tr(),
                          QStringLiteral("select rdb$set_context('USER_SESSION', 'FAIL', :V) "
                                         "from RDB$DATABASE"),
                          {{"V", on ? QStringLiteral("1") : QStringLiteral("0")}});
    };

    failing(true);
    EXPECT_THROW(ops.collect(c, Operation::BankCollection, OpDay, 500), db::DbError);
    // Read in the same transaction the operation used, so a position or first row left behind by
    // the failed call would be seen here.
    EXPECT_EQ(load(c).POZISYON, Position::Tahsilde);
    EXPECT_FALSE(load(c).TAHTARIHI.isValid());
    EXPECT_TRUE(operationRows(t.tr(), family(), c).isEmpty());

    failing(false);
    // The same call succeeds with the flag off, which shows that the trigger caused the failure
    // above, and it gives the undo below something to take back.
    ops.collect(c, Operation::BankCollection, OpDay, 500);
    failing(true);
    EXPECT_THROW(ops.undo(c, Position::TahsilEdildiBanka), db::DbError);
    // The failed undo must leave the collection complete: position, amount and both rows, not a
    // position set back beside rows that are still there.
    EXPECT_EQ(load(c).POZISYON, Position::TahsilEdildiBanka);
    EXPECT_EQ(load(c).TAHTUTARI, db::Decimal(500));
    EXPECT_EQ(operationRows(t.tr(), family(), c).size(), 2);
}

// An operation or a cancel writes over the instrument as the list showed it: another clerk's
// work on it since that left it in the same position (its entry bordereau changed; its return
// taken back, its amount corrected and returned again) refuses the operation, nothing written;
// listed again, it goes on. Work that left it exactly as listed (a cancel and its undo) is no
// reason to refuse.
TEST_P(OperationRefusalTest, ACollectOrCancelRefusesAnInstrumentChangedSinceItWasListed)
{
    // Reads the instrument as a clerk's list shows it, including the loaded state that is later
    // handed back to collect or cancel. The range reaches past Due so that it is found in whatever
    // position it stands.
    const auto listed = [&](int instrument) {
        for (const finance::OperationListRow& r :
             ops.list(Day, Due.addDays(30), ListFilter::All, OpDay))
            if (r.data.REFNO == instrument)
                return r;
        ADD_FAILURE() << "not listed";
        return finance::OperationListRow{};
    };
    // The expected message names the instrument, for example "1001 NOLU ÇEK" for a cheque, so it
    // differs from the one for a moved position.
    const auto changed = [&](const QString& number) {
        return core::changedMeanwhileMessage(number + (family() == Family::Cheque
                                                           ? QStringLiteral(" NOLU ÇEK")
                                                           : QStringLiteral(" NOLU SENET")));
    };
    const auto bordereaux = [&](int instrument) {
        return finance::PortfolioStore(t.tr(), family()).history(instrument);
    };
    finance::BordereauPosting posting(t.tr(), family());

    // A customer's instrument in the portfolio; B raises its amount on the entry bordereau.
    const int collected = placeInstrument(t.tr(), family(), acc, {{1, Role::Customer}});
    // Kept from before the other clerk's change and deliberately not refreshed; it plays the part
    // of the stale list.
    finance::OperationListRow seen = listed(collected);
    finance::Bordereau entry = *posting.load(bordereaux(collected).value(0).BORDROREFNO);
    // The amount goes from 2500.5 to 3000 while the position stays the same, so a check of the
    // position alone would let the operation through.
    entry.lines[0].data.TUTAR = db::Decimal(3000);
    posting.save(entry);
    expectRefused(collected, changed(QStringLiteral("1001")), [&] {
        ops.collect(collected, Operation::CashCollection, OpDay, db::Decimal(2500), 0, seen.loaded);
    });
    EXPECT_EQ(load(collected).TUTAR, db::Decimal(3000));
    // Listed afresh, the loaded state holds the amount of 3000 and matches the stored instrument
    // again.
    ops.collect(collected, Operation::CashCollection, OpDay, db::Decimal(3000), 0,
                listed(collected).loaded);
    EXPECT_EQ(load(collected).POZISYON, Position::TahsilEdildi);

    // The firm's own instrument back in the portfolio; B takes back its return, corrects the
    // amount on the bordereau that gave it and has it returned again.
    const int returned =
        placeInstrument(t.tr(), family(), acc, {{5, Role::Party}, {2, Role::Party}}, "2002");
    seen = listed(returned);
    // The last bordereau is the return. It is removed first, which leaves the giving bordereau as
    // the instrument's latest, and the amount is then corrected there.
    posting.remove(bordereaux(returned).last().BORDROREFNO);
    finance::Bordereau given = *posting.load(bordereaux(returned).value(0).BORDROREFNO);
    given.lines[0].data.TUTAR = db::Decimal(3000);
    posting.save(given);
    // Series B and number 77 keep clear of the series A numbers that placeInstrument hands out.
    finance::Bordereau back = pf::bordereau(family(), 2, acc.party, Day.addDays(5), "B", 77);
    pf::picked(t.tr(), back, returned);
    posting.save(back);
    // Makes sure the instrument is back in the position it was listed in; otherwise the refusal
    // below could come from the position and prove nothing about the changed amount.
    ASSERT_EQ(load(returned).POZISYON, Position::Portfoyde);
    expectRefused(returned, changed(QStringLiteral("2002")),
                  [&] { ops.cancel(returned, seen.loaded); });
    ops.cancel(returned, listed(returned).loaded);
    EXPECT_EQ(load(returned).POZISYON, Position::Iptal);

    // Cancelled by B and the cancel undone: the instrument reads as listed.
    const int again =
        placeInstrument(t.tr(), family(), acc, {{5, Role::Party}, {2, Role::Party}}, "3003");
    seen = listed(again);
    ops.cancel(again);
    ops.undo(again, Position::Iptal);
    // The state listed before the cancel and its undo is still accepted: the comparison is by
    // content, not by whether anything was written in between.
    EXPECT_NO_THROW(ops.cancel(again, seen.loaded));
    EXPECT_EQ(load(again).POZISYON, Position::Iptal);
}

INSTANTIATE_TEST_SUITE_P(Families, OperationRefusalTest,
                         ::testing::Values(Family::Cheque, Family::Note),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             return std::string(familyName(info.param));
                         });

// ---- What each position allows -------------------------------------------------------------

TEST(OperationCommands, EachPositionOffersItsOperationsAndAlwaysTheHistory)
{
    // The three ways an instrument can have been entered: no account stored, a stored 0, and a
    // real account, for which 7 stands as an arbitrary key.
    const QVariant none;
    const QVariant zero(0);
    const QVariant account(7);
    using C = Command;
    // Calls allowedCommands directly, without a database. The two columns are separate because the
    // families differ for an endorsed instrument entered from 0.
    const struct
    {
        QString position;
        QVariant enteredFrom;
        QList<Command> cheque, note;
    } cases[] = {
        {Position::Portfoyde, none, {C::Cancel}, {C::Cancel}},
        {Position::Portfoyde, account, {C::CashCollection}, {C::CashCollection}},
        {Position::Tahsilde, account, {C::BankCollected}, {C::BankCollected}},
        {Position::CiroEdildi, none, {C::CashPaid, C::BankPaid}, {C::CashPaid, C::BankPaid}},
        // An own cheque may carry a 0 where it came from; a note with a 0 is not own.
        {Position::CiroEdildi, zero, {C::CashPaid, C::BankPaid}, {}},
        {Position::CiroEdildi, account, {}, {}},
        {Position::TahsilEdildi, account, {C::Receipt, C::Undo}, {C::Receipt, C::Undo}},
        {Position::TahsilEdildiBanka, account, {C::Receipt, C::Undo}, {C::Receipt, C::Undo}},
        {Position::Odendi, none, {C::Receipt, C::Undo}, {C::Receipt, C::Undo}},
        {Position::OdendiBanka, none, {C::Receipt, C::Undo}, {C::Receipt, C::Undo}},
        {Position::Iptal, none, {C::Undo}, {C::Undo}},
        {Position::Teminatta, account, {}, {}},
        {Position::IadeEdildi, account, {}, {}},
    };
    for (const auto& c : cases) {
        for (Family f : {Family::Cheque, Family::Note}) {
            QList<Command> expected = f == Family::Cheque ? c.cheque : c.note;
            // The history is added here rather than in every row of the table. The lists are
            // compared with their order, so it must come last.
            expected << C::History;
            EXPECT_EQ(allowedCommands(f, c.position, c.enteredFrom), expected)
                << familyName(f) << " " << c.position.toStdString() << " "
                << c.enteredFrom.toString().toStdString();
        }
    }
    // The joined string fixes the wording and the order together; for notes, the two entries that
    // name the instrument are checked by their index, 1 and 7.
    EXPECT_EQ(commandTexts(Family::Cheque).join('|'),
              QStringLiteral("Nakit Tahsilat|Çek İptali|Bankadan Tahsil Edildi|Nakten Ödendi|"
                             "Bankadan Ödendi|Makbuz Yazdır|Son İşlem İptali|Çek Hareket Kartı"));
    EXPECT_EQ(commandTexts(Family::Note).at(1), QStringLiteral("Senet İptali"));
    EXPECT_EQ(commandTexts(Family::Note).at(7), QStringLiteral("Senet Hareket Kartı"));
}

// ---- The receipt sentence -----------------------------------------------------------------

TEST(OperationReceipt, SentencePerPositionKeepsTheAmountsDecimals)
{
    // Cash sentences open with "Sayın" and the name, while bank sentences put the name in the
    // middle as the intermediary, so the shared part is kept apart and joined in different places.
    const QString chq = QStringLiteral("Yukarıda dökümü çıkarılan 1 adet çek karşılığında ");
    const QString snt = QStringLiteral("Yukarıda dökümü çıkarılan 1 adet senet karşılığında ");
    const struct
    {
        Family family;
        QString position;
        // Given as text to stay exact. The sentence shows two decimals and no thousands separator:
        // "1234.5" becomes 1234.50 and "1234567.89" stays as it is.
        const char* amount;
        QString expected;
    } cases[] = {
        {Family::Cheque, Position::TahsilEdildi, "1500",
         "Sayın ACME " + chq + "1500.00 lira nakit tahsilat yapılmıştır."},
        {Family::Cheque, Position::TahsilEdildiBanka, "1234.5",
         chq + "1234.50 lira bedel ACME vasıtası ile tahsil edilmiştir."},
        {Family::Cheque, Position::Odendi, "1234567.89",
         "Sayın ACME " + chq + "1234567.89 lira nakit ödeme yapılmıştır."},
        {Family::Cheque, Position::OdendiBanka, "0.05",
         chq + "0.05 lira bedel ACME vasıtası ile ödenmiştir."},
        {Family::Note, Position::TahsilEdildi, "10",
         "Sayın ACME " + snt + "10.00 lira nakit tahsilat yapılmıştır."},
        {Family::Note, Position::Odendi, "99.9",
         "Sayın ACME " + snt + "99.90 lira nakit ödeme yapılmıştır."},
        {Family::Note, Position::OdendiBanka, "7",
         snt + "7.00 lira bedel ACME vasıtası ile ödenmiştir."},
        {Family::Cheque, Position::Iptal, "7", QString()},
        {Family::Cheque, Position::Portfoyde, "7", QString()},
    };
    // Positions that are not the result of a collection or payment, here Iptal and Portfoyde, give
    // an empty sentence.
    for (const auto& c : cases)
        EXPECT_EQ(receiptSentence(c.family, c.position, QStringLiteral("ACME"), fin::dec(c.amount)),
                  c.expected)
            << c.position.toStdString() << " " << c.amount;
    // The sentence field holds 200 characters.
    EXPECT_EQ(receiptSentence(Family::Cheque, Position::TahsilEdildi, QString(300, 'X'), 1).size(),
              200);
}

// ---- The list -----------------------------------------------------------------------------

class OperationListTest : public ::testing::TestWithParam<Family>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    Family family() const { return GetParam(); }
    // Placed instruments all fall due on Due, so the default range also shows that its last day is
    // included. The working date is Day, from which the list counts its days.
    QStringList numbers(ListFilter filter, const QDate& from = Day, const QDate& to = Due)
    {
        QStringList list;
        for (const finance::OperationListRow& r : ops.list(from, to, filter, Day))
            list << r.data.NUMBER;
        return list;
    }
    TempDatabase t;
    Accounts acc{t.tr()};
    finance::PortfolioOperations ops{t.tr(), GetParam()};
};

// Puts one instrument in each position the filters tell apart, numbered by a short name, and
// checks which names every filter returns.
TEST_P(OperationListTest, FiltersByPositionAndCleansCheckOrphansOnly)
{
    const Family f = family();
    const int p = placeInstrument(t.tr(), f, acc, {{1, Role::Customer}}, "P");
    placeInstrument(t.tr(), f, acc, {{1, Role::Customer}, {7, Role::Bank}}, "T");
    placeInstrument(t.tr(), f, acc, {{1, Role::Customer}, {8, Role::Party}}, "G");
    const int cash = placeInstrument(t.tr(), f, acc, {{1, Role::Customer}}, "C");
    ops.collect(cash, Operation::CashCollection, OpDay, 10);
    const int bank = placeInstrument(t.tr(), f, acc, {{1, Role::Customer}, {7, Role::Bank}}, "B");
    ops.collect(bank, Operation::BankCollection, OpDay, 10);
    const int paid = placeInstrument(t.tr(), f, acc, {{5, Role::Party}}, "O1");
    ops.collect(paid, Operation::CashPayment, OpDay, 10);
    const int paidBank = placeInstrument(t.tr(), f, acc, {{5, Role::Party}}, "O2");
    ops.collect(paidBank, Operation::BankPayment, OpDay, 10, acc.payingBank);
    placeInstrument(t.tr(), f, acc, {{5, Role::Party}}, "OWN");
    // A customer's instrument endorsed onwards is given, but not the firm's own.
    placeInstrument(t.tr(), f, acc, {{1, Role::Customer}, {5, Role::Party}}, "E");
    // Written by SQL because the posting always ties an instrument to a bordereau. It stands in
    // the portfolio position, so the Portfolio and All filters would show it unless the listing
    // removes it.
    const Tables& tb = tables(f);
    db::Query::run(t.tr(),
                   QStringLiteral("insert into ") + tb.instrument + QStringLiteral(" (REFNO, ") +
                       tb.number + QStringLiteral(", VADTARIHI, TUTAR, POZISYON) values (gen_id(") +
                       tb.instrument + QStringLiteral("_REFGEN, 1), 'ORPHAN', :D, 5, 'Portföyde')"),
                   {{"D", Due}});
    t.tr().commitRetaining();

    // For cheques the expected name is empty and sorted drops it, so one expectation fits both
    // families: "P" alone for cheques, "ORPHAN" and "P" for notes.
    const QString orphan = f == Family::Cheque ? QString() : QStringLiteral("ORPHAN");
    // Sorts both sides, so the comparison does not depend on the order in which the list returns
    // its rows.
    auto sorted = [](QStringList l) {
        l.removeAll(QString());
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(numbers(ListFilter::Portfolio)), sorted({"P", orphan}));
    EXPECT_EQ(numbers(ListFilter::AtBank), QStringList{"T"});
    EXPECT_EQ(numbers(ListFilter::Guarantee), QStringList{"G"});
    EXPECT_EQ(sorted(numbers(ListFilter::Paid)), sorted({"O1", "O2"}));
    EXPECT_EQ(numbers(ListFilter::Collected), QStringList{"C"}); // not the bank collection
    // "O1" and "O2" have left this filter by being paid, and "E" came from a customer, so a single
    // instrument remains.
    EXPECT_EQ(numbers(ListFilter::OwnGiven), QStringList{"OWN"});
    EXPECT_EQ(sorted(numbers(ListFilter::All)),
              sorted({"P", "T", "G", "C", "B", "O1", "O2", "OWN", "E", orphan}));
    // Listing cheques removed the one no bordereau holds; notes are never removed.
    EXPECT_EQ(count(t.tr(), QStringLiteral("select count(*) from ") + tb.instrument +
                                QStringLiteral(" where ") + tb.number +
                                QStringLiteral(" = 'ORPHAN'")),
              f == Family::Cheque ? 0 : 1);
    // The range begins the day after Due, so nothing may appear even though the filter takes all
    // positions.
    EXPECT_TRUE(numbers(ListFilter::All, Due.addDays(1), Due.addDays(9)).isEmpty());

    // Days to the working date weighted by the amount; the titles of both ends.
    const QList<finance::OperationListRow> rows = ops.list(Day, Due, ListFilter::Portfolio, Day);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const finance::OperationListRow& r) {
        return r.data.REFNO == p;
    });
    ASSERT_NE(it, rows.end());
    // From 1 March to 15 June is 106 days, so the weighted figure on the next line is 2500.5 times
    // 106, or 265053.
    EXPECT_EQ(it->GUN, Day.daysTo(Due));
    EXPECT_EQ(it->CARPIM, fin::dec("2500.5") * db::Decimal(int(Day.daysTo(Due))));
    // This instrument has a single bordereau, so its first and last account are the same customer.
    EXPECT_EQ(it->firstTitle, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(it->lastTitle, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(it->enteredFrom.toInt(), acc.customer);
}

TEST_P(OperationListTest, HistoryListsTheBordereauxInDateOrderAndNoOperation)
{
    // The return at the end brings the instrument back into the portfolio, without which the cash
    // collection below would be refused.
    const int c = placeInstrument(t.tr(), family(), acc,
                                  {{1, Role::Customer}, {5, Role::Party}, {2, Role::Party}});
    ops.collect(c, Operation::CashCollection, OpDay, 10);
    const QList<finance::HistoryRow> h = ops.history(c);
    // Three bordereaux and a collection were made, and three rows come back: the collection is not
    // among them.
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0].BRDTIPI, kindTitle(family(), 1));
    EXPECT_EQ(h[0].UNVANI, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(h[1].BRDTIPI, kindTitle(family(), 5));
    EXPECT_EQ(h[2].BRDTIPI, kindTitle(family(), 2));
    EXPECT_EQ(h[2].UNVANI, QStringLiteral("TEDARİKÇİ LTD."));
    // The third step was saved two days after Day, which ties this row to its own bordereau and
    // not to the day of the collection.
    EXPECT_EQ(h[2].TARIH, Day.addDays(2));
    EXPECT_EQ(h[0].EVRAKSERI, QStringLiteral("A"));
}

INSTANTIATE_TEST_SUITE_P(Families, OperationListTest,
                         ::testing::Values(Family::Cheque, Family::Note),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             return std::string(familyName(info.param));
                         });

} // namespace
