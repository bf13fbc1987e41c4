// The collection right after a sale, from the invoice window's save to the statements: a quick
// sale collected half in cash and half by card shows in the customer's and the bank's
// statements; refusals keep the dialog open; purchases are not collected.
#include "core/MsgBox.h"
#include "finance/CariStatement.h"
#include "finance/LedgerKinds.h"
#include "finance/PosMachines.h"
#include "finance/ui/HTahUn.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/PostingFixture.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/SaleWindows.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Drives the invoice window and the collection dialog it opens without a user. Each test puts a
// function in THTahFrm::runner(), which receives the dialog instead of exec() showing it, then
// fills in an invoice and saves it; the runner has to be set first because the dialog runs inside
// that save. The fixture seeds the database, the session and a card machine that pays into a bank
// account. Results are read from the dialog inside the runner, from the texts the scripted message
// box kept, and from the stored rows and statements.
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

class SaleCollectionWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::session().FirmRefNo = 1;
        s = seed(db.tr());
        core::session().CompanySettings.DEFDEPO = s.depot;
        // quickSale() types no account, so the customer whose statement the tests read comes from
        // this setting.
        core::session().CompanySettings.HSCARIREFNO = s.customer;
        core::session().CompanySettings.HSFATSERI = QStringLiteral("H");
        // Created before the machine, which stores this account's number; 250 hundredths below is
        // the 2.5 % taken from card payments.
        bank = trade_build::account(db.tr(), QStringLiteral("BANKA A.Ş."), 0);
        machine = finance::PosStore(db.tr()).save(
            finance::PosMachine{0, QStringLiteral("POS"), bank, db::Decimal::fromHundredths(250),
                                0},
            finance::defaultPosRates(0));
        registerSaleWindows();
    }
    void TearDown() override
    {
        setSaleCollectionHandler({});
        // The runner outlives the fixture, and the tests' lambdas capture locals by reference, so
        // one left in place would refer to dead variables in a later test.
        THTahFrm::runner() = [](THTahFrm& w) { w.exec(); };
        core::resetSession();
    }

    std::unique_ptr<TIrsFatFrm> window(const QString& kind, bool quick)
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{trade::windowKindOf(kind).value(), quick});
        // The unique_ptr owns the window; deletion on close would free it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }
    // A quick sale of 2 x 10 with 18 % VAT: 23.60 to collect.
    std::unique_ptr<TIrsFatFrm> quickSale()
    {
        auto w = window(stockkind::satisFaturasi(), true);
        w->lines().chooseStock(0, s.plain);
        w->lines().setQuantity(0, 2);
        w->lines().typePrice(0, 10);
        return w;
    }
    finance::StatementResult statement(int account)
    {
        // A year either side of kDay takes in whatever the test posted on that day.
        return finance::CariStatement(db.tr()).CalcCariStatement(account, kDay.addYears(-1),
                                                                 kDay.addYears(1), 0);
    }
    int count(const QString& table)
    {
        return db::Query::scalar(db.tr(), QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Members are built in this order, so the clock is fixed and the message box replaced before
    // the database is set up.
    FixedClock clock{kDay};
    ScriptedMessageBox box;
    TempDatabase db;
    Seed s;
    int bank = 0;
    int machine = 0;
};

TEST_F(SaleCollectionWindowTest, QuickSaleHalfCashHalfCardShowsInBothStatements)
{
    int shown = 0;
    THTahFrm::runner() = [&](THTahFrm& d) {
        ++shown;
        EXPECT_EQ(d.sale().saleMode, QStringLiteral("Hızlı"));
        EXPECT_EQ(d.sale().amount, db::Decimal::fromHundredths(2360));
        EXPECT_EQ(d.cash(), db::Decimal::fromHundredths(2360)); // all in cash until told otherwise
        d.chooseSplit();
        // Typing 11.80 of the 23.60 as cash leaves the other 11.80 for the card.
        d.typeCash(db::Decimal::fromHundredths(1180));
        EXPECT_EQ(d.card(), db::Decimal::fromHundredths(1180));
        d.setMachine(machine);
        EXPECT_TRUE(d.collect());
    };
    auto w = quickSale();
    w->save();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(box.texts(), QStringList{kSaved}); // one message for the sale and its collection

    const finance::StatementResult customer = statement(s.customer);
    ASSERT_EQ(customer.rows.size(), 3); // the invoice, the receipt, the card credit
    EXPECT_EQ(customer.debitTotal, 2360);
    EXPECT_EQ(customer.creditTotal, 2360);
    EXPECT_EQ(customer.closingBalance, 0);
    QStringList kinds;
    for (const finance::StatementRow& r : customer.rows)
        kinds << r.EVRAKTIPI;
    EXPECT_TRUE(kinds.contains(finance::LedgerKind::TahsilatMakbuzu));
    EXPECT_EQ(kinds.count(finance::LedgerKind::KKIleTahsilat), 1);

    const finance::StatementResult bankStatement = statement(bank);
    // An ASSERT, so that a missing row ends the test before rows[0] is read.
    ASSERT_EQ(bankStatement.rows.size(), 1);
    EXPECT_EQ(bankStatement.rows[0].EVRAKTIPI, finance::LedgerKind::KKIleTahsilat);
    // 11.80 x 0.975 is 11.505, which becomes 11.51; rounding the 0.295 deduction to 0.30 first
    // would give 11.50.
    EXPECT_EQ(bankStatement.rows[0].BORC, 1151); // 11.80 less 2.5 %, to the hundredth
    EXPECT_EQ(bankStatement.rows[0].ACK, QStringLiteral("ALICI/Tek Çekim"));
}

TEST_F(SaleCollectionWindowTest, RefusedCollectionKeepsTheDialogAndWritesNothingUntilFixed)
{
    THTahFrm::runner() = [&](THTahFrm& d) {
        d.chooseCard();
        d.setMachine(0);
        EXPECT_FALSE(d.collect());
        EXPECT_EQ(box.last().Msg,
                  QStringLiteral("KREDİ KARTLI TAHSİLAT İÇİN POS MAKİNESİ SEÇİNİZ"));
        EXPECT_EQ(count(QStringLiteral("KKTAHSILAT")), 0);
        d.chooseSplit(); // card part of 0
        // With a machine chosen, the empty card part is what is left to refuse.
        d.setMachine(machine);
        EXPECT_FALSE(d.collect());
        d.chooseCard();
        d.setInstalment(QStringLiteral("3"));
        EXPECT_TRUE(d.collect());
    };
    auto w = quickSale();
    w->save();
    // Three calls to collect() leave one row, from the call that succeeded.
    EXPECT_EQ(count(QStringLiteral("KKTAHSILAT")), 1);
    // All by card: no receipt of 0.
    EXPECT_EQ(db::Query::scalar(db.tr(), "select count(*) from CARIHAREKET where EVRAKTIPI = "
                                         "'Tahsilat Makbuzu'")
                  .toInt(),
              0);
    // Only the last text is compared, since the refusals put theirs in the same box.
    EXPECT_EQ(box.texts().last(), kSaved);
}

TEST_F(SaleCollectionWindowTest, GivingUpPostsNothingAndTheSaleStaysSaved)
{
    THTahFrm::runner() = [](THTahFrm& d) { d.reject(); };
    auto w = quickSale();
    w->save();
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
    EXPECT_EQ(count(QStringLiteral("CARIHAREKET")), 1); // the invoice's own row
    EXPECT_EQ(box.texts(), QStringList{kSaved});        // the sale's own outcome
}

TEST_F(SaleCollectionWindowTest, APurchaseSavedWithF2IsNotCollected)
{
    int shown = 0;
    // Only counts: a dialog opened by mistake shows up in the check below instead of blocking the
    // run.
    THTahFrm::runner() = [&](THTahFrm&) { ++shown; };
    auto w = window(stockkind::alisFaturasi(), false);
    w->setSeries(QStringLiteral("A"));
    w->setNumber(7);
    w->setAccount(s.supplier);
    w->lines().chooseStock(0, s.plain);
    w->lines().setQuantity(0, 1);
    w->lines().typePrice(0, 10);
    // Asks for the collection explicitly, so a count of 0 shows that the purchase itself rules it
    // out, while the invoice is still stored.
    w->saveAndCollect();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);
}

} // namespace
