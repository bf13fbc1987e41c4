// Vouchers of all four kinds (debit, credit, transfer, account to expense): their checks, their
// ledger rows (and expense debit rows) on save and again on save, the removal of those rows with
// the header, a failing save that leaves nothing, numbering per kind and series and finding by
// number; then what only some kinds have: the list's day numbers, the expense ledger text, list
// and summary.
#include "finance/VoucherPosting.h"

#include "FinanceBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/Query.h"
#include "finance/LedgerDocKind.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Saves, loads, lists and removes vouchers through VoucherPosting on a temporary database and
// compares the outcome with rows read by plain SQL. The first fixture runs its tests once per
// voucher kind: lines() builds the input, expected() derives the ledger rows from it, and
// expectRows() compares them with CARIHAREKET. Account-to-expense vouchers differ throughout, with
// their own header table, one credit row for the total and debit rows in GIDBORC, so the helpers
// branch on expense(). The second fixture holds tests whose result depends on a particular kind.
// Both log a user into the shared session before a test and reset it afterwards.
const QDate Day(2026, 5, 4);

// An expense group and item as the expense definitions write them (finance cannot reach them).
int expenseGroup(db::Transaction& tr, const QString& name)
{
    // The next free key; coalesce turns the null maximum of an empty table into 0, so the first
    // group gets 1.
    const int key =
        db::Query::scalar(tr, "select coalesce(max(REFNO), 0) + 1 from GIDERGRP").toInt();
    db::Query::run(tr, "insert into GIDERGRP (REFNO, GRUPADI) values (:K, :N)",
                   {{"K", key}, {"N", name}});
    return key;
}

// The group must exist first, since its key is stored in GREFNO. Keys are taken as in
// expenseGroup().
int expenseItem(db::Transaction& tr, int group, const QString& name)
{
    const int key =
        db::Query::scalar(tr, "select coalesce(max(REFNO), 0) + 1 from GIDERKALEM").toInt();
    db::Query::run(tr, "insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) values (:K, :G, :N)",
                   {{"K", key}, {"G", group}, {"N", name}});
    return key;
}

// The parameters are optional so that plain counts and counts by key share one helper.
int count(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    return db::Query::scalar(tr, sql, params).toInt();
}

// A ledger row as stored, read straight from CARIHAREKET.
struct StoredRow
{
    QString TIPI;
    int CARIREFNO = 0;
    // Amounts stay decimal so that the comparison is exact to the hundredth.
    db::Decimal BORC;
    db::Decimal ALACAK;
    QString ACK;
    QString EVRAKSERI;
    // Kept as a variant because the expected rows hold an int while the database may return
    // another numeric type; expectRows() compares both as doubles.
    QVariant EVRAKNO;
    QDate EVRAKTARIHI;
};

// The parameter of the tests that run for each kind; the name also becomes the suffix of the
// test's name.
struct VoucherKind
{
    const char* name; // the test's name
    finance::LedgerDocKind kind;
};

// GoogleTest finds this overload by the argument's type and prints the name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const VoucherKind& k, std::ostream* os)
{
    *os << k.name;
}

// Each test here has to hold for the four kinds, with differences confined to the helpers and a
// few branches. The members are initialised in declaration order: t comes before whatever uses its
// transaction, and g before the items that are stored under it.
class VoucherKindTest : public ::testing::TestWithParam<VoucherKind>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    finance::LedgerDocKind kind() const { return GetParam().kind; }
    bool expense() const { return kind() == finance::LedgerDocKind::GidereVirmanDek; }
    // Debit, credit and transfer vouchers share the DEKONT header table, so there the kind has to
    // tell them apart; account-to-expense vouchers have a table of their own.
    QString table() const
    {
        return expense() ? QStringLiteral("GIDEREVIRMAN") : QStringLiteral("DEKONT");
    }

    // The lines a clerk types for the amounts: debits or credits on the accounts in turn, a
    // transfer's debits balanced by one credit, or the expense items in turn.
    QList<finance::VoucherLine> lines(const QList<int>& amounts) const
    {
        // For amounts {1000, 250} a debit or credit voucher gets 1000 on a and 250 on b. A
        // transfer gets the same two debits plus a credit of 1250 on b, and an expense voucher
        // gets 1000 on KİRA and 250 on ELEKTRİK.
        QList<finance::VoucherLine> out;
        int total = 0;
        for (int i = 0; i < amounts.size(); ++i) {
            finance::VoucherLine l;
            l.ACK = QStringLiteral("satır %1").arg(i + 1);
            if (expense()) {
                l.GIDGRPREFNO = g;
                // The remainder lets a list longer than the three items start again at the first.
                l.GIDKALREFNO = items[i % items.size()];
                l.BORC = amounts[i];
            } else {
                // Even positions go to a and odd ones to b, so neighbouring rows differ in account
                // and a mixed-up order is noticed.
                l.CARIREFNO = i % 2 ? b : a;
                (kind() == finance::LedgerDocKind::AlacakDekontu ? l.ALACAK : l.BORC) = amounts[i];
            }
            total += amounts[i];
            out << l;
        }
        // With no amounts the balancing line is left out, so voucher({}) is truly empty and is
        // refused for that reason, not for a line of zero.
        if (kind() == finance::LedgerDocKind::VirmanDekontu && !amounts.isEmpty())
            out << finance::VoucherLine{b, QStringLiteral("karşılık"), 0, total};
        return out;
    }
    // The ledger rows a save of those lines must leave.
    QList<StoredRow> expected(const QList<finance::VoucherLine>& ls, const QString& series,
                              int number, const QString& expenseText = {}) const
    {
        // Derived from the typed lines, not from what the posting returns. Blank lines must not be
        // passed in, because each line given here becomes an expected row.
        QList<StoredRow> out;
        if (expense()) {
            db::Decimal total;
            for (const finance::VoucherLine& l : ls)
                total = total + l.BORC;
            // An expense voucher leaves a single credit on the supplier: lines of 900, 200 and 40
            // become one row of 1140, with the joined item names as its text.
            out << StoredRow{"A", supplier, {}, total, expenseText, series, number, Day};
            return out;
        }
        // The other kinds leave one row per line in the same order, typed "B" when the debit is
        // filled and "A" otherwise.
        for (const finance::VoucherLine& l : ls)
            out << StoredRow{l.BORC.isZero() ? "A" : "B",
                             l.CARIREFNO,
                             l.BORC,
                             l.ALACAK,
                             l.ACK,
                             series,
                             number,
                             Day};
        return out;
    }
    // A line the database refuses: without an account, or without an expense item.
    finance::VoucherLine failingLine() const
    {
        // The amount is valid, so the missing key is what makes the line fail. In a transfer its
        // debit of 5 also upsets the balance; the caller has to add a matching credit, or the
        // balance check would answer first.
        finance::VoucherLine l;
        l.ACK = QStringLiteral("eksik");
        l.BORC = 5;
        // A credit voucher carries its amounts in ALACAK, so the 5 moves there.
        if (kind() == finance::LedgerDocKind::AlacakDekontu)
            std::swap(l.BORC, l.ALACAK);
        if (expense())
            l.GIDGRPREFNO = g;
        return l;
    }
    // Takes the next number at the moment it is called, so a voucher has to be saved before the
    // next one of the same series is built, or both would carry the same number.
    finance::Voucher voucher(const QList<int>& amounts, const QString& series = QStringLiteral("D"))
    {
        finance::Voucher v;
        v.kind = kind();
        v.TARIH = Day;
        v.EVRAKSERI = series;
        v.EVRAKNO = static_cast<double>(posting.nextNumber(kind(), series));
        // The other kinds name their accounts on the lines, so the header account stays 0.
        v.CARIREFNO = expense() ? supplier : 0;
        v.lines = lines(amounts);
        return v;
    }

    // Filters by key and by document type, since documents of different kinds can have equal keys.
    // rowKind lets a test look for another document's rows under the same key; without it the
    // fixture's own kind is used.
    QList<StoredRow> rows(int key, std::optional<finance::LedgerDocKind> rowKind = {})
    {
        QList<StoredRow> out;
        for (const QVariantMap& r : db::Query::rows(
                 t.tr(),
                 "select * from CARIHAREKET where EVRAKREFNO = :K and EVRAKTIPI = :T "
                 "order by REFNO",
                 {{"K", key}, {"T", finance::ledgerDocKindText(rowKind.value_or(kind()))}}))
            out << StoredRow{r.value("TIPI").toString(),
                             r.value("CARIREFNO").toInt(),
                             db::Decimal::fromVariant(r.value("BORC")),
                             db::Decimal::fromVariant(r.value("ALACAK")),
                             r.value("ACK").toString(),
                             r.value("EVRAKSERI").toString(),
                             r.value("EVRAKNO"),
                             r.value("EVRAKTARIHI").toDate()};
        return out;
    }
    // The ASSERT on the size protects the indexing below, but it leaves this helper only: the
    // calling test goes on after a mismatch.
    void expectRows(int key, const QList<StoredRow>& want)
    {
        const QList<StoredRow> got = rows(key);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            // Names the row index in a failure, since the checks below are the same for each row.
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].TIPI, want[i].TIPI);
            EXPECT_EQ(got[i].CARIREFNO, want[i].CARIREFNO);
            EXPECT_EQ(got[i].BORC, want[i].BORC);
            EXPECT_EQ(got[i].ALACAK, want[i].ALACAK);
            EXPECT_EQ(got[i].ACK, want[i].ACK);
            EXPECT_EQ(got[i].EVRAKSERI, want[i].EVRAKSERI);
            EXPECT_EQ(got[i].EVRAKNO.toDouble(), want[i].EVRAKNO.toDouble());
            EXPECT_EQ(got[i].EVRAKTARIHI, want[i].EVRAKTARIHI);
        }
    }
    // The expense debit rows of an account-to-expense voucher (none for the others).
    int debitRows(int key)
    {
        // CRVIRMAN holds the key of the voucher that wrote the debit row.
        return count(t.tr(), "select count(*) from GIDBORC where CRVIRMAN = :K", {{"K", key}});
    }
    // Counts headers of the current kind's table, which for debit, credit and transfer is the
    // shared one.
    int headers() { return count(t.tr(), "select count(*) from " + table()); }
    int ledgerCount() { return count(t.tr(), "select count(*) from CARIHAREKET"); }

    TempDatabase t;
    finance::VoucherPosting posting{t.tr()};
    int a = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    int b = fin::cari(t.tr(), QStringLiteral("BAYİ LTD."));
    int supplier = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ A.Ş."));
    int g = expenseGroup(t.tr(), QStringLiteral("GENEL"));
    QList<int> items{expenseItem(t.tr(), g, QStringLiteral("KİRA")),
                     expenseItem(t.tr(), g, QStringLiteral("ELEKTRİK")),
                     expenseItem(t.tr(), g, QStringLiteral("SU"))};
};

