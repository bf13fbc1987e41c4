// Every posting that writes a record a right guards asks that right itself, for the session's
// user, whichever window calls it. The postings are found by walking the logic sources: each
// function that asks a right (core::requireRight / requireRights) has its cases in the table
// below, and every logic file that writes rows either holds such a function or is named with the
// reason it writes only as part of one (or for the administrator alone). Each case is called as a
// clerk who holds every right but that one: refused with the rights message naming it, nothing
// written; then as a clerk who holds that right: written.
#include "PostingFixture.h"
#include "core/MainCommands.h"
#include "core/Refusal.h"
#include "core/RightsStore.h"
#include "core/Session.h"
#include "core/UserStore.h"
#include "core/WebShopStore.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/PersonnelProduction.h"
#include "finance/BordereauPosting.h"
#include "finance/CardCollection.h"
#include "finance/CariImport.h"
#include "finance/CariParams.h"
#include "finance/CrmStore.h"
#include "finance/CurrencyList.h"
#include "finance/DailyRates.h"
#include "finance/DetailedCollection.h"
#include "finance/InstalmentStore.h"
#include "finance/OpeningSlip.h"
#include "finance/PortfolioBuilders.h"
#include "finance/PortfolioOperations.h"
#include "finance/PosMachines.h"
#include "finance/Receipts.h"
#include "finance/SaleCollectionPosting.h"
#include "finance/VoucherPosting.h"
#include "stock/BarcodeLabels.h"
#include "stock/DepoHrkPosting.h"
#include "stock/DepoHrkTestData.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/QuickStock.h"
#include "stock/SalePrices.h"
#include "stock/SerialNumbers.h"
#include "stock/StockCard.h"
#include "stock/StockImport.h"
#include "stock/StockParameters.h"
#include "stock/TomrukStore.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"
#include "trade/Deliveries.h"
#include "trade/EvrakKuru.h"
#include "trade/OrderClosing.h"
#include "trade/OrderStore.h"
#include "trade/QuickSaleSettings.h"
#include "trade/WaybillMerge.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

using posting_test::kDay;

// What a case writes with: the seed every case shares, built as the administrator.
struct World
{
    // Members are initialised in the order they are declared, so the TL currency is stored first,
    // then the shared seed, then the second warehouse. The session must already be the
    // administrator's when this runs, as the fixture's SetUp arranges.
    World(db::Transaction& tr, db::Transaction& sys)
        : tr(tr), sys(sys), tl(trade_build::currency(tr, QStringLiteral("TL"))),
          s(posting_test::seed(tr)), other(trade_build::depot(tr, QStringLiteral("ŞUBE")))
    {
    }

    db::Transaction& tr;
    db::Transaction& sys; // the system database: users and their rights
    // Key of the TL currency, used for the sale price rows and for the rate rows of documents.
    int tl;
    posting_test::Seed s;
    // A second warehouse beside the seed's depot, so that a transfer slip and a production with
    // separate source and target have two different ones.
    int other;
    // The cases share one database and their rows stay in it, so numbers and names must not repeat
    // from one case to the next. Helpers read this field after calling number() to put the same
    // number into a second name.
    int next = 0; // a fresh number for every document

    // Counts up before returning, so the first number is 1. It returns a double, and callers that
    // need an integer key cast it.
    double number() { return ++next; }

    // An entry has source 0 and target other, an exit has source depot and target 0, and a
    // transfer runs from depot to other. The slip is only built here; the caller saves it.
    stock::DepoHrkDocument slip(stock::DocKind kind)
    {
        const int source = kind == stock::DocKind::DepoGiris ? 0 : s.depot;
        const int target = kind == stock::DocKind::DepoCikis ? 0 : other;
        stock::DepoHrkDocument d =
            depohrk_test::document(kind, source, target, {depohrk_test::line(s.plain, 2, 5)},
                                   QStringLiteral("R"), number());
        // The transfer carries reason 0, the entry and the exit reason 1.
        d.header.HRKNEDENI = kind == stock::DocKind::DepoSevk ? 0 : 1;
        return d;
    }
    // A collection puts the 25 in ALACAK, a payment puts it in BORC. The row is not saved here, so
    // its REFNO is filled only once Receipts::save has run on it.
    finance::LedgerRow receipt(finance::LedgerDocKind kind)
    {
        finance::LedgerRow r;
        r.CARIREFNO = s.customer;
        r.EVRAKTARIHI = kDay;
        r.EVRAKSERI = QStringLiteral("M");
        r.EVRAKNO = number();
        (finance::Receipts::isCollection(kind) ? r.ALACAK : r.BORC) = 25;
        return r;
    }
    // Builds one voucher of the kind, with 40 as the amount. For GidereVirmanDek it also stores an
    // expense group and an item, so it has to be called while the session may write those.
    finance::Voucher voucher(finance::LedgerDocKind kind)
    {
        finance::Voucher v;
        v.kind = kind;
        v.TARIH = kDay;
        v.EVRAKSERI = QStringLiteral("D");
        v.EVRAKNO = number();
        finance::VoucherLine l{s.customer, QStringLiteral("SATIR"), 0, 0};
        // This kind moves the amount to an expense: the supplier goes on the voucher itself, and
        // the line is emptied first so that it names the group and the item but no account.
        if (kind == finance::LedgerDocKind::GidereVirmanDek) {
            // number() has already run for EVRAKNO, so next gives the group and the item the
            // voucher's own number, for example GRUP 12 and KALEM 12 on voucher 12.
            const int group = gx::group(tr, QStringLiteral("GRUP %1").arg(next));
            v.CARIREFNO = s.supplier;
            l = {};
            l.GIDGRPREFNO = group;
            l.GIDKALREFNO = gx::item(tr, group, QStringLiteral("KALEM %1").arg(next));
            l.BORC = 40;
        } else if (kind == finance::LedgerDocKind::AlacakDekontu) {
            l.ALACAK = 40;
        } else {
            l.BORC = 40;
        }
        v.lines = {l};
        // The transfer between two accounts gets a second line, for the supplier, beside the
        // customer's line built above.
        if (kind == finance::LedgerDocKind::VirmanDekontu)
            v.lines << finance::VoucherLine{s.supplier, QStringLiteral("KARŞILIK"), 0, 40};
        return v;
    }
    // Holds a single instrument of 100 due sixty days after kDay. The call above takes the number
    // before this text is made, so bordereau 7 carries instrument N7.
    finance::Bordereau bordereau(finance::portfolio::Family family)
    {
        finance::Bordereau b =
            pf::bordereau(family, 1, s.customer, kDay, QStringLiteral("B"), number());
        pf::typed(b, pf::instrument(QStringLiteral("N%1").arg(next), 100, kDay.addDays(60)));
        return b;
    }
    // Saves a bordereau and returns the key of its first instrument. value(0) returns 0 instead of
    // failing when the bordereau has none.
    int instrument(finance::portfolio::Family family)
    {
        const int b = finance::BordereauPosting(tr, family).save(bordereau(family));
        return pf::instrumentsOf(tr, family, b).value(0);
    }
    // Stores a bank account and a POS machine with its default rates on the way, so a case that
    // tests another right must call it while preparing, not inside the write. The collection
    // itself is not saved.
    finance::CardCollection cardCollection()
    {
        // number() comes first, so the next in the line below gives the POS machine the same
        // number as its bank.
        const int bank = fin::cari(tr, QStringLiteral("BANKA %1").arg(number()));
        finance::PosMachine m{0, QStringLiteral("POS %1").arg(next), bank, 2, 0};
        finance::CardCollection c;
        c.TARIH = kDay;
        c.CARIREFNO = s.customer;
        c.POSREFNO = finance::PosStore(tr).save(m, finance::defaultPosRates(0));
        c.TAHTIPI = finance::singlePaymentText();
        c.TUTAR = 100;
        return c;
    }
    // An unsaved sale of 300 in three instalments. Its figures have to agree with plan(), which
    // the cases pass to saveSale together with it.
    finance::InstalmentSale instalmentSale()
    {
        finance::InstalmentSale sale;
        sale.TARIH = kDay;
        // An account of its own: collections start from an account's earliest unpaid instalment.
        sale.CARIREFNO = fin::cari(tr, QStringLiteral("TAKSİTLİ %1").arg(number()));
        // An invented invoice key, different for each sale because the counter has moved on; no
        // invoice row is stored for it here.
        sale.FATURAREFNO = 900 + static_cast<int>(number());
        sale.TUTAR = 300;
        sale.TAKSITSAY = 3;
        return sale;
    }
    // The plan for instalmentSale(): the amount is in hundredths, so 30000 is the sale's 300, and
    // three instalments make 100 each. Change the amount or the count here and the sale must
    // change with it.
    QList<finance::instalment::PlanRow> plan()
    {
        finance::instalment::PlanInput in;
        in.amount = 30000;
        in.count = 3;
        in.days = 30;
        in.saleDate = kDay;
        return finance::instalment::buildPlan(in);
    }
    // Returns the first unpaid instalment in the order saleInstalments lists them, or 0 if all are
    // paid. The cases call it right after storing a sale, when none has been collected yet.
    int firstUnpaidInstalment(int sale)
    {
        for (const finance::Instalment& i : finance::InstalmentStore(tr).saleInstalments(sale))
            if (!i.isPaid())
                return i.REFNO;
        return 0;
    }
    // Two independent choices: sales kinds take the customer and purchase kinds the supplier,
    // while invoices fill the FAT fields and waybills the IR fields. A purchase invoice thus has
    // the supplier, FATSERI and FATNO. Other kinds would fall through as purchase waybills, so
    // pass one of the four.
    trade::IrsFatDocument tradeDocument(stock::DocKind kind)
    {
        trade::IrsFatDocument d;
        d.windowKind = kind;
        const bool sales =
            kind == stock::DocKind::SatisFaturasi || kind == stock::DocKind::SatisIrsaliyesi;
        const bool invoice =
            kind == stock::DocKind::SatisFaturasi || kind == stock::DocKind::AlisFaturasi;
        d.header.CARIREFNO = sales ? s.customer : s.supplier;
        d.header.DEPOREFNO = s.depot;
        if (invoice) {
            d.header.FATTARIHI = kDay;
            d.header.VADTAR = kDay;
            d.header.FATSERI = QStringLiteral("F");
            d.header.FATNO = number();
        } else {
            d.header.IRTARIHI = kDay;
            d.header.IRSERI = QStringLiteral("I");
            d.header.IRNO = number();
        }
        // One plain unit at 10, which owedLine changes afterwards to get a larger quantity.
        d.lines = {posting_test::line(s.plain, 1, 10)};
        return d;
    }
    // Saves with default company settings, so the cases do not depend on optional side tables
    // being switched on. It asks the right of the document's window like any other call.
    trade::IrsFatHeader store(const trade::IrsFatDocument& d)
    {
        return trade::IrsFatPosting(tr, {}, 0).save(d);
    }
    // A sales waybill with an invoice date: what "back to waybill" turns into a waybill again.
    trade::IrsFatHeader invoicedWaybill()
    {
        // The document keeps its waybill kind and waybill number and gets an invoice date, series
        // and number besides. The counter moves again for FATNO, so a waybill numbered 5 carries
        // invoice number 6.
        trade::IrsFatDocument d = tradeDocument(stock::DocKind::SatisIrsaliyesi);
        d.header.FATTARIHI = kDay;
        d.header.FATSERI = QStringLiteral("F");
        d.header.FATNO = number();
        return store(d);
    }
    // The same letters serve both types; only TIP and the account differ, customer for a sales
    // order and supplier for a purchase order.
    trade::OrderHeader order(int type)
    {
        trade::OrderHeader h;
        h.TIP = type;
        h.CARIREFNO = type == trade::order::kSales ? s.customer : s.supplier;
        h.EVRAKSERI = QStringLiteral("S");
        h.EVRAKNO = number();
        h.TARIH = kDay;
        return h;
    }
    // Two plain units at 10. GBFIYAT equals BFIYAT, so the line carries no discount. closable()
    // closes one of the two units.
    QList<trade::OrderLine> orderLines()
    {
        trade::OrderLine l;
        l.STOKREFNO = s.plain;
        l.MIKTAR = 2;
        l.BFIYAT = 10;
        l.GBFIYAT = 10;
        return {l};
    }
    // The warehouse stands on one side only: a "G" slip names it as HEDEFDEPO, where the goods
    // come in, any other as KAYNAKDEPO, where they go out.
    trade::ConsignmentSlip consignment(const QString& tipi)
    {
        trade::ConsignmentSlip c;
        c.TARIH = kDay;
        c.EVRSERI = QStringLiteral("K");
        c.EVRNO = number();
        c.TIPI = tipi;
        (tipi == QStringLiteral("G") ? c.HEDEFDEPO : c.KAYNAKDEPO) = s.depot;
        c.CARIREFNO = s.customer;
        return c;
    }
    // A return slip of one plain unit the customer holds: a slip out of as much is stored
    // first, as no more may come back than went out.
    trade::ConsignmentSlip consignmentBack()
    {
        // This save asks the right for the outgoing slip, so the helper belongs in the preparing
        // step; the returned slip itself is still unsaved.
        trade::Consignment::save(tr, consignment(QStringLiteral("Ç")), {{s.plain, 1}});
        return consignment(QStringLiteral("G"));
    }
    // Stores a sales waybill of 5 units with EMIKTAR 3 and returns its entry from the list of
    // missing deliveries, the form in which deliver() wants it.
    trade::MissingDelivery owedLine()
    {
        trade::IrsFatDocument d = tradeDocument(stock::DocKind::SatisIrsaliyesi);
        d.lines[0].MIKTAR = 5;
        d.lines[0].EMIKTAR = 3.0;
        store(d);
        // The list also holds what earlier cases left undelivered, so the entry is picked by its
        // number. tradeDocument took that number last, so next still holds it; a number() call in
        // between would break the match.
        for (const trade::MissingDelivery& m : trade::Deliveries::missing(tr))
            if (m.EVRAKNO.toDouble() == next)
                return m;
        // Reached when the list does not offer the waybill; the caller then gets an empty entry.
        return {};
    }
    // Delivers one unit of the owed line and returns the delivery's key, for the cases that cancel
    // it or change its note.
    int delivery() { return trade::Deliveries::deliver(tr, owedLine(), kDay, 1, QString()); }
    // Reads the waybills still open for a sales invoice and keeps those with the given keys.
    // Without the filter a merge would also take in waybills that other cases stored.
    QList<trade::WaybillRow> uninvoiced(const QList<int>& keys)
    {
        QList<trade::WaybillRow> chosen;
        for (const trade::WaybillRow& w :
             trade::WaybillMerge(tr).uninvoiced(stock::DocKind::SatisFaturasi))
            if (keys.contains(w.REFNO))
                chosen << w;
        return chosen;
    }
    // Two fresh waybills of the same customer and warehouse, merged; returns the key that undo()
    // takes.
    int mergedWaybill()
    {
        const int a = store(tradeDocument(stock::DocKind::SatisIrsaliyesi)).REFNO;
        const int b = store(tradeDocument(stock::DocKind::SatisIrsaliyesi)).REFNO;
        return trade::WaybillMerge(tr).merge(uninvoiced({a, b}));
    }
    // Stores an expense group and an item for it but not the accrual, so the definitions must be
    // in place before the clerk acts. The item shares the group's number through next.
    expense::Accrual accrual()
    {
        expense::Accrual a;
        a.GIDERGRPREFNO = gx::group(tr, QStringLiteral("GİDER %1").arg(number()));
        a.GIDERREFNO = gx::item(tr, a.GIDERGRPREFNO, QStringLiteral("KİRA %1").arg(next));
        a.TARIH = kDay;
        a.TUTAR = 70;
        return a;
    }
    // Borrows only the group and the item from an accrual that is never saved; the move itself is
    // a new one with key 0 on kDay.
    expense::ExpenseMove expenseMove()
    {
        const expense::Accrual a = accrual();
        return expense::ExpenseMove{0, kDay, a.GIDERREFNO, a.GIDERGRPREFNO, QString(), 30, 0, {}};
    }
    // Four plain units counted for one person on kDay. A new person is made on each call, so no
    // earlier count exists for that person and day.
    expense::ProductionCount productionCount()
    {
        expense::ProductionCount c;
        const expense::Accrual a = accrual(); // a person is an item of an expense group
        c.PERREFNO = a.GIDERREFNO;
        c.TARIH = kDay;
        c.MIKTAR = 4;
        c.URUNREFNO = s.plain;
        return c;
    }
    // The product is a new stock on each call, stored at once, and one unit of it takes two of the
    // plain stock. The recipe itself is left to the caller to save.
    stock::Recipe recipe()
    {
        stock::Recipe r;
        r.STOKREFNO = build::stock(tr, QStringLiteral("MAMUL %1").arg(number()));
        r.URETIMMIKTARI = 1;
        r.lines = {{1, s.plain, 2, {}, {}, {}}};
        return r;
    }
    // An order line needs the key of a stored recipe and the stock it produces, so the recipe is
    // saved first and the same object then gives STOKREFNO. Orders three units.
    stock::ProductionOrderDoc productionOrder()
    {
        stock::Recipe r = recipe();
        const int key = stock::RecipeStore(tr).save(r);
        stock::ProductionOrderDoc o;
        o.EVRAKSERI = QStringLiteral("US");
        o.EVRAKNO = number();
        o.TARIH = kDay;
        o.lines = {{key, r.STOKREFNO, 3}};
        return o;
    }
    // The production order is stored first because the result's lines are read back from it, and
    // SEVKREFNO ties the result to it. Order, recipe and product therefore exist before the clerk
    // saves the result.
    stock::ProductionResultDoc productionResult()
    {
        const int order = stock::ProductionOrderStore(tr).save(productionOrder());
        stock::ProductionResultDoc d;
        d.header.EVRTARIHI = kDay;
        d.header.EVRSERI = QStringLiteral("SF");
        d.header.EVRNO = number();
        d.header.SEVKREFNO = order;
        d.header.DEPOREFNO = s.depot;
        d.header.KAYNAKDEPO = s.depot;
        d.lines = stock::ProductionResultStore(tr).orderLines(order);
        return d;
    }
    // Makes five of the tracked stock from ten of the plain one, out of depot and into other. The
    // material row repeats the product's stock key in front of its own.
    stock::DuretimDoc nonStandardProduction()
    {
        stock::DuretimDoc d;
        d.header.TARIH = kDay;
        d.header.EVRSERI = QStringLiteral("SD");
        d.header.EVRNO = number();
        d.header.KAYNAKDEPO = s.depot;
        d.header.HEDEFDEPO = other;
        d.products = {{s.tracked, 5, {}, {}, {}}};
        d.materials = {{s.tracked, s.plain, 10, 0, {}, {}, {}}};
        return d;
    }
    // A row that needs three rights at once: a new stock card, a sale price of 12.50, and a
    // quantity of 100 at 7.25 that comes in as a warehouse entry. The two prices are given in
    // hundredths.
    stock::StockImportRow importRow()
    {
        stock::StockImportRow r;
        r.line = 2;
        r.STOK = QStringLiteral("İTHAL MAL %1").arg(number());
        r.SFIYAT = db::Decimal::fromHundredths(1250);
        r.MIKTAR = 100;
        r.MFIYAT = db::Decimal::fromHundredths(725);
        return r;
    }
};

