// A sales invoice spread by an instalment sale keeps the total and the account the sale
// spreads: 1.180 (down payment 180, plan 1.000) edited to 590 is refused, nothing of the edit
// written; an edit that keeps both is saved.
#include "trade/IrsFatPosting.h"

#include "PostingFixture.h"
#include "TradeDecimals.h"
#include "core/Refusal.h"
#include "finance/InstalmentStore.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace posting_test;

namespace {

// Each test starts from a stored invoice of 1.180 for s.customer and a sale that points to it by
// REFNO, all inside the one transaction of db.
class InstalmentSaleInvoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        invoice = salesInvoice(s, QStringLiteral("A"), 1);
        invoice.lines = {line(s.plain, 1, 1000)};
        invoice.grandTotal = D("1180");
        // save returns the header with the stored REFNO. The sale below links to it, and the
        // tests' edits are copies carrying it, so they address this stored invoice.
        invoice.header = posting.save(invoice);
        finance::InstalmentSale sale;
        sale.TARIH = kDay;
        sale.CARIREFNO = s.customer;
        sale.FATURAREFNO = invoice.header.REFNO;
        sale.TUTAR = D("1180");
        sale.PESTUTARI = D("180");
        sale.TAKSITSAY = 2;
        // The plan must add up to the total less the down payment: 1180 - 180 = 1000, here two
        // instalments of 50000 hundredths, 500,00 each.
        finance::InstalmentStore(db.tr()).saveSale(
            sale, {{kDay.addMonths(1), 50000, finance::instalment::unpaid()},
                   {kDay.addMonths(2), 50000, finance::instalment::unpaid()}});
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase db;
    Seed s;
    // Built from db.tr(), so db has to be declared before it.
    trade::IrsFatPosting posting{db.tr(), core::CompanySettingsRecord{}, 0};
    trade::IrsFatDocument invoice;
};

} // namespace

TEST_F(InstalmentSaleInvoiceTest, AnotherTotalOrAccountIsRefusedNamingTheSale)
{
    // The rows as they stand before any edit; every refused save is compared with this.
    const QStringList before = dump(db.tr(), invoice.header.REFNO);
    struct Edit
    {
        const char* name;
        std::function<void(trade::IrsFatDocument&)> apply;
    };
    const QList<Edit> edits{
        {"half the price",
         [](trade::IrsFatDocument& d) {
             d.lines = {line(d.lines.first().STOKREFNO, 1, 500)};
             d.grandTotal = D("590");
         }},
        {"a kuruş more", [](trade::IrsFatDocument& d) { d.grandTotal = D("1180.01"); }},
        {"another account", [&](trade::IrsFatDocument& d) { d.header.CARIREFNO = s.supplier; }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // A fresh copy each time, so one edit's change doesn't carry into the next.
        trade::IrsFatDocument edited = invoice;
        e.apply(edited);
        const auto refusal = posting.instalmentTotalRefusal(edited);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, trade::IrsFatPosting::instalmentTotalMessage(kDay, D("1180")));
        // The check above builds its expected text with the class's own function; this one pins
        // the date and amount format literally.
        EXPECT_TRUE(refusal->message.contains(QStringLiteral("14.12.2026 Tarihli, 1.180,00")));
        EXPECT_THROW(posting.save(edited), core::RefusalError);
        // Read in the same transaction with no rollback after the throw, so the refusal has to
        // come before the first write.
        EXPECT_EQ(dump(db.tr(), invoice.header.REFNO), before);
    }
}

TEST_F(InstalmentSaleInvoiceTest, AnEditKeepingTheTotalAndAccountIsSaved)
{
    trade::IrsFatDocument edited = invoice;
    edited.header.FATACK = QStringLiteral("AÇIKLAMA DEĞİŞTİ");
    EXPECT_FALSE(posting.instalmentTotalRefusal(edited).has_value());
    posting.save(edited);
    EXPECT_EQ(db::Query::scalar(db.tr(),
                                QStringLiteral("SELECT FATACK FROM IRSFAT WHERE REFNO = :R"),
                                {{QStringLiteral("R"), invoice.header.REFNO}})
                  .toString(),
              edited.header.FATACK);
    // A purchase invoice has no instalment sale whatever its total.
    trade::IrsFatDocument purchase = invoice;
    // Same REFNO and a total of 1, which differs from the sale's 1180; only the document kind lets
    // it pass.
    purchase.windowKind = stock::DocKind::AlisFaturasi;
    purchase.grandTotal = D("1");
    EXPECT_FALSE(posting.instalmentTotalRefusal(purchase).has_value());
}
