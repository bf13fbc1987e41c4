// An instalment paid by a document stays tied to the row (or the bordereau line) that paid
// it: removing another line leaves it alone, and an edit of the paying document pays again
// only what its new amount reaches on its own account. Checked on the smallest fixtures and
// over random histories against a recomputation that keeps its own books.
#include "finance/BordereauPosting.h"
#include "finance/CardCollection.h"
#include "finance/DetailedCollection.h"
#include "finance/InstalmentStore.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/PosMachines.h"
#include "finance/Receipts.h"

#include "FinanceBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "db/Query.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>

using namespace finance::instalment;

namespace {

// Work is the date of the documents and of the session, Due that of the cheques and notes.
// Instalments start in April 2026, so a plan of five months runs past Work, and its later months
// can be paid before they fall due.
const QDate Work(2026, 6, 1);
const QDate Due(2026, 8, 1);

// Each test gets a fresh fixture with its own database, two accounts and helpers that sell on
// instalments, read back what is paid and take a line off a bordereau.
class InstalmentPayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session is shared by the tests of the process, so it is reset both before and after
        // each one; otherwise a work date moved by one test would reach the next.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Work;
    }
    void TearDown() override { core::resetSession(); }

    // Plans one unpaid instalment per amount, on the first of each month from April 2026. The sale
    // itself gets no amount, so the plan is passed as accepted by the clerk.
    void sale(int account, const QList<qint64>& cents)
    {
        QList<PlanRow> plan;
        for (int i = 0; i < cents.size(); ++i)
            plan.append({QDate(2026, 4, 1).addMonths(i), cents[i], unpaid()});
        finance::InstalmentSale s;
        s.TARIH = QDate(2026, 3, 1);
        s.CARIREFNO = account;
        store.saveSale(s, plan, finance::PlanTotal::ClerkAccepted); // open instalments alone
    }
    // Serves for notes as well, which are passed with an empty bank and number.
    static finance::Instrument cheque(qint64 cents, const QString& bank, const QString& no)
    {
        finance::Instrument i;
        i.VADTARIHI = Due;
        i.BANKA = bank;
        i.NUMBER = no;
        i.TUTAR = db::Decimal::fromHundredths(cents);
        return i;
    }
    // Every instalment by due date, paid parts first: (amount, paid, key of the paying row).
    struct Row
    {
        qint64 cents;
        bool paid;
        int payer;
    };
    // An instalment paid in part is stored as two rows of the same date, the paid part and the
    // open rest, so the list can be longer than the plan: 300 paid up to 100 reads as 100 paid and
    // 200 open. The tests index into this order.
    QList<Row> instalments()
    {
        QList<Row> list;
        for (const QVariantMap& r : db::Query::rows(
                 t.tr(), QStringLiteral("select TUTAR, DURUMU, EVRAKREFNO from TAKSITLER "
                                        "order by TARIH, DURUMU, REFNO")))
            list.append({db::Decimal::fromVariant(r.value("TUTAR")).scaled(2),
                         r.value("DURUMU").toString() == paid(), r.value("EVRAKREFNO").toInt()});
        return list;
    }
    // Ascending keys put the newest row last, which is how the tests pick out the receipt they
    // have just posted.
    QList<int> ledgerKeys(const QString& kind)
    {
        QList<int> keys;
        for (const QVariantMap& r :
             db::Query::rows(t.tr(),
                             QStringLiteral("select REFNO from CARIHAREKET where EVRAKTIPI = :K "
                                            "order by REFNO"),
                             {{"K", kind}}))
            keys.append(r.value("REFNO").toInt());
        return keys;
    }
    // Asks for the same series and number each time, so it suits tests that post a single detailed
    // collection.
    finance::Bordereau dtBordereau(finance::portfolio::Family family)
    {
        finance::BordereauPosting posting(t.tr(), family);
        const auto key = posting.findByNumber(1, finance::detailedSeries(), 1);
        EXPECT_TRUE(key.has_value());
        return *posting.load(key.value_or(0));
    }
    // The key must be read before removeAt, after which the index names the following line. It
    // goes into removedInstruments so that the save is told which instrument was taken out. The
    // caller's bordereau changes too.
    void removeLine(finance::Bordereau& b, int line)
    {
        b.removedInstruments.append(b.lines[line].data.REFNO);
        b.lines.removeAt(line);
        finance::BordereauPosting(t.tr(), b.family).save(b);
    }

    // The database must stay the first member, since the initialisers below it use its transaction
    // and members are built in the order declared. They run before SetUp, so without the user and
    // work date it sets.
    TempDatabase t;
    finance::InstalmentStore store{t.tr()};
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
    int other = fin::cari(t.tr(), QStringLiteral("DİĞER LTD."));
};