using Write = std::function<void()>;

// One posting paired with one right it asks. A posting that chooses its right by document kind,
// table or column has several cases, all with the same posting text. prepare runs once as the
// administrator, and the Write it returns runs twice as a clerk.
struct Case
{
    const char* posting; // "<file> <function>", as the walk names the function asking the right
    const char* command; // the command whose right it asks
    // The rights the clerk holds in both calls: what the posting needs besides the one tested.
    QStringList alsoHeld;
    // What the write changes: each query's answer compared before and after.
    QStringList probes;
    // As the administrator: prepares what the write needs and returns the write.
    std::function<Write(World&)> prepare;
    // Whether the write (and so the probes) is in the system database rather than the company's.
    bool system = false;
};

// The usual probe for a write that adds or removes rows. A write that changes a row in place
// leaves this count alone and needs a probe on the changed column instead.
QString count(const char* table)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table));
}

// Builds the table without touching a database: the lambdas run only when a test calls prepare, so
// the source walk can read the posting names from here too. The helpers below return a prepare
// function for a given kind, to spare the table repeated bodies.
QList<Case> cases()
{
    using finance::LedgerDocKind;
    using finance::portfolio::Family;
    using stock::DocKind;
    // Three layers: the outer call fixes the kind, the middle one is prepare and builds the slip,
    // the inner one is the Write. The slip is held by value because prepare has returned by then,
    // while w is held by reference and must outlive the Write.
    const auto depoSave = [](DocKind kind) {
        return [kind](World& w) -> Write {
            const stock::DepoHrkDocument d = w.slip(kind);
            return [&w, d] { stock::DepoHrkPosting(w.tr, false).save(d); };
        };
    };
    // The Write is called twice and Receipts::save fills in the row's REFNO, so each call works on
    // a new copy of r. Saving the captured row itself could turn the second call into a change of
    // a stored receipt.
    const auto receiptSave = [](LedgerDocKind kind) {
        return [kind](World& w) -> Write {
            const finance::LedgerRow r = w.receipt(kind);
            return [&w, kind, r] {
                finance::LedgerRow row = r;
                finance::Receipts::save(w.tr, kind, row);
            };
        };
    };
    // The voucher, with any expense group it needs, is made while preparing, so only the voucher's
    // own right is left for the clerk to lack.
    const auto voucherSave = [](LedgerDocKind kind) {
        return [kind](World& w) -> Write {
            const finance::Voucher v = w.voucher(kind);
            return [&w, v] { finance::VoucherPosting(w.tr).save(v); };
        };
    };
    // The family picks both the tables and the right, so one helper serves the cheque and the note
    // cases.
    const auto bordereauSave = [](Family family) {
        return [family](World& w) -> Write {
            const finance::Bordereau b = w.bordereau(family);
            return [&w, family, b] { finance::BordereauPosting(w.tr, family).save(b); };
        };
    };
    // The number picks the operation: 0 collects, 1 cancels, 2 undoes a collection. Each starts
    // from a fresh instrument in its own stored bordereau.
    const auto operation = [](Family family, int what) {
        return [family, what](World& w) -> Write {
            const int i = w.instrument(family);
            // This puts the instrument into the state cancel needs, directly in its table; the
            // table name comes from the family.
            if (what == 1) // cancel: of an own instrument, one no account gave
                db::Query::run(w.tr,
                               QStringLiteral("UPDATE %1 SET GIRISCARI = NULL WHERE REFNO = :R")
                                   .arg(finance::portfolio::tables(family).instrument),
                               {{QStringLiteral("R"), i}});
            if (what == 2) // undo: of an instrument collected
                finance::PortfolioOperations(w.tr, family)
                    .collect(i, finance::portfolio::Operation::CashCollection, kDay, 100);
            // The operations object is made inside the Write, so each of the two calls starts with
            // its own. The full 100 of the instrument is collected, and undo names the position
            // TahsilEdildi that the collection gave it.
            return [&w, family, what, i] {
                finance::PortfolioOperations ops(w.tr, family);
                if (what == 0)
                    ops.collect(i, finance::portfolio::Operation::CashCollection, kDay, 100);
                else if (what == 1)
                    ops.cancel(i);
                else
                    ops.undo(i, finance::portfolio::Position::TahsilEdildi);
            };
        };
    };
    // One helper covers the four document kinds. store() runs inside the Write, so it is the
    // clerk's rights that IrsFatPosting::save checks.
    const auto tradeSave = [](DocKind kind) {
        return [kind](World& w) -> Write {
            const trade::IrsFatDocument d = w.tradeDocument(kind);
            return [&w, d] { w.store(d); };
        };
    };
    // The header and lines are built as the administrator, and the type in the header decides
    // which of the two order window rights the save asks.
    const auto orderSave = [](int type) {
        return [type](World& w) -> Write {
            const trade::OrderHeader h = w.order(type);
            const QList<trade::OrderLine> lines = w.orderLines();
            return [&w, h, lines] { trade::OrderStore::save(w.tr, h, lines); };
        };
    };
    // The pointer kept in the lambda is to a string literal, which lives as long as the program.
    const auto consignmentSave = [](const char* tipi) {
        return [tipi](World& w) -> Write {
            // The letter "Ç" takes two bytes in UTF-8, so it must be read as UTF-8; as Latin-1 it
            // would become two characters.
            const QString kind = QString::fromUtf8(tipi);
            // A return needs an outgoing slip stored before it, so "G" goes through
            // consignmentBack(). That first slip asks a different right and is therefore written
            // here, not in the Write.
            const trade::ConsignmentSlip c =
                kind == QStringLiteral("G") ? w.consignmentBack() : w.consignment(kind);
            return [&w, c] { trade::Consignment::save(w.tr, c, {{w.s.plain, 1}}); };
        };
    };
    // A rate typed in the rate dialog of a document stored as the administrator: the table the
    // document's window names and the document's key.
    const auto documentRate = [](const char* table, std::function<int(World&)> document) {
        // document(w) stores the document while preparing and its key goes into the row. The Write
        // then adds only the rate, so the one right in question is the one postRows asks for that
        // document.
        return [table, document](World& w) -> Write {
            const trade::EvrakKuruRow row{0, QString::fromLatin1(table), document(w), w.tl,
                                          db::Rate(30)};
            return [&w, row] { trade::EvrakKuru::postRows(w.tr, {row}, {0}); };
        };
    };
    // These three small helpers store a document and return its key; they fit the document
    // parameter of documentRate.
    const auto invoice = [](DocKind kind) {
        return [kind](World& w) { return w.store(w.tradeDocument(kind)).REFNO; };
    };
    // r is not const because save writes the new key into it, and that key is the result.
    const auto storedReceipt = [](LedgerDocKind kind) {
        return [kind](World& w) {
            finance::LedgerRow r = w.receipt(kind);
            finance::Receipts::save(w.tr, kind, r);
            return r.REFNO;
        };
    };
    // For a bordereau the key comes back from save itself, so nothing has to be read from the
    // object afterwards.
    const auto storedBordereau = [](Family family) {
        return [family](World& w) {
            return finance::BordereauPosting(w.tr, family).save(w.bordereau(family));
        };
    };
    // An order of the type and a line that may close it (an invoice of one unit of its stock
    // for its account), stored as the administrator.
    const auto closable = [](World& w, int type) {
        // The order's type decides the invoice kind: a sales order is closed by a sales invoice, a
        // purchase order by a purchase invoice. tradeDocument then picks the matching account, the
        // same one order() uses.
        const bool sales = type == trade::order::kSales;
        trade::IrsFatDocument d =
            w.tradeDocument(sales ? DocKind::SatisFaturasi : DocKind::AlisFaturasi);
        // Together with the number, this series singles out the new invoice among the candidates,
        // which may include lines that other cases stored for the same account and stock.
        d.header.FATSERI = QStringLiteral("KP");
        const trade::IrsFatHeader h = w.store(d);
        const int order = trade::OrderStore::save(w.tr, w.order(type), w.orderLines()).REFNO;
        for (const trade::ClosingCandidate& c :
             trade::OrderClosing::candidates(w.tr, h.CARIREFNO, w.s.plain, kDay, type))
            if (c.EVRAKSERI == h.FATSERI && c.EVRAKNO == h.FATNO.toDouble())
                return std::pair{order, c};
        // ADD_FAILURE records the failure but does not leave the function, so an empty candidate
        // is returned and the case goes on.
        ADD_FAILURE() << "no line offered";
        return std::pair{order, trade::ClosingCandidate{}};
    };
    // The order and the candidate are ready before the clerk acts; the Write closes one unit and
    // nothing else.
    const auto addClosing = [closable](int type) {
        return [closable, type](World& w) -> Write {
            const std::pair<int, trade::ClosingCandidate> closing = closable(w, type);
            return [&w, closing] {
                trade::OrderClosing::addClosing(w.tr, closing.first, w.s.plain, closing.second, 1,
                                                1);
            };
        };
    };
    // The closing is added here as the administrator, so the Write has a stored one to remove and
    // asks the right for the removal alone.
    const auto removeClosing = [closable](int type) {
        return [closable, type](World& w) -> Write {
            const std::pair<int, trade::ClosingCandidate> closing = closable(w, type);
            const int key = trade::OrderClosing::addClosing(w.tr, closing.first, w.s.plain,
                                                            closing.second, 1, 1);
            return [&w, key] { trade::OrderClosing::removeClosing(w.tr, key); };
        };
    };
    // Shared by the finance cases whose documents post ledger rows; both a save and a removal
    // change this count.
    const QString ledger = count("CARIHAREKET");
    // The cases run in this order on the same two databases and nothing is cleaned up in between.
    // A case may thus find rows of earlier ones, which is why names carry numbers and some cases
    // pick a stock not used before.
    return {
        {"stock/DepoHrkPosting.cpp DepoHrkPosting::save",
         "DepoGirisFrm",
         {},
         {count("DEPOHRK")},
         depoSave(DocKind::DepoGiris)},
        {"stock/DepoHrkPosting.cpp DepoHrkPosting::save",
         "DepoCikisFrm",
         {},
         {count("DEPOHRK")},
         depoSave(DocKind::DepoCikis)},
        {"stock/DepoHrkPosting.cpp DepoHrkPosting::save",
         "DepoSevkFrm",
         {},
         {count("DEPOHRK")},
         depoSave(DocKind::DepoSevk)},
        {"stock/DepoHrkPosting.cpp DepoHrkPosting::remove",
         "DepoGirisFrm",
         {},
         {count("DEPOHRK")},
         [](World& w) -> Write {
             // Removal cases follow one pattern: the administrator saves the record while
             // preparing, and the Write knows only its key. The count then falls instead of
             // rising, which the test accepts because it looks for a difference.
             const int key = stock::DepoHrkPosting(w.tr, false).save(w.slip(DocKind::DepoGiris));
             return
                 [&w, key] { stock::DepoHrkPosting(w.tr, false).remove(key, DocKind::DepoGiris); };
         }},
        {"stock/SalePrices.cpp saveEdits",
         "SatFiyatFrm",
         {},
         {count("SFIYAT")},
         [](World& w) -> Write {
             // The row, the list and the switches are made inside the Write, so the second call
             // does not see anything the refused one may have changed in them.
             return [&w] {
                 stock::SalePriceListRow row;
                 row.REFNO = w.s.plain;
                 row.DVZREFNO = w.tl;
                 row.FSF[0] = 12;
                 QList<stock::SalePriceListRow> rows{row};
                 stock::VatSwitches switches;
                 SalePrices::saveEdits(w.tr, rows, switches, false, false);
             };
         }},
        {"stock/SalePrices.cpp post",
         "SatFiyatFrm",
         {},
         {count("SFIYAT")},
         [](World& w) -> Write {
             // Prices the tracked stock, not the plain one the case above has priced: the probe
             // counts SFIYAT rows, and a stock that already has its row could leave the count as
             // it was.
             return [&w] {
                 stock::SalePriceListRow row;
                 row.REFNO = w.s.tracked;
                 row.DVZREFNO = w.tl;
                 row.FSF[0] = 12;
                 // Here the case opens and commits the transaction scope itself around post. When
                 // post refuses, the exception leaves before commit is reached.
                 db::TransactionScope scope(w.tr);
                 SalePrices::post(w.tr, row);
                 scope.commit();
             };
         }},
        {"stock/StockCard.cpp StockCardStore::save",
         "StokTanitFrm",
         {},
         {count("STOK")},
         [](World& w) -> Write {
             // The name is made inside the Write, so the two calls use two numbers. Only the
             // second is expected to be stored.
             return [&w] {
                 stock::StockCardRecord card;
                 card.STOKADI = QStringLiteral("YENİ %1").arg(w.number());
                 stock::StockCardStore(w.tr).save(card, std::nullopt);
             };
         }},
        {"stock/StockCard.cpp StockCardStore::remove",
         "StokTanitFrm",
         {},
         {count("STOK")},
         [](World& w) -> Write {
             // A stock no document has used, so nothing refers to it when it is deleted.
             const int key = build::stock(w.tr, QStringLiteral("SİLİNECEK %1").arg(w.number()));
             return [&w, key] { stock::StockCardStore(w.tr).remove(key); };
         }},
        {"stock/QuickStock.cpp saveRow",
         "StokTanitFrm",
         {},
         {count("STOK"), count("SFIYAT")},
         [](World& w) -> Write {
             // A new stock with a price. This case lacks only the stock card right, so the refusal
             // has to leave both the STOK and the SFIYAT count unchanged.
             return [&w] {
                 stock::QuickStockRow row;
                 row.STOKADI = QStringLiteral("HIZLI %1").arg(w.number());
                 row.SF1 = 3;
                 quickstock::saveRow(w.tr, row);
             };
         }},
        {"stock/QuickStock.cpp saveRow",
         "SatFiyatFrm",
         {"StokTanitFrm"},
         {QStringLiteral("SELECT SUM(SF1) FROM SFIYAT")},
         [](World& w) -> Write {
             // The stock is stored first with price 3, so the Write changes only the price to 4.
             // No row is added then, which is why the probe sums SF1: the total grows by 1. The
             // row captured is the one saveRow has already seen, so the second save finds the
             // stored stock.
             stock::QuickStockRow row;
             row.STOKADI = QStringLiteral("FİYATLI %1").arg(w.number());
             row.SF1 = 3;
             quickstock::saveRow(w.tr, row);
             row.SF1 = 4; // the stored stock's price changed
             return [&w, row] {
                 stock::QuickStockRow r = row;
                 quickstock::saveRow(w.tr, r);
             };
         }},
        {"stock/StockImport.cpp run",
         "SatFiyatFrm",
         {"StokTanitFrm", "DepoGirisFrm"},
         {count("STOK"), count("SFIYAT"), count("DEPOHRK")},
         [](World& w) -> Write {
             // The clerk holds the rights for the card and the warehouse entry and lacks only the
             // one for prices. With all three tables probed, an import that stored the card before
             // refusing would show up.
             const stock::StockImportRow row = w.importRow();
             return [&w, row] { stockimport::run(w.tr, {row}, w.s.depot, kDay); };
         }},
        // A group the lists lack is added by the import: the stock parameters' work.
        {"stock/StockImport.cpp run",
         "StkParamFrm",
         {"StokTanitFrm"},
         {count("STOK"), count("STKGRP")},
         [](World& w) -> Write {
             // No price and no quantity in this row, so neither the price right nor the warehouse
             // entry right comes into play; just the new card and the new group do.
             stock::StockImportRow row;
             row.line = 2;
             row.STOK = QStringLiteral("GRUPLU MAL %1").arg(w.number());
             row.GRUBU = QStringLiteral("İTHAL GRUP %1").arg(w.number());
             return [&w, row] { stockimport::run(w.tr, {row}, w.s.depot, kDay); };
         }},
        {"stock/StockImport.cpp run",
         "DepoGirisFrm",
         {"StokTanitFrm", "SatFiyatFrm"},
         {count("STOK"), count("SFIYAT"), count("DEPOHRK")},
         [](World& w) -> Write {
             // The same kind of row as in the price case, this time without the warehouse entry
             // right, so each of the two is shown to be asked on its own.
             const stock::StockImportRow row = w.importRow();
             return [&w, row] { stockimport::run(w.tr, {row}, w.s.depot, kDay); };
         }},
        {"finance/CariStore.cpp save",
         "CariTanitFrm",
         {},
         {count("CARI")},
         [](World& w) -> Write {
             // The account type is the account settings' (written as the administrator).
             const int type = fin::cariType(w.tr, QStringLiteral("TİP %1").arg(w.number()));
             // Only the key of the type goes into the Write, so the clerk needs the account card's
             // right and not the account settings'.
             return [&w, type] {
                 finance::CariCard card;
                 card.UNVANI = QStringLiteral("CARİ %1").arg(w.number());
                 card.TIPREFNO = type;
                 finance::CariStore::save(w.tr, card, std::nullopt);
             };
         }},
        {"finance/CariStore.cpp remove",
         "CariTanitFrm",
         {},
         {count("CARI")},
         [](World& w) -> Write {
             // A new account without movements, so the removal is not held up by rows that refer
             // to it.
             const int key = fin::cari(w.tr, QStringLiteral("SİLİNECEK %1").arg(w.number()));
             return [&w, key] { finance::CariStore::remove(w.tr, key); };
         }},
        {"finance/CrmStore.cpp save",
         "CariTanitFrm",
         {},
         {count("CRM")},
         [](World& w) -> Write {
             // A new memo is started inside the Write each time, so the refused call leaves
             // nothing behind for the second one to reuse.
             return [&w] {
                 finance::CariMemo memo = finance::CrmStore::newMemo(w.s.customer);
                 memo.MEMO = QStringLiteral("ARANACAK");
                 finance::CrmStore::save(w.tr, w.s.customer, memo);
             };
         }},
        {"finance/CrmStore.cpp remove",
         "CariTanitFrm",
         {},
         {count("CRM")},
         [](World& w) -> Write {
             // save puts the key into memo, and the capture copies it out once the save is done;
             // taken before the save it would not be the stored key.
             finance::CariMemo memo = finance::CrmStore::newMemo(w.s.customer);
             finance::CrmStore::save(w.tr, w.s.customer, memo);
             return [&w, key = memo.REFNO] { finance::CrmStore::remove(w.tr, key); };
         }},
        // A document's rates ask the right of the document's window, by its stored kind.
        {"trade/EvrakKuru.cpp postRows",
         "SatFatFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("IRSFAT", invoice(DocKind::SatisFaturasi))},
        {"trade/EvrakKuru.cpp postRows",
         "AlFatFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("IRSFAT", invoice(DocKind::AlisFaturasi))},
        {"trade/EvrakKuru.cpp postRows",
         "TahMakFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("CARIHAREKET", storedReceipt(LedgerDocKind::TahsilatMakbuzu))},
        {"trade/EvrakKuru.cpp postRows",
         "OdeMakFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("CARIHAREKET", storedReceipt(LedgerDocKind::OdemeMakbuzu))},
        {"trade/EvrakKuru.cpp postRows",
         "AlacakDekontFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("DEKONT",
                      [](World& w) {
                          // Stored through the posting while preparing, and its key handed on to
                          // documentRate. The rate row names the table DEKONT, from which the
                          // right is worked out.
                          return finance::VoucherPosting(w.tr).save(
                              w.voucher(LedgerDocKind::AlacakDekontu));
                      })},
        {"trade/EvrakKuru.cpp postRows",
         "CekGirisFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("CEK", storedBordereau(Family::Cheque))},
        {"trade/EvrakKuru.cpp postRows",
         "SenetGirisFrm",
         {},
         {count("EVRAKKURU")},
         documentRate("SENET", storedBordereau(Family::Note))},
        // An order's closings ask the right of the order's window, by the order's kind.
        {"trade/OrderClosing.cpp addClosing",
         "TSatSipFrm.Satis",
         {},
         {count("SIPKAPAT")},
         addClosing(trade::order::kSales)},
        {"trade/OrderClosing.cpp addClosing",
         "TSatSipFrm.Alis",
         {},
         {count("SIPKAPAT")},
         addClosing(trade::order::kPurchase)},
        {"trade/OrderClosing.cpp removeClosing",
         "TSatSipFrm.Satis",
         {},
         {count("SIPKAPAT")},
         removeClosing(trade::order::kSales)},
        {"trade/OrderClosing.cpp removeClosing",
         "TSatSipFrm.Alis",
         {},
         {count("SIPKAPAT")},
         removeClosing(trade::order::kPurchase)},
        // The collection at a sale: its cash part a collection receipt, its card part a card
        // collection.
        {"finance/SaleCollectionPosting.cpp SaleCollectionPosting::post",
         "TahMakFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // Cash alone, so the card collection's right is not needed and the receipt's is
             // tested by itself.
             finance::SaleCollectionRequest r;
             r.cariRefNo = w.s.customer;
             r.docSeries = QStringLiteral("F");
             r.docNo = QString::number(w.number());
             r.cash = 40;
             return [&w, r] { finance::SaleCollectionPosting(w.tr).post(r); };
         }},
        {"finance/SaleCollectionPosting.cpp SaleCollectionPosting::post",
         "KKTahsilatFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // The counterpart with a card amount and no cash, which needs the card collection's
             // right instead.
             finance::SaleCollectionRequest r;
             r.cariRefNo = w.s.customer;
             r.docSeries = QStringLiteral("F");
             r.docNo = QString::number(w.number());
             r.kind = finance::SaleCollectionKind::Card;
             r.card = 40;
             // cardCollection() is called for its POS machine alone; the collection it returns is
             // dropped unsaved. The machine is stored here because the clerk of this case could
             // not store it.
             r.posRefNo = w.cardCollection().POSREFNO;
             r.instalment = finance::singlePaymentText();
             return [&w, r] { finance::SaleCollectionPosting(w.tr).post(r); };
         }},
        // The detailed collection: each part with its document's right, spread over the
        // instalments with the instalment collection's.
        {"finance/DetailedCollection.cpp DetailedCollectionPosting::post",
         "TahMakFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // Spreading over instalments is switched off, so the cash receipt's right is enough
             // for the Write to succeed.
             finance::DetailedCollection c;
             c.cariRefNo = w.s.customer;
             c.workDate = kDay;
             c.allocateInstalments = false;
             c.cash = 30;
             return [&w, c] { finance::DetailedCollectionPosting(w.tr).post(c); };
         }},
        {"finance/DetailedCollection.cpp DetailedCollectionPosting::post",
         "TakTahFrm",
         {"TahMakFrm"},
         {ledger},
         [](World& w) -> Write {
             // allocateInstalments keeps its default here, so the instalment collection's right is
             // asked as well. The receipt's right is held in both calls, which leaves the
             // instalment one as the only reason for the refusal.
             finance::DetailedCollection c;
             c.cariRefNo = w.s.customer;
             c.workDate = kDay;
             c.cash = 30;
             return [&w, c] { finance::DetailedCollectionPosting(w.tr).post(c); };
         }},
        {"finance/CariImport.cpp run",
         "THesAcilisFrm",
         {"CariTanitFrm"},
         {count("CARI"), ledger},
         [](World& w) -> Write {
             // The balance of 250 makes the import write a ledger row besides the account card.
             // The clerk may save cards in both calls, so the refusal comes from the opening
             // balance, and neither the card nor the ledger row may remain.
             finance::CariImportRow row;
             row.line = 2;
             row.UNVANI = QStringLiteral("AKTARILAN %1").arg(w.number());
             row.BBAKIYE = 250;
             return [&w, row] { finance::cariimport::run(w.tr, {row}, kDay); };
         }},
        {"finance/OpeningSlip.cpp save",
         "THesAcilisFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // The slip's day moves with the counter on each call, so it does not meet a slip of
             // another day. The row is marked as changed, as an edit in the window would mark it.
             return [&w] {
                 finance::OpeningSlipRow row;
                 row.CARIREFNO = w.s.customer;
                 row.BORC = 100;
                 row.changed = true;
                 QVector<finance::OpeningSlipRow> rows{row};
                 finance::openingslip::save(w.tr, kDay.addDays(static_cast<int>(w.number())), rows);
             };
         }},
        {"finance/Receipts.cpp save",
         "TahMakFrm",
         {},
         {ledger},
         receiptSave(LedgerDocKind::TahsilatMakbuzu)},
        {"finance/Receipts.cpp save",
         "OdeMakFrm",
         {},
         {ledger},
         receiptSave(LedgerDocKind::OdemeMakbuzu)},
        {"finance/Receipts.cpp remove",
         "OdeMakFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // Taking the key in the capture, after save has filled it, lets the Write work
             // without the row itself.
             finance::LedgerRow r = w.receipt(LedgerDocKind::OdemeMakbuzu);
             finance::Receipts::save(w.tr, LedgerDocKind::OdemeMakbuzu, r);
             return [&w, key = r.REFNO] { finance::Receipts::remove(w.tr, key); };
         }},
        {"finance/VoucherPosting.cpp VoucherPosting::save",
         "BorcDekontFrm",
         {},
         {ledger},
         voucherSave(LedgerDocKind::BorcDekontu)},
        {"finance/VoucherPosting.cpp VoucherPosting::save",
         "AlacakDekontFrm",
         {},
         {ledger},
         voucherSave(LedgerDocKind::AlacakDekontu)},
        {"finance/VoucherPosting.cpp VoucherPosting::save",
         "VirmanDekontFrm",
         {},
         {ledger},
         voucherSave(LedgerDocKind::VirmanDekontu)},
        {"finance/VoucherPosting.cpp VoucherPosting::save",
         "GidereVirmanFrm",
         {},
         {ledger},
         voucherSave(LedgerDocKind::GidereVirmanDek)},
        {"finance/VoucherPosting.cpp VoucherPosting::remove",
         "VirmanDekontFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // remove is given the kind as well as the key, and the kind must be the one the
             // voucher was saved with.
             const int key =
                 finance::VoucherPosting(w.tr).save(w.voucher(LedgerDocKind::VirmanDekontu));
             return [&w, key] {
                 finance::VoucherPosting(w.tr).remove(LedgerDocKind::VirmanDekontu, key);
             };
         }},
        {"finance/BordereauPosting.cpp BordereauPosting::save",
         "CekGirisFrm",
         {},
         {ledger},
         bordereauSave(Family::Cheque)},
        {"finance/BordereauPosting.cpp BordereauPosting::save",
         "SenetGirisFrm",
         {},
         {ledger},
         bordereauSave(Family::Note)},
        {"finance/BordereauPosting.cpp BordereauPosting::remove",
         "SenetGirisFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // The bordereau has just been entered and its instrument has not been used in any
             // operation, so it can still be removed.
             const int key =
                 finance::BordereauPosting(w.tr, Family::Note).save(w.bordereau(Family::Note));
             return [&w, key] { finance::BordereauPosting(w.tr, Family::Note).remove(key); };
         }},
        {"finance/CardCollection.cpp CardCollectionPosting::save",
         "KKTahsilatFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // Building the collection stores its bank and POS machine, which needs other rights;
             // the Write saves the collection and nothing more.
             const finance::CardCollection c = w.cardCollection();
             return [&w, c] { finance::CardCollectionPosting(w.tr).save(c); };
         }},
        {"finance/CardCollection.cpp CardCollectionPosting::remove",
         "KKTahsilatFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             const int key = finance::CardCollectionPosting(w.tr).save(w.cardCollection());
             return [&w, key] { finance::CardCollectionPosting(w.tr).remove(key); };
         }},
        {"finance/InstalmentStore.cpp InstalmentStore::saveSale",
         "TakSatisFrm",
         {},
         {count("TAKSITLER")},
         [](World& w) -> Write {
             // Sale and plan are fixed before the clerk acts and are passed unchanged to both
             // calls.
             const finance::InstalmentSale sale = w.instalmentSale();
             const auto plan = w.plan();
             return [&w, sale, plan] { finance::InstalmentStore(w.tr).saveSale(sale, plan); };
         }},
        {"finance/InstalmentStore.cpp InstalmentStore::removeSale",
         "TakSatisFrm",
         {},
         {count("TAKSITLER")},
         [](World& w) -> Write {
             // A sale with no instalment collected yet, so nothing stands in the way of its
             // removal.
             const int key = finance::InstalmentStore(w.tr).saveSale(w.instalmentSale(), w.plan());
             return [&w, key] { finance::InstalmentStore(w.tr).removeSale(key); };
         }},
        {"finance/InstalmentStore.cpp InstalmentStore::collect",
         "TakTahFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // Collects 100, the full first instalment of a sale of 300 in three parts. The text
             // 300,00 is the sale's total.
             const int sale = finance::InstalmentStore(w.tr).saveSale(w.instalmentSale(), w.plan());
             const int first = w.firstUnpaidInstalment(sale);
             return [&w, first] {
                 finance::InstalmentStore(w.tr).collect(first, 100, 100, kDay,
                                                        QStringLiteral("300,00"));
             };
         }},
        {"finance/InstalmentStore.cpp InstalmentStore::cancelCollection",
         "TakTahFrm",
         {},
         {ledger},
         [](World& w) -> Write {
             // The instalment's key is read before it is collected and kept, because
             // firstUnpaidInstalment would return the next one afterwards.
             const int sale = finance::InstalmentStore(w.tr).saveSale(w.instalmentSale(), w.plan());
             const int first = w.firstUnpaidInstalment(sale);
             finance::InstalmentStore(w.tr).collect(first, 100, 100, kDay,
                                                    QStringLiteral("300,00"));
             return [&w, first] { finance::InstalmentStore(w.tr).cancelCollection(first); };
         }},
        {"finance/PortfolioOperations.cpp PortfolioOperations::collect",
         "TCekOperasyonFrm",
         {},
         {ledger},
         operation(Family::Cheque, 0)},
        {"finance/PortfolioOperations.cpp PortfolioOperations::cancel",
         "TSenetOperasyonFrm",
         {},
         {QStringLiteral("SELECT LIST(POZISYON) FROM SENETV2")},
         operation(Family::Note, 1)},
        {"finance/PortfolioOperations.cpp PortfolioOperations::undo",
         "TCekOperasyonFrm",
         {},
         {ledger},
         operation(Family::Cheque, 2)},
        {"trade/IrsFatPosting.cpp IrsFatPosting::save",
         "AlIrsFrm",
         {},
         {count("IRSFAT")},
         tradeSave(DocKind::AlisIrsaliyesi)},
        {"trade/IrsFatPosting.cpp IrsFatPosting::save",
         "AlFatFrm",
         {},
         {count("IRSFAT")},
         tradeSave(DocKind::AlisFaturasi)},
        {"trade/IrsFatPosting.cpp IrsFatPosting::save",
         "SatIrsFrm",
         {},
         {count("IRSFAT")},
         tradeSave(DocKind::SatisIrsaliyesi)},
        {"trade/IrsFatPosting.cpp IrsFatPosting::save",
         "SatFatFrm",
         {},
         {count("IRSFAT")},
         tradeSave(DocKind::SatisFaturasi)},
        {"trade/IrsFatPosting.cpp IrsFatPosting::remove",
         "SatFatFrm",
         {},
         {count("IRSFAT")},
         [](World& w) -> Write {
             // remove takes the window's kind beside the key; both name a sales invoice here, so
             // the sales invoice right is the one asked.
             const int key = w.store(w.tradeDocument(DocKind::SatisFaturasi)).REFNO;
             return [&w, key] {
                 trade::IrsFatPosting(w.tr, {}, 0).remove(key, DocKind::SatisFaturasi);
             };
         }},
        {"trade/IrsFatPosting.cpp IrsFatPosting::backToWaybill",
         "SatIrsFrm",
         {},
         {QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE FATNO IS NULL")},
         [](World& w) -> Write {
             // The row stays in IRSFAT, so a plain count would not move. The probe counts rows
             // with no FATNO instead, and it changes once the invoice number is taken off the
             // waybill.
             const int key = w.invoicedWaybill().REFNO;
             return [&w, key] {
                 trade::IrsFatPosting(w.tr, {}, 0).backToWaybill(key, DocKind::SatisIrsaliyesi);
             };
         }},
        {"trade/OrderStore.cpp save",
         "TSatSipFrm.Satis",
         {},
         {count("SIPARIS")},
         orderSave(trade::order::kSales)},
        {"trade/OrderStore.cpp save",
         "TSatSipFrm.Alis",
         {},
         {count("SIPARIS")},
         orderSave(trade::order::kPurchase)},
        {"trade/OrderStore.cpp remove",
         "TSatSipFrm.Alis",
         {},
         {count("SIPARIS")},
         [](World& w) -> Write {
             // The order has no closings, and the right to delete it is that of the purchase order
             // window because of the type it was stored with.
             const int key =
                 trade::OrderStore::save(w.tr, w.order(trade::order::kPurchase), w.orderLines())
                     .REFNO;
             return [&w, key] { trade::OrderStore::remove(w.tr, key); };
         }},
        {"trade/Consignment.cpp save",
         "KonsinyeFrm",
         {},
         {count("KONSINYE")},
         consignmentSave("Ç")},
        {"trade/Consignment.cpp save", "KonGirFrm", {}, {count("KONSINYE")}, consignmentSave("G")},
        {"trade/Consignment.cpp remove",
         "KonGirFrm",
         {},
         {count("KONSINYE")},
         [](World& w) -> Write {
             // Two slips are stored here: consignmentBack() saves the outgoing one and hands back
             // the return, which this line then saves. Only the return is removed by the Write.
             const int key = trade::Consignment::save(w.tr, w.consignmentBack(), {{w.s.plain, 1}});
             return [&w, key] { trade::Consignment::remove(w.tr, key); };
         }},
        {"trade/Deliveries.cpp deliver",
         "TeslimatFrm",
         {},
         {count("TESLIMAT")},
         [](World& w) -> Write {
             // The owed line is stored and looked up here; the clerk's part is one delivered unit
             // on kDay with an empty note.
             const trade::MissingDelivery m = w.owedLine();
             return [&w, m] { trade::Deliveries::deliver(w.tr, m, kDay, 1, QString()); };
         }},
        {"trade/Deliveries.cpp cancel",
         "TeslimatFrm",
         {},
         {count("TESLIMAT")},
         [](World& w) -> Write {
             const int key = w.delivery();
             return [&w, key] { trade::Deliveries::cancel(w.tr, key); };
         }},
        {"trade/Deliveries.cpp setNote",
         "TeslimatFrm",
         {},
         {QStringLiteral("SELECT LIST(ACK) FROM TESLIMAT")},
         [](World& w) -> Write {
             // A note changes no row count, so the probe joins the notes of all deliveries into
             // one text and compares that.
             const int key = w.delivery();
             return [&w, key] { trade::Deliveries::setNote(w.tr, key, QStringLiteral("NOT")); };
         }},
        {"trade/WaybillMerge.cpp WaybillMerge::merge",
         "SatIrsFrm",
         {},
         {count("IRSFAT")},
         [](World& w) -> Write {
             // Only the two keys are kept. The waybills are read from the list again inside the
             // Write, so merge gets them as they are at that moment.
             const int a = w.store(w.tradeDocument(DocKind::SatisIrsaliyesi)).REFNO;
             const int b = w.store(w.tradeDocument(DocKind::SatisIrsaliyesi)).REFNO;
             return [&w, a, b] { trade::WaybillMerge(w.tr).merge(w.uninvoiced({a, b})); };
         }},
        {"trade/WaybillMerge.cpp WaybillMerge::undo",
         "SatIrsFrm",
         {},
         {count("IRSFAT")},
         [](World& w) -> Write {
             // The merge asks the same right as the undo, so it has to be done while still the
             // administrator.
             const int merged = w.mergedWaybill();
             return [&w, merged] { trade::WaybillMerge(w.tr).undo(merged); };
         }},
        {"expense/ExpenseSlips.cpp ExpenseSlips::saveAccrual",
         "GiderAlacakFrm",
         {},
         {count("GIDERHRK")},
         [](World& w) -> Write {
             // saveAccrual works on a modifiable accrual, so each call gets a copy and the
             // captured one stays as prepared for the second call.
             const expense::Accrual a = w.accrual();
             return [&w, a] {
                 expense::Accrual copy = a;
                 expense::ExpenseSlips(w.tr).saveAccrual(copy);
             };
         }},
        {"expense/ExpenseSlips.cpp ExpenseSlips::removeAccrual",
         "GiderAlacakFrm",
         {},
         {count("GIDERHRK")},
         [](World& w) -> Write {
             // The accrual is not const because saveAccrual takes it modifiable; the key to remove
             // is its return value.
             expense::Accrual a = w.accrual();
             const int key = expense::ExpenseSlips(w.tr).saveAccrual(a);
             return [&w, key] { expense::ExpenseSlips(w.tr).removeAccrual(key); };
         }},
        {"expense/ExpenseSlips.cpp ExpenseSlips::savePayment",
         "GidOdFisFrm",
         {},
         {count("GIDODEME")},
         [](World& w) -> Write {
             // Payments and debits use the same ExpenseMove. What tells them apart is the store
             // method, and with it the table and the right.
             const expense::ExpenseMove m = w.expenseMove();
             return [&w, m] {
                 expense::ExpenseMove copy = m;
                 expense::ExpenseSlips(w.tr).savePayment(copy);
             };
         }},
        {"expense/ExpenseSlips.cpp ExpenseSlips::removePayment",
         "GidOdFisFrm",
         {},
         {count("GIDODEME")},
         [](World& w) -> Write {
             expense::ExpenseMove m = w.expenseMove();
             const int key = expense::ExpenseSlips(w.tr).savePayment(m);
             return [&w, key] { expense::ExpenseSlips(w.tr).removePayment(key); };
         }},
        {"expense/ExpenseSlips.cpp ExpenseSlips::saveDebit",
         "GidBorcFrm",
         {},
         {count("GIDBORC")},
         [](World& w) -> Write {
             // The same move as in the payment case, now through saveDebit, which is why this
             // probe counts GIDBORC and the other GIDODEME.
             const expense::ExpenseMove m = w.expenseMove();
             return [&w, m] {
                 expense::ExpenseMove copy = m;
                 expense::ExpenseSlips(w.tr).saveDebit(copy);
             };
         }},
        {"expense/ExpenseSlips.cpp ExpenseSlips::removeDebit",
         "GidBorcFrm",
         {},
         {count("GIDBORC")},
         [](World& w) -> Write {
             expense::ExpenseMove m = w.expenseMove();
             const int key = expense::ExpenseSlips(w.tr).saveDebit(m);
             return [&w, key] { expense::ExpenseSlips(w.tr).removeDebit(key); };
         }},
        {"expense/PersonnelProduction.cpp PersonnelProduction::saveCount",
         "PerTakipFrm",
         {},
         {count("PERURETIM")},
         [](World& w) -> Write {
             // The person, stored as an expense item, already exists when the clerk saves, so the
             // expense definitions' right is not involved.
             const expense::ProductionCount c = w.productionCount();
             return [&w, c] {
                 expense::ProductionCount copy = c;
                 expense::PersonnelProduction(w.tr).saveCount(copy);
             };
         }},
        {"expense/PersonnelProduction.cpp PersonnelProduction::removeCount",
         "PerTakipFrm",
         {},
         {count("PERURETIM")},
         [](World& w) -> Write {
             expense::ProductionCount c = w.productionCount();
             const int key = expense::PersonnelProduction(w.tr).saveCount(c);
             return [&w, key] { expense::PersonnelProduction(w.tr).removeCount(key); };
         }},
        {"expense/PersonnelProduction.cpp PersonnelProduction::addToCount",
         "PerTakipFrm",
         {},
         {count("PERURETIM")},
         [](World& w) -> Write {
             // productionCount() makes a person but saves no count, so adding one unit has no row
             // to add to and must insert one. With an existing count the quantity would change and
             // the row count would not.
             const expense::ProductionCount c = w.productionCount();
             return [&w, c] {
                 expense::PersonnelProduction(w.tr).addToCount(c.PERREFNO, kDay, c.URUNREFNO, 1);
             };
         }},
        {"stock/ProductionRecipe.cpp RecipeStore::save",
         "UrunFrm",
         {},
         {count("URUN")},
         [](World& w) -> Write {
             // The product stock is stored by recipe() while preparing, so the clerk needs the
             // recipe right and not that of the stock card.
             const stock::Recipe r = w.recipe();
             return [&w, r] { stock::RecipeStore(w.tr).save(r); };
         }},
        {"stock/ProductionRecipe.cpp RecipeStore::remove",
         "UrunFrm",
         {},
         {count("URUN")},
         [](World& w) -> Write {
             const int key = stock::RecipeStore(w.tr).save(w.recipe());
             return [&w, key] { stock::RecipeStore(w.tr).remove(key); };
         }},
        {"stock/ProductionOrder.cpp ProductionOrderStore::save",
         "UrSevkFrm",
         {},
         {count("URSEVK")},
         [](World& w) -> Write {
             // Building the order saves its recipe, which asks the recipe right; what remains for
             // the Write is the order itself.
             const stock::ProductionOrderDoc o = w.productionOrder();
             return [&w, o] { stock::ProductionOrderStore(w.tr).save(o); };
         }},
        {"stock/ProductionOrder.cpp ProductionOrderStore::remove",
         "UrSevkFrm",
         {},
         {count("URSEVK")},
         [](World& w) -> Write {
             const int key = stock::ProductionOrderStore(w.tr).save(w.productionOrder());
             return [&w, key] { stock::ProductionOrderStore(w.tr).remove(key); };
         }},
        {"stock/ProductionResult.cpp ProductionResultStore::save",
         "UrSonucFrm",
         {},
         {count("URSONUC")},
         [](World& w) -> Write {
             // The order behind the result is already stored, so the clerk is asked for the
             // result's right and for neither the order's nor the recipe's.
             const stock::ProductionResultDoc d = w.productionResult();
             return [&w, d] { stock::ProductionResultStore(w.tr).save(d); };
         }},
        {"stock/ProductionResult.cpp ProductionResultStore::remove",
         "UrSonucFrm",
         {},
         {count("URSONUC")},
         [](World& w) -> Write {
             // Leaves a recipe, an order and a result in the database, of which the Write removes
             // the result.
             const int key = stock::ProductionResultStore(w.tr).save(w.productionResult());
             return [&w, key] { stock::ProductionResultStore(w.tr).remove(key); };
         }},
        {"stock/NonStandardProduction.cpp NonStandardProductionStore::save",
         "StdDisUrFrm",
         {},
         {count("DURETIM")},
         [](World& w) -> Write {
             // The production names stocks and warehouses of the seed and needs nothing further
             // stored, so the document can be built without a write.
             const stock::DuretimDoc d = w.nonStandardProduction();
             return [&w, d] { stock::NonStandardProductionStore(w.tr).save(d); };
         }},
        {"stock/NonStandardProduction.cpp NonStandardProductionStore::remove",
         "StdDisUrFrm",
         {},
         {count("DURETIM")},
         [](World& w) -> Write {
             const int key =
                 stock::NonStandardProductionStore(w.tr).save(w.nonStandardProduction());
             return [&w, key] { stock::NonStandardProductionStore(w.tr).remove(key); };
         }},
        // Settings and lists each window keeps: written with the right of the window that
        // keeps them, whichever window calls the store.
        {"finance/CariParams.cpp saveGroup",
         "CariParamFrm",
         {},
         {count("CRGRP")},
         [](World& w) -> Write {
             // Key 0 marks a group that is not stored yet. It is built anew in each call because
             // saveGroup writes the key into it.
             return [&w] {
                 finance::CariGroup g{0, QStringLiteral("GRUP %1").arg(w.number()), {}, 1};
                 finance::CariParams::saveGroup(w.tr, g);
             };
         }},
        {"finance/CariParams.cpp removeGroup",
         "CariParamFrm",
         {},
         {count("CRGRP")},
         [](World& w) -> Write {
             // Stored by the same method the case above tests, and captured by the key that method
             // filled in.
             finance::CariGroup g{0, QStringLiteral("SİLİNECEK %1").arg(w.number()), {}, 1};
             finance::CariParams::saveGroup(w.tr, g);
             return [&w, key = g.REFNO] { finance::CariParams::removeGroup(w.tr, key); };
         }},
        {"finance/CariParams.cpp saveType",
         "CariParamFrm",
         {},
         {count("CRTIP")},
         [](World& w) -> Write {
             // Groups and types have separate tables and methods but share one right, so each
             // method has a case of its own.
             return [&w] {
                 finance::CariType type{0, QStringLiteral("TİP %1").arg(w.number())};
                 finance::CariParams::saveType(w.tr, type);
             };
         }},
        {"finance/CariParams.cpp removeType",
         "CariParamFrm",
         {},
         {count("CRTIP")},
         [](World& w) -> Write {
             finance::CariType type{0, QStringLiteral("SİLİNECEK %1").arg(w.number())};
             finance::CariParams::saveType(w.tr, type);
             return [&w, key = type.REFNO] { finance::CariParams::removeType(w.tr, key); };
         }},
        {"finance/CurrencyList.cpp save",
         "GDvzKurGirFrm",
         {},
         {count("DOVIZTIP")},
         [](World& w) -> Write {
             // Items in braces are evaluated from left to right, so w.next already has the value
             // number() has just returned: DÖVİZ 81 gets the code D81.
             return [&w] {
                 finance::Currency c{0, QStringLiteral("DÖVİZ %1").arg(w.number()),
                                     QStringLiteral("D%1").arg(w.next), QStringLiteral("E")};
                 finance::CurrencyList::save(w.tr, c);
             };
         }},
        {"finance/CurrencyList.cpp remove",
         "GDvzKurGirFrm",
         {},
         {count("DOVIZTIP")},
         [](World& w) -> Write {
             // The currency is new and no rate or document uses it, so it can be removed.
             finance::Currency c{0, QStringLiteral("SİLİNECEK %1").arg(w.number()),
                                 QStringLiteral("S%1").arg(w.next), QStringLiteral("E")};
             finance::CurrencyList::save(w.tr, c);
             return [&w, key = c.REFNO] { finance::CurrencyList::remove(w.tr, key); };
         }},
        {"finance/CurrencyList.cpp storeSettings",
         "GDvzKurGirFrm",
         {},
         {QStringLiteral("SELECT FIRST 1 DVZKULLANIM FROM AYARLAR ORDER BY REFNO")},
         [](World& w) -> Write {
             // The switch is turned to the opposite of what is stored, so the probe sees a change
             // whatever the value was. Writing a fixed 1 would fail on a database that already
             // holds 1.
             finance::CurrencySettings s = finance::CurrencyList::loadSettings(w.tr);
             s.DVZKULLANIM = s.DVZKULLANIM == 1 ? 0 : 1;
             s.ALTERDVZ = w.s.usd;
             return [&w, s] { finance::CurrencyList::storeSettings(w.tr, s); };
         }},
        {"finance/DailyRates.cpp save",
         "GDvzKurGirFrm",
         {},
         {count("DOVIZKUR")},
         [](World& w) -> Write {
             // The day moves with the counter, to keep clear of days that already have rates and
             // would be updated without a new row.
             const QDate day = kDay.addDays(static_cast<int>(w.number()));
             return [&w, day] {
                 // load gives the lines of the day's currencies; the one for USD gets a buying
                 // rate of 30.50 and the rest go back as they were read.
                 QList<finance::DailyRateLine> lines = finance::DailyRates::load(w.tr, day);
                 for (finance::DailyRateLine& l : lines)
                     if (l.currency == w.s.usd)
                         l.ALIS = db::Rate::fromHundredths(3050);
                 finance::DailyRates::save(w.tr, day, lines);
             };
         }},
        {"finance/DailyRates.cpp fillRange",
         "GDvzKurGirFrm",
         {},
         {count("DOVIZKUR")},
         [](World& w) -> Write {
             // Ranges start 100 days after kDay and lie ten days apart for each number, so with
             // number 3 the first day is kDay plus 130. The range covers three days, so two of
             // them cannot overlap.
             const QDate first = kDay.addDays(100 + static_cast<int>(w.number()) * 10);
             return [&w, first] {
                 finance::RateSet rates;
                 rates.SATIS = db::Rate::fromHundredths(3100);
                 // fillRange is also given what the range holds at present, read within the same
                 // Write, so it can be compared with what is stored.
                 finance::DailyRates::fillRange(
                     w.tr, w.s.usd, first, first.addDays(2), rates,
                     finance::DailyRates::readRange(w.tr, w.s.usd, first, first.addDays(2)).loaded);
             };
         }},
        {"finance/PosMachines.cpp PosStore::save",
         "PosMakFrm",
         {},
         {count("POSMAK")},
         [](World& w) -> Write {
             // The bank account is stored first, since saving it asks the account card's right.
             // The machine is made in the Write, together with its default rates.
             const int bank = fin::cari(w.tr, QStringLiteral("BANKA %1").arg(w.number()));
             return [&w, bank] {
                 const finance::PosMachine m{0, QStringLiteral("POS %1").arg(w.number()), bank, 2,
                                             0};
                 finance::PosStore(w.tr).save(m, finance::defaultPosRates(0));
             };
         }},
        {"finance/PosMachines.cpp PosStore::saveRates",
         "PosMakFrm",
         {},
         {count("POSORAN")},
         [](World& w) -> Write {
             // The machine is saved with an empty list of rates, so the one rate written later
             // shows up in the POSORAN count.
             const int bank = fin::cari(w.tr, QStringLiteral("BANKA %1").arg(w.number()));
             const int pos = finance::PosStore(w.tr).save(
                 {0, QStringLiteral("POS %1").arg(w.next), bank, 2, 0}, {});
             return [&w, pos] {
                 finance::PosStore(w.tr).saveRates(pos, {finance::PosRate{0, pos, 3, 2}});
             };
         }},
        {"finance/PosMachines.cpp PosStore::remove",
         "PosMakFrm",
         {},
         {count("POSMAK")},
         [](World& w) -> Write {
             // Saved without rates and not used by any collection, so nothing else depends on the
             // machine.
             const int bank = fin::cari(w.tr, QStringLiteral("BANKA %1").arg(w.number()));
             const int pos = finance::PosStore(w.tr).save(
                 {0, QStringLiteral("POS %1").arg(w.next), bank, 2, 0}, {});
             return [&w, pos] { finance::PosStore(w.tr).remove(pos); };
         }},
        {"core/WebShopStore.cpp saveGroup",
         "NetFrm",
         {},
         {QStringLiteral("SELECT COUNT(*) FROM STKGRP WHERE NETSIRANO IS NOT NULL")},
         [](World& w) -> Write {
             // The group is an ordinary stock group without a web order number, and so is not in
             // the probe's count until saveGroup gives it the 5.
             const QString name = QStringLiteral("WEB %1").arg(w.number());
             const int group = stock::ReferenceStore(w.tr, stock::ReferenceTable::groups())
                                   .save({{QStringLiteral("GRUPADI"), name}});
             return [&w, group, name] {
                 WebShopStore::saveGroup(w.tr, core::WebGroup{group, name, 5, {}});
             };
         }},
        {"core/WebShopStore.cpp setStockFlags",
         "NetFrm",
         {},
         {QStringLiteral("SELECT COUNT(*) FROM STOK WHERE ONERI = 1")},
         [](World& w) -> Write {
             // A new stock whose ONERI is not 1 yet; setting the flag on one that has it would
             // leave the count as it was.
             const int stock = build::stock(w.tr, QStringLiteral("WEB MAL %1").arg(w.number()));
             return [&w, stock] { WebShopStore::setStockFlags(w.tr, stock, 1, 1); };
         }},
        {"core/WebShopStore.cpp setAccountUserName",
         "NetFrm",
         {},
         {QStringLiteral("SELECT COUNT(*) FROM CARI WHERE NETKULADI IS NOT NULL")},
         [](World& w) -> Write {
             // The account is new and has no web user name, so the count of accounts with one
             // rises. The name contains the account's key, which keeps it different from others.
             const int account = fin::cari(w.tr, QStringLiteral("WEB CARİ %1").arg(w.number()));
             return [&w, account] {
                 WebShopStore::setAccountUserName(w.tr, account,
                                                  QStringLiteral("BAYİ%1").arg(account));
             };
         }},
        {"core/WebShopStore.cpp setAccountPassword",
         "NetFrm",
         {},
         {QStringLiteral("SELECT COUNT(*) FROM CARI WHERE NETPAROLA IS NOT NULL")},
         [](World& w) -> Write {
             // A separate account from the user name case. The probe asks just whether a password
             // is stored, not what is stored.
             const int account = fin::cari(w.tr, QStringLiteral("WEB CARİ %1").arg(w.number()));
             return [&w, account] {
                 WebShopStore::setAccountPassword(w.tr, account, QStringLiteral("GİZLİ"));
             };
         }},
        {"core/WebShopStore.cpp removeCustomer",
         "NetFrm",
         {},
         {count("NETCARI")},
         [](World& w) -> Write {
             // The member row is put in with plain SQL, under a key above 900 made from the
             // counter, so that the Write has one to delete.
             const int key = 900 + static_cast<int>(w.number());
             db::Query::run(
                 w.tr,
                 QStringLiteral("INSERT INTO NETCARI (REFNO, UNVAN, TEL) VALUES (:R, :U, :T)"),
                 {{QStringLiteral("R"), key},
                  {QStringLiteral("U"), QStringLiteral("ÜYE")},
                  {QStringLiteral("T"), QStringLiteral("555")}});
             return [&w, key] { WebShopStore::removeCustomer(w.tr, key); };
         }},
        {"trade/QuickSaleSettings.cpp QuickSaleSettings::saveCompany",
         "THzSatisParamFrm",
         {},
         {QStringLiteral("SELECT FIRST 1 HSFATSERI FROM AYARLAR ORDER BY REFNO")},
         [](World& w) -> Write {
             // The series contains the counter, so it differs from the one stored before and the
             // probe, which reads the series, sees the change.
             const trade::QuickSalePresets p{w.s.customer, w.s.depot,
                                             QStringLiteral("H%1").arg(w.number())};
             return [&w, p] { trade::QuickSaleSettings(w.tr).saveCompany(p); };
         }},
        {"trade/QuickSaleSettings.cpp QuickSaleSettings::saveSalesPoint",
         "THzSatisParamFrm",
         {},
         {count("SANOKAYAR")},
         [](World& w) -> Write {
             // A point number of its own, above 700, means no settings row exists for it and
             // saving adds one.
             const int point = 700 + static_cast<int>(w.number());
             const trade::QuickSalePresets p{w.s.customer, w.s.depot, QStringLiteral("HS")};
             return [&w, point, p] { trade::QuickSaleSettings(w.tr).saveSalesPoint(point, p); };
         }},
        {"stock/BarcodeLabels.cpp saveLayout",
         "TBarkodBasFrm",
         {},
         {count("BARKODAYAR")},
         [](World& w) -> Write {
             // The layout is made from nothing on each call, so both calls ask for a new row in
             // BARKODAYAR.
             return [&w] {
                 stock::BarcodeLabelLayout layout;
                 layout.BASLIK = QStringLiteral("ETİKET");
                 layout.ETIKETEN = 40;
                 layout.ETIKETBOY = 25;
                 layout.ETIKETADET = 1;
                 BarcodeLabels::saveLayout(w.tr, layout);
             };
         }},
        {"stock/StockParameters.cpp ReferenceStore::save",
         "StkParamFrm",
         {},
         {count("STKMRK")},
         [](World& w) -> Write {
             // ReferenceStore serves several lists and takes its right from the table it is made
             // for. Brands belong to the stock parameters, warehouses in the next case to their
             // own window.
             return [&w] {
                 stock::ReferenceStore(w.tr, stock::ReferenceTable::brands())
                     .save({{QStringLiteral("MARKAADI"),
                             QStringLiteral("MARKA %1").arg(w.number())}});
             };
         }},
        {"stock/StockParameters.cpp ReferenceStore::save",
         "DepoFrm",
         {},
         {count("DEPO")},
         [](World& w) -> Write {
             return [&w] {
                 stock::ReferenceStore(w.tr, stock::ReferenceTable::warehouses())
                     .save(
                         {{QStringLiteral("DEPOADI"), QStringLiteral("DEPO %1").arg(w.number())}});
             };
         }},
        {"stock/StockParameters.cpp ReferenceStore::remove",
         "StkParamFrm",
         {},
         {count("STKRENK")},
         [](World& w) -> Write {
             // Colours are one more list of the stock parameters. The new colour is used by no
             // stock, so it can be deleted.
             const int key =
                 stock::ReferenceStore(w.tr, stock::ReferenceTable::colours())
                     .save({{QStringLiteral("RENK"), QStringLiteral("RENK %1").arg(w.number())}});
             return [&w, key] {
                 stock::ReferenceStore(w.tr, stock::ReferenceTable::colours()).remove(key);
             };
         }},
        {"stock/StockParameters.cpp ReferenceStore::remove",
         "DepoFrm",
         {},
         {count("DEPO")},
         [](World& w) -> Write {
             // A warehouse of its own with no movements; the ones of the seed are named on many
             // documents by now.
             const int key = stock::ReferenceStore(w.tr, stock::ReferenceTable::warehouses())
                                 .save({{QStringLiteral("DEPOADI"),
                                         QStringLiteral("BOŞ DEPO %1").arg(w.number())}});
             return [&w, key] {
                 stock::ReferenceStore(w.tr, stock::ReferenceTable::warehouses()).remove(key);
             };
         }},
        {"stock/StockParameters.cpp CompanySettingsStore::update",
         "StkParamFrm",
         {},
         {QStringLiteral("SELECT FIRST 1 RENKVAR FROM AYARLAR ORDER BY REFNO")},
         [](World& w) -> Write {
             // The present value is read first so that the Write can store the other one: 1
             // becomes 0, anything else becomes 1.
             const int stored =
                 stock::CompanySettingsStore(w.tr).row().value(QStringLiteral("RENKVAR")).toInt();
             return [&w, stored] {
                 stock::CompanySettingsStore(w.tr).update(
                     {{QStringLiteral("RENKVAR"), stored == 1 ? 0 : 1}});
             };
         }},
        {"stock/StockParameters.cpp CompanySettingsStore::update",
         "DepoFrm",
         {},
         {QStringLiteral("SELECT FIRST 1 DEFDEPO FROM AYARLAR ORDER BY REFNO")},
         [](World& w) -> Write {
             // The column decides the right here: DEFDEPO asks the warehouse window's, RENKVAR
             // above the stock parameters'. A newly made warehouse has a key no setting holds yet,
             // so the stored value is sure to change.
             const int chosen =
                 trade_build::depot(w.tr, QStringLiteral("VARSAYILAN %1").arg(w.number()));
             return [&w, chosen] {
                 stock::CompanySettingsStore(w.tr).update({{QStringLiteral("DEFDEPO"), chosen}});
             };
         }},
        {"expense/ExpenseDefinitions.cpp ExpenseDefinitions::saveGroup",
         "GiderTanitFrm",
         {},
         {count("GIDERGRP")},
         [](World& w) -> Write {
             return [&w] {
                 expense::ExpenseGroup g;
                 g.GRUPADI = QStringLiteral("GRUP %1").arg(w.number());
                 expense::ExpenseDefinitions(w.tr).saveGroup(g);
             };
         }},
        {"expense/ExpenseDefinitions.cpp ExpenseDefinitions::removeGroup",
         "GiderTanitFrm",
         {},
         {count("GIDERGRP")},
         [](World& w) -> Write {
             // The group has no items, so it can be removed by itself.
             const int group = gx::group(w.tr, QStringLiteral("SİLİNECEK %1").arg(w.number()));
             return [&w, group] { expense::ExpenseDefinitions(w.tr).removeGroup(group); };
         }},
        {"expense/ExpenseDefinitions.cpp ExpenseDefinitions::setPersonnelGroup",
         "GiderTanitFrm",
         {},
         {QStringLiteral("SELECT FIRST 1 PERGRPREFNO FROM AYARLAR ORDER BY REFNO")},
         [](World& w) -> Write {
             // The setting is a single value in AYARLAR, so the probe reads the value; a new group
             // gives it a key it did not hold before.
             const int group = gx::group(w.tr, QStringLiteral("PERSONEL %1").arg(w.number()));
             return [&w, group] { expense::ExpenseDefinitions(w.tr).setPersonnelGroup(group); };
         }},
        // An item's name is the expense definitions' ...
        {"expense/ExpenseDefinitions.cpp ExpenseDefinitions::saveItem",
         "GiderTanitFrm",
         {},
         {count("GIDERKALEM")},
         [](World& w) -> Write {
             // The group is prepared and the item is new, so the name is what gets written and the
             // definitions' right is asked.
             const int group = gx::group(w.tr, QStringLiteral("GRUP %1").arg(w.number()));
             return [&w, group] {
                 expense::ExpenseItem i;
                 i.GREFNO = group;
                 i.KALEMADI = QStringLiteral("KALEM %1").arg(w.number());
                 expense::ExpenseDefinitions(w.tr).saveItem(i);
             };
         }},
        // ... a person's barcode the personnel barcode window's.
        {"expense/ExpenseDefinitions.cpp ExpenseDefinitions::saveItem",
         "PerBarkodFrm",
         {},
         {QStringLiteral("SELECT COUNT(*) FROM GIDERKALEM WHERE BARKOD IS NOT NULL")},
         [](World& w) -> Write {
             // The person is stored with a name and no barcode. The Write loads the stored item
             // and changes nothing but BARKOD, since a changed name would ask the definitions'
             // right too, which this clerk lacks in the second call.
             const int group = gx::group(w.tr, QStringLiteral("PERSONEL %1").arg(w.number()));
             const int person = gx::item(w.tr, group, QStringLiteral("AHMET %1").arg(w.next));
             return [&w, person] {
                 expense::ExpenseDefinitions defs(w.tr);
                 expense::ExpenseItem i = defs.item(person);
                 // The last two digits come from the key, padded with a zero: key 7 gives
                 // 200000000007 and key 123 gives 200000000023.
                 i.BARKOD =
                     QStringLiteral("2000000000%1").arg(person % 100, 2, 10, QLatin1Char('0'));
                 defs.saveItem(i);
             };
         }},
        {"expense/ExpenseDefinitions.cpp ExpenseDefinitions::removeItem",
         "GiderTanitFrm",
         {},
         {count("GIDERKALEM")},
         [](World& w) -> Write {
             // A fresh item with no moves, counts or accruals that refer to it.
             const int group = gx::group(w.tr, QStringLiteral("GRUP %1").arg(w.number()));
             const int item = gx::item(w.tr, group, QStringLiteral("SİLİNECEK %1").arg(w.next));
             return [&w, item] { expense::ExpenseDefinitions(w.tr).removeItem(item); };
         }},
        // A document's log measures and serial numbers: the document's right.
        {"stock/TomrukStore.cpp save",
         "SatFatFrm",
         {},
         {count("TOMRUK")},
         [](World& w) -> Write {
             // The list has no right of its own; the kind text stored in it leads to the
             // document's window, here the sales invoice.
             const trade::IrsFatHeader invoice = w.store(w.tradeDocument(DocKind::SatisFaturasi));
             return [&w, key = invoice.REFNO] {
                 stock::TomrukList list;
                 // The text is cut to its first twenty characters, here and in the removal case,
                 // so both name the kind in the same form.
                 list.EVRAKTIPI = stock::docKindText(DocKind::SatisFaturasi).left(20);
                 list.EVRAKREFNO = key;
                 list.pieces = {{db::Decimal(2), db::Decimal(30), db::Decimal(4)}};
                 TomrukStore::save(w.tr, list);
             };
         }},
        {"stock/TomrukStore.cpp remove",
         "DepoGirisFrm",
         {},
         {count("TOMRUK")},
         [](World& w) -> Write {
             // The list is saved without pieces, as its head row is enough for the count. save
             // fills REFNO, which the capture takes afterwards.
             const int slip = stock::DepoHrkPosting(w.tr, false).save(w.slip(DocKind::DepoGiris));
             stock::TomrukList list;
             list.EVRAKTIPI = stock::docKindText(DocKind::DepoGiris).left(20);
             list.EVRAKREFNO = slip;
             TomrukStore::save(w.tr, list);
             return [&w, key = list.REFNO] { TomrukStore::remove(w.tr, key); };
         }},
        {"stock/SerialNumbers.cpp SerialEntry::save",
         "DepoGirisFrm",
         {},
         {count("SERI")},
         [](World& w) -> Write {
             // Serial numbers need a stock with SERITAKIP set, which the seed does not have. The
             // entry slip brings two of them into other, the warehouse the serial window is opened
             // for.
             const int phone = build::stock(w.tr, QStringLiteral("TELEFON %1").arg(w.number()),
                                            {{QStringLiteral("SERITAKIP"), 1}});
             stock::DepoHrkDocument d = depohrk_test::document(DocKind::DepoGiris, 0, w.other,
                                                               {depohrk_test::line(phone, 2, 5)},
                                                               QStringLiteral("R"), w.number());
             d.header.HRKNEDENI = 1;
             const int slip = stock::DepoHrkPosting(w.tr, false).save(d);
             return [&w, slip, phone] {
                 // The serial window works in a unit of its own and commits it.
                 stock::SerialEntry entry(w.tr.database(), serial::Kind::Entry, slip, w.other);
                 // Opens the slip's line for two units and fills in the first. The serial number
                 // contains the slip's key, so it does not repeat.
                 entry.open({{phone, QStringLiteral("TELEFON"), 2, true}});
                 entry.setSerial(0, QStringLiteral("SN%1").arg(slip));
                 entry.save();
             };
         }},
        // The users and their rights, in the system database.
        {"core/UserStore.cpp UserStore::save",
         "KullaniciFrm",
         {},
         {count("PRGUSER")},
         [](World& w) -> Write {
             // Writes through w.sys, so the case ends with true and its probes are asked in the
             // system database. In the company database the count would not follow this write.
             return [&w] {
                 core::UserRecord u;
                 u.KADI = QStringLiteral("KATİP%1").arg(w.number());
                 core::UserStore(w.sys, true).save(u, QStringLiteral("1"), QStringLiteral("ADMIN"));
             };
         },
         true},
        {"core/UserStore.cpp UserStore::remove",
         "KullaniciFrm",
         {},
         {count("PRGUSER")},
         [](World& w) -> Write {
             // The same record object goes through save and then, copied into the lambda, to
             // remove, so it carries whatever save has set in it.
             core::UserRecord u;
             u.KADI = QStringLiteral("GİDEN%1").arg(w.number());
             core::UserStore(w.sys, true).save(u, QStringLiteral("1"), QStringLiteral("ADMIN"));
             return [&w, u] { core::UserStore(w.sys, true).remove(u); };
         },
         true},
        {"core/RightsStore.cpp RightsStore::grantModule",
         "THakFrm",
         {},
         {count("HAKLAR")},
         [](World& w) -> Write {
             // The user name is made in the capture, once, while preparing; both calls therefore
             // grant to the same name. No user row is stored for it.
             return [&w, user = QStringLiteral("KATİP%1").arg(w.number())] {
                 core::RightsStore(w.sys).grantModule(21, user);
             };
         },
         true},
        {"core/RightsStore.cpp RightsStore::revokeModule",
         "THakFrm",
         {},
         {count("HAKLAR")},
         [](World& w) -> Write {
             // revokeModule wants the key of the grant, which is looked up by the user name among
             // the grants of module 22. If it were not found, grant would stay 0.
             core::RightsStore rights(w.sys);
             const QString user = QStringLiteral("KATİP%1").arg(w.number());
             rights.grantModule(22, user);
             int grant = 0;
             for (const core::Grant& g : rights.moduleGrants(22))
                 if (g.PRGKUL == user)
                     grant = g.REFNO;
             return [&w, grant] { core::RightsStore(w.sys).revokeModule(grant); };
         },
         true},
        {"core/RightsStore.cpp RightsStore::grantCompany",
         "THakFrm",
         {},
         {count("FRMHAKLAR")},
         [](World& w) -> Write {
             // Company grants have their own table and are given for a company number together
             // with a period text, so the user name is again the part that makes the row new.
             return [&w, user = QStringLiteral("KATİP%1").arg(w.number())] {
                 core::RightsStore(w.sys).grantCompany(1, QStringLiteral("2026"), user);
             };
         },
         true},
        {"core/RightsStore.cpp RightsStore::revokeCompany",
         "THakFrm",
         {},
         {count("FRMHAKLAR")},
         [](World& w) -> Write {
             // As with modules, the key is found by searching the grants of the same company and
             // period for the new user.
             core::RightsStore rights(w.sys);
             const QString user = QStringLiteral("KATİP%1").arg(w.number());
             rights.grantCompany(1, QStringLiteral("2026"), user);
             int grant = 0;
             for (const core::Grant& g : rights.companyGrants(1, QStringLiteral("2026")))
                 if (g.PRGKUL == user)
                     grant = g.REFNO;
             return [&w, grant] { core::RightsStore(w.sys).revokeCompany(grant); };
         },
         true},
        {"core/RightsStore.cpp RightsStore::saveRestriction",
         "THakFrm",
         {},
         {count("KISITLAMA")},
         [](World& w) -> Write {
             // The row is made anew inside the Write, as saveRestriction fills in its key; a
             // captured row with a key would be taken for a stored one.
             return [&w] {
                 core::RestrictionRow r;
                 r.SILME = 1;
                 core::RightsStore(w.sys).saveRestriction(r);
             };
         },
         true},
        {"core/RightsStore.cpp RightsStore::removeRestriction",
         "THakFrm",
         {},
         {count("KISITLAMA")},
         [](World& w) -> Write {
             // Saved here first, then captured by the key that the save has put into it.
             core::RestrictionRow r;
             r.DUZELTME = 1;
             core::RightsStore(w.sys).saveRestriction(r);
             return [&w, key = r.REFNO] { core::RightsStore(w.sys).removeRestriction(key); };
         },
         true},
    };
}