// Follows one voucher through three saves with 2, 3 and 1 amounts. Both growing and shrinking
// matter: a save that merely updated or added rows would leave old ones behind at the last step.
TEST_P(VoucherKindTest, SavingAgainReplacesItsRowsAndLoadReadsThemBack)
{
    finance::Voucher v = voucher({1000, 250});
    v.lines << finance::VoucherLine{}; // the grid's empty last row is no line
    // Keeping the key in v makes the later saves replace this voucher; with REFNO still 0 they
    // would be new ones.
    v.REFNO = posting.save(v);
    ASSERT_GT(v.REFNO, 0);
    // Built from fresh lines because v.lines now ends in the blank one, which must leave no row.
    // lines() fills no GIDLOOK, so the item names in the expense text have to come from the stored
    // items.
    expectRows(v.REFNO, expected(lines({1000, 250}), "D", 1, "KİRA+ELEKTRİK vs.Gid.Ö."));
    EXPECT_EQ(debitRows(v.REFNO), expense() ? 2 : 0);

    // Again with three lines, then with one: the lines the grid lost leave the books too.
    v.lines = lines({900, 200, 40});
    EXPECT_EQ(posting.save(v), v.REFNO);
    // Here the text has room for three names: KİRA+ELEKTRİK+SU is 16 characters, within the limit
    // of 20.
    expectRows(v.REFNO, expected(v.lines, "D", 1, "KİRA+ELEKTRİK+SU vs.Gid.Ö."));
    EXPECT_EQ(debitRows(v.REFNO), expense() ? 3 : 0);
    v.lines = lines({40});
    EXPECT_EQ(posting.save(v), v.REFNO);
    expectRows(v.REFNO, expected(v.lines, "D", 1, "KİRA vs.Gid.Ö."));
    EXPECT_EQ(debitRows(v.REFNO), expense() ? 1 : 0);
    // Three saves, one header: the key was reused each time.
    EXPECT_EQ(headers(), 1);

    // Read back through the posting itself, so header and lines are checked as a caller gets them,
    // after the checks on the raw rows.
    const auto loaded = posting.load(kind(), v.REFNO);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->kind, kind());
    EXPECT_EQ(loaded->TARIH, Day);
    EXPECT_EQ(loaded->EVRAKSERI, QStringLiteral("D"));
    EXPECT_EQ(loaded->EVRAKNO.toDouble(), 1);
    EXPECT_EQ(loaded->CARIREFNO, v.CARIREFNO);
    // Must hold before the loop, which indexes both lists by the same position.
    ASSERT_EQ(loaded->lines.size(), v.lines.size());
    for (int i = 0; i < v.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded->lines[i].CARIREFNO, v.lines[i].CARIREFNO);
        EXPECT_EQ(loaded->lines[i].GIDKALREFNO, v.lines[i].GIDKALREFNO);
        EXPECT_EQ(loaded->lines[i].GIDGRPREFNO, v.lines[i].GIDGRPREFNO);
        EXPECT_EQ(loaded->lines[i].ACK, v.lines[i].ACK);
        EXPECT_EQ(loaded->lines[i].BORC, v.lines[i].BORC);
        EXPECT_EQ(loaded->lines[i].ALACAK, v.lines[i].ALACAK);
    }
}

