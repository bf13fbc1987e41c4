// A document never rests on a record deleted under it, with two clerks on one company database
// (two attachments of the embedded engine): clerk B deletes the account, stock card, warehouse,
// currency, colour, order, instalment or cheque a document names while clerk A has the document
// typed in a window opened before,
// and A saves it; and the other order, A's save first and B's delete from a card window opened
// before. One of the two is refused in Turkish every time and no stored row names a record that
// is gone. A save and a delete started at the same moment end the same way, round after round.
#include "PostingFixture.h"
#include "core/ReferenceMap.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "finance/BordereauPosting.h"
#include "finance/CariStore.h"
#include "finance/CurrencyList.h"
#include "finance/InstalmentStore.h"
#include "finance/Instalments.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioKinds.h"
#include "finance/PortfolioOperations.h"
#include "finance/Receipts.h"
#include "finance/VoucherPosting.h"
#include "stock/DepoHrkPosting.h"
#include "stock/ProductionOrder.h"
#include "stock/StockCard.h"
#include "stock/StockKinds.h"
#include "stock/StockParameters.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/OrderClosing.h"
#include "trade/OrderStore.h"

#include <QRegularExpression>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>

using namespace posting_test;

namespace {

// What a document names and how the clerk's card window deletes it.
enum class Target { Account, Stock, Warehouse, Currency, Colour, Order, Instalment, Cheque };

struct TargetKind
{
    const char* table;
    QString what; // how the engine's refusal names it
    std::function<int(const Seed&, db::Transaction&, int round)> make;
    std::function<void(db::Transaction&, int key)> remove;
    // How a save naming it is refused once it is gone, when the save's own check finds that
    // first; empty for the engine's key ("KAYDIN ADINI TAŞIDIĞI <what> ARTIK YOK ...").
    QString gone = {};
    // How its delete is refused once a stored document names it, when the store says it in
    // its own words; empty for "BU ... SİLİNEMEZ!".
    QString inUse = {};
};

trade::IrsFatDocument invoiceFor(const Seed& s, int number)
{
    trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("F"), number);
    d.lines = {line(s.plain, 2, 100)};
    return d;
}