// A clerk holding the rights of the commands named (their second-level items and the top-level
// items above them).
void actAsClerkWith(const QSet<int>& gates)
{
    // The name is no longer ADMIN, so what the session may do now depends on RightsList. The list
    // is filled with -1 first to wipe the rights of the case before, which may have been more
    // numerous.
    core::session().UserName = QStringLiteral("AYŞE");
    core::session().RightsList.fill(-1);
    QSet<int> items = gates;
    // The top-level item is the gate without its last digit, so gate 34 brings in item 3. The set
    // keeps an item once even if several gates share it.
    for (const int gate : gates)
        items.insert(gate / 10);
    // The items fill the list from the front in no particular order, and the slots after them keep
    // -1. The list must have room for the largest set, all gates with their top-level items.
    int slot = 0;
    for (const int item : items)
        core::session().RightsList[static_cast<size_t>(slot++)] = item;
}

// Returns 0 for a command that does not exist, the same value a command without a gate would give;
// the test turns that into a failure for the right it tests.
int gateOf(const QString& command)
{
    const core::MainCommand* c = core::findCommand(command);
    return c ? c->gate : 0;
}

// Commands with no positive gate have no right to hold and are left out. Several commands on one
// gate count once.
QSet<int> everyGate()
{
    QSet<int> gates;
    for (const core::MainCommand& c : core::mainCommands())
        if (c.gate > 0)
            gates.insert(c.gate);
    return gates;
}

