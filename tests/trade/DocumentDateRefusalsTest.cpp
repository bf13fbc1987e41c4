// A document without its date is refused by the logic that saves it, in the words the clerk
// reads ("TARİH OLMADAN KAYIT YAPILAMAZ"), never by the engine in its English: an invoice or
// waybill without the date of its kind (the other date given does not stand for it), a
// warehouse slip and a consignment slip without theirs. Nothing of the save is written.
#include "PostingFixture.h"
#include "core/DateRefusal.h"
#include "core/Refusal.h"
#include "stock/DepoHrkPosting.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"
#include "trade/IrsFatPosting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace posting_test;

namespace {

struct UndatedCase
{
    const char* name;
    std::function<void(db::Transaction&, const Seed&)> save;
};

void PrintTo(const UndatedCase& c, std::ostream* os)
{
    *os << c.name;
}

// An invoice or waybill of the kind with only the date of the other kind.
trade::IrsFatDocument document(const Seed& s, stock::DocKind kind, bool invoice)
{
    trade::IrsFatDocument d =
        invoice ? salesInvoice(s, QStringLiteral("A"), 1) : salesWaybill(s, QStringLiteral("A"), 1);
    d.windowKind = kind;
    if (kind == stock::DocKind::AlisFaturasi || kind == stock::DocKind::AlisIrsaliyesi)
        d.header.CARIREFNO = s.supplier;
    d.lines = {line(s.plain, 2, 10)};
    d.grandTotal = db::Decimal::fromDouble(23.6);
    if (invoice) {
        d.header.FATTARIHI = QDate();
        d.header.IRTARIHI = kDay;
    } else {
        d.header.IRTARIHI = QDate();
        d.header.FATTARIHI = kDay;
    }
    return d;
}

std::function<void(db::Transaction&, const Seed&)> saveDocument(stock::DocKind kind, bool invoice)
{
    return [kind, invoice](db::Transaction& tr, const Seed& s) {
        trade::IrsFatPosting(tr, {}, 0).save(document(s, kind, invoice));
    };
}

std::function<void(db::Transaction&, const Seed&)> saveSlip(stock::DocKind kind)
{
    return [kind](db::Transaction& tr, const Seed& s) {
        stock::DepoHrkDocument d;
        d.kind = kind;
        d.header.EVRAKSERI = QStringLiteral("D");
        d.header.EVRAKNO = 1.0;
        (kind == stock::DocKind::DepoCikis ? d.header.KAYNAKDEPO : d.header.HEDEFDEPO) = s.depot;
        stock::DepoHrkLine l;
        l.STOKREFNO = s.plain;
        l.MIKTAR = 3;
        l.SATIRNO = 1;
        d.lines = {l};
        stock::DepoHrkPosting(tr, false).save(d);
    };
}

std::function<void(db::Transaction&, const Seed&)> saveConsignment(const char* tipi)
{
    return [tipi](db::Transaction& tr, const Seed& s) {
        trade::ConsignmentSlip k;
        k.EVRSERI = QStringLiteral("K");
        k.EVRNO = 1.0;
        k.TIPI = QString::fromUtf8(tipi);
        k.CARIREFNO = s.customer;
        (k.TIPI == QStringLiteral("Ç") ? k.KAYNAKDEPO : k.HEDEFDEPO) = s.depot;
        trade::Consignment::save(tr, k, {{s.plain, 1}});
    };
}

const UndatedCase kCases[] = {
    {"SalesInvoice", saveDocument(stock::DocKind::SatisFaturasi, true)},
    {"PurchaseInvoice", saveDocument(stock::DocKind::AlisFaturasi, true)},
    {"SalesWaybill", saveDocument(stock::DocKind::SatisIrsaliyesi, false)},
    {"PurchaseWaybill", saveDocument(stock::DocKind::AlisIrsaliyesi, false)},
    {"WarehouseEntry", saveSlip(stock::DocKind::DepoGiris)},
    {"WarehouseExit", saveSlip(stock::DocKind::DepoCikis)},
    {"ConsignmentExit", saveConsignment("Ç")},
    {"ConsignmentReturn", saveConsignment("G")},
};

class UndatedDocumentTest : public ::testing::TestWithParam<UndatedCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        db.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    int count(const char* table)
    {
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))
            .toInt();
    }

    TempDatabase db;
    Seed s;
};

TEST_P(UndatedDocumentTest, IsRefusedInTurkishWithNothingWritten)
{
    try {
        GetParam().save(db.tr(), s);
        FAIL() << "saved without its date";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), core::noDateMessage());
    }
    for (const char* table : {"IRSFAT", "STKHAREKET", "CARIHAREKET", "DEPOHRK", "KONSINYE"})
        EXPECT_EQ(count(table), 0) << table;
}

INSTANTIATE_TEST_SUITE_P(Documents, UndatedDocumentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
