// The detailed collection: every part written in series "DT" and spread over the account's
// unpaid instalments, the whole run one unit of work, and a card part on a terminal without
// a bank account refused before anything is written.
#include "finance/DetailedCollection.h"

#include "finance/BordereauPosting.h"

#include "FinanceBuilders.h"
#include "core/Session.h"
#include "finance/InstalmentStore.h"
#include "finance/LedgerKinds.h"
#include "finance/PosMachines.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace finance::instalment;

namespace {

// The day of the run. Paid instalments must carry it as their payment date, and the bank's day for
// a card part is counted from it.
const QDate Work(2026, 6, 1);

// Builds a cheque with a fixed bank and due date, so that only amount and number vary. The
// negative amount test also uses it for a note, as both are the same Instrument type.
finance::Instrument cheque(double amount, const QString& no)
{
    finance::Instrument i;
    i.VADTARIHI = QDate(2026, 8, 1);
    i.BANKA = QStringLiteral("ZİRAAT");
    i.NUMBER = no;
    i.TUTAR = db::Decimal::fromDouble(amount);
    return i;
}

// One row of TAKSITLER as it must stand after the run. An unpaid row has an empty TAHTIPI, which
// is equal to a null text read from the database.
struct Expected
{
    double TUTAR;
    QString DURUMU;
    QString TAHTIPI;
};

// One run against one plan: open is what the account owes beforehand, cash and cheques are what is
// collected, after is the whole table afterwards, including the parts split off.
struct AllocationCase
{
    const char* name;
    QList<db::Decimal> open; // the account's unpaid instalments, by due date
    db::Decimal cash;
    QList<double> cheques;
    QList<Expected> after; // every instalment by due date, then by key
};

// GoogleTest finds this by its name and argument types and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const AllocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetailedCollectionTest : public ::testing::Test
{
protected:
    // Runs after the members below have been built, so the currencies and accounts already exist
    // when the user and the work date are set. The reset first drops whatever an earlier test left
    // in the shared session.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Work;
    }
    void TearDown() override { core::resetSession(); }