// The answers are kept as texts in the order of the probes, so counts, sums and joined texts can
// be compared in one go. A null becomes an empty text.
QStringList answers(db::Transaction& tr, const QStringList& probes)
{
    QStringList out;
    for (const QString& sql : probes)
        out << db::Query::scalar(tr, sql).toString();
    return out;
}

// Each test gets two databases of its own: t for the company's rows and sys, under the system
// database's file name, for users and rights.
class PostingRights : public ::testing::Test
{
protected:
    // The administrator has to be set before World is built, because its seed already writes
    // guarded records such as stocks and accounts. resetSession comes first so that nothing of an
    // earlier test's rights remains.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        core::session().WorkDate = kDay;
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase t;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
};

TEST_F(PostingRights, EachPostingIsRefusedWithoutItsRightAndWritesWithIt)
{
    World w(t.tr(), sys.tr());
    // Committing the seed protects it: a case whose preparing fails is rolled back, and without
    // this the first such rollback would take the seed with it.
    t.tr().commitRetaining();
    for (const Case& c : cases()) {
        // Puts the posting and the command into every failure message of this round, including
        // those raised inside the case's own lambdas.
        SCOPED_TRACE(std::string(c.posting) + " / " + c.command);
        const QString command = QString::fromLatin1(c.command);
        const int gate = gateOf(command);
        // A mistyped command gives gate 0 and stops the whole test, as the refusal could not be
        // judged without a gate.
        ASSERT_GT(gate, 0);
        QSet<int> also;
        for (const QString& id : c.alsoHeld)
            also.insert(gateOf(id));
        // Two commands may have the same gate. If the tested one were also among those held, the
        // refusal could not be expected, so such a case is a mistake in the table.
        ASSERT_FALSE(also.contains(gate));

        // Back to the administrator after the clerk of the last case. RightsList still holds that
        // clerk's rights; the user name is what lifts the limits.
        core::session().UserName = QStringLiteral("ADMIN");
        Write write;
        try {
            write = c.prepare(w);
            // Both databases are committed so that the prepared rows survive a rollback and can be
            // seen by a write that works in a transaction of its own.
            t.tr().commitRetaining();
            sys.tr().commitRetaining();
        } catch (const std::exception& e) {
            // A case that cannot be prepared is reported and skipped, and both databases go back
            // to their last commit so that the cases after it do not meet half of its rows.
            ADD_FAILURE() << "preparing: " << e.what();
            t.tr().rollbackRetaining();
            sys.tr().rollbackRetaining();
            continue;
        }
        // The other database is not probed, so the system flag has to match the place the case
        // writes to.
        db::Transaction& written = c.system ? sys.tr() : t.tr();
        // Taken after preparing, so the rows the administrator stored for the case are already in
        // the count.
        const QStringList before = answers(written, c.probes);

        // All rights but one, so that the refusal can have no other cause. The top-level item
        // above the removed gate may still be held through its neighbours and must not be enough.
        QSet<int> allButIt = everyGate();
        allButIt.remove(gate);
        actAsClerkWith(allButIt);
        try {
            write();
            ADD_FAILURE() << "written without the right";
        } catch (const core::RefusalError& e) {
            // The message must begin with the general rights text and end with the caption of the
            // very command tested. A refusal for another right, or for another reason, would
            // therefore fail here.
            EXPECT_EQ(e.caption(), core::rightsCaption());
            EXPECT_TRUE(e.message().startsWith(core::rightsMessage()));
            EXPECT_TRUE(e.message().endsWith(core::findCommand(command)->caption))
                << e.message().toStdString();
        } catch (const std::exception& e) {
            // Any other exception also stops the write, but it does not show that the right was
            // asked, so it counts as a failure.
            ADD_FAILURE() << "without the right: " << e.what();
        }
        // Read in the same transaction the posting wrote with, so rows written before the refusal
        // and not yet committed would be seen as well.
        EXPECT_EQ(answers(written, c.probes), before);

        // Now the smallest set that should do: the tested right and those in alsoHeld. If the
        // posting asks one more, the call below is refused and the message says which.
        actAsClerkWith(also + QSet<int>{gate});
        try {
            // The same Write as before, on the same prepared data; a case must therefore leave its
            // captured values fit for a second call.
            write();
        } catch (const core::RefusalError& e) {
            ADD_FAILURE() << "refused with the right: " << e.message().toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "with the right: " << e.what();
        }
        // A posting that returns without an error but writes nothing fails here. With several
        // probes it is enough that one of the answers has changed.
        EXPECT_NE(answers(written, c.probes), before);
    }
}