const TargetKind& targetOf(Target t)
{
    static const TargetKind account{
        "CARI", QStringLiteral("CARİ HESAP"),
        [](const Seed&, db::Transaction& tr, int round) {
            return trade_build::account(tr, QStringLiteral("YENİ CARİ %1").arg(round), 0);
        },
        [](db::Transaction& tr, int key) { finance::CariStore::remove(tr, key); }};
    static const TargetKind stockCard{
        "STOK", QStringLiteral("STOK KARTI"),
        [](const Seed&, db::Transaction& tr, int round) {
            stock::StockCardRecord c;
            c.STOKADI = QStringLiteral("YENİ STOK %1").arg(round);
            return stock::StockCardStore(tr).save(c, std::nullopt);
        },
        [](db::Transaction& tr, int key) { stock::StockCardStore(tr).remove(key); }};
    static const TargetKind warehouse{
        "DEPO", QStringLiteral("DEPO"),
        [](const Seed&, db::Transaction& tr, int round) {
            return stock::ReferenceStore(tr, stock::ReferenceTable::warehouses())
                .save({{QStringLiteral("DEPOADI"), QStringLiteral("YENİ DEPO %1").arg(round)}});
        },
        [](db::Transaction& tr, int key) {
            stock::ReferenceStore(tr, stock::ReferenceTable::warehouses()).remove(key);
        }};
    static const TargetKind currency{
        "DOVIZTIP", QStringLiteral("DÖVİZ"),
        [](const Seed&, db::Transaction& tr, int round) {
            finance::Currency c;
            c.ADI = QStringLiteral("YENİ DÖVİZ %1").arg(round);
            c.KISALTMA = QStringLiteral("Y%1").arg(round % 100);
            finance::CurrencyList::save(tr, c);
            return c.REFNO;
        },
        [](db::Transaction& tr, int key) { finance::CurrencyList::remove(tr, key); }};
    static const TargetKind colour{
        "STKRENK", QStringLiteral("RENK"),
        [](const Seed&, db::Transaction& tr, int round) {
            return stock::ReferenceStore(tr, stock::ReferenceTable::colours())
                .save({{QStringLiteral("RENK"), QStringLiteral("YENİ RENK %1").arg(round)}});
        },
        [](db::Transaction& tr, int key) {
            stock::ReferenceStore(tr, stock::ReferenceTable::colours()).remove(key);
        }};
    // A sales order of 5 of the plain stock, and a sales invoice of 2 of it for the same
    // customer (number 5000 + round) that a closing of the order can name.
    static const TargetKind order{
        "SIPARIS", QStringLiteral("SİPARİŞ"),
        [](const Seed& s, db::Transaction& tr, int round) {
            trade::OrderHeader h;
            h.CARIREFNO = s.customer;
            h.EVRAKSERI = QStringLiteral("SK");
            h.EVRAKNO = round;
            h.TARIH = kDay;
            trade::OrderLine l;
            l.STOKREFNO = s.plain;
            l.MIKTAR = db::Decimal(5);
            l.BFIYAT = db::Decimal(10);
            const int key = trade::OrderStore::save(tr, h, {l}).REFNO;
            trade::IrsFatPosting(tr, {}, 0).save(invoiceFor(s, 5000 + round));
            return key;
        },
        [](db::Transaction& tr, int key) { trade::OrderStore::remove(tr, key); },
        core::goneMessage(QStringLiteral("Evrak"))};
    // An instalment sale of 100,00 in one instalment for an account of its own (so no earlier
    // instalment stands before it); the key is the instalment's, and the instalment window's
    // delete of its sale takes it away.
    static const TargetKind instalment{
        "TAKSITLER",
        QStringLiteral("TAKSİT"),
        [](const Seed&, db::Transaction& tr, int round) {
            finance::InstalmentSale sale;
            sale.TARIH = kDay;
            sale.CARIREFNO =
                trade_build::account(tr, QStringLiteral("TAKSİTLİ CARİ %1").arg(round), 0);
            finance::InstalmentStore store(tr);
            const int key =
                store.saveSale(sale, {{kDay.addMonths(1), 10000, finance::instalment::unpaid()}},
                               finance::PlanTotal::ClerkAccepted);
            return store.saleInstalments(key).value(0).REFNO;
        },
        [](db::Transaction& tr, int key) {
            const int sale =
                db::Query::scalar(tr,
                                  QStringLiteral("SELECT TAKSATREFNO FROM TAKSITLER WHERE REFNO "
                                                 "= :K"),
                                  {{QStringLiteral("K"), key}})
                    .toInt();
            finance::InstalmentStore(tr).removeSale(sale);
        },
        core::changedMeanwhileMessage(QStringLiteral("TAKSİT")),
        finance::paidInstalmentsMessage()};
    // A cheque of 1.000 the customer gave on an entry bordereau (series "K", number = round);
    // the key is the cheque's, and the bordereau window's delete of its entry takes it away.
    static const TargetKind cheque{
        "CEKV2",
        QStringLiteral("ÇEK"),
        [](const Seed& s, db::Transaction& tr, int round) {
            finance::Bordereau b;
            b.family = finance::portfolio::Family::Cheque;
            b.kind = 1;
            b.header.TARIH = kDay;
            b.header.EVRAKSERI = QStringLiteral("K");
            b.header.EVRAKNO = round;
            b.header.CARIREFNO = s.customer;
            finance::BordereauLine l;
            l.data.NUMBER = QStringLiteral("K%1").arg(round);
            l.data.TUTAR = db::Decimal(1000);
            l.data.VADTARIHI = kDay.addDays(60);
            l.data.BANKA = QStringLiteral("ZİRAAT");
            l.data.TYPE = finance::portfolio::defaultInstrumentType(b.family, b.kind);
            b.lines = {l};
            finance::BordereauPosting(tr, b.family).save(b);
            return db::Query::scalar(tr, QStringLiteral("SELECT REFNO FROM CEKV2 WHERE CEKNO = :N"),
                                     {{QStringLiteral("N"), l.data.NUMBER}})
                .toInt();
        },
        [](db::Transaction& tr, int key) {
            const int entry =
                db::Query::scalar(tr,
                                  QStringLiteral("SELECT MIN(BORDROREFNO) FROM CEKHRK WHERE "
                                                 "CEKREFNO = :K"),
                                  {{QStringLiteral("K"), key}})
                    .toInt();
            finance::BordereauPosting(tr, finance::portfolio::Family::Cheque).remove(entry);
        },
        finance::operationGoneMessage(finance::portfolio::Family::Cheque),
        finance::portfolio::texts(finance::portfolio::Family::Cheque).deleteMoved};
    switch (t) {
    case Target::Account:
        return account;
    case Target::Stock:
        return stockCard;
    case Target::Warehouse:
        return warehouse;
    case Target::Currency:
        return currency;
    case Target::Colour:
        return colour;
    case Target::Order:
        return order;
    case Target::Instalment:
        return instalment;
    case Target::Cheque:
        break;
    }
    return cheque;
}