// Two cheques of one bank and one due date (whose ledger texts are cut to the same 30
// characters) and two notes without numbers: removing the first line opens only the first
// instalment, and the second stays paid by the second line.
struct SameTextCase
{
    // kind is the ledger document kind under which lines of this family are posted; the test finds
    // the paying rows by it.
    const char* name;
    finance::portfolio::Family family;
    QString kind;
};

void PrintTo(const SameTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class SameTextLinesTest : public InstalmentPayersTest,
                          public ::testing::WithParamInterface<SameTextCase>
{
};

TEST_P(SameTextLinesTest, RemovingALineOpensOnlyTheInstalmentThatLinePaid)
{
    const SameTextCase& c = GetParam();
    sale(customer, {40000, 30000, 50000});
    finance::DetailedCollection dt;
    dt.cariRefNo = customer;
    dt.workDate = Work;
    const QString bank = QStringLiteral("TÜRKİYE İŞ BANKASI");
    // The notes get neither bank nor number, so their ledger texts have nothing to tell them
    // apart; the cheques differ in number alone.
    const bool cheques = c.family == finance::portfolio::Family::Cheque;
    (cheques ? dt.cheques : dt.notes)
        .append(
            {cheque(40000, cheques ? bank : QString(), cheques ? QStringLiteral("1") : QString()),
             cheque(30000, cheques ? bank : QString(), cheques ? QStringLiteral("2") : QString())});
    // The lines of 400 and 300 pay the first two instalments exactly and leave the third, of 500,
    // open, so no instalment is split.
    finance::DetailedCollectionPosting(t.tr()).post(dt);
    const QList<int> before = ledgerKeys(c.kind);
    ASSERT_EQ(before.size(), 2);
    // One distinct text over two rows is the condition the test depends on. If the texts differed,
    // a link made through the text would pass as well as one made through the key.
    ASSERT_EQ(db::Query::scalar(t.tr(),
                                QStringLiteral("select count(distinct ACK) from CARIHAREKET where "
                                               "EVRAKTIPI = :K"),
                                {{"K", c.kind}})
                  .toInt(),
              1)
        << "the fixture needs two lines of one text";

    finance::Bordereau b = dtBordereau(c.family);
    ASSERT_EQ(b.lines[0].data.TUTAR, db::Decimal::fromHundredths(40000));
    removeLine(b, 0);

    const QList<int> after = ledgerKeys(c.kind);
    ASSERT_EQ(after.size(), 1);
    // Still three rows: the first instalment is open again at its full 400, and the second names
    // the one remaining ledger row as its payer.
    const QList<Row> rows = instalments();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(rows[0].paid);
    EXPECT_EQ(rows[0].cents, 40000);
    EXPECT_TRUE(rows[1].paid);
    EXPECT_EQ(rows[1].cents, 30000);
    EXPECT_EQ(rows[1].payer, after[0]);
    EXPECT_FALSE(rows[2].paid);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SameTextLinesTest,
    ::testing::Values(SameTextCase{"ChequesOfOneBankAndDueDate", finance::portfolio::Family::Cheque,
                                   finance::LedgerKind::CekGirisBrd},
                      SameTextCase{"NotesWithoutNumberOfOneDueDate",
                                   finance::portfolio::Family::Note,
                                   finance::LedgerKind::SenetGirisBrd}),
    [](const ::testing::TestParamInfo<SameTextCase>& i) { return std::string(i.param.name); });

// Cash 400, card 300 and a cheque of 500 pay 400/300/500; the receipt edited to 100, the card
// collection to 50 and the cheque to 20 leave 170 paid, each instalment's rest due again.
TEST_F(InstalmentPayersTest, EditsBelowWhatADocumentPaidOpenTheRest)
{
    // The bank is an ordinary account under a type of its own, made here because the card machine
    // has to refer to one.
    const int bank =
        fin::cari(t.tr(), QStringLiteral("BANKA"), fin::cariType(t.tr(), QStringLiteral("BANKA")));
    const int machine = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS"), bank, 1, 0}, finance::defaultPosRates(0));
    sale(customer, {40000, 30000, 50000});
    finance::DetailedCollection dt;
    dt.cariRefNo = customer;
    dt.workDate = Work;
    dt.cash = db::Decimal::fromHundredths(40000);
    // Each means of payment matches one instalment, so every later edit can be followed on an
    // instalment of its own.
    dt.cards.append({machine, finance::singlePaymentText(), db::Decimal::fromHundredths(30000)});
    dt.cheques.append(cheque(50000, QStringLiteral("ZİRAAT"), QStringLiteral("7")));
    finance::DetailedCollectionPosting(t.tr()).post(dt);
    for (const Row& r : instalments())
        ASSERT_TRUE(r.paid);

    // A single receipt has been posted, so the first key is the right one.
    finance::LedgerRow receipt =
        finance::Receipts::load(t.tr(), ledgerKeys(finance::LedgerKind::TahsilatMakbuzu).value(0));
    receipt.ALACAK = db::Decimal::fromHundredths(10000);
    finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, receipt);

    finance::CardCollectionPosting cards(t.tr());
    // The database holds one card collection, so the highest key is the one just posted.
    const int cardKey =
        db::Query::scalar(t.tr(), QStringLiteral("select max(REFNO) from KKTAHSILAT")).toInt();
    finance::CardCollection card = *cards.load(cardKey);
    card.TUTAR = db::Decimal::fromHundredths(5000);
    cards.save(card);

    finance::Bordereau b = dtBordereau(finance::portfolio::Family::Cheque);
    b.lines[0].data.TUTAR = db::Decimal::fromHundredths(2000);
    finance::BordereauPosting(t.tr(), finance::portfolio::Family::Cheque).save(b);

    const QList<Row> rows = instalments();
    ASSERT_EQ(rows.size(), 6);
    // Each instalment is now split, paid part first: 400 into 100 and 300, 300 into 50 and 250,
    // 500 into 20 and 480. The paid parts add up to 170.
    const QList<std::pair<qint64, bool>> expected{{10000, true},  {30000, false}, {5000, true},
                                                  {25000, false}, {2000, true},   {48000, false}};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].cents, expected[i].first);
        EXPECT_EQ(rows[i].paid, expected[i].second);
    }
    // The edited receipt keeps its ledger key, and the reduced paid part still points to it.
    EXPECT_EQ(rows[0].payer, receipt.REFNO);
}

