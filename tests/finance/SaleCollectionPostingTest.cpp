// The collection right after a sale: the cash part as a collection receipt, the card part as a
// card collection, refusals before anything is written, zero parts skipped, and both parts
// written or neither.
#include "finance/SaleCollectionPosting.h"

#include "FinanceBuilders.h"
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "finance/CardCollection.h"
#include "finance/LedgerKinds.h"
#include "finance/PosMachines.h"
#include "support/FixedClock.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Runs SaleCollectionPosting against a temporary database and reads the result back from
// CARIHAREKET and KKTAHSILAT. Each test fills a request through the fixture's request(), hands it
// to post() and then checks rows with ledger() and count(). The clock is fixed to this date, so
// receipt dates and the one-day shift of a card row can be compared exactly. Session and default
// series are process-wide state, which the fixture resets on both sides of a test.
const QDate Today(2026, 7, 15);

// The members build on each other in declaration order: posting takes the transaction of t, and
// machine is saved with the key of bank. Reordering them would use a member before it is
// constructed.
class SaleCollectionPostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        // A default series left open by an earlier test would replace the built-in "HS" and "HT"
        // that these tests expect.
        core::EvrSeri().close();
    }
    void TearDown() override
    {
        core::EvrSeri().close();
        core::resetSession();
    }

    // A valid request for invoice H-12; tests change one field to get their case. saleMode keeps
    // its default, which posts as a quick sale (series "HS", text "Hız.Sat.Ft.N:H-12").
    finance::SaleCollectionRequest request(finance::SaleCollectionKind kind,
                                           const db::Decimal& cash, const db::Decimal& card)
    {
        finance::SaleCollectionRequest r;
        r.cariRefNo = customer;
        r.docSeries = QStringLiteral("H");
        r.docNo = QStringLiteral("12");
        r.kind = kind;
        r.cash = cash;
        r.card = card;
        r.posRefNo = machine;
        r.instalment = finance::singlePaymentText();
        return r;
    }
    // Ordered by REFNO because the tests pick rows by index and rely on the order in which they
    // were written.
    QList<QVariantMap> ledger(const QString& kind)
    {
        return db::Query::rows(
            t.tr(), "select * from CARIHAREKET where EVRAKTIPI = :K order by REFNO", {{"K", kind}});
    }
    // The table name is joined into the text because SQL takes no bound parameter in that place.
    int count(const QString& table)
    {
        return db::Query::scalar(t.tr(), "select count(*) from " + table).toInt();
    }

    FixedClock clock{Today};
    TempDatabase t;
    finance::SaleCollectionPosting posting{t.tr()};
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int customer = fin::cari(t.tr(), QStringLiteral("PERAKENDE MÜŞTERİ"));
    int bank = fin::cari(t.tr(), QStringLiteral("BANKA A.Ş."));
    // Key 0 asks for a new machine and the saved key comes back. The 2 and the 1 show up in the
    // split test: 600 by card gives a second row of 588 (2 % less), dated one day later.
    int machine = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("POS1"), bank, 2, 1}, finance::defaultPosRates(0));
};

