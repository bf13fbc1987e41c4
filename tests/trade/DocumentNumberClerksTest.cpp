// Two clerks, each on an attachment of its own, save documents of one kind with the same series
// and number: while the first save is still open and once it has committed, the second is
// refused with the kind's message and leaves nothing; deleting the first frees the number and
// renumbering moves it.
#include "PostingFixture.h"
#include "core/DocumentNumberClaims.h"
#include "core/DocumentNumbering.h"
#include "core/Refusal.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/Receipts.h"
#include "stock/DepoHrkPosting.h"
#include "support/TempDatabase.h"
#include "trade/IrsFatPosting.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace posting_test;

namespace {

// How a test saves, renumbers and deletes one kind; a save returns the key, or the refusal the
// clerk is shown.
struct Outcome
{
    int refNo = 0;
    std::optional<QString> refusal;
};

struct KindCase
{
    const char* name;
    QString message; // the refusal of number 7 of series "A"
    std::function<Outcome(db::Transaction&, const Seed&, int refNo, double number)> save;
    std::function<void(db::Transaction&, int refNo)> remove;
    QString countSql; // the stored documents of the kind with :NO in series "A"
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

Outcome saveInvoice(db::Transaction& tr, const Seed& s, int refNo, double number)
{
    trade::IrsFatDocument doc = salesInvoice(s, QStringLiteral("A"), number);
    doc.header.REFNO = refNo;
    doc.lines = {line(s.plain, 1, 10)};
    doc.grandTotal = db::Decimal::fromHundredths(1180);
    trade::IrsFatPosting posting(tr, core::CompanySettingsRecord(), 0);
    try {
        return {posting.save(doc).REFNO, std::nullopt};
    } catch (const core::RefusalError& e) {
        // A number a stored invoice holds: the posting's own check refuses it.
        return {0, e.message()};
    } catch (const db::DbError& e) {
        // A number another clerk's open save holds: the table of taken numbers refuses it.
        const auto refused = trade::IrsFatPosting::duplicateNumberError(e, doc.windowKind);
        if (!refused)
            throw;
        return {0, refused->message};
    }
}

Outcome saveReceipt(db::Transaction& tr, const Seed& s, int refNo, double number)
{
    finance::LedgerRow row;
    row.REFNO = refNo;
    row.CARIREFNO = s.customer;
    row.EVRAKTARIHI = kDay;
    row.EVRAKSERI = QStringLiteral("A");
    row.EVRAKNO = number;
    row.ALACAK = 25;
    try {
        finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu, row);
        return {row.REFNO, std::nullopt};
    } catch (const core::DocumentNumberTaken& e) {
        return {0, e.message()};
    }
}

Outcome saveWarehouseSlip(db::Transaction& tr, const Seed& s, int refNo, double number)
{
    stock::DepoHrkDocument doc;
    doc.kind = stock::DocKind::DepoGiris;
    doc.header.REFNO = refNo;
    doc.header.EVRAKSERI = QStringLiteral("A");
    doc.header.EVRAKNO = number;
    doc.header.EVRAKTARIHI = kDay;
    doc.header.HEDEFDEPO = s.depot;
    stock::DepoHrkLine l;
    l.STOKREFNO = s.plain;
    l.MIKTAR = 2;
    doc.lines << l;
    try {
        return {stock::DepoHrkPosting(tr, false).save(doc), std::nullopt};
    } catch (const core::DocumentNumberTaken& e) {
        return {0, e.message()};
    }
}

const KindCase kCases[] = {
    {"SalesInvoice", core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice),
     saveInvoice,
     [](db::Transaction& tr, int refNo) {
         trade::IrsFatPosting(tr).remove(refNo, stock::DocKind::SatisFaturasi);
     },
     QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE FATSERI = 'A' AND FATNO = :NO")},
    {"CollectionReceipt",
     QStringLiteral("A-7 NOLU MAKBUZ VAR... LÜTFEN MAKBUZ NUMARASINI DEĞİŞTİRİNİZ"), saveReceipt,
     [](db::Transaction& tr, int refNo) { finance::Receipts::remove(tr, refNo); },
     QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE EVRAKTIPI = 'Tahsilat Makbuzu' AND "
                    "EVRAKSERI = 'A' AND EVRAKNO = :NO")},
    {"WarehouseEntrySlip",
     QStringLiteral("A-7 NOLU EVRAK VAR... LÜTFEN EVRAK NUMARASINI DEĞİŞTİRİNİZ"),
     saveWarehouseSlip,
     [](db::Transaction& tr, int refNo) {
         stock::DepoHrkPosting(tr, false).remove(refNo, stock::DocKind::DepoGiris);
     },
     QStringLiteral("SELECT COUNT(*) FROM DEPOHRK WHERE TIPI = 'G' AND EVRAKSERI = 'A' AND "
                    "EVRAKNO = :NO")},
};

class DocumentNumberClerks : public ::testing::TestWithParam<KindCase>
{
protected:
    void SetUp() override
    {
        s = seed(db.tr());
        db.tr().commit();
        other.attach(db.params());
    }
    int stored(db::Transaction& tr, double number)
    {
        return db::Query::scalar(tr, GetParam().countSql, {{QStringLiteral("NO"), number}}).toInt();
    }

    TempDatabase db;
    Seed s;
    db::Database other;
};

} // namespace

TEST_P(DocumentNumberClerks, TwoClerksCannotKeepOneNumber)
{
    const KindCase& c = GetParam();
    db::Transaction& first = db.tr();
    db::Transaction second(other);

    // The first clerk's save is still open when the second saves the same number.
    int firstKey = 0;
    {
        db::TransactionScope open(first);
        const Outcome a = c.save(first, s, 0, 7);
        ASSERT_FALSE(a.refusal) << a.refusal->toStdString();
        firstKey = a.refNo;
        const Outcome b = c.save(second, s, 0, 7);
        ASSERT_TRUE(b.refusal) << "two open saves kept one number";
        EXPECT_EQ(*b.refusal, c.message);
        open.commit();
    }
    // Once it has committed, the second is refused again and nothing of its saves stays.
    const Outcome again = c.save(second, s, 0, 7);
    ASSERT_TRUE(again.refusal) << "a committed number was kept twice";
    EXPECT_EQ(*again.refusal, c.message);
    EXPECT_EQ(stored(second, 7), 1);
    second.commit();

    // Renumbering moves the number: 7 is free for the second clerk, 8 is held.
    ASSERT_FALSE(c.save(first, s, firstKey, 8).refusal);
    const Outcome moved = c.save(second, s, 0, 7);
    ASSERT_FALSE(moved.refusal) << moved.refusal->toStdString();
    EXPECT_TRUE(c.save(second, s, 0, 8).refusal);
    // Deleting frees the number.
    c.remove(first, firstKey);
    EXPECT_FALSE(c.save(second, s, 0, 8).refusal);
    second.commit();
    EXPECT_EQ(stored(first, 7), 1);
    EXPECT_EQ(stored(first, 8), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentNumberClerks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });
