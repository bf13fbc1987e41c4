// Instalment sales and their collections against the database: the sale with its plan and
// down payment, re-saving and deleting with collections, the cash collection (full, in part,
// refused), its cancellation, the "TAK" event, and instalments paid by documents that are
// re-saved or deleted.
#include "finance/InstalmentStore.h"

#include "FinanceBuilders.h"
#include "core/Session.h"
#include "finance/CardCollection.h"
#include "finance/InstalmentChecks.h"
#include "finance/LedgerKinds.h"
#include "finance/PosMachines.h"
#include "finance/Receipts.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace finance::instalment;

namespace {

const QDate SaleDay(2026, 3, 1);

// Gives each test its own database, store, base currency and customer. GoogleTest constructs the
// fixture before it calls SetUp, so the members below already exist when the session is filled,
// and nothing in their initialisers may count on the user or working date set there.
class InstalmentStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        // Fixed so that overdue days do not depend on the day the tests run: an instalment due on
        // 17 April 2026 is 45 days late on this date.
        core::session().WorkDate = QDate(2026, 6, 1);
    }
    void TearDown() override { core::resetSession(); }

    QList<PlanRow> planOf(qint64 amount, qint64 down, int count)
    {
        // Amounts are hundredths here but decimals in sale(), so a matching pair reads sale(1000,
        // 100, 3) with planOf(100000, 10000, 3). A mismatch between the two would make the store
        // refuse the save for its total.
        PlanInput in;
        in.amount = amount;
        in.downPayment = down;
        in.count = count;
        in.days = 30;
        in.saleDate = SaleDay;
        return buildPlan(in);
    }
    finance::InstalmentSale sale(const db::Decimal& amount, const db::Decimal& down, int count)
    {
        finance::InstalmentSale s;
        s.TARIH = SaleDay;
        s.CARIREFNO = customer;
        // An invoice key with no invoice behind it. One test looks the sale up by this number and
        // another checks that it cannot be changed after a collection.
        s.FATURAREFNO = 77;
        s.TUTAR = amount;
        s.PESTUTARI = down;
        s.TAKSITSAY = count;
        s.VADEORANI = 3;
        return s;
    }
    QList<finance::LedgerRow> downPayment(int saleRefNo)
    {
        // The down payment is found by the sale's key together with the document kind. Both are
        // needed, since collections use the same ledger with the instalment's key as document key.
        // An empty list means that no down payment is stored.
        return finance::LedgerWriter(t.tr()).documentRows(saleRefNo,
                                                          finance::LedgerDocKind::TaksitliSatis);
    }
    int count(const QString& sql, const QVariantMap& p = {})
    {
        return db::Query::scalar(t.tr(), sql, p).toInt();
    }
    // An instalment marked paid by a ledger row, as the detailed collection leaves it.
    void payBy(int instalmentRefNo, int ledgerRefNo)
    {
        // Writes the instalment directly and creates no ledger row, so the caller may pass the key
        // of a real document row or one that does not exist. TAHTUTARI is taken from TUTAR,
        // meaning the instalment counts as paid in full.
        db::Query::run(
            t.tr(),
            QStringLiteral("update TAKSITLER set DURUMU = 'Ödendi', TAHTUTARI = TUTAR, "
                           "TAHTARIHI = :D, TAHTIPI = 'Kredi Kartı', EVRAKREFNO = :E "
                           "where REFNO = :R"),
            {{"D", core::session().WorkDate}, {"E", ledgerRefNo}, {"R", instalmentRefNo}});
        // Makes the change permanent while the same transaction stays usable for the store calls
        // that follow.
        t.tr().commitRetaining();
    }

    // Members are initialised in the order they are declared: the database has to come before the
    // store and the two records that use its transaction. TL is the first currency created, which
    // makes it the base currency the ledger rows are checked against.
    TempDatabase t;
    finance::InstalmentStore store{t.tr()};
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
};