// The series is normalised on save: cut to four characters and put in capitals, so "dknt9" becomes
// "DKNT". Header and ledger rows need the same form, or a search by series would find one without
// the other.
TEST_P(VoucherKindTest, LedgerRowsCarryTheSeriesAsTheHeaderKeepsIt)
{
    // A caller that hands a long lower-case series gets the header's four upper-case letters
    // on the ledger rows too, so the rows are found under the voucher's series.
    finance::Voucher v = voucher({10});
    v.EVRAKSERI = QStringLiteral("dknt9");
    v.REFNO = posting.save(v);
    EXPECT_EQ(posting.load(kind(), v.REFNO)->EVRAKSERI, QStringLiteral("DKNT"));
    for (const StoredRow& r : rows(v.REFNO))
        EXPECT_EQ(r.EVRAKSERI, QStringLiteral("DKNT"));
    // In Turkish capitals, as the series boxes type it: "i" is "İ".
    finance::Voucher turkish = voucher({10});
    // Plain capitals would turn this into "IŞI"; the Turkish rule keeps the dot and gives "İŞİ".
    turkish.EVRAKSERI = QStringLiteral("işi");
    turkish.REFNO = posting.save(turkish);
    EXPECT_EQ(posting.load(kind(), turkish.REFNO)->EVRAKSERI, QStringLiteral("İŞİ"));
}

// Sets up three things around the key to be removed: the voucher itself, a second voucher of the
// same kind, and a sales invoice row with an equal EVRAKREFNO. A delete by key alone would take
// the invoice row too.
TEST_P(VoucherKindTest, DeletingTheHeaderRemovesExactlyItsRows)
{
    const int gone = posting.save(voucher({10}));
    const int kept = posting.save(voucher({20}));
    // Another document's row under the same key must stay.
    fin::post(t.tr(),
              fin::row(a, Day, 5, 0,
                       finance::ledgerDocKindText(finance::LedgerDocKind::SatisFaturasi), 0, gone));
    // Taken after the invoice row was posted, so that row is part of the balance checked at the
    // end.
    const int before = ledgerCount();
    // One row for most kinds but two for a transfer, so the number is read instead of written
    // down.
    const int goneRows = rows(gone).size();
    // Without rows to begin with, the checks after the removal would pass without proving
    // anything.
    ASSERT_GT(goneRows, 0);

    posting.remove(kind(), gone);
    EXPECT_FALSE(posting.load(kind(), gone));
    EXPECT_TRUE(rows(gone).isEmpty());
    EXPECT_EQ(debitRows(gone), 0);
    EXPECT_EQ(rows(gone, finance::LedgerDocKind::SatisFaturasi).size(), 1);
    EXPECT_TRUE(posting.load(kind(), kept));
    EXPECT_FALSE(rows(kept).isEmpty());
    EXPECT_EQ(debitRows(kept), expense() ? 1 : 0);
    // The total catches a lost row of whatever origin: exactly the removed voucher's rows may be
    // missing.
    EXPECT_EQ(ledgerCount(), before - goneRows);
}