    // Saves one sale for the customer with an instalment per amount, due monthly from 1 April
    // 2026. Three amounts fall due on 1 April, 1 May and 1 June, so list order is also due order.
    // An empty list saves the sale with an empty plan.
    void openInstalments(const QList<db::Decimal>& amounts)
    {
        QList<PlanRow> plan;
        for (int i = 0; i < amounts.size(); ++i)
            plan.append({QDate(2026, 4, 1).addMonths(i), amounts[i].scaled(2), unpaid()});
        finance::InstalmentSale s;
        s.TARIH = QDate(2026, 3, 1);
        s.CARIREFNO = customer;
        store.saveSale(s, plan, finance::PlanTotal::ClerkAccepted); // open instalments alone
    }
    // Describes a run for the customer without writing anything. Cheques are numbered from 100 in
    // list order; cards, notes and voucher lines stay empty for the test to append.
    finance::DetailedCollection collection(const db::Decimal& cash,
                                           const QList<double>& cheques = {})
    {
        finance::DetailedCollection c;
        c.cariRefNo = customer;
        c.workDate = Work;
        c.cash = cash;
        for (int i = 0; i < cheques.size(); ++i)
            c.cheques.append(cheque(cheques[i], QString::number(100 + i)));
        return c;
    }
    // Counts a whole table. The name is joined into the statement because SQL cannot bind a table
    // name as a parameter; the callers here pass fixed names.
    int rows(const QString& table)
    {
        return db::Query::scalar(t.tr(), QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Must stay the first member: the store, the currency and the accounts below all take their
    // transaction from it while they are being built.
    TempDatabase t;
    finance::InstalmentStore store{t.tr()};
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    int other = fin::cari(t.tr(), QStringLiteral("DİĞER LTD."));
};

// The base fixture already derives from Test, so only the parameter interface is added. Deriving
// from TestWithParam would bring in Test a second time.
class DetailedAllocationTest : public DetailedCollectionTest,
                               public ::testing::WithParamInterface<AllocationCase>
{
};

TEST_P(DetailedAllocationTest, EachCreditIsSpreadOverTheOpenInstalmentsInDueOrder)
{
    const AllocationCase& c = GetParam();
    openInstalments(c.open);
    finance::DetailedCollectionPosting(t.tr()).post(collection(c.cash, c.cheques));
    // Within one due date the status text decides the order: "Ödendi" comes before "Ödenmedi"
    // because d sorts before m. The key then separates paid rows of the same date.
    const auto all =
        db::Query::rows(t.tr(), QStringLiteral("select TUTAR, DURUMU, TAHTIPI, EVRAKREFNO, "
                                               "TAHTARIHI from TAKSITLER order by TARIH, "
                                               "DURUMU, REFNO"));
    // An assert and not an expect, because the loop below indexes both lists by the same number.
    ASSERT_EQ(all.size(), c.after.size());
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(all[i].value("TUTAR").toDouble(), c.after[i].TUTAR);
        EXPECT_EQ(all[i].value("DURUMU").toString(), c.after[i].DURUMU);
        EXPECT_EQ(all[i].value("TAHTIPI").toString(), c.after[i].TAHTIPI);
        // A paid row must also name the ledger row that paid it and the day of the run. The exact
        // key is checked in the test that removes a cheque.
        if (c.after[i].DURUMU == paid()) {
            EXPECT_GT(all[i].value("EVRAKREFNO").toInt(), 0);
            EXPECT_EQ(all[i].value("TAHTARIHI").toDate(), Work);
        }
    }
}

// Written out and not taken from paid() and unpaid(), so the stored texts themselves are pinned
// down.
const QString Paid = QStringLiteral("Ödendi");
const QString Unpaid = QStringLiteral("Ödenmedi");
const QString Cash = QStringLiteral("Nakit (Tah.Mak.)");
const QString Cheque = QStringLiteral("Çek");

// In the first case 700 + 400 = 1100 meets 1500 open, which leaves 400 unpaid. In the second, 1000
// meets 300 open; the remaining 700 creates no instalment row. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailedAllocationTest,
    ::testing::Values(
        // 700 pays the first and 200 of the second; the cheque of 400 pays the second's 300
        // and 100 of the third. Rows of one due date list paid before unpaid, then by key
        // (the split-off paid part is the newer row).
        AllocationCase{"CashAndAChequeOverThreeOfFiveHundred",
                       {500, 500, 500},
                       700,
                       {400},
                       {{500, Paid, Cash},
                        {300, Paid, Cheque},
                        {200, Paid, Cash},
                        {100, Paid, Cheque},
                        {400, Unpaid, {}}}},
        AllocationCase{"MoreThanEverythingLeavesTheRestUnallocated",
                       {100, 200},
                       1000,
                       {},
                       {{100, Paid, Cash}, {200, Paid, Cash}}},
        AllocationCase{"NothingOpenTouchesNothing", {}, 250, {}, {}}),
    [](const ::testing::TestParamInfo<AllocationCase>& i) { return std::string(i.param.name); });