// What the account owes after the down payment is what the plan collects: a plan of another
// total is saved only when the clerk said Yes to the window's question, never by a caller that
// asked nobody. 1.000 with 200 down and a plan of 100 is refused; the same with the clerk's word
// is kept.
TEST_F(InstalmentStoreTest, APlanThatDoesNotAddUpIsSavedOnlyWithTheClerksWord)
{
    struct Case
    {
        const char* name;
        qint64 amount, down;
        QList<qint64> plan; // hundredths
        // Whether the plan equals amount less down payment, and so whether the save goes through
        // without the clerk's word.
        bool addsUp;
    };
    // The plan must equal amount less down payment to the hundredth. With 100000 and 20000 down
    // that is 80000, so 40000 + 39999 = 79999 is refused and 40000 + 40000 passes. With everything
    // down the target is 0, which an empty plan meets.
    const Case cases[] = {
        {"a plan of 100 for 800", 100000, 20000, {10000}, false},
        {"no plan for 800", 100000, 20000, {}, false},
        {"a plan a cent short", 100000, 20000, {40000, 39999}, false},
        {"a plan a cent over", 100000, 0, {50000, 50001}, false},
        {"a plan of 800 for 800", 100000, 20000, {40000, 40000}, true},
        {"everything down, no plan", 100000, 100000, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<PlanRow> plan;
        for (qint64 cents : c.plan)
            plan.append({SaleDay.addMonths(plan.size() + 1), cents, unpaid()});
        const finance::InstalmentSale s = sale(db::Decimal::fromHundredths(c.amount),
                                               db::Decimal::fromHundredths(c.down), plan.size());
        // Taken anew in each round because all cases share one database and the sales saved by
        // earlier rounds are still in it.
        const int before = count(QStringLiteral("select count(*) from TAKSAT"));
        if (c.addsUp) {
            // The check needs only the sale and the plan, no store object, so a window can ask the
            // same question before it saves.
            EXPECT_FALSE(finance::InstalmentStore::saleRefusal(s, plan));
            EXPECT_GT(store.saveSale(s, plan), 0);
            EXPECT_EQ(count(QStringLiteral("select count(*) from TAKSAT")), before + 1);
            continue;
        }
        const auto refused = finance::InstalmentStore::saleRefusal(s, plan);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message,
                  QStringLiteral("Taksitler Toplamı Olması Gereken Tutar Değil."));
        EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
        EXPECT_THROW(store.saveSale(s, plan), core::RefusalError);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TAKSAT")), before);
        // The clerk's Yes keeps it as it is.
        const int key = store.saveSale(s, plan, finance::PlanTotal::ClerkAccepted);
        EXPECT_GT(key, 0);
        // Holds for the empty plan too: the accepted sale is then stored with no instalments at
        // all, and nothing is filled in for it.
        EXPECT_EQ(store.saleInstalments(key).size(), plan.size());
    }
}

TEST_F(InstalmentStoreTest, SaleWritesThePlanAndOneDownPaymentRowInTheBaseCurrency)
{
    fin::currency(t.tr(), QStringLiteral("USD")); // a later currency is not the base
    // 1000 less 100 down leaves 900, which gives three instalments of 300 each.
    const int key = store.saveSale(sale(1000, 100, 3), planOf(100000, 10000, 3));
    const auto rows = store.saleInstalments(key);
    ASSERT_EQ(rows.size(), 3);
    for (const finance::Instalment& r : rows) {
        EXPECT_EQ(r.TUTAR, 300);
        EXPECT_EQ(r.DURUMU, unpaid());
        EXPECT_EQ(r.CARREFNO, customer);
        EXPECT_EQ(r.TAHTUTARI, 0);
    }
    const auto down = downPayment(key);
    // Exactly one row, although the sale has three instalments: the plan itself puts nothing in
    // the ledger under this document kind.
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0].CARIREFNO, customer);
    EXPECT_EQ(down[0].TIPI, QStringLiteral("A"));
    EXPECT_EQ(down[0].ALACAK, db::Decimal(100));
    EXPECT_EQ(down[0].ACK, QStringLiteral("Taksitli Satış PEŞİNATI"));
    EXPECT_EQ(down[0].EVRAKTARIHI, SaleDay);
    EXPECT_EQ(down[0].DVZREFNO, tl);
    // Series, number and debit are not written at all.
    const auto raw =
        db::Query::rows(t.tr(), "select EVRAKSERI, EVRAKNO, BORC from CARIHAREKET where REFNO = :R",
                        {{"R", down[0].REFNO}});
    ASSERT_EQ(raw.size(), 1);
    // Checked on the raw columns, since a row object could show an empty text or a zero where the
    // database holds null.
    EXPECT_TRUE(raw[0].value("EVRAKSERI").isNull());
    EXPECT_TRUE(raw[0].value("EVRAKNO").isNull());
    EXPECT_TRUE(raw[0].value("BORC").isNull());
    EXPECT_EQ(store.saleOfInvoice(77), key);

    // Saved again without a down payment: the old row goes and none is written.
    finance::InstalmentSale again = sale(1000, 0, 2);
    // The key turns the next save into a rewrite of the stored sale; without it a second sale
    // would be inserted and the first would keep its down payment.
    again.REFNO = key;
    store.saveSale(again, planOf(100000, 0, 2));
    EXPECT_TRUE(downPayment(key).isEmpty());
    // With nothing collected yet the plan may be replaced freely, here three instalments by two.
    EXPECT_EQ(store.saleInstalments(key).size(), 2);
}