// The sources, walked: the files of the business folders and core, and of every folder below
// them (a window that wrote rows would be judged as a posting is).
QString sourceRoot()
{
    // The folder is a macro set by the build, so the tests read the sources of the tree they were
    // built from.
    return QStringLiteral(RAVO_SOURCE_DIR);
}

// Returns the paths relative to root with forward slashes, as the tables below write them. The
// root is a parameter so that a planted folder can be walked; a folder missing there simply adds
// nothing.
QStringList logicFiles(const QString& root = sourceRoot())
{
    QStringList files;
    for (const char* folder : {"core", "stock", "finance", "expense", "trade", "admin"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << QDir(root).relativeFilePath(path);
        }
    }
    // The order in which a folder is listed depends on the file system; sorting keeps the result
    // and the failure messages the same everywhere.
    files.sort();
    return files;
}

// A file that cannot be opened gives an empty text. The test on the number of functions found
// guards against a walk that reads nothing.
QString textOf(const QString& relative, const QString& root = sourceRoot())
{
    QFile f(root + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QRegularExpression& asksARight()
{
    // The optional s covers both functions. The core:: in front is part of the pattern, so a call
    // must be written with it to be found.
    static const QRegularExpression asks(QStringLiteral("core::requireRights?\\("));
    return asks;
}

// A function's definition: a line at the left margin that opens a parameter list.
const QRegularExpression& definitionLine()
{
    // The line must start with a letter, so indented calls and preprocessor lines do not match.
    // The captured name is the one right before the first parenthesis, with its class: the line
    // "int DepoHrkPosting::save(const" gives DepoHrkPosting::save. The posting texts in the table
    // have to be written in that same form.
    static const QRegularExpression definition(
        QStringLiteral("^[A-Za-z][\\w:<>,*& ]*?\\b([A-Za-z_][\\w:]*)\\("));
    return definition;
}

const QRegularExpression& writesRows()
{
    // Letter case does not matter and any white space may stand between the words, so a statement
    // in small letters counts too. UPDATE needs its table and SET, or OR INSERT, which keeps the
    // bare word in other text from matching.
    static const QRegularExpression writes(
        QStringLiteral("\\b(INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT|UPDATE\\s+[A-Z0-9_]+\\s+SET|"
                       "DELETE\\s+FROM)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return writes;
}

// A piece of a source file the walk judges: a function defined at the left margin, or a class
// or struct with the members written inside it, and its text up to the next one.
struct SourceUnit
{
    // Empty for the text above the first definition, such as includes and constants.
    QString name;
    QString text;
};

QList<SourceUnit> unitsOf(const QString& source)
{
    // The part at the end turns away forward declarations: in "class Lists;" nothing but the
    // semicolon follows the name. A class that opens its body on this line or the next one is
    // taken.
    static const QRegularExpression type(
        QStringLiteral("^(?:class|struct)\\s+([A-Za-z_]\\w*)(?![^;]*;\\s*$)"));
    // Starts with one nameless unit, so that last() has something to add to before the first
    // definition is met.
    QList<SourceUnit> units{{QString(), QString()}};
    for (const QString& line : source.split(QLatin1Char('\n'))) {
        // The class pattern is tried first, then the function pattern. Members inside a class are
        // indented, so they match neither and stay in the class's unit.
        QRegularExpressionMatch m = type.match(line);
        if (!m.hasMatch())
            m = definitionLine().match(line);
        if (m.hasMatch())
            units.append({m.captured(1), QString()});
        // The defining line goes into its own unit as the first line; writersAskingNoRight relies
        // on that when it leaves the first line out.
        units.last().text += line + QLatin1Char('\n');
    }
    return units;
}

// The units of a source that write rows yet neither ask a right nor are reached from a unit of
// the same source that asks one (named in its text, directly or through other units so
// reached): a file with one posting that asks does not cover a writer beside it.
QStringList writersAskingNoRight(const QString& source)
{
    // Marks the units that ask a right, spreads the mark to the units named in marked ones until
    // nothing changes, and returns the names of unmarked units that write rows, in source order.
    const QList<SourceUnit> units = unitsOf(source);
    // Writing only for a user who holds the right (missingRightsRefusal) asks it too.
    static const QRegularExpression judges(
        QStringLiteral("core::(requireRights?|missingRightsRefusal)\\("));
    QList<bool> reached;
    for (const SourceUnit& u : units)
        reached << judges.match(u.text).hasMatch();
    // A pass can mark a unit whose own helpers stand earlier in the file, so passes repeat until
    // one marks nothing. If save asks and names addGroup, and addGroup names a helper above it,
    // the helper may be marked a pass later. Marks are never taken back, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (qsizetype i = 0; i < units.size(); ++i) {
            // Calls inside a file are usually written without the class, so DepoHrkPosting::save
            // is searched for as save. The nameless unit has no name to look for and can be marked
            // only by asking itself.
            const QString name = units[i].name.section(QStringLiteral("::"), -1);
            if (reached[i] || name.isEmpty())
                continue;
            // The word boundaries keep save from being found inside saveRow.
            const QRegularExpression mention(
                QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)));
            // The first line of the marked unit is cut off before the search, so a name in its own
            // definition line is not taken for a call. The loop stops at the first unit that
            // mentions the name.
            for (qsizetype j = 0; j < units.size() && !reached[i]; ++j)
                if (j != i && reached[j] &&
                    mention.match(units[j].text.section(QLatin1Char('\n'), 1)).hasMatch())
                    reached[i] = grew = true;
        }
    }
    QStringList found;
    for (qsizetype i = 0; i < units.size(); ++i)
        if (!reached[i] && writesRows().match(units[i].text).hasMatch())
            found << units[i].name;
    return found;
}

