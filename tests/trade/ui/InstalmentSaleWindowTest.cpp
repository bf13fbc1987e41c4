// The instalment sale window and its ties to the sales invoice: F12 spreads the saved invoice,
// an invoice spread before opens its sale with a notice, another customer drops the picked
// invoice, the save's and the down payment's checks, and an invoice with a sale cannot be
// deleted.
#include "trade/ui/TakSatisUn.h"

#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleRegistry.h"
#include "db/DbError.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "platform/MemTable.h"
#include "stock/StockKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/IrsFatPosting.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/IrsFatUn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace finance::instalment;

namespace {

// Serves as work date, invoice date and base of the due dates, so the results do not depend on the
// day the tests run.
const QDate kDay(2026, 3, 1);

// Fixture with one saved sales invoice of 10 pieces at 100 with a VAT rate of 0, which makes the
// amount to spread exactly 1000. Tests either go through the invoice window and the registered
// opener, or build the sale window directly with presetWindow. The second account exists for the
// change of customer.
class InstalmentSaleWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::session().UserName = QStringLiteral("ADMIN");
        db::Transaction& tr = db.tr();
        trade_build::currency(tr, QStringLiteral("TL"));
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 0);
        other = trade_build::account(tr, QStringLiteral("BAŞKA"), 0);
        const int kdv = trade_build::vatRate(tr, 0);
        stock = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        invoice = trade_build::header(tr, {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                           {QStringLiteral("CARIREFNO"), customer},
                                           {QStringLiteral("FATTARIHI"), kDay},
                                           {QStringLiteral("FATSERI"), QStringLiteral("A")},
                                           {QStringLiteral("FATNO"), 12},
                                           {QStringLiteral("DEPOREFNO"), depot},
                                           {QStringLiteral("TOPE"), QStringLiteral("P")}});
        trade_build::line(tr, invoice, stockkind::satisFaturasi(), kDay, stock, 10, 100, 0);
        tr.commitRetaining();
        // The invoice window reaches the sale window through this opener. The lambda uses the
        // fixture's database, so TearDown unregisters it. A window that closes takes its own key
        // out of the registry, so the registry does not go on listing it.
        registerWindowOpener(
            QStringLiteral("TTakSatisFrm"), [this](const core::MainCommand& c) -> QWidget* {
                auto* w = new TTakSatisFrm(db.tr(), nullptr, c.id);
                QObject::connect(w, &TTakSatisFrm::moduleClosed, &formtmp(),
                                 [](const QString& key) { formtmp().unregister(key); });
                return w;
            });
    }
    void TearDown() override
    {
        // Windows opened through the registry have no parent, so they are deleted here, before the
        // fixture's database member is destroyed.
        for (const ModuleRegistry::Row& r : formtmp().rows())
            delete r.window.data();
        formtmp().clear();
        unregisterWindowOpener(QStringLiteral("TTakSatisFrm"));
        core::resetSession();
    }
    // A window as F12 leaves it: pre-filled with the invoice.
    std::unique_ptr<TTakSatisFrm> presetWindow(int cari, double amount)
    {
        auto w = std::make_unique<TTakSatisFrm>(db.tr());
        // The unique_ptr owns the window; if closing deleted it too, it would be freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        TTakSatisFrm::InvoicePreset preset;
        preset.cariRefNo = cari;
        preset.refNo = invoice;
        preset.series = QStringLiteral("A");
        preset.number = QStringLiteral("12");
        preset.amount = db::Decimal::fromDouble(amount);
        w->presetInvoice(preset);
        // Handing over the preset and applying it are two calls. Applying it here gives the tests
        // the filled state without showing the window.
        w->applyInvoicePreset();
        return w;
    }
    // Reads through the same transaction the windows use, so rows not yet committed count as well.
    // The table name goes into the SQL as it stands, so pass fixed names only.
    int count(const QString& table)
    {
        return db::Query::scalar(db.tr(), QStringLiteral("select count(*) from ") + table).toInt();
    }

    TempDatabase db;
    ScriptedMessageBox box;
    int depot = 0, customer = 0, other = 0, stock = 0, invoice = 0;
};