// A receipt moved to another account, or turned into a debit, pays none of the first
// account's instalments any more.
TEST_F(InstalmentPayersTest, AReceiptMovedToAnotherAccountReleasesEverythingItPaid)
{
    sale(customer, {40000, 30000});
    finance::DetailedCollection dt;
    dt.cariRefNo = customer;
    dt.workDate = Work;
    dt.cash = db::Decimal::fromHundredths(50000);
    finance::DetailedCollectionPosting(t.tr()).post(dt);
    ASSERT_EQ(instalments().size(), 3); // 400 paid, 100 of 300 paid, 200 open

    finance::LedgerRow receipt =
        finance::Receipts::load(t.tr(), ledgerKeys(finance::LedgerKind::TahsilatMakbuzu).value(0));
    // The amount is left as it was, so the change of account alone must release the payments.
    receipt.CARIREFNO = other;
    finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, receipt);
    // The number of rows is not checked, so the test holds whether the released parts are joined
    // again or stay split.
    for (const Row& r : instalments()) {
        EXPECT_FALSE(r.paid);
        EXPECT_EQ(r.payer, 0);
    }
}

// Instalments are lira: a receipt re-saved in another currency pays what it is worth in lira
// at its rate. 700 TL paying 400 and 300, re-saved as 20 USD at 30 (600 TL): 400 stays paid,
// 200 of the 300 is paid and 100 is open again. Then generated amounts and rates against an
// exact recomputation of the lira figure.
TEST_F(InstalmentPayersTest, AReceiptInAnotherCurrencyPaysWhatItIsWorthInLira)
{
    const int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    // Posts 700 lira in cash first, which pays both instalments in full, then re-saves that
    // receipt as the given amount of dollars. The day's rate must be stored beforehand, because
    // the re-save weighs the receipt at it. Returns the key of the receipt, the newest one.
    const auto payInUsd = [&](int account, const db::Decimal& amount, const QDate& day) {
        sale(account, {40000, 30000});
        finance::DetailedCollection dt;
        dt.cariRefNo = account;
        dt.workDate = day;
        dt.cash = db::Decimal::fromHundredths(70000);
        finance::DetailedCollectionPosting(t.tr()).post(dt);
        const int key = ledgerKeys(finance::LedgerKind::TahsilatMakbuzu).last();
        finance::LedgerRow receipt = finance::Receipts::load(t.tr(), key);
        receipt.DVZREFNO = usd;
        receipt.ALACAK = amount;
        finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, receipt);
        return key;
    };
    // Reads the paid parts of one account in due order, since the accounts of earlier rounds keep
    // their rows in the same table. A paid row must also carry its full amount as collected.
    const auto paidOf = [&](int account) {
        QList<qint64> paidCents;
        for (const QVariantMap& r : db::Query::rows(
                 t.tr(),
                 QStringLiteral("select TUTAR, TAHTUTARI from TAKSITLER where CARREFNO = :C and "
                                "DURUMU = :P order by TARIH, REFNO"),
                 {{"C", account}, {"P", paid()}})) {
            EXPECT_EQ(db::Decimal::fromVariant(r.value("TUTAR")),
                      db::Decimal::fromVariant(r.value("TAHTUTARI")));
            paidCents.append(db::Decimal::fromVariant(r.value("TUTAR")).scaled(2));
        }
        return paidCents;
    };

    fin::dailyRate(t.tr(), Work, usd, 30);
    const int key = payInUsd(customer, 20, Work);
    const QList<Row> rows = instalments();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].paid && rows[0].cents == 40000 && rows[0].payer == key);
    EXPECT_TRUE(rows[1].paid && rows[1].cents == 20000 && rows[1].payer == key);
    EXPECT_TRUE(!rows[2].paid && rows[2].cents == 10000 && rows[2].payer == 0);

    // A currency without a rate on the receipt's date has no lira value to weigh: refused,
    // the instalments as they were.
    const int eur = fin::currency(t.tr(), QStringLiteral("EUR"));
    // A loaded copy with only its currency changed; the stored receipt stays in dollars when the
    // save is refused.
    finance::LedgerRow unrated = finance::Receipts::load(t.tr(), key);
    unrated.DVZREFNO = eur;
    try {
        finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, unrated);
        FAIL() << "saved without a rate";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), finance::LedgerWriter::missingPayerRateMessage());
    }
    // Read through the same transaction, so a release or split made before the refusal would show
    // up here.
    const QList<Row> kept = instalments();
    ASSERT_EQ(kept.size(), rows.size());
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(kept[i].cents == rows[i].cents && kept[i].paid == rows[i].paid &&
                    kept[i].payer == rows[i].payer);

    QRandomGenerator rng(72);
    for (int i = 0; i < 24; ++i) {
        // Each round has a day of its own, starting after Work, so its rate stands apart from the
        // earlier ones, and a new account, so its instalments start out open.
        const QDate day = Work.addDays(i + 1);
        core::session().WorkDate = day;
        const qint64 rateUnits = 1 + rng.bounded(600000); // up to 60 with four decimals
        fin::dailyRate(t.tr(), day, usd, static_cast<double>(rateUnits) / 10000.0);
        const db::Decimal amount = db::Decimal::fromHundredths(1 + rng.bounded(400000));
        const int account = fin::cari(t.tr(), QStringLiteral("ALICI %1").arg(i));
        SCOPED_TRACE(
            QStringLiteral("%1 cents at %2").arg(amount.scaled(2)).arg(rateUnits).toStdString());
        // The expected figure comes from the integer units, not from the double written to the
        // rate table, and the product is rounded once. 0.01 dollars at 0.0001 is 0.000001 lira,
        // which gives 0 cents.
        const qint64 lira = exact::roundHalfUp(exact::of(amount) * exact::scaled(rateUnits, 4), 2);
        // The lira fill the first instalment up to 400, then the second up to 300; anything above
        // 700 pays nothing. For 60000 cents that is 40000 and 20000.
        const qint64 first = std::min<qint64>(lira, 40000);
        const qint64 second = std::min<qint64>(lira - first, 30000);
        QList<qint64> expected{first};
        if (second > 0)
            expected.append(second);
        // A payment worth less than half a cent pays nothing, so there must be no paid row at all,
        // not one of zero.
        if (first == 0)
            expected.clear();
        payInUsd(account, amount, day);
        EXPECT_EQ(paidOf(account), expected);
    }
}