// "<file> <function>" of every function that asks a right: the definition above the call is
// the last line at the left margin that opens a parameter list.
QSet<QString> functionsAskingARight()
{
    // Goes line by line and remembers the last definition seen, unlike unitsOf, which cuts the
    // text into pieces. The names must come out the same as in the table's posting texts.
    const QRegularExpression& asks = asksARight();
    const QRegularExpression& definition = definitionLine();
    QSet<QString> found;
    for (const QString& file : logicFiles()) {
        // The functions that check rights are themselves named by the pattern in this file, so it
        // is left out of the walk.
        if (file == QStringLiteral("core/PostingRights.cpp"))
            continue;
        const QStringList lines = textOf(file).split(QLatin1Char('\n'));
        QString current;
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = definition.match(line);
            // The name is updated before the line is searched, so a call on the same line as the
            // definition is credited to that function and not to the one above.
            if (m.hasMatch())
                current = m.captured(1);
            if (asks.match(line).hasMatch())
                found.insert(file + QLatin1Char(' ') + current);
        }
    }
    return found;
}

// Compares the sources and the table in both directions: a new posting that asks a right needs a
// case, and a case whose posting was renamed, moved or no longer asks must be corrected.
TEST(PostingRightsWalk, EveryFunctionAskingARightHasItsCasesAndEveryCaseAsksOne)
{
    const QSet<QString> walked = functionsAskingARight();
    // A set, because a posting with several rights stands in the table several times with the same
    // text.
    QSet<QString> tabled;
    for (const Case& c : cases())
        tabled.insert(QString::fromLatin1(c.posting));
    // With an empty walk the first loop would have nothing to check and would pass, so a wrong
    // source folder or a broken pattern has to fail here.
    EXPECT_GT(walked.size(), 40);
    for (const QString& f : walked)
        EXPECT_TRUE(tabled.contains(f)) << "no case for " << f.toStdString();
    for (const QString& f : tabled)
        EXPECT_TRUE(walked.contains(f)) << "asks no right: " << f.toStdString();
}