// A document typed in a window: its save names `key` where the case says, the rest is the
// seed's. `number` keeps the documents of the table apart.
struct Holder
{
    const char* name;
    Target target;
    std::function<void(const Seed&, db::Transaction&, int key, int number)> save;
    // The stored rows naming :K, counted by plain SQL.
    QString naming;
};

const QList<Holder>& holders()
{
    static const QList<Holder> all{
        {"sales invoice for the account", Target::Account,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             trade::IrsFatDocument d = invoiceFor(s, number);
             d.header.CARIREFNO = key;
             trade::IrsFatPosting(tr, {}, 0).save(d);
         },
         QStringLiteral("SELECT (SELECT COUNT(*) FROM IRSFAT WHERE CARIREFNO = :K) + (SELECT "
                        "COUNT(*) FROM CARIHAREKET WHERE CARIREFNO = :K) FROM RDB$DATABASE")},
        {"sales invoice of the stock", Target::Stock,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             trade::IrsFatDocument d = invoiceFor(s, number);
             d.lines = {line(key, 2, 100)};
             trade::IrsFatPosting(tr, {}, 0).save(d);
         },
         QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE STOKREFNO = :K")},
        {"sales invoice from the warehouse", Target::Warehouse,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             trade::IrsFatDocument d = invoiceFor(s, number);
             d.header.DEPOREFNO = key;
             trade::IrsFatPosting(tr, {}, 0).save(d);
         },
         QStringLiteral("SELECT (SELECT COUNT(*) FROM IRSFAT WHERE DEPOREFNO = :K) + (SELECT "
                        "COUNT(*) FROM STKHAREKET WHERE VERENDEPO = :K OR KABULDEPO = :K) FROM "
                        "RDB$DATABASE")},
        {"collection receipt", Target::Account,
         [](const Seed&, db::Transaction& tr, int key, int number) {
             finance::LedgerRow r;
             r.CARIREFNO = key;
             r.EVRAKTARIHI = kDay;
             r.EVRAKSERI = QStringLiteral("M");
             r.EVRAKNO = number;
             r.ALACAK = db::Decimal(500);
             finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu, r);
         },
         QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE CARIREFNO = :K")},
        {"collection receipt in the currency", Target::Currency,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             finance::LedgerRow r;
             r.CARIREFNO = s.customer;
             r.EVRAKTARIHI = kDay;
             r.EVRAKSERI = QStringLiteral("MD");
             r.EVRAKNO = number;
             r.ALACAK = db::Decimal(500);
             r.DVZREFNO = key;
             finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu, r);
         },
         QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE DVZREFNO = :K")},
        {"debit voucher", Target::Account,
         [](const Seed&, db::Transaction& tr, int key, int number) {
             finance::Voucher v;
             v.kind = finance::LedgerDocKind::BorcDekontu;
             v.TARIH = kDay;
             v.EVRAKSERI = QStringLiteral("B");
             v.EVRAKNO = number;
             v.lines = {finance::VoucherLine{key, QStringLiteral("BORÇ"), db::Decimal(750),
                                             db::Decimal()}};
             finance::VoucherPosting(tr).save(v);
         },
         QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE CARIREFNO = :K")},
        {"cheque entry bordereau", Target::Account,
         [](const Seed&, db::Transaction& tr, int key, int number) {
             finance::Bordereau b;
             b.family = finance::portfolio::Family::Cheque;
             b.kind = 1;
             b.header.TARIH = kDay;
             b.header.EVRAKSERI = QStringLiteral("C");
             b.header.EVRAKNO = number;
             b.header.CARIREFNO = key;
             finance::BordereauLine l;
             l.data.NUMBER = QStringLiteral("C%1").arg(number);
             l.data.TUTAR = db::Decimal(1000);
             l.data.VADTARIHI = kDay.addDays(60);
             l.data.BANKA = QStringLiteral("ZİRAAT");
             l.data.TYPE = finance::portfolio::defaultInstrumentType(b.family, b.kind);
             b.lines = {l};
             finance::BordereauPosting(tr, b.family).save(b);
         },
         QStringLiteral("SELECT (SELECT COUNT(*) FROM CEKBORDRO WHERE CARIREFNO = :K) + (SELECT "
                        "COUNT(*) FROM CEKV2 WHERE CARIREFNO = :K OR GIRISCARI = :K) + (SELECT "
                        "COUNT(*) FROM CARIHAREKET WHERE CARIREFNO = :K) FROM RDB$DATABASE")},
        {"sales order for the account", Target::Account,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             trade::OrderHeader h;
             h.CARIREFNO = key;
             h.EVRAKSERI = QStringLiteral("SP");
             h.EVRAKNO = number;
             h.TARIH = kDay;
             trade::OrderLine l;
             l.STOKREFNO = s.plain;
             l.MIKTAR = db::Decimal(5);
             l.BFIYAT = db::Decimal(10);
             trade::OrderStore::save(tr, h, {l});
         },
         QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARIREFNO = :K")},
        {"sales order of the stock", Target::Stock,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             trade::OrderHeader h;
             h.CARIREFNO = s.customer;
             h.EVRAKSERI = QStringLiteral("SS");
             h.EVRAKNO = number;
             h.TARIH = kDay;
             trade::OrderLine l;
             l.STOKREFNO = key;
             l.MIKTAR = db::Decimal(5);
             l.BFIYAT = db::Decimal(10);
             trade::OrderStore::save(tr, h, {l});
         },
         QStringLiteral("SELECT COUNT(*) FROM SIPKALEM WHERE STOKREFNO = :K")},
        {"warehouse entry slip", Target::Warehouse,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             stock::DepoHrkDocument d;
             d.kind = stock::DocKind::DepoGiris;
             d.header.EVRAKSERI = QStringLiteral("D");
             d.header.EVRAKNO = number;
             d.header.EVRAKTARIHI = kDay;
             d.header.HEDEFDEPO = key;
             stock::DepoHrkLine l;
             l.STOKREFNO = s.plain;
             l.MIKTAR = db::Decimal(1);
             l.BFIYAT = db::Decimal(10);
             d.lines = {l};
             stock::DepoHrkPosting(tr, false).save(d);
         },
         QStringLiteral("SELECT (SELECT COUNT(*) FROM DEPOHRK WHERE HEDEFDEPO = :K) + (SELECT "
                        "COUNT(*) FROM STKHAREKET WHERE KABULDEPO = :K) FROM RDB$DATABASE")},
        {"production order of the stock", Target::Stock,
         [](const Seed&, db::Transaction& tr, int key, int number) {
             stock::ProductionOrderDoc o;
             o.EVRAKSERI = QStringLiteral("UE");
             o.EVRAKNO = number;
             o.TARIH = kDay;
             o.lines = {{0, key, db::Decimal(4)}};
             stock::ProductionOrderStore(tr).save(o);
         },
         QStringLiteral("SELECT COUNT(*) FROM SEVKKALEM WHERE STKREFNO = :K")},
        {"sales invoice of the colour", Target::Colour,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             trade::IrsFatDocument d = invoiceFor(s, number);
             trade::StoredLine shirt = line(s.tracked, 2, 100);
             shirt.colourSize = {{key, 0, db::Decimal(2)}};
             d.lines = {shirt};
             trade::IrsFatPosting(tr, fullSettings(s), 0).save(d);
         },
         QStringLiteral("SELECT COUNT(*) FROM RENBEDHRK WHERE RENKREFNO = :K")},
        // The order closing window: 1 of the order's stock closed by the invoice its order's
        // case saved with it.
        {"closing of the order", Target::Order,
         [](const Seed& s, db::Transaction& tr, int key, int number) {
             for (const trade::ClosingCandidate& c : trade::OrderClosing::candidates(
                      tr, s.customer, s.plain, kDay, trade::order::kSales))
                 if (c.EVRAKNO == 5000 + number) {
                     trade::OrderClosing::addClosing(tr, key, s.plain, c, db::Decimal(1),
                                                     db::Decimal(5));
                     return;
                 }
             FAIL() << "no invoice to close from";
         },
         QStringLiteral("SELECT COUNT(*) FROM SIPKAPAT WHERE SIPREFNO = :K")},
        {"collection of the instalment", Target::Instalment,
         [](const Seed&, db::Transaction& tr, int key, int) {
             finance::InstalmentStore(tr).collect(key, db::Decimal(100), db::Decimal(100), kDay,
                                                  QStringLiteral("100,00"));
         },
         QStringLiteral("SELECT (SELECT COUNT(*) FROM TAKSITLER WHERE REFNO = :K AND TAHTARIHI "
                        "IS NOT NULL) + (SELECT COUNT(*) FROM CARIHAREKET WHERE EVRAKREFNO = :K "
                        "AND ACK LIKE '%Satış Taksidi') FROM RDB$DATABASE")},
        // The operations window: the cheque collected in cash.
        {"cash collection of the cheque", Target::Cheque,
         [](const Seed&, db::Transaction& tr, int key, int) {
             finance::PortfolioOperations(tr, finance::portfolio::Family::Cheque)
                 .collect(key, finance::portfolio::Operation::CashCollection, kDay,
                          db::Decimal(1000));
         },
         QStringLiteral("SELECT (SELECT COUNT(*) FROM CEKV2 WHERE REFNO = :K AND TAHTARIHI IS NOT "
                        "NULL) + (SELECT COUNT(*) FROM CARIHAREKET WHERE EVRAKREFNO = :K AND "
                        "CARIREFNO = -1) FROM RDB$DATABASE")},
    };
    return all;
}