TEST_F(SaleCollectionPostingTest, QuickSalePaidInCashIsOneReceiptInSeriesHS)
{
    posting.post(request(finance::SaleCollectionKind::Cash, 250, 0));
    const auto rows = ledger(finance::LedgerKind::TahsilatMakbuzu);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("CARIREFNO").toInt(), customer);
    EXPECT_EQ(rows[0].value("TIPI").toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(rows[0].value("ALACAK").toDouble(), 250);
    EXPECT_EQ(rows[0].value("EVRAKSERI").toString(), QStringLiteral("HS"));
    EXPECT_DOUBLE_EQ(rows[0].value("EVRAKNO").toDouble(), 1);
    EXPECT_EQ(rows[0].value("EVRAKTARIHI").toDate(), Today);
    // The receipt holds no key of the sale; the link a reader has is the invoice number in ACK.
    EXPECT_EQ(rows[0].value("EVRAKREFNO").toInt(), 0);
    EXPECT_EQ(rows[0].value("DVZREFNO").toInt(), tl);
    EXPECT_EQ(rows[0].value("ACK").toString(), QStringLiteral("Hız.Sat.Ft.N:H-12"));
    EXPECT_EQ(count("KKTAHSILAT"), 0);

    // The next receipt of the series takes the next number; a normal sale uses "HT".
    posting.post(request(finance::SaleCollectionKind::Cash, 10, 0));
    // Numbers run per series: the two quick sales took HS 1 and HS 2, so this first normal sale
    // starts again at HT 1.
    finance::SaleCollectionRequest normal = request(finance::SaleCollectionKind::Cash, 5, 0);
    normal.saleMode = QStringLiteral("Normal");
    posting.post(normal);
    const auto all = ledger(finance::LedgerKind::TahsilatMakbuzu);
    ASSERT_EQ(all.size(), 3);
    EXPECT_DOUBLE_EQ(all[1].value("EVRAKNO").toDouble(), 2);
    EXPECT_EQ(all[2].value("EVRAKSERI").toString(), QStringLiteral("HT"));
    EXPECT_DOUBLE_EQ(all[2].value("EVRAKNO").toDouble(), 1);
    EXPECT_EQ(all[2].value("ACK").toString(), QStringLiteral("Sat.Ft.N:H-12"));
}

// Both parts are posted by one call, and the result carries a key for each, so the card collection
// can be loaded by its own key.
TEST_F(SaleCollectionPostingTest, SplitPostsAReceiptAndACardCollectionWithItsTwoRows)
{
    const finance::SaleCollectionResult result =
        posting.post(request(finance::SaleCollectionKind::CashAndCard, 400, 600));
    EXPECT_GT(result.receiptRefNo, 0);
    EXPECT_GT(result.cardRefNo, 0);
    const auto receipt = ledger(finance::LedgerKind::TahsilatMakbuzu);
    ASSERT_EQ(receipt.size(), 1);
    EXPECT_DOUBLE_EQ(receipt[0].value("ALACAK").toDouble(), 400);

    const auto card = finance::CardCollectionPosting(t.tr()).load(result.cardRefNo);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->TUTAR, 600);
    EXPECT_EQ(card->TARIH, Today);
    EXPECT_EQ(card->ACK, QStringLiteral("H.Sat.H-12"));
    const auto rows = ledger(finance::LedgerKind::KKIleTahsilat);
    // One card collection makes two ledger rows: a credit of the full 600, then a debit of what
    // remains after 2 %, 600 - 12 = 588, dated the next day.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].value("ALACAK").toDouble(), 600);
    EXPECT_DOUBLE_EQ(rows[1].value("BORC").toDouble(), 588);
    EXPECT_EQ(rows[1].value("EVRAKTARIHI").toDate(), Today.addDays(1));
}

TEST_F(SaleCollectionPostingTest, CashPartOfACustomerPreferringAnotherCurrencyStaysInTheBase)
{
    // The amounts are shares of the invoice's base-currency total; the customer's preferred
    // currency must not turn 400.00 into 400 dollars.
    const int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    // Set after the fixture created the customer and before posting, so the posting meets a
    // customer whose preferred currency differs from the base.
    db::Query::run(t.tr(), "update CARI set CPARABR = :D where REFNO = :R",
                   {{"D", usd}, {"R", customer}});
    posting.post(request(finance::SaleCollectionKind::CashAndCard, 400, 600));
    const auto receipt = ledger(finance::LedgerKind::TahsilatMakbuzu);
    ASSERT_EQ(receipt.size(), 1);
    EXPECT_EQ(receipt[0].value("DVZREFNO").toInt(), tl);
    for (const QVariantMap& card : ledger(finance::LedgerKind::KKIleTahsilat))
        EXPECT_EQ(card.value("DVZREFNO").toInt(), tl);
}

TEST_F(SaleCollectionPostingTest, ZeroPartsAreSkipped)
{
    // All by card through the split: the cash part of 0 posts no receipt.
    posting.post(request(finance::SaleCollectionKind::CashAndCard, 0, 100));
    EXPECT_TRUE(ledger(finance::LedgerKind::TahsilatMakbuzu).isEmpty());
    EXPECT_EQ(count("KKTAHSILAT"), 1);
    // A cash collection of 0 writes nothing at all.
    posting.post(request(finance::SaleCollectionKind::Cash, 0, 0));
    // These two rows belong to the card collection of 100 above; the cash collection of 0 added
    // none.
    EXPECT_EQ(count("CARIHAREKET"), 2);
}