// The logic files that write rows yet ask no right themselves, each with why: their writes are
// part of a posting that asks (and so run behind its right), or only the administrator, the
// installation or the login reaches them.
const std::map<QString, const char*>& writersWithoutARight()
{
    // Keys are whole files, so each function in them is excused, also one added later. The reason
    // text is printed when the file turns out to ask a right.
    static const std::map<QString, const char*> files{
        {"admin/AdminLogin.cpp", "the administration program's own login"},
        {"admin/DonemStore.cpp", "the administration program, the administrator's alone"},
        {"admin/EvrSeriStore.cpp", "the administration program, the administrator's alone"},
        {"admin/SanokStore.cpp", "the administration program, the administrator's alone"},
        {"admin/SirketStore.cpp", "the administration program, the administrator's alone"},
        {"admin/YearEndBalances.cpp", "the year-end transfer, the administrator's alone"},
        {"admin/YearEndContext.cpp", "the year-end transfer, the administrator's alone"},
        {"admin/YearEndMasterData.cpp", "the year-end transfer, the administrator's alone"},
        {"admin/YearEndOpenItems.cpp", "the year-end transfer, the administrator's alone"},
        {"core/DocumentNumberClaims.cpp", "the number claims of the postings that write them"},
        {"core/FirstRunData.cpp", "the installation's first rows"},
        {"core/Installation.cpp", "the installation"},
        {"core/LoginService.cpp", "the login's own rows (session, password hash)"},
        {"core/ReferenceMap.cpp",
         "the delete of a referenced row, for the stores that ask their own right first"},
        {"core/RightsObjects.cpp", "the rights catalogue refilled by an installation or update"},
        {"core/SessionRow.cpp", "the session list's own rows"},
        {"finance/LedgerWriter.cpp", "ledger rows of the postings that write them"},
        {"finance/PortfolioStore.cpp", "instrument rows of the bordereaux and operations"},
        {"stock/SerialAgreement.cpp", "serial units of the postings that move them"},
        {"stock/StockMovement.cpp", "stock movement rows of the postings that write them"},
    };
    return files;
}

