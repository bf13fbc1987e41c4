// Every posting that saves or deletes over a stored document, with two clerks on one company
// database (two attachments of the embedded engine): clerk A opens a document, clerk B saves
// a change to it or deletes it, and A saves or deletes from the copy opened before. A is
// refused naming the document, and the stored document is B's (read by plain SQL). A short
// storm of two clerks saving one slip ends with nothing lost.
#include "PostingFixture.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/ExpenseSlips.h"
#include "finance/Receipts.h"
#include "finance/VoucherPosting.h"
#include "stock/DepoHrkPosting.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace posting_test;

namespace {

// A clerk's window over one stored document: its save writes the copy it loaded with one
// figure changed to `mark`; its delete deletes what it loaded.
struct Window
{
    std::function<void(int mark)> save;
    std::function<void()> remove;
};

struct Posting
{
    const char* name;
    // Stores the document through the posting (as clerk A) and returns its key.
    std::function<int(const Seed&, db::Transaction&)> make;
    // The window a clerk opens over it on that attachment.
    std::function<Window(const Seed&, db::Transaction&, int key)> open;
    // The stored document by plain SQL (binding :R, the key, and :K, its kind's text): one
    // text, empty when it is gone.
    QString stored;
    QString kind;
    QString named;
};

const QList<Posting>& postings()
{
    static const QList<Posting> all{
        {"sales invoice",
         [](const Seed& s, db::Transaction& tr) {
             trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("F"), 1);
             d.lines = {line(s.plain, 1, 10)};
             return trade::IrsFatPosting(tr, {}, 0).save(d).REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto doc = std::make_shared<trade::IrsFatDocument>(
                 opened(tr, key, stock::DocKind::SatisFaturasi));
             return Window{[&tr, doc](int mark) {
                               doc->lines[0].MIKTAR = db::Decimal(mark);
                               trade::IrsFatPosting(tr, {}, 0).save(*doc);
                           },
                           [&tr, doc] {
                               trade::IrsFatPosting(tr, {}, 0).remove(doc->header.REFNO,
                                                                      doc->windowKind, doc->loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(H.MIKTAR AS INTEGER)) FROM IRSFAT F JOIN STKHAREKET H ON "
                        "H.EVRAKREFNO "
                        "= F.REFNO AND H.EVRAKTIPI = F.TIPI WHERE F.REFNO = :R AND F.TIPI = :K"),
         stock::docKindText(stock::DocKind::SatisFaturasi), QStringLiteral("F-1 NOLU FATURA")},
        {"purchase waybill",
         [](const Seed& s, db::Transaction& tr) {
             trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("A"), 7);
             d.windowKind = stock::DocKind::AlisIrsaliyesi;
             d.header.CARIREFNO = s.supplier;
             d.lines = {line(s.plain, 1, 10)};
             return trade::IrsFatPosting(tr, {}, 0).save(d).REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto doc = std::make_shared<trade::IrsFatDocument>(
                 opened(tr, key, stock::DocKind::AlisIrsaliyesi));
             return Window{[&tr, doc](int mark) {
                               doc->lines[0].MIKTAR = db::Decimal(mark);
                               trade::IrsFatPosting(tr, {}, 0).save(*doc);
                           },
                           [&tr, doc] {
                               trade::IrsFatPosting(tr, {}, 0).remove(doc->header.REFNO,
                                                                      doc->windowKind, doc->loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(H.MIKTAR AS INTEGER)) FROM IRSFAT F JOIN STKHAREKET H ON "
                        "H.EVRAKREFNO "
                        "= F.REFNO AND H.EVRAKTIPI = F.TIPI WHERE F.REFNO = :R AND F.TIPI = :K"),
         stock::docKindText(stock::DocKind::AlisIrsaliyesi), QStringLiteral("A-7 NOLU İRSALİYE")},
        {"warehouse entry slip",
         [](const Seed& s, db::Transaction& tr) {
             stock::DepoHrkDocument d;
             d.kind = stock::DocKind::DepoGiris;
             d.header.EVRAKSERI = QStringLiteral("D");
             d.header.EVRAKNO = 3;
             d.header.EVRAKTARIHI = kDay;
             d.header.HEDEFDEPO = s.depot;
             stock::DepoHrkLine l;
             l.STOKREFNO = s.plain;
             l.MIKTAR = db::Decimal(1);
             l.BFIYAT = db::Decimal(10);
             d.lines = {l};
             return stock::DepoHrkPosting(tr, false).save(d);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto doc = std::make_shared<stock::DepoHrkDocument>(
                 *stock::DepoHrkPosting(tr, false).load(key));
             return Window{[&tr, doc](int mark) {
                               doc->lines[0].MIKTAR = db::Decimal(mark);
                               stock::DepoHrkPosting(tr, false).save(*doc);
                           },
                           [&tr, doc] {
                               stock::DepoHrkPosting(tr, false).remove(doc->header.REFNO, doc->kind,
                                                                       doc->header.loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(H.MIKTAR AS INTEGER)) FROM DEPOHRK F JOIN STKHAREKET H "
                        "ON H.EVRAKREFNO "
                        "= F.REFNO AND H.EVRAKTIPI = :K WHERE F.REFNO = :R"),
         stock::docKindText(stock::DocKind::DepoGiris), QStringLiteral("D 3 NOLU DEPO GİRİŞ FİŞİ")},
        {"consignment exit slip",
         [](const Seed& s, db::Transaction& tr) {
             trade::ConsignmentSlip slip;
             slip.TARIH = kDay;
             slip.EVRSERI = QStringLiteral("K");
             slip.EVRNO = 4;
             slip.TIPI = trade::Consignment::tipiOf(stock::DocKind::KonsinyeCikis);
             slip.KAYNAKDEPO = s.depot;
             return trade::Consignment::save(tr, slip, {{s.plain, db::Decimal(1)}});
         },
         [](const Seed& s, db::Transaction& tr, int key) {
             auto slip =
                 std::make_shared<trade::ConsignmentSlip>(*trade::Consignment::load(tr, key));
             const int stock = s.plain;
             return Window{
                 [&tr, slip, stock](int mark) {
                     trade::Consignment::save(tr, *slip, {{stock, db::Decimal(mark)}});
                 },
                 [&tr, slip] { trade::Consignment::remove(tr, slip->REFNO, slip->loaded); }};
         },
         QStringLiteral("SELECT LIST(CAST(H.MIKTAR AS INTEGER)) FROM KONSINYE F JOIN STKHAREKET H "
                        "ON H.EVRAKREFNO "
                        "= F.REFNO AND H.EVRAKTIPI = :K WHERE F.REFNO = :R"),
         stock::docKindText(stock::DocKind::KonsinyeCikis),
         QStringLiteral("K 4 NOLU KONSİNYE FİŞİ")},
        {"debit voucher",
         [](const Seed& s, db::Transaction& tr) {
             finance::Voucher v;
             v.kind = finance::LedgerDocKind::BorcDekontu;
             v.TARIH = kDay;
             v.EVRAKSERI = QStringLiteral("B");
             v.EVRAKNO = 5;
             v.lines = {finance::VoucherLine{s.customer, QStringLiteral("BORÇ"), db::Decimal(1),
                                             db::Decimal()}};
             return finance::VoucherPosting(tr).save(v);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto v = std::make_shared<finance::Voucher>(
                 *finance::VoucherPosting(tr).load(finance::LedgerDocKind::BorcDekontu, key));
             return Window{
                 [&tr, v](int mark) {
                     v->lines[0].BORC = db::Decimal(mark);
                     finance::VoucherPosting(tr).save(*v);
                 },
                 [&tr, v] { finance::VoucherPosting(tr).remove(v->kind, v->REFNO, v->loaded); }};
         },
         QStringLiteral("SELECT LIST(CAST(H.BORC AS INTEGER)) FROM DEKONT F JOIN CARIHAREKET H ON "
                        "H.EVRAKREFNO "
                        "= F.REFNO AND H.EVRAKTIPI = :K WHERE F.REFNO = :R"),
         finance::ledgerDocKindText(finance::LedgerDocKind::BorcDekontu),
         QStringLiteral("B-5 NOLU DEKONT")},
        {"collection receipt",
         [](const Seed& s, db::Transaction& tr) {
             finance::LedgerRow r;
             r.CARIREFNO = s.customer;
             r.EVRAKTARIHI = kDay;
             r.EVRAKSERI = QStringLiteral("M");
             r.EVRAKNO = 6;
             r.ALACAK = db::Decimal(1);
             finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu, r);
             return r.REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto state =
                 std::make_shared<core::StoredState>(finance::Receipts::storedState(tr, key));
             auto r = std::make_shared<finance::LedgerRow>(finance::Receipts::load(tr, key));
             return Window{[&tr, r, state](int mark) {
                               r->ALACAK = db::Decimal(mark);
                               finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu,
                                                       *r, *state);
                           },
                           [&tr, r, state] { finance::Receipts::remove(tr, r->REFNO, *state); }};
         },
         QStringLiteral("SELECT LIST(CAST(ALACAK AS INTEGER)) FROM CARIHAREKET WHERE REFNO = :R "
                        "AND EVRAKTIPI = :K"),
         finance::ledgerDocKindText(finance::LedgerDocKind::TahsilatMakbuzu),
         QStringLiteral("M-6 NOLU MAKBUZ")},
        {"expense accrual",
         [](const Seed&, db::Transaction& tr) {
             static int made = 0;
             expense::ExpenseDefinitions definitions(tr);
             expense::ExpenseGroup g{0, QStringLiteral("KİRA %1").arg(++made), {}};
             const int group = definitions.saveGroup(g);
             expense::ExpenseItem i{0, group, QStringLiteral("DÜKKAN %1").arg(made), {}, {}};
             expense::Accrual a;
             a.GIDERGRPREFNO = group;
             a.GIDERREFNO = definitions.saveItem(i);
             a.TARIH = kDay;
             a.TUTAR = db::Decimal(1);
             return expense::ExpenseSlips(tr).saveAccrual(a);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto a =
                 std::make_shared<expense::Accrual>(expense::ExpenseSlips(tr).loadAccrual(key));
             return Window{
                 [&tr, a](int mark) {
                     a->TUTAR = db::Decimal(mark);
                     expense::ExpenseSlips(tr).saveAccrual(*a);
                 },
                 [&tr, a] { expense::ExpenseSlips(tr).removeAccrual(a->REFNO, a->loaded); }};
         },
         QStringLiteral("SELECT LIST(CAST(TUTAR AS INTEGER)) FROM GIDERHRK WHERE REFNO = :R"),
         QString(), QStringLiteral("14.12.2026 TARİHLİ GİDER TAHAKKUKU")},
    };
    return all;
}

class StaleDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        db.tr().commitRetaining();
        otherDb.attach(db.params());
        other = std::make_unique<db::Transaction>(otherDb);
    }
    void TearDown() override
    {
        other.reset();
        otherDb.detach();
        core::resetSession();
    }
    QString stored(const Posting& p, int key)
    {
        // Read on a transaction of its own so nothing of the clerks' work colours it.
        db::Transaction fresh(db.db());
        QVariantMap params{{QStringLiteral("R"), key}};
        if (!p.kind.isEmpty())
            params.insert(QStringLiteral("K"), p.kind);
        const QString text = db::Query::scalar(fresh, p.stored, params).toString();
        fresh.commit();
        return text;
    }

    TempDatabase db;
    db::Database otherDb;
    std::unique_ptr<db::Transaction> other;
    Seed s;
};

} // namespace