// Zero is treated differently by part: a zero cash part is skipped, while a zero card part is
// refused, even in a split whose cash part of 100 is valid.
TEST_F(SaleCollectionPostingTest, CardPartWithoutMachineOrAmountIsRefusedBeforeWriting)
{
    struct Case
    {
        const char* name;
        finance::SaleCollectionRequest r;
    };
    finance::SaleCollectionRequest noMachine = request(finance::SaleCollectionKind::Card, 0, 100);
    noMachine.posRefNo = 0;
    finance::SaleCollectionRequest noBank = request(finance::SaleCollectionKind::Card, 0, 100);
    // The machine itself can be saved without a bank; the refusal comes when a collection is to be
    // posted through it.
    noBank.posRefNo = finance::PosStore(t.tr()).save(
        finance::PosMachine{0, QStringLiteral("BANKASIZ"), 0, 1, 0}, {});
    const QList<Case> cases{
        {"card without machine", noMachine},
        {"card of zero", request(finance::SaleCollectionKind::Card, 0, 0)},
        {"split with a zero card part", request(finance::SaleCollectionKind::CashAndCard, 100, 0)},
        {"machine without a bank", noBank},
        {"negative cash", request(finance::SaleCollectionKind::Cash, -5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // refusal() reports the reason without throwing, and post() must reach the same verdict by
        // itself, so a caller that skips the question still cannot write.
        EXPECT_TRUE(posting.refusal(c.r).has_value());
        EXPECT_THROW(posting.post(c.r), core::RefusalError);
    }
    // Counted once after the loop: a row left by one of the five cases would show here.
    EXPECT_EQ(count("CARIHAREKET"), 0);
    EXPECT_EQ(count("KKTAHSILAT"), 0);
    // A cash collection needs no machine.
    finance::SaleCollectionRequest cash = request(finance::SaleCollectionKind::Cash, 5, 0);
    cash.posRefNo = 0;
    EXPECT_FALSE(posting.refusal(cash).has_value());
}

// The trigger makes the insert into KKTAHSILAT fail inside the database, which refusal() cannot
// foresee. The request is valid, so the failure comes during the writing and the receipt of 400
// has to disappear as well.
TEST_F(SaleCollectionPostingTest, AFailingCardPartTakesTheCashPartWithIt)
{
    db::Query::run(t.tr(), "create exception KART_HATASI 'kart reddedildi'");
    // The exception is committed first because the trigger created next refers to it by name.
    t.tr().commit();
    db::Query q(t.tr());
    q.prepareRaw("create trigger KART_RED for KKTAHSILAT before insert as begin exception "
                 "KART_HATASI; end");
    q.exec();
    t.tr().commit();

    EXPECT_ANY_THROW(posting.post(request(finance::SaleCollectionKind::CashAndCard, 400, 600)));
    EXPECT_EQ(count("CARIHAREKET"), 0);
    EXPECT_EQ(count("KKTAHSILAT"), 0);
}

// EvrSeri is global, so receiptSeries() can be static and still find the series opened here. The
// inserted row carries firm key 3, the key handed to open(), and its "TMK" wins over the "HS" a
// quick sale gets otherwise.
TEST_F(SaleCollectionPostingTest, ReceiptSeriesComesFromTheDefaultSeriesFirst)
{
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    db::Query::run(sys.tr(),
                   "insert into EVRSERI (REFNO, FREFNO, SANOKREFNO, EVRTIPI, SERI) values "
                   "(1, 3, null, 'Tahsilat Makbuzu', 'TMK')");
    core::EvrSeri().open(sys.tr(), 3, 0);
    EXPECT_EQ(finance::SaleCollectionPosting::receiptSeries(QStringLiteral("Hızlı")),
              QStringLiteral("TMK"));
    posting.post(request(finance::SaleCollectionKind::Cash, 1, 0));
    EXPECT_EQ(ledger(finance::LedgerKind::TahsilatMakbuzu)[0].value("EVRAKSERI").toString(),
              QStringLiteral("TMK"));
}

} // namespace