// "<file> <function>" of the functions that write rows yet ask no right, in files that are not
// exempt whole, each with why: their writes run inside a posting of another file that asks, or
// only the administration program reaches them.
const std::map<QString, const char*>& functionsWritingWithoutARight()
{
    // Used for files where other functions do ask, so the excuse covers just the function named.
    // The key has the form the test builds: file, one space, and the unit's name with its class.
    static const std::map<QString, const char*> functions{
        {"core/PeriodTransferLock.cpp PeriodTransferLock::acquire",
         "the year-end transfer's hold on its two periods against logins (admin/ui/DevirUn.cpp, "
         "the administrator's alone); it sets the periods' rows to the values they hold"},
        {"finance/InstalmentStore.cpp InstalmentStore::allocate",
         "the instalments a detailed collection (finance/DetailedCollection.cpp) pays off"},
        {"stock/SerialNumbers.cpp deleteEntered",
         "serial units of the slip or invoice the posting deletes (DepoHrkPosting, IrsFatPosting)"},
        {"stock/SerialNumbers.cpp moveEntered",
         "serial units of the slip or invoice the posting moves (DepoHrkPosting, IrsFatPosting)"},
        {"stock/SerialNumbers.cpp enterByQuantity",
         "serial units of the consignment the posting enters (trade/Consignment.cpp)"},
        {"stock/SerialNumbers.cpp giveBack",
         "serial units a posting's exit gives back (followExitWarehouse, issueByQuantity)"},
        {"stock/SerialNumbers.cpp issueOldest",
         "serial units a posting's exit issues (followExitWarehouse, issueByQuantity)"},
        {"trade/Deliveries.cpp carryAlong",
         "the deliveries an invoice posting carries to its new lines (trade/IrsFatPosting.cpp)"},
    };
    return functions;
}

// Each function (or class) that writes rows asks a right itself or is reached from one of its
// file that asks; the rest are named, file or function, with why they need none.
TEST(PostingRightsWalk, EveryFunctionThatWritesAsksARightOrSaysWhyNot)
{
    const auto& exempt = writersWithoutARight();
    const auto& exemptFunctions = functionsWritingWithoutARight();
    // Gathers what the walk finds, so that the entries of the function list can be checked against
    // it afterwards.
    QSet<QString> named;
    for (const QString& file : logicFiles()) {
        // Files excused whole are not looked into here; the last loop checks them in another way.
        if (exempt.count(file))
            continue;
        for (const QString& function : writersAskingNoRight(textOf(file))) {
            const QString place = file + QLatin1Char(' ') + function;
            named.insert(place);
            EXPECT_TRUE(exemptFunctions.count(place))
                << place.toStdString() << " writes rows and asks no right";
        }
    }
    // The list must not outlive its reasons: once a function asks a right, is reached from one
    // that does, writes nothing any more or is renamed, its entry fails here and has to go.
    for (const auto& [place, why] : exemptFunctions)
        EXPECT_TRUE(named.contains(place))
            << place.toStdString() << " is named as writing without a right, but does not: " << why;
    // The part before the first space is the file, which reduces the found functions to the files
    // they stand in.
    QSet<QString> asking;
    for (const QString& f : functionsAskingARight())
        asking.insert(f.section(QLatin1Char(' '), 0, 0));
    // A file that asks a right no longer fits the whole-file list; its remaining writers then have
    // to be named one by one in the function list.
    for (const auto& [file, why] : exempt)
        EXPECT_FALSE(asking.contains(file)) << file.toStdString() << " asks a right now: " << why;
}

// The walk itself, on planted sources: a writer beside a posting that asks, reached from no
// function that asks, is named though its file asks a right; one the posting calls, directly or
// through a class, is not; a planted file in a folder below a logic folder is walked too.
TEST(PostingRightsWalk, APlantedWriterWithoutItsRightIsNamed)
{
    // The %1 stands inside the body of save, so each check below can plant other calls there. It
    // is filled in before the second text is added.
    const QString asking = QStringLiteral(
        "void save(db::Transaction& tr)\n"
        "{\n"
        "    core::requireRight(QStringLiteral(\"StokTanitFrm\"));\n"
        "    db::Query::run(tr, QStringLiteral(\"INSERT INTO STOK (REFNO) VALUES (1)\"));\n"
        "%1"
        "}\n");
    // Two writers in the two forms the walk must recognise: a free function with its statement in
    // small letters, and a class whose writing member is inside its body.
    const QString planted = QStringLiteral(
        "\n"
        "int addGroup(db::Transaction& tr, const QString& name)\n"
        "{\n"
        "    return db::Query::run(tr, QStringLiteral(\"insert into STKGRP (GRUPADI) values "
        "(:N)\"),\n"
        "                          {{QStringLiteral(\"N\"), name}});\n"
        "}\n"
        "\n"
        "class Lists\n"
        "{\n"
        "public:\n"
        "    void clear(db::Transaction& tr) { db::Query::run(tr, QStringLiteral(\"DELETE FROM "
        "STKMRK\")); }\n"
        "};\n");
    // save names neither of them, so both are reported, the class under its own name and not its
    // member's.
    EXPECT_EQ(writersAskingNoRight(asking.arg(QString()) + planted),
              (QStringList{QStringLiteral("addGroup"), QStringLiteral("Lists")}));
    // Now save calls addGroup, which is therefore reached, and the class is left.
    EXPECT_EQ(writersAskingNoRight(asking.arg(QStringLiteral("    addGroup(tr, {});\n")) + planted),
              QStringList{QStringLiteral("Lists")});
    // The class counts as reached because its name stands in the call, which covers all the
    // members inside it.
    EXPECT_EQ(
        writersAskingNoRight(asking.arg(QStringLiteral("    Lists().clear(tr);\n")) + planted),
        QStringList{QStringLiteral("addGroup")});
    // With both calls in place nothing is left to report.
    EXPECT_EQ(writersAskingNoRight(
                  asking.arg(QStringLiteral("    addGroup(tr, {});\n    Lists().clear(tr);\n")) +
                  planted),
              QStringList());

    QTemporaryDir root;
    // Two folders below stock, to show that the walk goes down more than one level. The temporary
    // folder is deleted with its object.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("stock/deep/er")));
    QFile file(root.filePath(QStringLiteral("stock/deep/er/Planted.cpp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((asking.arg(QString()) + planted).toUtf8());
    // Closing writes out what is still buffered, so the read below gets the whole text.
    file.close();
    // The other logic folders do not exist under this root, so the planted file must be the one
    // result, with its path relative to the root.
    ASSERT_EQ(logicFiles(root.path()), QStringList{QStringLiteral("stock/deep/er/Planted.cpp")});
    // Reads the file back through textOf and finds addGroup and Lists again, so the walk, the
    // reading and the judging are shown to work together.
    EXPECT_EQ(writersAskingNoRight(textOf(logicFiles(root.path()).first(), root.path())).size(), 2);
}

} // namespace