// A down payment above the sale (its instalments would be negative), a negative down payment
// or a negative instalment is refused by the store itself, before anything is written; the
// window shows the same refusal.
TEST_F(InstalmentStoreTest, ASaleNoPlanMayHoldIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        qint64 amount;
        qint64 down;
        QList<qint64> instalments;
        QString refusal; // empty: saved
    };
    const QString nothingLeft = nothingLeftToSpreadMessage();
    // Each refused case breaks one rule. 100000 less 150000 is -50000, split as -16667, -16667 and
    // -16666. A down payment of -100 raises the plan to 100100, more than the sale. The third plan
    // does add up, 60000 + 50000 - 10000 = 100000, so only the sign of its last instalment can
    // refuse it. The case that saves has to stay last: the refused ones expect whole tables to be
    // empty.
    for (const Case& c :
         {Case{
              "down payment above the sale", 100000, 150000, {-16667, -16667, -16666}, nothingLeft},
          Case{"negative down payment", 100000, -100, {33367, 33367, 33366}, nothingLeft},
          Case{"negative instalment",
               100000,
               0,
               {60000, 50000, -10000},
               finance::negativeInstalmentMessage()},
          Case{"down payment of the whole sale", 100000, 100000, {}, QString()}}) {
        SCOPED_TRACE(c.name);
        QList<PlanRow> plan;
        for (int i = 0; i < c.instalments.size(); ++i)
            plan.append({SaleDay.addMonths(i + 1), c.instalments[i], unpaid()});
        const finance::InstalmentSale s =
            sale(db::Decimal::fromHundredths(c.amount), db::Decimal::fromHundredths(c.down),
                 static_cast<int>(plan.size()));
        const auto refused = finance::InstalmentStore::saleRefusal(s, plan);
        // An empty expected text marks the case that must be saved; it skips the checks for a
        // refusal and for empty tables.
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(refused.has_value());
            EXPECT_GT(store.saveSale(s, plan), 0);
            continue;
        }
        // The refusal asked for beforehand and the one thrown by the save must carry the same
        // text, so both paths are compared with the same value.
        EXPECT_EQ(refusalText(refused), c.refusal);
        try {
            store.saveSale(s, plan);
            FAIL() << "saved";
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), c.refusal);
            EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
        }
        // All three tables are counted, because a sale writes a header, its instalments and a
        // ledger row, and a refusal may leave none of them behind.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TAKSAT")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TAKSITLER")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CARIHAREKET")), 0);
    }
}