// Covers three situations: a voucher refused by the checks, a failing save over a stored voucher,
// and a failing save of a new one. In the second the old rows must survive, although a save
// replaces them.
TEST_P(VoucherKindTest, ARefusedOrFailingSaveLeavesNothingOfIt)
{
    // For a transfer this is balanced, 0 against 0, so the refusal is for emptiness and not for
    // the balance.
    finance::Voucher empty = voucher({});
    EXPECT_THROW(posting.save(empty), core::RefusalError);
    if (kind() == finance::LedgerDocKind::VirmanDekontu) {
        finance::Voucher unbalanced = voucher({100});
        // The last line is the balancing credit that lines() adds; 100 against 99 no longer
        // matches.
        unbalanced.lines.last().ALACAK = 99;
        EXPECT_THROW(posting.save(unbalanced), core::RefusalError);
    }

    finance::Voucher v = voucher({100});
    v.REFNO = posting.save(v);
    // The reference for the failing save: the same rows must still be there afterwards.
    const QList<StoredRow> stored = rows(v.REFNO);

    // A line the database or the poster refuses: the stored voucher stays as it was.
    v.lines = lines({70});
    v.lines << failingLine();
    // Balances the 5 of the failing line, so the transfer passes the balance check and fails on
    // the missing account.
    if (kind() == finance::LedgerDocKind::VirmanDekontu)
        v.lines << finance::VoucherLine{b, {}, 0, 5};
    // Accepts whatever is thrown, since the kinds differ: some are stopped by a refusal, the
    // expense line by the database.
    EXPECT_ANY_THROW(posting.save(v));
    expectRows(v.REFNO, stored);
    EXPECT_EQ(debitRows(v.REFNO), expense() ? 1 : 0);

    // Built empty for a new number and no key, then given the failing lines, so this save would be
    // an insert.
    finance::Voucher fresh = voucher({});
    fresh.lines = v.lines;
    if (expense()) {
        EXPECT_ANY_THROW(posting.save(fresh)); // the database refuses a line without an item
    } else {
        // Refused naming the row that lacks its account, before anything is written.
        EXPECT_THROW(posting.save(fresh), core::RefusalError);
    }
    // What remains is the voucher stored before the failures, with its own rows.
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(ledgerCount(), stored.size());
}

// nextNumber() and findByNumber() must agree on what a series is: the same text, the same kind,
// and for an empty series the vouchers that have none. A difference would hand out numbers that
// the search cannot find, or find twice.
TEST_P(VoucherKindTest, NumbersPerKindAndSeriesAndFindsByNumber)
{
    EXPECT_EQ(posting.nextNumber(kind(), "D"), 1);
    // Each voucher is built and saved before the next is built, so they receive 1 and 2.
    const int first = posting.save(voucher({1}));
    const int second = posting.save(voucher({1}));
    EXPECT_EQ(posting.nextNumber(kind(), "D"), 3);
    EXPECT_EQ(posting.nextNumber(kind(), "E"), 1);
    // The series is matched as typed; its wildcards match only themselves.
    EXPECT_EQ(posting.nextNumber(kind(), "D%"), 1);
    // Another kind's vouchers of the series are numbered apart.
    const finance::LedgerDocKind other = kind() == finance::LedgerDocKind::BorcDekontu
                                             ? finance::LedgerDocKind::AlacakDekontu
                                             : finance::LedgerDocKind::BorcDekontu;
    // Written out by hand because voucher() always uses the kind under test. The number 7 leaves a
    // gap, so a mix-up would give 8 instead of 3 as the next number.
    finance::Voucher o;
    o.kind = other;
    o.TARIH = Day;
    o.EVRAKSERI = "D";
    o.EVRAKNO = 7.0;
    // A credit of 3, moved to the debit side below when the other kind is a debit voucher.
    o.lines = {{a, {}, 0, 3}};
    if (other == finance::LedgerDocKind::BorcDekontu)
        std::swap(o.lines[0].BORC, o.lines[0].ALACAK);
    const int otherKey = posting.save(o);
    EXPECT_EQ(posting.nextNumber(kind(), "D"), 3);
    // Number 7 exists in series D, but under the other kind, so this kind must not find it.
    EXPECT_FALSE(posting.findByNumber(kind(), "D", 7));
    EXPECT_EQ(posting.findByNumber(other, "D", 7), otherKey);

    // An empty series has a sequence of its own and starts at 1, although D has already reached 2.
    const int unseried = posting.save(voucher({1}, {}));
    EXPECT_EQ(posting.nextNumber(kind(), {}), 2);

    EXPECT_EQ(posting.findByNumber(kind(), "D", 1), first);
    EXPECT_EQ(posting.findByNumber(kind(), "D", 2), second);
    EXPECT_FALSE(posting.findByNumber(kind(), "D", 3));
    EXPECT_EQ(posting.findByNumber(kind(), {}, 1), unseried);
    // A typed series is a value, not SQL.
    EXPECT_FALSE(posting.findByNumber(kind(), "D'--", 1));

    // An empty series means the vouchers without one, as for the numbering: a header whose
    // series is an empty text (written by hand) is neither counted nor found.
    db::Query::run(t.tr(), "update " + table() + " set EVRAKSERI = '' where REFNO = :K",
                   {{"K", unseried}});
    EXPECT_FALSE(posting.findByNumber(kind(), {}, 1));
    EXPECT_EQ(posting.nextNumber(kind(), {}), 1);
}