TEST_F(InstalmentSaleWindowTest, F12OfASavedSalesInvoiceOpensTheSaleFilledWithTheInvoice)
{
    TIrsFatFrm w(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    // The window lives on the stack, so closing it must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.instalmentSale(); // a new document: nothing happens
    EXPECT_FALSE(formtmp().isRegistered(QStringLiteral("TakSatisFrm")));
    w.openDocument(invoice);
    w.instalmentSale();
    auto* sale = qobject_cast<TTakSatisFrm*>(formtmp().window(QStringLiteral("TakSatisFrm")));
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->customer(), customer);
    EXPECT_EQ(sale->sale().FATURAREFNO, invoice);
    EXPECT_EQ(sale->amount(), D("1000"));
    EXPECT_EQ(sale->invoiceText()->text(), QStringLiteral("A - 12"));
    EXPECT_FALSE(sale->invoicePresetPending());
    EXPECT_TRUE(box.texts().isEmpty());

    // Again while it is open: asked first; No leaves it as it is.
    box.answer(core::mrNo);
    // The answer is queued before the call because the question comes up inside it. The same
    // pointer afterwards shows that the open window was not replaced.
    w.instalmentSale();
    EXPECT_EQ(box.texts().size(), 1);
    EXPECT_TRUE(box.texts()[0].startsWith(QStringLiteral("TAKSİTLİ SATIŞ MODÜLÜ AÇIK GÖRÜNÜYOR")));
    EXPECT_EQ(formtmp().window(QStringLiteral("TakSatisFrm")), sale);
}

TEST_F(InstalmentSaleWindowTest, PlanSaveAndTheCheckAgainstTheAmount)
{
    auto w = presetWindow(customer, 1000);
    w->count()->setValue(3);
    w->buildPlan();
    ASSERT_EQ(w->plan()->recordCount(), 3);
    EXPECT_EQ(w->planTotal(), D("1000"));
    // Plan rows are in hundredths: 100000 over 3 is 33333 with 1 left over, and the last
    // instalment takes the remainder, so the total stays exactly 1000.
    EXPECT_EQ(w->planRows().last().TAKSIT, 33334);

    // A plan edited so that it no longer adds up asks; No saves nothing.
    w->plan()->first();
    w->plan()->edit();
    // The table holds whole currency units, unlike planRows. With 300.00 in place of 333.33 the
    // plan adds up to 966.67 instead of 1000, which triggers the question on saving.
    w->plan()->setValue(QStringLiteral("TAKSIT"), 300.0);
    w->plan()->post();
    box.answer(core::mrNo);
    w->save();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(" Taksitler Toplamı Olması Gereken Tutar "
                                                      "Değil. \rYinede Bu Şekilde Kayıt Yapmak "
                                                      "İstiyormusunuz ?")});
    EXPECT_EQ(count(QStringLiteral("TAKSAT")), 0);

    // Rebuilt over the old plan after the question, then saved.
    box.clear();
    // The Yes answers the question about replacing the existing plan. The rebuilt plan adds up to
    // 1000 again, so the save has nothing to ask and ends with its success notice.
    box.answer(core::mrYes);
    w->buildPlan();
    w->save();
    EXPECT_EQ(box.texts().last(), QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(count(QStringLiteral("TAKSITLER")), 3);
    EXPECT_GT(w->sale().REFNO, 0);
    // Once saved, the sale is tied to its customer and the choice is locked.
    EXPECT_FALSE(w->customerBox()->isEnabled());
}

TEST_F(InstalmentSaleWindowTest, DownPaymentNotBelowTheAmountIsRefusedAndReset)
{
    auto w = presetWindow(customer, 1000);
    // The boundary case: a down payment equal to the amount leaves 0 to spread and is refused just
    // like a larger one.
    w->downPayment()->setDecimalValue(db::Decimal(1000));
    w->checkDownPayment();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "Peşinattan Sonra Taksitlendirilecek Bir Tutar Kalmıyor\r      "
                               "Lütfen Uygun Bir Peşinat Değeri Giriniz.        ")});
    EXPECT_EQ(w->downPayment()->decimalValue(), db::Decimal());
}

// The plan refuses on its own a down payment the field check did not see (typed and the
// plan built without leaving the field).
TEST_F(InstalmentSaleWindowTest, PlanIsNotBuiltWhenTheDownPaymentLeavesNothing)
{
    auto w = presetWindow(customer, 1000);
    w->count()->setValue(3);
    // Set without calling checkDownPayment, so buildPlan is the one that has to notice that 1000
    // less 1200 leaves nothing.
    w->downPayment()->setDecimalValue(db::Decimal(1200));
    w->buildPlan();
    EXPECT_EQ(box.texts(), QStringList{finance::instalment::nothingLeftToSpreadMessage()});
    EXPECT_EQ(w->plan()->recordCount(), 0);
}

