// What a receipt is refused for, whoever saves it: a negative amount and an empty date, each in
// Turkish words before anything is written (an empty date had reached the engine, which
// refused it in its own English words).
#include "finance/Receipts.h"

#include "FinanceBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "finance/DateRefusal.h"
#include "finance/LedgerKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

struct ReceiptCase
{
    const char* name;
    QString kind;
    bool dated;
    db::Decimal amount;
    QString message;
};

void PrintTo(const ReceiptCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceiptRefusalTest : public ::testing::TestWithParam<ReceiptCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }
    TempDatabase t;
    int customer = fin::cari(t.tr(), QStringLiteral("ALICI A.Ş."));
};

TEST_P(ReceiptRefusalTest, IsRefusedInTurkishAndStoresNothing)
{
    const ReceiptCase& c = GetParam();
    finance::LedgerRow row;
    row.CARIREFNO = customer;
    if (c.dated)
        row.EVRAKTARIHI = QDate(2026, 5, 4);
    row.EVRAKSERI = QStringLiteral("HS");
    row.EVRAKNO = 1;
    row.ALACAK = c.amount;
    row.BORC = c.amount;
    try {
        finance::Receipts::save(t.tr(), *finance::ledgerDocKindOf(c.kind), row);
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), c.message);
    }
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")).toInt(),
              0);
}

// A receipt without its account is a refusal in its own words under its own caption, not an
// error.
TEST(ReceiptAccountTest, AReceiptWithoutItsAccountIsRefusedAndStoresNothing)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    TempDatabase t;
    finance::LedgerRow row;
    row.EVRAKTARIHI = QDate(2026, 5, 4);
    row.ALACAK = 25;
    try {
        finance::Receipts::save(t.tr(), finance::LedgerDocKind::TahsilatMakbuzu, row);
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("CARİ SEÇİLMEDEN MAKBUZ KAYDEDİLEMEZ"));
        EXPECT_EQ(r.caption(), QStringLiteral("DİKKAT"));
    }
    EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from CARIHAREKET")).toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptRefusalTest,
    ::testing::Values(ReceiptCase{"CollectionWithoutADate", finance::LedgerKind::TahsilatMakbuzu,
                                  false, 25, finance::noDateMessage()},
                      ReceiptCase{"PaymentWithoutADate", finance::LedgerKind::OdemeMakbuzu, false,
                                  25, finance::noDateMessage()},
                      ReceiptCase{"ANegativeCollection", finance::LedgerKind::TahsilatMakbuzu, true,
                                  -25, QStringLiteral("MAKBUZ TUTARI EKSİ OLAMAZ")},
                      // A receipt of 0,00 (its amount emptied) is no receipt.
                      ReceiptCase{"ACollectionOfZero", finance::LedgerKind::TahsilatMakbuzu, true,
                                  0, QStringLiteral("MAKBUZ TUTARI GİRİLMEDEN KAYIT YAPILAMAZ")},
                      ReceiptCase{"APaymentOfZero", finance::LedgerKind::OdemeMakbuzu, true, 0,
                                  QStringLiteral("MAKBUZ TUTARI GİRİLMEDEN KAYIT YAPILAMAZ")}),
    [](const ::testing::TestParamInfo<ReceiptCase>& i) { return std::string(i.param.name); });

} // namespace