TEST_F(DetailedCollectionTest, EveryPartIsNumberedInSeriesDtAndChequesShareOneBordereau)
{
    // No instalments are opened here, so the run has nothing to pay off and still has to write
    // every part.
    finance::DetailedCollection c = collection(150, {300, 200});
    c.voucher.append({other, 80, QStringLiteral("mahsup")});
    finance::DetailedCollectionPosting(t.tr()).post(c);
    const auto cash = db::Query::rows(
        t.tr(), QStringLiteral("select EVRAKSERI, EVRAKNO, ALACAK, ACK, DVZREFNO from CARIHAREKET "
                               "where EVRAKTIPI = 'Tahsilat Makbuzu'"));
    ASSERT_EQ(cash.size(), 1);
    EXPECT_EQ(cash[0].value("EVRAKSERI").toString(), QStringLiteral("DT"));
    // Numbering in the series starts at 1 in a fresh database.
    EXPECT_DOUBLE_EQ(cash[0].value("EVRAKNO").toDouble(), 1);
    EXPECT_EQ(cash[0].value("ACK").toString(), QStringLiteral("Taksit Tutarı"));
    EXPECT_EQ(cash[0].value("DVZREFNO").toInt(), tl);
    // Two cheques give one bordereau, two cheque rows and, in the count below, two ledger rows,
    // one for each cheque.
    EXPECT_EQ(rows(QStringLiteral("CEKBORDRO")), 1);
    EXPECT_EQ(rows(QStringLiteral("CEKV2")), 2);
    EXPECT_EQ(
        db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CARIHAREKET where "
                                                 "EVRAKTIPI = 'Çek Giriş Brd.' and EVRAKSERI = "
                                                 "'DT'"))
            .toInt(),
        2);
    // One voucher line becomes two ledger rows of 80: a credit for the paying customer, written
    // first, and a debit for the other account. The customer's row carries the fixed text, not the
    // "mahsup" of the line.
    const auto voucher = db::Query::rows(
        t.tr(), QStringLiteral("select CARIREFNO, BORC, ALACAK, ACK from CARIHAREKET where "
                               "EVRAKTIPI = 'Virman Dekontu' order by REFNO"));
    ASSERT_EQ(voucher.size(), 2);
    EXPECT_EQ(voucher[0].value("CARIREFNO").toInt(), customer);
    EXPECT_DOUBLE_EQ(voucher[0].value("ALACAK").toDouble(), 80);
    EXPECT_EQ(voucher[0].value("ACK").toString(), QStringLiteral("Taksit Tut. Karşılığı Virman"));
    EXPECT_EQ(voucher[1].value("CARIREFNO").toInt(), other);
    EXPECT_DOUBLE_EQ(voucher[1].value("BORC").toDouble(), 80);

    // A second run numbers on.
    finance::DetailedCollectionPosting(t.tr()).post(collection(10));
    EXPECT_DOUBLE_EQ(
        db::Query::scalar(t.tr(), QStringLiteral("select max(EVRAKNO) from CARIHAREKET "
                                                 "where EVRAKTIPI = 'Tahsilat Makbuzu'"))
            .toDouble(),
        2);
}

// The cheque bordereau of a run edited afterwards: a line removed takes its payment with it,
// the other lines keep theirs.
TEST_F(DetailedCollectionTest, RemovingAChequeLineOpensOnlyTheInstalmentItPaid)
{
    // The first two amounts equal the two cheques, so each cheque pays exactly one instalment and
    // none is split. The 500 stays open throughout and must not be touched by the edit.
    openInstalments({400, 300, 500});
    finance::DetailedCollectionPosting(t.tr()).post(collection(0, {400, 300}));
    finance::BordereauPosting posting(t.tr(), finance::portfolio::Family::Cheque);
    // This is the only run in the database, so its bordereau has number 1 in the series of the
    // detailed collection.
    const auto key = posting.findByNumber(1, finance::detailedSeries(), 1);
    ASSERT_TRUE(key);
    finance::Bordereau b = *posting.load(*key);
    ASSERT_EQ(b.lines.size(), 2);
    // Makes sure that the line about to be removed is the 400 cheque; with the lines the other way
    // round, the checks below would expect the wrong instalment to open.
    ASSERT_EQ(b.lines[0].data.TUTAR, db::Decimal(400));
    // A removal takes two steps: the key is noted in removedInstruments and the line leaves the
    // list. The key must be read first, since after removeFirst index 0 is the 300 cheque.
    b.removedInstruments.append(b.lines[0].data.REFNO);
    b.lines.removeFirst();
    posting.save(b);

    const auto rows300 = db::Query::rows(
        t.tr(), QStringLiteral("select REFNO from CARIHAREKET where EVRAKTIPI = 'Çek Giriş Brd.'"));
    // Only the ledger row of the 300 cheque is left. Its key is compared below with the one stored
    // on the second instalment.
    ASSERT_EQ(rows300.size(), 1);
    const auto all = db::Query::rows(
        t.tr(), QStringLiteral("select TUTAR, DURUMU, EVRAKREFNO from TAKSITLER order by TARIH"));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].value("DURUMU").toString(), unpaid());
    // Reopening clears the link to the paying document as well as the status.
    EXPECT_EQ(all[0].value("EVRAKREFNO").toInt(), 0);
    EXPECT_EQ(all[1].value("DURUMU").toString(), paid());
    EXPECT_EQ(all[1].value("EVRAKREFNO").toInt(), rows300[0].value("REFNO").toInt());
    EXPECT_EQ(all[2].value("DURUMU").toString(), unpaid());
}