// What the clerk reads of a refused save or delete: a refusal of the logic, or an engine error
// told in Turkish; empty when it went through.
QString refusedText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const core::RefusalError& e) {
        return e.message();
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

// A refusal the clerk reads in Turkish: the engine's own words come only as the detail after
// it ("(Ayrıntı: ...)").
// The refusal's own words are capitals; a document it names in brackets keeps its own case
// ("BU CARİ CARİ HAREKETTE (Satış Faturası F-1063) KULLANILIYOR, SİLİNEMEZ!").
bool toldInTurkish(const QString& refused)
{
    QString head = refused.section(QStringLiteral("\r(Ayrıntı: "), 0, 0);
    head.remove(QRegularExpression(QStringLiteral("\\([^()]*\\)")));
    return !refused.isEmpty() && !head.contains(QStringLiteral("violation")) &&
           !head.contains(QStringLiteral("conflict")) && head == head.toUpper();
}

class DeletedMeanwhileTest : public ::testing::Test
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
    // Read on a transaction of its own so nothing of the clerks' work colours it.
    int scalar(const QString& sql, int key)
    {
        db::Transaction fresh(db.db());
        QVariantMap params;
        if (sql.contains(QStringLiteral(":K")))
            params.insert(QStringLiteral("K"), key);
        const int n = db::Query::scalar(fresh, sql, params).toInt();
        fresh.commit();
        return n;
    }
    bool exists(const TargetKind& t, int key)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REFNO = :K")
                          .arg(QString::fromLatin1(t.table)),
                      key) == 1;
    }

    TempDatabase db;
    db::Database otherDb;
    std::unique_ptr<db::Transaction> other;
    Seed s;
};

} // namespace