// The last argument turns the names into test name suffixes; GoogleTest requires them to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VoucherKindTest,
    ::testing::Values(VoucherKind{"Debit", finance::LedgerDocKind::BorcDekontu},
                      VoucherKind{"Credit", finance::LedgerDocKind::AlacakDekontu},
                      VoucherKind{"Transfer", finance::LedgerDocKind::VirmanDekontu},
                      VoucherKind{"ToExpense", finance::LedgerDocKind::GidereVirmanDek}),
    [](const auto& info) { return std::string(info.param.name); });

// For tests that choose the kind themselves. posting and the accounts a and b use the transaction
// of t, so t has to be declared first.
class VoucherPostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // Like the other fixture's helper, it reads the next number when called, so save one voucher
    // before building the next. An expense voucher still needs its CARIREFNO set by the test.
    finance::Voucher voucher(finance::LedgerDocKind kind, QList<finance::VoucherLine> lines,
                             const QString& series = "D")
    {
        finance::Voucher v;
        v.kind = kind;
        v.TARIH = Day;
        v.EVRAKSERI = series;
        v.EVRAKNO = static_cast<double>(posting.nextNumber(kind, series));
        v.lines = lines;
        return v;
    }

    TempDatabase t;
    finance::VoucherPosting posting{t.tr()};
    int a = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    int b = fin::cari(t.tr(), QStringLiteral("BAYİ LTD."));
};