// A reads, B changes or deletes, A saves or deletes: refused, and the stored state is B's. A's
// own saves one after another from the same copy are never refused.
TEST_F(StaleDocumentsTest, EveryPostingRefusesToWriteOverAnotherClerksWork)
{
    enum class B { Saves, Deletes };
    enum class A { Saves, Deletes };
    const struct
    {
        const char* name;
        B b;
        A a;
    } steps[] = {
        {"B saves, A saves", B::Saves, A::Saves},
        {"B saves, A deletes", B::Saves, A::Deletes},
        {"B deletes, A saves", B::Deletes, A::Saves},
    };
    for (const Posting& p : postings()) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(p.name) + ": " + step.name);
            const int key = p.make(s, db.tr());
            const Window a = p.open(s, db.tr(), key);
            const Window b = p.open(s, *other, key);
            if (step.b == B::Saves)
                b.save(2);
            else
                b.remove();
            const QString afterB = stored(p, key);
            EXPECT_EQ(afterB, step.b == B::Saves ? QStringLiteral("2") : QString());
            const QString refused = refusalOf([&] {
                if (step.a == A::Saves)
                    a.save(3);
                else
                    a.remove();
            });
            EXPECT_EQ(refused, core::changedMeanwhileMessage(p.named));
            EXPECT_EQ(stored(p, key), afterB);
            // The next step makes its own, under the same number.
            if (!stored(p, key).isEmpty())
                p.open(s, db.tr(), key).remove();
        }
        // One clerk alone: save, save again from a copy read after it, delete.
        SCOPED_TRACE(p.name);
        const int key = p.make(s, db.tr());
        EXPECT_EQ(refusalOf([&] { p.open(s, db.tr(), key).save(4); }), QString());
        EXPECT_EQ(refusalOf([&] { p.open(s, db.tr(), key).save(5); }), QString());
        EXPECT_EQ(stored(p, key), QStringLiteral("5"));
        EXPECT_EQ(refusalOf([&] { p.open(s, db.tr(), key).remove(); }), QString());
        EXPECT_EQ(stored(p, key), QString());
    }
}