// The recomputation: each account's instalments as amounts per due month, each paying
// document as what it paid per month in due order; a collection pays the open amounts in due
// order, an edit keeps of its payments what its new amount reaches, a move releases them.
struct Books
{
    std::map<int, std::vector<qint64>> plan; // account -> amount per month
    struct Payer
    {
        int account = 0;
        std::vector<std::pair<int, qint64>> paid; // (month, cents) in due order
    };
    // The kind is part of the key because receipts are known by ledger keys and cheque lines by
    // instrument keys, and the two numberings can hold the same number.
    std::map<std::pair<int, int>, Payer> payers; // (kind, key) -> payer

    // Added up from the payers each time instead of being stored, so an edit or removal of a payer
    // needs no second correction.
    qint64 paidOn(int account, int month) const
    {
        qint64 sum = 0;
        for (const auto& [key, p] : payers)
            if (p.account == account)
                for (const auto& [m, c] : p.paid)
                    if (m == month)
                        sum += c;
        return sum;
    }
    // Against open months of 400 and 300, a payment of 500 is booked as 400 on month 0 and 100 on
    // month 1. What is left after the last month is dropped. The payer is stored even when it paid
    // nothing, so that a later edit finds it under its account.
    void collect(std::pair<int, int> key, int account, qint64 amount)
    {
        Payer p;
        p.account = account;
        const std::vector<qint64>& months = plan[account];
        for (int m = 0; m < int(months.size()) && amount > 0; ++m) {
            const qint64 open = months[m] - paidOn(account, m);
            const qint64 part = std::min(open, amount);
            if (part > 0) {
                p.paid.push_back({m, part});
                amount -= part;
            }
        }
        payers[key] = p;
    }
    // An edit can only shrink what a document paid. With 400 and 100 booked, a new amount of 450
    // keeps 400 and 50, while 900 keeps 400 and 100 and takes on no further month. A move clears
    // the payments without collecting on the new account, and moving back does not restore them.
    void edit(std::pair<int, int> key, int account, qint64 amount)
    {
        Payer& p = payers[key];
        if (p.account != account) {
            p.paid.clear();
            p.account = account;
            return;
        }
        std::vector<std::pair<int, qint64>> kept;
        for (const auto& [m, c] : p.paid) {
            const qint64 part = std::min(c, amount);
            if (part > 0)
                kept.push_back({m, part});
            // Once the amount is used up the part becomes 0, so the later months fall out of the
            // kept list.
            amount -= part;
        }
        p.paid = kept;
    }
};