TEST_F(DetailedCollectionTest, CardPartPostsTheBankNetOfCommissionOnThePaymentDay)
{
    const int bank =
        fin::cari(t.tr(), QStringLiteral("BANKA"), fin::cariType(t.tr(), QStringLiteral("BANKA")));
    QList<finance::PosRate> rates = finance::defaultPosRates(0);
    // A rate of 2.5 percent. On the 1000 collected below the commission is 25, so the bank is
    // debited with 975.
    rates[1].ORAN = fin::dec("2.50"); // 3 instalments
    // The key 0 asks for a new terminal, and save returns the key it was given. The last value is
    // the delay in days until the bank pays: 1 June plus 30 days is 1 July.
    const int machine = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), bank, 1, 30}, rates);
    // More than the card part, so the instalment is only partly paid and the query for paid rows
    // at the end finds a single one.
    openInstalments({2000});
    finance::DetailedCollection c = collection(0);
    c.cards.append({machine, QStringLiteral("3"), 1000});
    finance::DetailedCollectionPosting(t.tr()).post(c);
    // Selecting by the bank's account leaves out what the run writes for the customer.
    const auto bankRow = db::Query::rows(
        t.tr(), QStringLiteral("select BORC, EVRAKTARIHI from CARIHAREKET where CARIREFNO = :B"),
        {{"B", bank}});
    ASSERT_EQ(bankRow.size(), 1);
    EXPECT_DOUBLE_EQ(bankRow[0].value("BORC").toDouble(), 975);
    EXPECT_EQ(bankRow[0].value("EVRAKTARIHI").toDate(), Work.addDays(30));
    EXPECT_EQ(
        db::Query::scalar(t.tr(), QStringLiteral("select TAHTIPI from TAKSITLER where DURUMU = "
                                                 "'Ödendi'"))
            .toString(),
        QStringLiteral("Kredi Kartı"));
}

TEST_F(DetailedCollectionTest, TerminalWithoutABankIsRefusedBeforeAnythingIsWritten)
{
    // Same terminal set-up as in the card test, but with 0 in place of the bank account.
    const int machine = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), 0, 1, 0}, finance::defaultPosRates(0));
    openInstalments({500});
    // The cash and the cheque are acceptable by themselves. They are there so that the zero counts
    // show that neither was written before the card part was refused.
    finance::DetailedCollection c = collection(100, {50});
    c.cards.append({machine, finance::singlePaymentText(), 100});
    finance::DetailedCollectionPosting posting(t.tr());
    // refusal() answers in advance whether the run can be posted; post() must come to the same
    // verdict by itself and throw.
    ASSERT_TRUE(posting.refusal(c).has_value());
    EXPECT_THROW(posting.post(c), core::RefusalError);
    EXPECT_EQ(rows(QStringLiteral("CARIHAREKET")), 0);
    EXPECT_EQ(rows(QStringLiteral("KKTAHSILAT")), 0);
    EXPECT_EQ(rows(QStringLiteral("CEKV2")), 0);
}