TEST_F(InstalmentStoreTest, ASaleWithACollectionKeepsItsInstalmentsAndRefusesAnotherPlan)
{
    const int key = store.saveSale(sale(900, 0, 3), planOf(90000, 0, 3));
    const auto before = store.saleInstalments(key);
    store.collect(before[0].REFNO, 300, 300, QDate(2026, 3, 20), QStringLiteral("900,00"));
    // Read after the collection, so that the paid state, the collection date and the keys are
    // there for the comparison further down.
    const auto paidRows = store.saleInstalments(key);

    // A changed plan is refused and nothing of the save stays, the header included.
    finance::InstalmentSale changed = sale(900, 50, 3);
    changed.REFNO = key;
    try {
        // 90000 less 5000 spreads 85000 over three instalments, which cannot match the stored
        // 30000 each. The down payment differs as well, yet the refusal names the paid
        // instalments, so the plan is judged before the header figures.
        store.saveSale(changed, planOf(90000, 5000, 3));
        FAIL() << "a plan over a collection was saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), finance::paidInstalmentsMessage());
    }
    EXPECT_EQ(store.loadSale(key)->PESTUTARI, 0);
    EXPECT_TRUE(downPayment(key).isEmpty());

    // The stored plan as it stands saves the header and keeps the keys and collections.
    QList<PlanRow> same;
    // Rebuilds the plan from what is stored: scaled(2) turns a decimal 300 into 30000 hundredths.
    // The state is carried along as well, so the first row still says paid and the plan counts as
    // unchanged.
    for (const finance::Instalment& r : paidRows)
        same.append({r.TARIH, r.TUTAR.scaled(2), r.DURUMU});
    finance::InstalmentSale rate = sale(900, 0, 3);
    rate.REFNO = key;
    // The rate is a header field that stays open to change after a collection, unlike amount, down
    // payment, invoice and account.
    rate.VADEORANI = 5;
    store.saveSale(rate, same);
    EXPECT_EQ(store.loadSale(key)->VADEORANI, 5);
    const auto after = store.saleInstalments(key);
    ASSERT_EQ(after.size(), paidRows.size());
    for (int i = 0; i < after.size(); ++i) {
        // The keys must survive because the ledger row of a collection refers to its instalment by
        // REFNO. Rewriting the rows under new keys would cut that link.
        EXPECT_EQ(after[i].REFNO, paidRows[i].REFNO);
        EXPECT_EQ(after[i].TAHTARIHI, paidRows[i].TAHTARIHI);
    }
}