// check() is static and works on the voucher alone, so keys such as 1, 2 and 7 need not exist in
// the database. Several cases break more than one rule, and the expected message shows which check
// comes first: a transfer's balance before the date, and for an expense voucher lines, date,
// account, then negative amounts.
TEST_F(VoucherPostingTest, ChecksRefuseInTheirOrder)
{
    struct Case
    {
        const char* name;
        finance::LedgerDocKind kind;
        QList<finance::VoucherLine> lines;
        bool dated;
        int account;     // the account credited by an account-to-expense voucher
        QString message; // empty: accepted
        QString caption;
    };
    const QString dikkat = QStringLiteral("DİKKAT");
    finance::VoucherLine expenseLine;
    expenseLine.GIDGRPREFNO = 1;
    expenseLine.GIDKALREFNO = 1;
    expenseLine.BORC = 10;
    finance::VoucherLine negativeExpenseLine = expenseLine;
    // The smallest negative amount, -0,01, so a check that rounds to whole units would let it
    // pass.
    negativeExpenseLine.BORC = db::Decimal::fromHundredths(-1);
    // The first pair sits on the boundary of the balance check: 100,00 against 99,99 is refused
    // and 100 against 100 is accepted. A blank grid row counts as no line, so a voucher holding
    // just that is empty.
    const QList<Case> cases{
        {"unbalanced transfer",
         finance::LedgerDocKind::VirmanDekontu,
         {{1, {}, 100, 0}, {2, {}, 0, db::Decimal::fromHundredths(9999)}},
         true,
         0,
         QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"),
         {}},
        {"balanced transfer",
         finance::LedgerDocKind::VirmanDekontu,
         {{1, {}, 100, 0}, {2, {}, 0, 100}},
         true,
         0,
         {},
         {}},
        {"empty voucher",
         finance::LedgerDocKind::BorcDekontu,
         {},
         true,
         0,
         QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"),
         dikkat},
        {"only blank grid rows",
         finance::LedgerDocKind::BorcDekontu,
         {finance::VoucherLine{}},
         true,
         0,
         QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"),
         dikkat},
        {"no date",
         finance::LedgerDocKind::AlacakDekontu,
         {{1, {}, 0, 5}},
         false,
         0,
         QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ"),
         dikkat},
        {"negative amount",
         finance::LedgerDocKind::BorcDekontu,
         {{1, {}, -5, 0}},
         true,
         0,
         QStringLiteral("DEKONT TUTARLARI EKSİ OLAMAZ"),
         dikkat},
        // An unbalanced transfer is told before the other checks, even when empty of dates.
        {"unbalanced before undated",
         finance::LedgerDocKind::VirmanDekontu,
         {{1, {}, 1, 0}},
         false,
         0,
         QStringLiteral("Virman Dekontunda Borç ve Alacak Eşit Olmak Zorundadır"),
         {}},
        {"to expense: no lines",
         finance::LedgerDocKind::GidereVirmanDek,
         {finance::VoucherLine{}},
         false,
         0,
         QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"),
         dikkat},
        {"to expense: no date",
         finance::LedgerDocKind::GidereVirmanDek,
         {expenseLine, finance::VoucherLine{}},
         false,
         0,
         QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ"),
         dikkat},
        {"to expense: no account",
         finance::LedgerDocKind::GidereVirmanDek,
         {expenseLine, finance::VoucherLine{}},
         true,
         0,
         QStringLiteral("CARİ SEÇİLMEDEN KAYIT YAPILAMAZ"),
         dikkat},
        {"to expense: complete",
         finance::LedgerDocKind::GidereVirmanDek,
         {expenseLine, finance::VoucherLine{}},
         true,
         7,
         {},
         {}},
        // Its window takes no minus sign; a negative line from elsewhere is refused as every
        // voucher's, after its own three checks.
        {"to expense: negative line",
         finance::LedgerDocKind::GidereVirmanDek,
         {expenseLine, negativeExpenseLine},
         true,
         7,
         QStringLiteral("DEKONT TUTARLARI EKSİ OLAMAZ"),
         dikkat},
        {"to expense: negative line, no account",
         finance::LedgerDocKind::GidereVirmanDek,
         {negativeExpenseLine},
         true,
         0,
         QStringLiteral("CARİ SEÇİLMEDEN KAYIT YAPILAMAZ"),
         dikkat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finance::Voucher v;
        v.kind = c.kind;
        v.lines = c.lines;
        v.CARIREFNO = c.account;
        if (c.dated)
            v.TARIH = Day;
        const auto refusal = finance::VoucherPosting::check(v);
        // An empty expected message means accepted, so this one line checks both the refused and
        // the accepted cases.
        EXPECT_EQ(refusal.has_value(), !c.message.isEmpty());
        // The accepted cases have no refusal to read, so the texts are compared just for the
        // others.
        if (refusal) {
            EXPECT_EQ(refusal->message, c.message);
            EXPECT_EQ(refusal->caption, c.caption);
        }
    }
}

// A line with its account but both amounts empty is no ledger row of 0,00: the save is refused
// naming its row, nothing written (it had been stored as a credit of 0).
TEST_F(VoucherPostingTest, ALineWithBothAmountsEmptyIsRefusedNamingItsRow)
{
    // The second line has an account and a text, so it is not skipped like a blank grid row. Rows
    // are counted from 1 in the message, which makes it row 2.
    for (const finance::LedgerDocKind kind :
         {finance::LedgerDocKind::BorcDekontu, finance::LedgerDocKind::AlacakDekontu}) {
        finance::Voucher v =
            voucher(kind, {{a, QStringLiteral("bir"), 5, 0}, {a, QStringLiteral("not"), 0, 0}});
        const auto refusal = finance::VoucherPosting::check(v);
        // Stops before refusal is dereferenced if the voucher was accepted.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message,
                  QStringLiteral("2. SATIRDA TUTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ"));
        EXPECT_THROW(posting.save(v), core::RefusalError);
        EXPECT_EQ(
            db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")).toInt(),
            0);
    }
}