// Two clerks raise the quantity of one warehouse slip by one, again and again, each time from
// the copy it read just before (so most saves race the other's). Every save is accepted,
// refused as written over, or told as another clerk's save; none is lost: the stored quantity
// is the first plus the number of accepted saves, read by plain SQL on a transaction of its
// own, and the slip still holds exactly one line.
TEST_F(StaleDocumentsTest, AStormOfTwoClerksOnOneSlipLosesNothing)
{
    const Posting& slip = postings()[2];
    const int key = slip.make(s, db.tr());
    db.tr().commitRetaining();
    struct Tally
    {
        int accepted = 0, refused = 0, busy = 0;
        QStringList other;
    };
    const int kRounds = 40;
    auto clerk = [&](db::Transaction& tr, Tally& t) {
        for (int round = 0; round < kRounds; ++round) {
            try {
                stock::DepoHrkPosting posting(tr, false);
                stock::DepoHrkDocument doc = *posting.load(key);
                doc.lines[0].MIKTAR += db::Decimal(1);
                posting.save(doc);
                ++t.accepted;
            } catch (const core::RefusalError& e) {
                if (e.message() == core::changedMeanwhileMessage(slip.named))
                    ++t.refused;
                else
                    t.other << e.message();
            } catch (const db::DbError& e) {
                if (e.message() == db::concurrentSaveText())
                    ++t.busy;
                else
                    t.other << e.message();
            }
        }
    };
    Tally first, second;
    std::thread a([&] { clerk(db.tr(), first); });
    std::thread b([&] { clerk(*other, second); });
    a.join();
    b.join();
    for (const Tally* t : {&first, &second}) {
        EXPECT_TRUE(t->other.isEmpty()) << t->other.join('\n').toStdString();
        EXPECT_EQ(t->accepted + t->refused + t->busy, kRounds);
    }
    // They did race: some saves were refused or told to wait, and some went through.
    EXPECT_GT(first.accepted + second.accepted, 0);
    EXPECT_GT(first.refused + second.refused + first.busy + second.busy, 0);
    db::Transaction check(db.db());
    EXPECT_EQ(db::Query::scalar(check,
                                QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE EVRAKREFNO = "
                                               ":R AND EVRAKTIPI = :K"),
                                {{QStringLiteral("R"), key}, {QStringLiteral("K"), slip.kind}})
                  .toInt(),
              1);
    EXPECT_EQ(db::Query::scalar(check,
                                QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = "
                                               ":R AND EVRAKTIPI = :K"),
                                {{QStringLiteral("R"), key}, {QStringLiteral("K"), slip.kind}})
                  .toDouble(),
              1.0 + first.accepted + second.accepted);
    check.commit();
}
