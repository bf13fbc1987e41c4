// A posting object keeps its claim statements as it keeps its other statements: after several
// saves through one object the attachment holds each statement that brings the taken numbers
// in line once, prepared, and the saves prepared none of them again.
#include "PostingFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerDocKind.h"
#include "finance/SaleCollectionPosting.h"
#include "finance/VoucherPosting.h"
#include "stock/DepoHrkPosting.h"
#include "support/TempDatabase.h"
#include "trade/IrsFatPosting.h"

#include <functional>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// The claim statements the attachment holds prepared right now.
int preparedClaimStatements(db::Database& db)
{
    db::Transaction probe(db);
    return db::Query::scalar(
               probe, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE "
                                     "MON$ATTACHMENT_ID = CURRENT_CONNECTION AND "
                                     "(MON$SQL_TEXT STARTING WITH 'INSERT INTO EVRAKNUMARA' OR "
                                     "MON$SQL_TEXT STARTING WITH 'DELETE FROM EVRAKNUMARA')"))
        .toInt();
}

// One posting object saving three documents of its kind; the count is taken while the
// object lives.
struct PostingCase
{
    const char* name;
    int statements; // the release of the numbers and one claim per kind of the table
    std::function<int(TempDatabase&, const Seed&)> saveThree;
};

void PrintTo(const PostingCase& c, std::ostream* os)
{
    *os << c.name;
}

const PostingCase kCases[] = {
    {"SalesInvoice", 3,
     [](TempDatabase& db, const Seed& s) {
         trade::IrsFatPosting posting(db.tr(), core::CompanySettingsRecord(), 0);
         trade::IrsFatDocument doc;
         for (int number = 1; number <= 3; ++number) {
             doc = salesInvoice(s, QStringLiteral("A"), number);
             doc.lines = {line(s.plain, 1, 10)};
             doc.grandTotal = db::Decimal::fromHundredths(1180);
             doc.header = posting.save(doc);
         }
         // A new invoice holds no claim to release; the last one saved again releases its own.
         doc.loaded = posting.savedState();
         posting.save(doc);
         return preparedClaimStatements(db.db());
     }},
    {"WarehouseEntrySlip", 2,
     [](TempDatabase& db, const Seed& s) {
         stock::DepoHrkPosting posting(db.tr(), false);
         for (int number = 1; number <= 3; ++number) {
             stock::DepoHrkDocument doc;
             doc.header.EVRAKSERI = QStringLiteral("A");
             doc.header.EVRAKNO = number;
             doc.header.EVRAKTARIHI = kDay;
             doc.header.HEDEFDEPO = s.depot;
             stock::DepoHrkLine l;
             l.STOKREFNO = s.plain;
             l.MIKTAR = 2;
             doc.lines << l;
             posting.save(doc);
         }
         return preparedClaimStatements(db.db());
     }},
    {"CollectionAtSale", 2,
     [](TempDatabase& db, const Seed& s) {
         finance::SaleCollectionPosting posting(db.tr());
         for (int i = 1; i <= 3; ++i) {
             finance::SaleCollectionRequest r;
             r.cariRefNo = s.customer;
             r.docSeries = QStringLiteral("H");
             r.docNo = QString::number(i);
             r.cash = db::Decimal(10);
             posting.post(r);
         }
         return preparedClaimStatements(db.db());
     }},
    {"TransferVoucher", 2,
     [](TempDatabase& db, const Seed& s) {
         finance::VoucherPosting posting(db.tr());
         for (int number = 1; number <= 3; ++number) {
             finance::Voucher v;
             v.kind = finance::LedgerDocKind::VirmanDekontu;
             v.TARIH = kDay;
             v.EVRAKSERI = QStringLiteral("A");
             v.EVRAKNO = number;
             v.lines.append({s.customer, QStringLiteral("A"), db::Decimal(), db::Decimal(5)});
             v.lines.append({s.supplier, QStringLiteral("B"), db::Decimal(5), db::Decimal()});
             posting.save(v);
         }
         return preparedClaimStatements(db.db());
     }},
};

class ClaimStatements : public ::testing::TestWithParam<PostingCase>
{
};

} // namespace

TEST_P(ClaimStatements, OnePostingPreparesEachClaimStatementOnce)
{
    TempDatabase db;
    const Seed s = seed(db.tr());
    db.tr().commit();
    EXPECT_EQ(GetParam().saveThree(db, s), GetParam().statements);
    // Nothing is left prepared once the posting is gone.
    EXPECT_EQ(preparedClaimStatements(db.db()), 0);
    EXPECT_EQ(
        db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM EVRAKNUMARA")).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Postings, ClaimStatements, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PostingCase>& info) {
                             return std::string(info.param.name);
                         });