// A voucher with two lines gives two list rows with the same day number, as they share a date. The
// number rises by one at each new date found, not per calendar day: Day, Day + 1 and Day + 3
// become 1, 2 and 3.
TEST_F(VoucherPostingTest, ListNumbersTheDaysSoTheyAlternate)
{
    finance::Voucher v =
        voucher(finance::LedgerDocKind::AlacakDekontu, {{a, {}, 0, 1}, {b, {}, 0, 2}});
    posting.save(v);
    v = voucher(finance::LedgerDocKind::AlacakDekontu, {{a, {}, 0, 3}});
    v.TARIH = Day.addDays(1);
    posting.save(v);
    v = voucher(finance::LedgerDocKind::AlacakDekontu, {{a, {}, 0, 4}});
    v.TARIH = Day.addDays(3);
    posting.save(v);
    // A debit voucher on the first day; were it listed, the expected numbers would have one entry
    // more.
    posting.save(voucher(finance::LedgerDocKind::BorcDekontu, {{a, {}, 9, 0}}));

    const auto list = posting.list(finance::LedgerDocKind::AlacakDekontu, Day, Day.addDays(10));
    QList<int> days;
    for (const auto& r : list)
        days << r.NUMARA;
    EXPECT_EQ(days, (QList<int>{1, 1, 2, 3}));
    // The last credit voucher is on Day + 3, so a range starting at Day + 4 is empty.
    EXPECT_TRUE(posting.list(finance::LedgerDocKind::AlacakDekontu, Day.addDays(4), Day.addDays(9))
                    .isEmpty());
}

// The names are joined with "+" and cut to 20 characters, and the ending is added after the cut,
// so the full text can be longer than 20. "KİRA+ELEKTRİK+" takes 14, which leaves 6 for "DOĞALG".
// "ONBEŞ KARAKTERLİ+" takes 17, leaving 3 for "ABC" and nothing for "SU".
TEST_F(VoucherPostingTest, ExpenseLedgerTextJoinsItemNamesUpToTwentyCharacters)
{
    struct Case
    {
        const char* name;
        QStringList items;
        QString text;
    };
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
        QList<finance::VoucherLine> lines;
        for (const QString& name : c.items) {
            finance::VoucherLine l;
            l.GIDKALREFNO = 1;
            l.BORC = 1;
            // The function is static and has no database at hand, so the name has to be on the
            // line itself.
            l.GIDLOOK = name;
            lines << l;
        }
        EXPECT_EQ(finance::VoucherPosting::expenseLedgerText(lines), c.text);
    }
}

// Stores one expense voucher and reads it in three ways: load() fills in the item name that the
// saved line did not carry, expenseList() gives the account by name, and expenseSummary() gives
// the items with their amounts.
TEST_F(VoucherPostingTest, ExpenseListShowsTheAccountAndTheSummaryTheItems)
{
    const int supplier = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ A.Ş."));
    const int g = expenseGroup(t.tr(), QStringLiteral("GENEL"));
    finance::VoucherLine rent;
    rent.GIDGRPREFNO = g;
    rent.GIDKALREFNO = expenseItem(t.tr(), g, QStringLiteral("KİRA"));
    rent.BORC = 1;
    finance::Voucher v =
        voucher(finance::LedgerDocKind::GidereVirmanDek, {rent}, QStringLiteral("GV"));
    v.CARIREFNO = supplier;
    const int key = posting.save(v);

    const auto loaded = posting.load(finance::LedgerDocKind::GidereVirmanDek, key);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lines.value(0).GIDLOOK, QStringLiteral("KİRA"));
    // The same day as both ends of the range still finds the voucher, so both ends are included.
    const auto listed = posting.expenseList(Day, Day);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].REFNO, key);
    EXPECT_EQ(listed[0].CARI, QStringLiteral("TEDARİKÇİ A.Ş."));
    EXPECT_EQ(listed[0].EVRAKSERI, QStringLiteral("GV"));
    EXPECT_TRUE(posting.expenseList(Day.addDays(1), Day.addDays(2)).isEmpty());
    // Each part is exact: two spaces between name and amount, a decimal comma with two digits, and
    // a closing line of dots.
    EXPECT_EQ(posting.expenseSummary(key), QStringLiteral("KİRA  1,00\n............."));
}

} // namespace