TEST_F(InstalmentSaleWindowTest, AnInvoiceSpreadBeforeOpensItsSaleWithANoticeOnce)
{
    finance::InstalmentSale s;
    s.TARIH = kDay;
    s.CARIREFNO = customer;
    s.FATURAREFNO = invoice;
    s.TUTAR = 1000;
    s.TAKSITSAY = 2;
    // Two unpaid instalments of 50000 hundredths each, together the 1000 in TUTAR, so the stored
    // plan matches its amount.
    const int key = finance::InstalmentStore(db.tr()).saveSale(
        s, {{kDay.addDays(30), 50000, unpaid()}, {kDay.addDays(60), 50000, unpaid()}});
    auto w = presetWindow(customer, 1000);
    // The preset names only the invoice; the window finds the stored sale by it and loads that
    // sale with its plan instead of starting a new one.
    EXPECT_EQ(w->sale().REFNO, key);
    EXPECT_EQ(w->plan()->recordCount(), 2);
    EXPECT_FALSE(w->customerBox()->isEnabled());
    EXPECT_TRUE(box.texts().isEmpty());
    // The notice waits until the down payment is entered, hence no message before this point. The
    // second entry shows that it is not repeated.
    w->enterDownPayment();
    w->enterDownPayment();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral(
                               "BU SATIŞ DAHA ÖNCE TAKSİTLENDİRİLMİŞ. BİLGİLERİ GÖRECEKSİNİZ!")});
}

TEST_F(InstalmentSaleWindowTest, AnotherCustomerDropsThePickedInvoiceOfANewSale)
{
    auto w = presetWindow(customer, 1000);
    ASSERT_EQ(w->sale().FATURAREFNO, invoice);
    const int index = w->customerBox()->findData(other);
    w->customerBox()->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit w->customerBox()->activated(index);
    EXPECT_EQ(w->sale().FATURAREFNO, 0);
    EXPECT_EQ(w->amount(), D("0"));
    EXPECT_TRUE(w->invoiceText()->text().isEmpty());
    // With the invoice dropped the amount is 0, so the plan is refused rather than built from the
    // old 1000.
    w->buildPlan();
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Taksitlendirilecek Tutar Yok")});
}

TEST_F(InstalmentSaleWindowTest, EditRestrictedClerkSavesANewSaleButNotAChangeOfIt)
{
    core::session().EditRestricted = 1;
    auto w = presetWindow(customer, 1000);
    w->count()->setValue(2);
    w->buildPlan();
    w->save();
    EXPECT_EQ(box.texts().last(), QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // The first save gave the sale its key, so saving the same window again counts as a change,
    // which the restriction refuses.
    w->downPayment()->setDecimalValue(db::Decimal(100));
    w->save();
    EXPECT_EQ(box.texts().last(), QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE "
                                                 "GÖRÜŞÜNÜZ"));
    // The first save had no down payment, so a ledger row here could only come from the refused
    // change with its 100.
    EXPECT_TRUE(finance::LedgerWriter(db.tr())
                    .documentRows(w->sale().REFNO, finance::LedgerDocKind::TaksitliSatis)
                    .isEmpty());
}

// While its instalment sale exists the invoice stays; the refusal changes nothing.
TEST_F(InstalmentSaleWindowTest, SalesInvoiceWithAnInstalmentSaleCannotBeDeleted)
{
    finance::InstalmentSale s;
    s.TARIH = kDay;
    s.CARIREFNO = customer;
    s.FATURAREFNO = invoice;
    s.TUTAR = 1000;
    const int key =
        finance::InstalmentStore(db.tr()).saveSale(s, {}, finance::PlanTotal::ClerkAccepted);
    trade::IrsFatPosting posting(db.tr());
    // The same rule is checked at three levels: the query returns a refusal, remove throws it, and
    // the window further down turns it into a message. The invoice count stays at 1 throughout.
    ASSERT_TRUE(posting.instalmentSaleRefusal(invoice, stock::DocKind::SatisFaturasi).has_value());
    EXPECT_THROW(posting.remove(invoice, stock::DocKind::SatisFaturasi), core::RefusalError);
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);

    TIrsFatFrm w(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.openDocument(invoice);
    w.deleteDocument();
    EXPECT_EQ(box.texts(), QStringList{trade::IrsFatPosting::instalmentSaleExistsMessage()});
    EXPECT_EQ(count(QStringLiteral("IRSFAT")), 1);

    finance::InstalmentStore(db.tr()).removeSale(key);
    // The same posting object now finds no refusal, so the answer follows the stored sales and is
    // not remembered from the first call.
    EXPECT_FALSE(posting.instalmentSaleRefusal(invoice, stock::DocKind::SatisFaturasi).has_value());
}

} // namespace