// A negative cheque or note is refused as a negative voucher line is, before the cash before it
// is written: the bordereau it would go into refuses it too.
TEST_F(DetailedCollectionTest, ANegativeChequeOrNoteIsRefusedLikeANegativeVoucherLine)
{
    openInstalments({500});
    // collection() takes only cash and cheques, so the note and voucher cases are built by lambdas
    // called on the spot. Each case has 100 in cash, which would leave a ledger row if the amounts
    // were checked too late.
    const struct
    {
        const char* name;
        finance::DetailedCollection c;
        QString message;
    } cases[] = {
        {"cheque", collection(100, {50, -30}),
         finance::portfolio::texts(finance::portfolio::Family::Cheque).negativeAmount},
        {"note",
         [&] {
             finance::DetailedCollection c = collection(100);
             c.notes.append(cheque(-30, QStringLiteral("S1")));
             return c;
         }(),
         finance::portfolio::texts(finance::portfolio::Family::Note).negativeAmount},
        {"voucher line",
         [&] {
             finance::DetailedCollection c = collection(100);
             c.voucher.append({other, -40, QString()});
             return c;
         }(),
         QStringLiteral("DEKONT TUTARLARI EKSİ OLAMAZ")},
    };
    // The cases share one database, so the zero counts after each one also mean that the next
    // starts without rows from a refused run.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        finance::DetailedCollectionPosting posting(t.tr());
        try {
            posting.post(k.c);
            // Reached only if post() accepts the negative amount; the missing exception would
            // otherwise go unnoticed.
            ADD_FAILURE() << "posted";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), k.message);
        }
        EXPECT_EQ(rows(QStringLiteral("CARIHAREKET")), 0);
        EXPECT_EQ(rows(QStringLiteral("CEKV2")), 0);
        EXPECT_EQ(rows(QStringLiteral("SENETV2")), 0);
        EXPECT_EQ(rows(QStringLiteral("DEKONT")), 0);
    }
}

// A failure half-way (after the cash and the cheques) leaves nothing of the run, and the same
// entries posted again afterwards are written once.
TEST_F(DetailedCollectionTest, FailureHalfWayLeavesNothingWrittenAndARetryPostsOnce)
{
    openInstalments({500, 500});
    finance::DetailedCollection c = collection(300, {200});
    c.voucher.append({other, 100, QString()});
    finance::DetailedCollectionPosting failing(t.tr());
    // The hook is called with the name of a part once that part is written. Throwing at "Çek"
    // stops the run with the cash and the cheque already written and the voucher still to come.
    failing.afterPart = [](const QString& part) {
        if (part == QStringLiteral("Çek"))
            throw std::runtime_error("disk dolu");
    };
    EXPECT_THROW(failing.post(c), std::runtime_error);
    EXPECT_EQ(rows(QStringLiteral("CARIHAREKET")), 0);
    EXPECT_EQ(rows(QStringLiteral("CEKBORDRO")), 0);
    EXPECT_EQ(rows(QStringLiteral("CEKV2")), 0);
    EXPECT_EQ(rows(QStringLiteral("DEKONT")), 0);
    // Both instalments are unpaid again, so the payments made by the cash and the cheque were
    // taken back together with their documents.
    EXPECT_EQ(
        db::Query::scalar(t.tr(), QStringLiteral("select count(*) from TAKSITLER where DURUMU "
                                                 "= 'Ödenmedi'"))
            .toInt(),
        2);

    // A new posting object has no hook set, so the same entries now run to the end.
    finance::DetailedCollectionPosting(t.tr()).post(c);
    EXPECT_EQ(rows(QStringLiteral("CEKBORDRO")), 1);
    // 300 cash + 200 cheque + 100 voucher = 600. Anything left over from the failed run would make
    // the sum larger.
    EXPECT_EQ(db::Query::scalar(t.tr(),
                                QStringLiteral("select sum(ALACAK) from CARIHAREKET where "
                                               "CARIREFNO = :C"),
                                {{"C", customer}})
                  .toDouble(),
              600);
    EXPECT_EQ(
        db::Query::scalar(t.tr(), QStringLiteral("select count(*) from TAKSITLER where DURUMU "
                                                 "= 'Ödenmedi'"))
            .toInt(),
        1); // 400 of the second is left
}

} // namespace