// B deletes the record and A saves the document typed before: A is refused in Turkish, naming
// the missing record, and nothing names it. A saves and B deletes from its card opened before:
// B is refused naming the document. Either way the record and its documents agree.
TEST_F(DeletedMeanwhileTest, OneOfADeleteAndASaveOfItsDocumentIsRefusedEveryTime)
{
    int round = 0;
    for (const Holder& h : holders()) {
        const TargetKind& t = targetOf(h.target);
        {
            SCOPED_TRACE(std::string(h.name) + ": B deletes, A saves");
            const int key = t.make(s, db.tr(), ++round);
            db.tr().commitRetaining();
            EXPECT_EQ(refusedText([&] { t.remove(*other, key); }), QString());
            const QString refused = refusedText([&] { h.save(s, db.tr(), key, round); });
            EXPECT_TRUE(refused.startsWith(
                !t.gone.isEmpty() ? t.gone
                                  : QStringLiteral("KAYDIN ADINI TAŞIDIĞI %1 ARTIK YOK: BAŞKA BİR "
                                                   "KULLANICI SİLMİŞ OLABİLİR.\rİŞLEM YAPILMADI")
                                        .arg(t.what)))
                << refused.toStdString();
            EXPECT_FALSE(exists(t, key));
            EXPECT_EQ(scalar(h.naming, key), 0);
        }
        {
            SCOPED_TRACE(std::string(h.name) + ": A saves, B deletes");
            const int key = t.make(s, db.tr(), ++round);
            db.tr().commitRetaining();
            EXPECT_EQ(refusedText([&] { h.save(s, db.tr(), key, round); }), QString());
            const QString refused = refusedText([&] { t.remove(*other, key); });
            EXPECT_TRUE(!t.inUse.isEmpty() ? refused == t.inUse
                                           : refused.startsWith(QStringLiteral("BU ")) &&
                                                 refused.contains(QStringLiteral("SİLİNEMEZ")))
                << refused.toStdString();
            EXPECT_TRUE(exists(t, key));
            EXPECT_GT(scalar(h.naming, key), 0);
        }
        {
            // A's save is written but not yet committed when B deletes: the delete finds no
            // stored document (it sees only committed rows) and the engine's key refuses it.
            SCOPED_TRACE(std::string(h.name) + ": A saving while B deletes");
            const int key = t.make(s, db.tr(), ++round);
            db.tr().commitRetaining();
            QString refused;
            {
                db::TransactionScope aSaving(db.tr());
                EXPECT_EQ(refusedText([&] { h.save(s, db.tr(), key, round); }), QString());
                refused = refusedText([&] { t.remove(*other, key); });
                aSaving.commit();
            }
            EXPECT_TRUE(refused.startsWith(QStringLiteral("BU ")) ||
                        refused == db::concurrentSaveText())
                << refused.toStdString();
            EXPECT_TRUE(toldInTurkish(refused)) << refused.toStdString();
            EXPECT_TRUE(exists(t, key));
            EXPECT_GT(scalar(h.naming, key), 0);
        }
    }
}