// Plan 1.200 with 400 of it collected: a down payment of 100 would make down payment + plan
// 1.300 against a sale of 1.200. The same holds for another amount, invoice or account.
TEST_F(InstalmentStoreTest, ASaleWithACollectionKeepsItsDownPaymentAmountInvoiceAndAccount)
{
    const int key = store.saveSale(sale(1200, 0, 3), planOf(120000, 0, 3));
    store.collect(store.saleInstalments(key)[0].REFNO, 400, 400, QDate(2026, 3, 20),
                  QStringLiteral("1.200,00"));
    // The plan handed back is the stored one, so the refusals below can come only from the changed
    // header figure and not from a different plan.
    QList<PlanRow> same;
    for (const finance::Instalment& r : store.saleInstalments(key))
        same.append({r.TARIH, r.TUTAR.scaled(2), r.DURUMU});

    struct Change
    {
        const char* name;
        // Alters one figure of a fresh copy of the sale, so each round tests a single difference
        // from what is stored.
        std::function<void(finance::InstalmentSale&)> apply;
    };
    const QList<Change> changes{
        {"down payment", [](finance::InstalmentSale& s) { s.PESTUTARI = 100; }},
        {"amount", [](finance::InstalmentSale& s) { s.TUTAR = 1300; }},
        {"invoice", [](finance::InstalmentSale& s) { s.FATURAREFNO = 78; }},
        {"account", [](finance::InstalmentSale& s) { s.CARIREFNO = 0; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        finance::InstalmentSale changed = sale(1200, 0, 3);
        changed.REFNO = key;
        c.apply(changed);
        try {
            // Even with the clerk's Yes to a plan of another total, the figures stay.
            store.saveSale(changed, same, finance::PlanTotal::ClerkAccepted);
            FAIL() << "saved";
        } catch (const core::RefusalError& r) {
            EXPECT_EQ(r.message(), finance::collectedSaleFiguresMessage());
        }
        // Read back from the database, not from the changed object, to show that the refused save
        // left the header as it was.
        const auto stored = store.loadSale(key);
        EXPECT_EQ(stored->PESTUTARI, 0);
        EXPECT_EQ(stored->TUTAR, 1200);
        EXPECT_EQ(stored->FATURAREFNO, 77);
        EXPECT_EQ(stored->CARIREFNO, customer);
        EXPECT_TRUE(downPayment(key).isEmpty());
    }
}

TEST_F(InstalmentStoreTest, DeleteIsRefusedWhileAnInstalmentIsPaidAndTakesEverythingOtherwise)
{
    // 60000 less 10000 down leaves 50000, so each of the two instalments is 250, the amount
    // collected next.
    const int key = store.saveSale(sale(600, 100, 2), planOf(60000, 10000, 2));
    const auto rows = store.saleInstalments(key);
    store.collect(rows[0].REFNO, 250, 250, SaleDay, QStringLiteral("600,00"));
    EXPECT_THROW(store.removeSale(key), core::RefusalError);
    EXPECT_TRUE(store.loadSale(key).has_value());

    // Cancelling sets the instalment back to unpaid, and it was the only paid one, so the sale can
    // now be removed.
    store.cancelCollection(rows[0].REFNO);
    store.removeSale(key);
    EXPECT_FALSE(store.loadSale(key).has_value());
    // This is the only sale in the database, so a count over the whole table is enough to show
    // that its instalments are gone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TAKSITLER")), 0);
    EXPECT_TRUE(downPayment(key).isEmpty());
}

struct CollectCase
{
    const char* name;
    db::Decimal amount; // collected
    // The upper limit for the collected amount. Anything below it is a part payment and leaves a
    // rest.
    db::Decimal due;    // with the late fee
    QDate date;
    bool refused;
    // What the sale holds after the attempt. A refused case lists the original 1000 alone, a part
    // payment lists the collected part and then the rest.
    QList<db::Decimal> amounts; // the sale's instalments afterwards, by due date
    QList<QString> states;
    // Left invalid when no rest is split off; the date check is then skipped.
    QDate restDate; // the split-off rest's date
};

void PrintTo(const CollectCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds parameters to the existing fixture. WithParamInterface is used because TestWithParam
// derives from ::testing::Test itself and would bring in that base a second time.
class InstalmentCollectTest : public InstalmentStoreTest,
                              public ::testing::WithParamInterface<CollectCase>
{
};

TEST_P(InstalmentCollectTest, CollectsSplitsOrRefuses)
{
    const CollectCase& c = GetParam();
    finance::InstalmentSale s = sale(1000, 0, 1);
    // 45 days before 1 June 2026, the collection date of most cases. At the sale's rate of 3 this
    // adds 45 to 1000, hence the 1045 due in those cases.
    const QDate due(2026, 4, 17);
    const int key = store.saveSale(s, {{due, 100000, unpaid()}});
    const int first = store.saleInstalments(key)[0].REFNO;
    if (c.refused) {
        EXPECT_THROW(store.collect(first, c.amount, c.due, c.date, QStringLiteral("1.000,00")),
                     core::RefusalError);
    } else {
        store.collect(first, c.amount, c.due, c.date, QStringLiteral("1.000,00"));
    }
    const auto rows = store.saleInstalments(key);
    // An assertion that ends the test here, since the loop below indexes the expected lists by the
    // stored rows.
    ASSERT_EQ(rows.size(), c.amounts.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].TUTAR, c.amounts[i]);
        EXPECT_EQ(rows[i].DURUMU, c.states[i]);
    }
    if (c.restDate.isValid()) {
        EXPECT_EQ(rows[1].TARIH, c.restDate);
    }
    // A collection's ledger row is filed under the key of the instalment, not of the sale, so the
    // lookup uses first.
    const auto ledger =
        finance::LedgerWriter(t.tr()).documentRows(first, finance::LedgerDocKind::TaksitTahsilati);
    if (c.refused) {
        EXPECT_TRUE(ledger.isEmpty());
        return;
    }
    ASSERT_EQ(ledger.size(), 1);
    // The credit is what was actually collected: 600 for a part payment of 1045, not the amount
    // due and not the instalment's former 1000.
    EXPECT_EQ(ledger[0].ALACAK, c.amount);
    EXPECT_EQ(ledger[0].EVRAKTARIHI, c.date);
    // The text given to collect is placed unchanged in front of the fixed wording, so the caller
    // is the one who formats the sale total.
    EXPECT_EQ(ledger[0].ACK, QStringLiteral("1.000,00 Tut. Satış Taksidi"));
    EXPECT_EQ(ledger[0].DVZREFNO, tl);
    EXPECT_EQ(rows[0].TAHTUTARI, c.amount);
    EXPECT_EQ(rows[0].TAHTIPI, QStringLiteral("Nakit"));
}

// The rest is taken from the amount due, late fee included: 1045 - 600 = 445. It falls on the
// later of due date and collection date: collected on 1 June, after 17 April, it moves to 1 June;
// collected on 1 April it stays on 17 April. The upper limit is exact, so 1045.01 is already too
// much. At the lower end an amount above zero that still rounds to 0.00 is refused like zero
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstalmentCollectTest,
    ::testing::Values(CollectCase{"InFullWithTheLateFee",
                                  1045,
                                  1045,
                                  QDate(2026, 6, 1),
                                  false,
                                  {1045},
                                  {QStringLiteral("Ödendi")},
                                  {}},
                      CollectCase{"InPartSplitsOffTheRestOnTheCollectionDate",
                                  600,
                                  1045,
                                  QDate(2026, 6, 1),
                                  false,
                                  {600, 445},
                                  {QStringLiteral("Ödendi"), QStringLiteral("Ödenmedi")},
                                  QDate(2026, 6, 1)},
                      CollectCase{"InPartBeforeItIsDueKeepsTheDueDate",
                                  400,
                                  1000,
                                  QDate(2026, 4, 1),
                                  false,
                                  {400, 600},
                                  {QStringLiteral("Ödendi"), QStringLiteral("Ödenmedi")},
                                  QDate(2026, 4, 17)},
                      CollectCase{"MoreThanDueIsRefused",
                                  db::Decimal::fromHundredths(104501),
                                  1045,
                                  QDate(2026, 6, 1),
                                  true,
                                  {1000},
                                  {QStringLiteral("Ödenmedi")},
                                  {}},
                      // Nothing collected would mark the instalment paid and split the whole
                      // of it off as a new one; a negative amount would grow the plan.
                      CollectCase{"NothingIsRefused",
                                  0,
                                  1045,
                                  QDate(2026, 6, 1),
                                  true,
                                  {1000},
                                  {QStringLiteral("Ödenmedi")},
                                  {}},
                      CollectCase{"LessThanHalfAKurusIsRefused",
                                  db::Decimal::fromUnits(49),
                                  1045,
                                  QDate(2026, 6, 1),
                                  true,
                                  {1000},
                                  {QStringLiteral("Ödenmedi")},
                                  {}},
                      CollectCase{"ANegativeAmountIsRefused",
                                  -50,
                                  1045,
                                  QDate(2026, 6, 1),
                                  true,
                                  {1000},
                                  {QStringLiteral("Ödenmedi")},
                                  {}}),
    [](const ::testing::TestParamInfo<CollectCase>& i) { return std::string(i.param.name); });