// The values only keep the two kinds of key apart in the books; they are not stored in the
// database.
enum PayerKind { CashReceipt = 1, ChequeLine = 2 };

// The parameter is the seed of one random history.
class InstalmentHistoryTest : public InstalmentPayersTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(InstalmentHistoryTest, PaidInstalmentsFollowTheirPayersThroughEdits)
{
    // The history depends on the order of the draws as well as the seed: an added or moved draw
    // changes every step after it.
    QRandomGenerator rng(static_cast<quint32>(GetParam()));
    Books books;
    const QList<int> accounts{customer, other};
    for (int account : accounts) {
        QList<qint64> months;
        // Five months of 1.00 to 599.99 each, as the upper bound of a draw is left out.
        for (int m = 0; m < 5; ++m)
            months.append(rng.bounded(1, 600) * 100 + rng.bounded(100));
        sale(account, months);
        books.plan[account] = std::vector<qint64>(months.begin(), months.end());
    }
    QList<int> receipts;
    QList<std::pair<finance::portfolio::Family, int>>
        bordereaux; // cheque bordereaux of the history
    for (int step = 0; step < 25; ++step) {
        SCOPED_TRACE(step);
        // 0 collects, 1 and 2 edit a receipt, 3 edits a cheque line and 4 removes one. The first
        // step always collects, as there is no receipt yet. Where 3 or 4 finds no bordereau,
        // nothing is changed but the checks still run.
        const int op = rng.bounded(5);
        if (op == 0 || receipts.isEmpty()) {
            // A collection of cash and up to two cheques of one bank and due date.
            const int account = accounts[rng.bounded(2)];
            finance::DetailedCollection dt;
            dt.cariRefNo = account;
            dt.workDate = Work;
            // At least 1.00, so each collection leaves a receipt and the last ledger key below
            // belongs to it.
            dt.cash = db::Decimal::fromHundredths(rng.bounded(1, 800) * 100 + rng.bounded(100));
            // None, one or two cheques; numbers of the form step * 10 + i do not repeat within a
            // history.
            const int chequeCount = rng.bounded(3);
            for (int i = 0; i < chequeCount; ++i)
                dt.cheques.append(cheque(rng.bounded(1, 500) * 100,
                                         QStringLiteral("TÜRKİYE İŞ "
                                                        "BANKASI"),
                                         QString::number(step * 10 + i)));
            finance::DetailedCollectionPosting(t.tr()).post(dt);
            const int receipt = ledgerKeys(finance::LedgerKind::TahsilatMakbuzu).last();
            receipts.append(receipt);
            // The books must collect in the order the posting pays: cash first, then the cheque
            // lines as they are stored. Another order would put the same money on other months.
            books.collect({CashReceipt, receipt}, account, dt.cash.scaled(2));
            if (chequeCount > 0) {
                finance::BordereauPosting posting(t.tr(), finance::portfolio::Family::Cheque);
                const int key =
                    db::Query::scalar(t.tr(), QStringLiteral("select max(REFNO) from CEKBORDRO"))
                        .toInt();
                bordereaux.append({finance::portfolio::Family::Cheque, key});
                // Loaded again because the instrument keys, by which the books know the lines, are
                // given when the posting saves.
                const finance::Bordereau stored = *posting.load(key);
                for (const finance::BordereauLine& l : stored.lines)
                    books.collect({ChequeLine, l.data.REFNO}, account, l.data.TUTAR.scaled(2));
            }
        } else if (op == 1 || op == 2) {
            // A receipt edited: a new amount, sometimes another account.
            const int key = receipts[rng.bounded(receipts.size())];
            finance::LedgerRow r = finance::Receipts::load(t.tr(), key);
            // About one edit in three also moves the receipt, which releases all it paid whatever
            // the new amount is.
            if (rng.bounded(3) == 0)
                r.CARIREFNO = r.CARIREFNO == customer ? other : customer;
            // From 0.00 to 799.99: zero must release everything, and an amount above the old one
            // must not pay more instalments.
            r.ALACAK = db::Decimal::fromHundredths(rng.bounded(0, 800) * 100 + rng.bounded(100));
            finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, r);
            books.edit({CashReceipt, key}, r.CARIREFNO, r.ALACAK.scaled(2));
        } else if (!bordereaux.isEmpty()) {
            // A cheque line edited to a smaller amount, or removed.
            finance::BordereauPosting posting(t.tr(), finance::portfolio::Family::Cheque);
            finance::Bordereau b = *posting.load(bordereaux[rng.bounded(bordereaux.size())].second);
            // Earlier removals may have emptied the bordereau. Nothing has changed in this step,
            // so its checks can be skipped.
            if (b.lines.isEmpty())
                continue;
            const int line = rng.bounded(b.lines.size());
            // Read before the change, since after a removal the index no longer leads to this
            // instrument.
            const int instrument = b.lines[line].data.REFNO;
            if (op == 3) {
                // Drawn between 1.00 and 399.00 without regard to the old amount, so it can also
                // turn out larger; the books then keep what the line had paid and add nothing.
                b.lines[line].data.TUTAR = db::Decimal::fromHundredths(rng.bounded(1, 400) * 100);
                posting.save(b);
                books.edit({ChequeLine, instrument}, b.header.CARIREFNO,
                           b.lines[line].data.TUTAR.scaled(2));
            } else {
                removeLine(b, line);
                // The instrument is gone and cannot be edited later, so its entry leaves the
                // books, which opens what it had paid.
                books.payers.erase({ChequeLine, instrument});
            }
        }