// An invoice save and the delete of its account started at the same moment, round after round
// on two attachments: never both accepted, and in the end no invoice and no ledger row names an
// account that is gone.
TEST_F(DeletedMeanwhileTest, AnInvoiceSaveRacingItsAccountsDeleteLeavesNothingOnAMissingAccount)
{
    constexpr int kRounds = 150;
    int bothAccepted = 0, saved = 0, deleted = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const int key = trade_build::account(db.tr(), QStringLiteral("YARIŞ %1").arg(round), 0);
        db.tr().commitRetaining();
        auto start = std::make_shared<std::promise<void>>();
        std::shared_future<void> go = start->get_future().share();
        auto save = std::async(std::launch::async, [&, go] {
            go.wait();
            return refusedText([&] {
                trade::IrsFatDocument d = invoiceFor(s, 1000 + round);
                d.header.CARIREFNO = key;
                trade::IrsFatPosting(db.tr(), {}, 0).save(d);
            });
        });
        auto remove = std::async(std::launch::async, [&, go] {
            go.wait();
            return refusedText([&] { finance::CariStore::remove(*other, key); });
        });
        start->set_value();
        const QString saveRefused = save.get();
        const QString deleteRefused = remove.get();
        EXPECT_TRUE(saveRefused.isEmpty() || toldInTurkish(saveRefused))
            << saveRefused.toStdString();
        EXPECT_TRUE(deleteRefused.isEmpty() || toldInTurkish(deleteRefused))
            << deleteRefused.toStdString();
        if (saveRefused.isEmpty())
            ++saved;
        if (deleteRefused.isEmpty())
            ++deleted;
        if (saveRefused.isEmpty() && deleteRefused.isEmpty())
            ++bothAccepted;
    }
    EXPECT_EQ(bothAccepted, 0);
    EXPECT_GT(saved + deleted, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM IRSFAT F WHERE F.CARIREFNO IS NOT NULL "
                                    "AND NOT EXISTS (SELECT 1 FROM CARI C WHERE C.REFNO = "
                                    "F.CARIREFNO)"),
                     0),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET H WHERE H.CARIREFNO <> -1 "
                                    "AND NOT EXISTS (SELECT 1 FROM CARI C WHERE C.REFNO = "
                                    "H.CARIREFNO)"),
                     0),
              0);
    RecordProperty("saved", saved);
    RecordProperty("deleted", deleted);
}