// Instalments are collected in due order whoever asks: the collection refuses a later one while
// an earlier one of the account is unpaid, with the window's words, and changes nothing.
TEST_F(InstalmentStoreTest, CollectionRefusesAnInstalmentWhileAnEarlierOneIsUnpaid)
{
    // The rows are written out by hand so that both due dates lie before the collection date used
    // below. Lateness then plays no part, and the order alone decides.
    const int key = store.saveSale(sale(600, 0, 2), {{QDate(2026, 4, 1), 30000, unpaid()},
                                                     {QDate(2026, 5, 1), 30000, unpaid()}});
    const auto before = store.saleInstalments(key);
    ASSERT_EQ(before.size(), 2);
    try {
        store.collect(before[1].REFNO, 300, 300, QDate(2026, 5, 2), QStringLiteral("600,00"));
        // Records the failure without leaving the test, so the checks that nothing changed still
        // run.
        ADD_FAILURE() << "a later instalment was collected";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), earlierUnpaidMessage());
    }
    const auto after = store.saleInstalments(key);
    ASSERT_EQ(after.size(), 2);
    for (const finance::Instalment& i : after)
        EXPECT_EQ(i.DURUMU, unpaid());
    EXPECT_TRUE(finance::LedgerWriter(t.tr())
                    .documentRows(before[1].REFNO, finance::LedgerDocKind::TaksitTahsilati)
                    .isEmpty());

    // In order, both are collected.
    store.collect(before[0].REFNO, 300, 300, QDate(2026, 5, 2), QStringLiteral("600,00"));
    store.collect(before[1].REFNO, 300, 300, QDate(2026, 5, 2), QStringLiteral("600,00"));
    for (const finance::Instalment& i : store.saleInstalments(key))
        EXPECT_EQ(i.DURUMU, paid());
}