        // Both accounts are checked after each step, so a change that reaches the wrong account
        // shows at the step that made it.
        for (int account : accounts)
            for (int m = 0; m < int(books.plan[account].size()); ++m) {
                SCOPED_TRACE(testing::Message() << "account " << account << " month " << m);
                // A month may be spread over several rows by part payments. Whatever the split,
                // their sum must stay the planned amount, and the paid rows must add up to what
                // the books hold for the month.
                const auto sums = db::Query::rows(
                    t.tr(),
                    QStringLiteral("select sum(TUTAR) as ALL_, sum(case when DURUMU = :PAID then "
                                   "TUTAR else 0 end) as PAID_ from TAKSITLER where CARREFNO = "
                                   ":C and TARIH = :D"),
                    {{"PAID", paid()}, {"C", account}, {"D", QDate(2026, 4, 1).addMonths(m)}});
                EXPECT_EQ(db::Decimal::fromVariant(sums[0].value("ALL_")).scaled(2),
                          books.plan[account][m]);
                EXPECT_EQ(db::Decimal::fromVariant(sums[0].value("PAID_")).scaled(2),
                          books.paidOn(account, m));
            }
        // No paying row pays more than it holds, nor another account's instalments.
        EXPECT_EQ(db::Query::scalar(
                      t.tr(),
                      QStringLiteral("select count(*) from CARIHAREKET H where H.ALACAK < (select "
                                     "sum(T.TAHTUTARI) from TAKSITLER T where T.EVRAKREFNO = "
                                     "H.REFNO) or exists (select 1 from TAKSITLER T where "
                                     "T.EVRAKREFNO = H.REFNO and T.CARREFNO <> H.CARIREFNO)"))
                      .toInt(),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, InstalmentHistoryTest, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Names each history after its seed, so that a failing one can be run
                             // alone through the test filter.
                             return "Seed" + std::to_string(i.param);
                         });

} // namespace