TEST_F(InstalmentStoreTest, LateFeeOfAnOverdueInstalmentFollowsTheRateAndTheWorkingDate)
{
    // Built in memory and never stored, because the figures are worked out from the instalment,
    // the rate and the working date alone.
    finance::Instalment t;
    t.TARIH = core::session().WorkDate.addDays(-45);
    t.TUTAR = 1000;
    t.DURUMU = unpaid();
    // The rate is a percentage for 30 days, counted by the day: 1000 x 3% x 45 / 30 = 45, which
    // makes 1045 due.
    const finance::CollectionFigures f = finance::collectionFigures(t, 3, core::session().WorkDate);
    EXPECT_EQ(f.daysOverdue, 45);
    EXPECT_EQ(f.lateFee, 45);
    EXPECT_EQ(f.due, 1045);
    EXPECT_EQ(f.collectionDate, core::session().WorkDate);
    t.DURUMU = paid();
    t.TAHTUTARI = 1045;
    t.TAHTARIHI = QDate(2026, 5, 2);
    // Once paid, the stored collection counts: the amount and date come from the instalment and no
    // fee is added, although the due date is still 45 days back.
    const finance::CollectionFigures p = finance::collectionFigures(t, 3, core::session().WorkDate);
    EXPECT_EQ(p.lateFee, 0);
    EXPECT_EQ(p.toCollect, 1045);
    EXPECT_EQ(p.collectionDate, QDate(2026, 5, 2));
}

TEST_F(InstalmentStoreTest, CancelLeavesTheCollectedAmountUnpaidAndRefusesADocumentsPayment)
{
    const int key = store.saveSale(sale(1000, 0, 1), {{QDate(2026, 4, 17), 100000, unpaid()}});
    const int first = store.saleInstalments(key)[0].REFNO;
    // Collecting in full with the late fee raises the instalment's own amount from 1000 to 1045.
    // That is why the cancelled instalment shows 1045 further down.
    store.collect(first, 1045, 1045, QDate(2026, 6, 1), QStringLiteral("1.000,00"));
    store.cancelCollection(first);
    const auto t1 = store.loadInstalment(first);
    EXPECT_EQ(t1->DURUMU, unpaid());
    EXPECT_EQ(t1->TUTAR, 1045); // not restored
    EXPECT_EQ(t1->TAHTUTARI, 0);
    EXPECT_FALSE(t1->TAHTARIHI.isValid());
    EXPECT_TRUE(t1->TAHTIPI.isEmpty());
    EXPECT_TRUE(finance::LedgerWriter(t.tr())
                    .documentRows(first, finance::LedgerDocKind::TaksitTahsilati)
                    .isEmpty());

    // Marks the same instalment as paid by a ledger row of another document. The store may cancel
    // only its own cash collections, so the call must throw and leave the instalment paid.
    payBy(first, 999);
    EXPECT_THROW(store.cancelCollection(first), core::RefusalError);
    EXPECT_EQ(store.loadInstalment(first)->DURUMU, paid());
}

TEST_F(InstalmentStoreTest, TakEventArrivesWhenInstalmentsChange)
{
    // The spy is connected before listening starts, so the first delivery is caught and can be
    // cleared away before the changes that matter.
    QSignalSpy spy(&t.db(), &db::Database::eventPosted);
    t.db().listenForEvents({QStringLiteral("TAK")});
    QTest::qWait(200); // the first delivery only reports the current counts
    spy.clear();
    const int key = store.saveSale(sale(200, 0, 2), planOf(20000, 0, 2));
    // Delivery is asynchronous. The wait runs the event loop until a signal arrives and gives up
    // after ten seconds; the assertion keeps last() from being called on an empty spy.
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("TAK"));
    // Emptied so that the next check sees a signal caused by the collection and not the one left
    // from the save.
    spy.clear();
    store.collect(store.saleInstalments(key)[0].REFNO, 100, 100, SaleDay, QStringLiteral("200,00"));
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("TAK"));
    // Ends the listening while the database object still exists; the fixture destroys it after the
    // test.
    t.db().stopListening();
}

// The documents that paid instalments: deleted, their instalments are unpaid again in the same
// unit; re-saved, they stay paid and point at the rewritten row.
TEST_F(InstalmentStoreTest, DocumentsThatPaidInstalmentsResetThemOnDeleteAndKeepThemOnResave)
{
    const int key = store.saveSale(sale(300, 0, 3), planOf(30000, 0, 3));
    const auto rows = store.saleInstalments(key);

    // A receipt.
    finance::LedgerRow receipt;
    receipt.CARIREFNO = customer;
    receipt.EVRAKTARIHI = SaleDay;
    receipt.ALACAK = 100;
    // Has to run before payBy, which links the instalment through receipt.REFNO, the key the row
    // holds once it is saved.
    finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, receipt);
    payBy(rows[0].REFNO, receipt.REFNO);
    finance::Receipts::remove(t.tr(), receipt.REFNO);
    auto r0 = store.loadInstalment(rows[0].REFNO);
    // Removing the document clears the link, the amount and the date along with the state, so
    // nothing of the old payment stays on the instalment.
    EXPECT_EQ(r0->DURUMU, unpaid());
    EXPECT_EQ(r0->EVRAKREFNO, 0);
    EXPECT_EQ(r0->TAHTUTARI, 0);
    EXPECT_FALSE(r0->TAHTARIHI.isValid());

    // A card collection saved again, then deleted.
    const int bank =
        fin::cari(t.tr(), QStringLiteral("BANKA"), fin::cariType(t.tr(), QStringLiteral("BANKA")));
    finance::PosStore pos(t.tr());
    // The card collection below names this machine, and the machine names the bank account, so
    // they are created in that order.
    const int machine = pos.save(finance::PosMachine{0, QStringLiteral("POS"), bank, 2, 0},
                                 finance::defaultPosRates(0));
    finance::CardCollectionPosting cards(t.tr());
    finance::CardCollection c;
    c.TARIH = SaleDay;
    c.CARIREFNO = customer;
    c.POSREFNO = machine;
    c.TAHTIPI = finance::singlePaymentText();
    c.TUTAR = 100;
    // The key is kept in the object, which makes the second save below a re-save of this
    // collection and not a new one.
    c.REFNO = cards.save(c);
    // Picks the credit row, type A, among the ledger rows of the collection, or 0 when there is
    // none. It captures c by reference and reads the ledger at each call, so the same lambda finds
    // the old row and later the rewritten one.
    const auto customerRow = [&] {
        for (const finance::LedgerRow& r : finance::LedgerWriter(t.tr()).documentRows(
                 c.REFNO, finance::LedgerDocKind::KKIleTahsilat))
            if (r.TIPI == QStringLiteral("A"))
                return r.REFNO;
        return 0;
    };
    const int oldRow = customerRow();
    payBy(rows[1].REFNO, oldRow);
    c.ACK = QStringLiteral("düzeltme");
    cards.save(c);
    const int newRow = customerRow();
    // Re-saving must have replaced the ledger row under a new key. If the key were the same, the
    // link check below would pass even if nobody had moved the link.
    ASSERT_NE(newRow, oldRow);
    auto r1 = store.loadInstalment(rows[1].REFNO);
    EXPECT_EQ(r1->DURUMU, paid());
    EXPECT_EQ(r1->EVRAKREFNO, newRow);
    // Payment type and amount are still those payBy wrote: the re-save moves only the link to the
    // new row and does not treat the instalment as paid afresh.
    EXPECT_EQ(r1->TAHTIPI, QStringLiteral("Kredi Kartı"));
    EXPECT_EQ(r1->TAHTUTARI, 100);

    cards.remove(c.REFNO);
    // The instalment now points at the rewritten row, so this also shows that the reset on delete
    // follows the moved link and not the key first stored.
    r1 = store.loadInstalment(rows[1].REFNO);
    EXPECT_EQ(r1->DURUMU, unpaid());
    EXPECT_EQ(r1->EVRAKREFNO, 0);
}

} // namespace
