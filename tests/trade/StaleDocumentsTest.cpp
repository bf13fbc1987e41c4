// Every posting that saves or deletes over a stored document, with two clerks on one company
// database (two attachments of the embedded engine): clerk A opens a document, clerk B saves
// a change to it or deletes it, and A saves or deletes from the copy opened before. A is
// refused naming the document, and the stored document is B's (read by plain SQL). A short
// storm of two clerks saving one slip, and one of two clerks saving a few sales invoices and new
// ones, end with nothing lost.
#include "PostingFixture.h"
#include "core/DocumentNumbering.h"
#include "core/StoredState.h"
#include "core/WebShopStore.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/ExpenseSlips.h"
#include "expense/PersonnelProduction.h"
#include "finance/BordereauPosting.h"
#include "finance/CardCollection.h"
#include "finance/CariParams.h"
#include "finance/CariStore.h"
#include "finance/CrmStore.h"
#include "finance/CurrencyList.h"
#include "finance/DailyRates.h"
#include "finance/InstalmentStore.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioKinds.h"
#include "finance/PortfolioOperations.h"
#include "finance/PosMachines.h"
#include "finance/Receipts.h"
#include "finance/VoucherPosting.h"
#include "stock/BarcodeLabels.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/QuickStock.h"
#include "stock/SalePrices.h"
#include "stock/StockCard.h"
#include "stock/StockKinds.h"
#include "stock/StockParameters.h"
#include "stock/TomrukStore.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"
#include "trade/Deliveries.h"
#include "trade/OrderClosing.h"
#include "trade/OrderStore.h"
#include "trade/QuickSaleSettings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <tuple>
#include <type_traits>

using namespace posting_test;

namespace {

// A clerk's window over one stored document: its save writes the copy it loaded with one
// figure changed to `mark`; its delete deletes what it loaded.
struct Window
{
    // Called several times on one window: the main test saves 6 and then 7 from the same copy and
    // expects both to be accepted. A window that writes from its own copy must therefore leave
    // that copy holding the state its save just wrote, or its second save would be refused as if
    // another clerk had come between.
    std::function<void(int mark)> save;
    // Takes no argument because the key and the loaded state sit in the closure. A delete that
    // passes this state is refused once the stored document has moved on from it.
    std::function<void()> remove;
};

// One kind of stored document as a row of test data. The main test calls `make` once, `open` on
// clerk A's and on clerk B's transaction, lets B write, lets A try, and reads the result through
// `stored`. The rows of postings() fill the fields by position, so a new field belongs at the end
// with a default; put in the middle it would shift the values of the rows.
struct Posting
{
    // Shown in the test's trace when a check fails; nothing looks a posting up by it.
    const char* name;
    // Stores the document through the posting (as clerk A) and returns its key.
    std::function<int(const Seed&, db::Transaction&)> make;
    // The window a clerk opens over it on that attachment.
    std::function<Window(const Seed&, db::Transaction&, int key)> open;
    // The stored document by plain SQL (binding :R, the key, and :K, its kind's text): one
    // text, empty when it is gone.
    QString stored;
    // Bound as :K only when it is not empty, so a `stored` text that mentions :K needs a kind here
    // and one without :K needs an empty one.
    QString kind;
    // The document as the refusal names it. The test builds the whole message from it and compares
    // for equality, so its spelling, number format and date format all count.
    QString named;
    // False for columns of a card written by a grid that deletes nothing: the delete of the
    // window is the card's own (another clerk's delete), not one A makes from the grid.
    bool ownDelete = true;
    // False for a row written over only by its delete (an order's closing row): "B saves" is
    // the save of what it rests on, and A only deletes.
    bool ownSave = true;
};

// A row of a list (the expense day slips, the price list, the web shop grids) as the list
// shows it to a clerk.
template <typename Rows> auto listed(const Rows& rows, int key)
{
    // A linear search by key over rows of any type that has a REFNO, so one helper serves the
    // expense, price, web shop and definition lists.
    for (const auto& m : rows)
        if (m.REFNO == key)
            return m;
    // A key that is not in the list yields a blank row instead of an error here. The mistake then
    // surfaces later, when the window saves or deletes from that blank row. Stripping the const
    // and the reference from the element type is what makes a fresh value possible.
    return std::decay_t<decltype(*rows.begin())>{};
}

// A new stock card named `name`.
int storedStock(db::Transaction& tr, const QString& name)
{
    // Only the name is filled in, since the web shop and price postings that use the card write
    // their own columns afterwards. The key returned is the card's, and it serves as the key of
    // those postings too.
    stock::StockCardRecord c;
    c.STOKADI = name;
    return stock::StockCardStore(tr).save(c, std::nullopt);
}

// A new account card titled `title`.
int storedAccount(db::Transaction& tr, const QString& title)
{
    // The card points at an account type through TIPREFNO, so the type row has to be there before
    // the card is saved.
    finance::CariCard c;
    c.TIPREFNO = testrows::row(tr, QStringLiteral("CRTIP"),
                               {{QStringLiteral("TIPI"), QStringLiteral("BAYİ")}});
    c.UNVANI = title;
    return finance::CariStore::save(tr, c, std::nullopt);
}

// A new expense item in a group of its own: {group, item}.
std::pair<int, int> expenseItem(db::Transaction& tr)
{
    // Counts over the whole run of the program, not per test, and is shared by the expense payment
    // and the expense debit. Each call therefore gets names of its own: the first makes "AİDAT 1"
    // and "SİTE 1", the second "AİDAT 2" and "SİTE 2".
    static int made = 0;
    expense::ExpenseDefinitions definitions(tr);
    expense::ExpenseGroup g{0, QStringLiteral("AİDAT %1").arg(++made), {}};
    // The group goes in first because the item carries the group's key. The counter was raised
    // while naming the group, so the item two lines below reads the same number.
    const int group = definitions.saveGroup(g);
    expense::ExpenseItem i{0, group, QStringLiteral("SİTE %1").arg(made), {}, {}};
    return {group, definitions.saveItem(i)};
}

// A recipe of a new product "MAMUL" using two of the plain stock a batch: its key, and the
// product in `product`.
int storedRecipe(const Seed& s, db::Transaction& tr, int* product = nullptr)
{
    // The product is a bare stock row written directly, which is enough for a recipe to point at.
    // The recipe yields 1 of it and its single line uses 2 of the plain stock, so a production
    // order for 1 needs 2 of the plain stock.
    stock::Recipe r;
    r.STOKREFNO = testrows::row(tr, QStringLiteral("STOK"),
                                {{QStringLiteral("STOKADI"), QStringLiteral("MAMUL")}});
    r.URETIMMIKTARI = db::Decimal(1);
    r.lines = {{1, s.plain, db::Decimal(2), {}, {}, {}}};
    // Optional output: the recipe posting has no use for the product's key, while
    // storedProductionOrder() needs it for its order line.
    if (product)
        *product = r.STOKREFNO;
    return stock::RecipeStore(tr).save(r);
}

// A production order "US <number>" of one batch of a new recipe's product.
int storedProductionOrder(const Seed& s, db::Transaction& tr, int number = 5)
{
    // Filled by storedRecipe() through the pointer on the next line, so the recipe must be stored
    // before the order's line is put together.
    int product = 0;
    const int recipe = storedRecipe(s, tr, &product);
    stock::ProductionOrderDoc o;
    o.EVRAKSERI = QStringLiteral("US");
    // The number is a parameter because production results leave their orders behind: they ask for
    // a new number each time, while the order's own posting keeps 5, which its refusal name "US 5
    // NOLU SEVK EMRİ" repeats.
    o.EVRAKNO = number;
    o.TARIH = kDay;
    o.lines = {{recipe, product, db::Decimal(1)}};
    return stock::ProductionOrderStore(tr).save(o);
}

// A customer's cheque entry bordereau "C-9" of one cheque "1001" of 1, due in 60 days.
finance::Bordereau chequeEntry(const Seed& s)
{
    // Builds the bordereau without storing it, so the posting table and the operation undo test
    // can each save it in their own way. Series, number and cheque number reappear in the expected
    // refusals ("C-9 NOLU BORDRO", "1001 NOLU ÇEK"), so changing them here means changing the
    // texts there.
    finance::Bordereau b;
    b.family = finance::portfolio::Family::Cheque;
    b.kind = 1;
    b.header.TARIH = kDay;
    b.header.EVRAKSERI = QStringLiteral("C");
    b.header.EVRAKNO = 9;
    b.header.CARIREFNO = s.customer;
    finance::BordereauLine l;
    l.data.NUMBER = QStringLiteral("1001");
    l.data.TUTAR = db::Decimal(1);
    l.data.VADTARIHI = kDay.addDays(60);
    l.data.BANKA = QStringLiteral("ZİRAAT");
    // Derived from the family and the kind, which is why both are set on the bordereau before the
    // line is filled.
    l.data.TYPE = finance::portfolio::defaultInstrumentType(b.family, b.kind);
    b.lines = {l};
    return b;
}

// A row of a reference list (colours, warehouses, ...) made with `values`; `figure` is the
// text column a save writes the mark into.
Posting referenceRow(const char* name, const stock::ReferenceTable& table, const QString& figure,
                     const QVariantMap& values, const QString& named)
{
    // The closures take `table`, `values`, `figure` and the rest by value. They live on in the
    // static list of postings() long after the arguments of this call are gone, so a capture by
    // reference would dangle.
    return {name,
            [table, values](const Seed&, db::Transaction& tr) {
                // Saved without a state, as a new row has nothing stored to be compared with.
                return stock::ReferenceStore(tr, table).save(values);
            },
            [table, figure](const Seed&, db::Transaction& tr, int key) {
                // The store here serves the reading only. The save and the delete below build a
                // store of their own on the same transaction, so the window does not depend on
                // this local.
                stock::ReferenceStore store(tr, table);
                QVariantMap row;
                // Picks the row by its key out of the whole list, as the list window reads it. If
                // the key is missing the row stays an empty map, and the state taken from it
                // describes no stored row.
                for (const QVariantMap& r : store.rows())
                    if (r.value(QStringLiteral("REFNO")).toInt() == key)
                        row = r;
                // The state is worked out from the row as read, not by a second query, so it
                // stands for exactly what the clerk saw. It is shared so that the save and the
                // delete of one window look at the same state.
                auto state = std::make_shared<core::StoredState>(store.stateOf(row));
                return Window{[&tr, table, figure, row, state](int mark) {
                                  // The mark goes into a copy and `row` keeps its first values.
                                  // What carries over from one save to the next is `state`, not
                                  // the typed values.
                                  QVariantMap typed = row;
                                  typed.insert(figure, QString::number(mark));
                                  // The state is passed by pointer so that the save can bring it
                                  // up to date. The check that saves 6 and then 7 from one window
                                  // depends on that: with the old state left in place the second
                                  // save would no longer match the stored row.
                                  stock::ReferenceStore(tr, table).save(typed, state.get());
                              },
                              [&tr, table, key, state] {
                                  stock::ReferenceStore(tr, table).remove(key, *state);
                              }};
            },
            QStringLiteral("SELECT %1 FROM %2 WHERE REFNO = :R").arg(figure, table.table),
            QString(),
            named};
}

// A card terminal "POS T" with the default rates, as its definition window opens it: a save
// writes the terminal's days (or, with `rates`, the rate of two instalments, as the rate grid
// posts it) and the window opens it again, as the window does after a save.
Posting posRow(const char* name, bool rates, const QString& stored)
{
    // Two postings share this window. With `rates` false the figure is the terminal's days and
    // `stored` reads POSMAK; with `rates` true it is a rate and `stored` reads POSORAN. Both name
    // the terminal in the refusal, since the rates belong to it.
    return {name,
            [](const Seed&, db::Transaction& tr) {
                // Key 0 makes a new terminal. The default rates are made for key 0 as well,
                // because the terminal has no key of its own until it is saved.
                return finance::PosStore(tr).save(
                    finance::PosMachine{0, QStringLiteral("POS T"), 0, 2, 0},
                    finance::defaultPosRates(0));
            },
            [rates](const Seed&, db::Transaction& tr, int key) {
                // Filled by opened() below as a second result beside the terminal. Both are shared
                // with the closures, so a save can replace them in place.
                auto list = std::make_shared<QList<finance::PosRate>>();
                auto m = std::make_shared<finance::PosMachine>(
                    finance::PosStore(tr).opened(key, *list).value_or(finance::PosMachine{}));
                // Set even when opened() gave nothing back, so that the window still addresses the
                // key it was asked for and not key 0, which would mean a new terminal.
                m->REFNO = key;
                return Window{[&tr, rates, m, list](int mark) {
                                  finance::PosStore store(tr);
                                  // Element 0 is the rate of two instalments, the row the SQL of
                                  // this posting reads with TAKSIT = 2.
                                  if (rates) {
                                      (*list)[0].ORAN = db::Decimal(mark);
                                      // The terminal's state goes in by address and the window is
                                      // not opened again on this path, so the pointer is the one
                                      // way the state can move on for the next save of the same
                                      // window.
                                      store.saveRates(m->REFNO, *list, &m->loaded);
                                      return;
                                  }
                                  m->GUN = mark;
                                  // This save hands nothing back, so the next line reads the
                                  // terminal and its rates again. Without that the copy would keep
                                  // the state from before the save, and the window's following
                                  // save would be refused.
                                  store.save(*m, *list);
                                  *m = *store.opened(m->REFNO, *list);
                              },
                              [&tr, m] { finance::PosStore(tr).remove(m->REFNO, m->loaded); }};
            },
            stored,
            QString(),
            QStringLiteral("POS T POS MAKİNESİ")};
}

// The list is built on the first call and shared by the tests after it. Its order matters: the
// storm on one slip takes the warehouse entry slip by its position, 2, so a posting added above it
// would change what that test runs on.
const QList<Posting>& postings()
{
    static const QList<Posting> all{
        {"sales invoice",
         [](const Seed& s, db::Transaction& tr) {
             // Series and number make up the name in the refusal, "F-1 NOLU FATURA". There is one
             // line, so LIST in the SQL gives a single figure: after a save of mark 2 it reads
             // "2".
             trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("F"), 1);
             d.lines = {line(s.plain, 1, 10)};
             return trade::IrsFatPosting(tr, {}, 0).save(d).REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // Held through a shared pointer because a std::function copies its closure: the save
             // and the delete of the window, and any copy of them, must see one document.
             auto doc = std::make_shared<trade::IrsFatDocument>(
                 opened(tr, key, stock::DocKind::SatisFaturasi));
             // The transaction is captured by reference, so a window must not outlive the
             // transaction it was opened on. Here and in the other postings that is the fixture's,
             // which stands until the test is over.
             return Window{[&tr, doc](int mark) {
                               doc->lines[0].MIKTAR = db::Decimal(mark);
                               trade::IrsFatPosting posting(tr, {}, 0);
                               // Both results are taken back after the save: the header as it was
                               // stored and the state that goes with it. Keeping the old state
                               // would make the next save from this window look like one over
                               // another clerk's work.
                               doc->header = posting.save(*doc);
                               doc->loaded = posting.savedState();
                           },
                           [&tr, doc] {
                               // The state handed over is the window's latest, so a delete after
                               // an accepted save still matches, while one after another clerk's
                               // save does not.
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
             // Starts from the sales waybill builder and turns it into a purchase by changing the
             // kind and putting the supplier in the customer's place. The window below has to open
             // it under the same purchase kind.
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
                               trade::IrsFatPosting posting(tr, {}, 0);
                               doc->header = posting.save(*doc);
                               doc->loaded = posting.savedState();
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
             // An entry slip names its depot as the target one. Quantity 1 is also what the storm
             // on one slip starts counting from, so its expected total of 1 plus the accepted
             // saves depends on this figure.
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
             // The save returns the bare key and not a header; the rest is read back when a window
             // opens the slip.
             return stock::DepoHrkPosting(tr, false).save(d);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // The result of load() is dereferenced without a check, so the key must be of a
             // stored slip. The main test keeps to this by opening both windows before either
             // clerk writes.
             auto doc = std::make_shared<stock::DepoHrkDocument>(
                 *stock::DepoHrkPosting(tr, false).load(key));
             return Window{[&tr, doc](int mark) {
                               doc->lines[0].MIKTAR = db::Decimal(mark);
                               stock::DepoHrkPosting posting(tr, false);
                               posting.save(*doc);
                               // The state sits in the header of this document, not beside it as
                               // with the invoice, and the delete below reads it from there.
                               doc->header.loaded = posting.savedState();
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
             // The slip holds no lines of its own here: they are passed to the save as pairs of
             // stock and quantity. Its kind is a text derived from the document kind, the same
             // kind the SQL binds as :K.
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
             // The key is copied out so that the closures capture a plain number and do not reach
             // back through the `s` they were given by reference.
             const int stock = s.plain;
             return Window{
                 [&tr, slip, stock](int mark) {
                     // The lines are given in full on each save, with the mark as the new
                     // quantity. The state goes in by address, which lets the save leave the new
                     // one in the slip for the next call.
                     trade::Consignment::save(tr, *slip, {{stock, db::Decimal(mark)}},
                                              &slip->loaded);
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
             // One line that debits the customer by 1. The SQL reads the figure from the ledger
             // row the voucher made, not from the voucher's own header, so the test also sees that
             // a refused save left the ledger alone.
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
                     // The whole voucher goes back to the save with one amount changed. A new
                     // posting object is made per save, and savedState() is asked of the same
                     // object that did the saving.
                     v->lines[0].BORC = db::Decimal(mark);
                     finance::VoucherPosting posting(tr);
                     posting.save(*v);
                     v->loaded = posting.savedState();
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
             // The receipt is a single ledger row with no header table, which is why its SQL looks
             // in CARIHAREKET alone. The save writes the new key into `r`, and that is what is
             // returned.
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
             // The state is read before the row. If a change were to fall between the two reads,
             // the older state would lead to a refusal; read the other way round, an old row would
             // be passed off as the current one.
             auto state =
                 std::make_shared<core::StoredState>(finance::Receipts::storedState(tr, key));
             auto r = std::make_shared<finance::LedgerRow>(finance::Receipts::load(tr, key));
             return Window{[&tr, r, state](int mark) {
                               r->ALACAK = db::Decimal(mark);
                               // The state appears twice: by value as what the clerk read, and by
                               // address as the place for the state after the save.
                               finance::Receipts::save(tr, finance::LedgerDocKind::TahsilatMakbuzu,
                                                       *r, *state, state.get());
                           },
                           [&tr, r, state] { finance::Receipts::remove(tr, r->REFNO, *state); }};
         },
         QStringLiteral("SELECT LIST(CAST(ALACAK AS INTEGER)) FROM CARIHAREKET WHERE REFNO = :R "
                        "AND EVRAKTIPI = :K"),
         finance::ledgerDocKindText(finance::LedgerDocKind::TahsilatMakbuzu),
         QStringLiteral("M-6 NOLU MAKBUZ")},
        {"sales order",
         [](const Seed& s, db::Transaction& tr) {
             // Header and lines travel separately through the order store, so the window below
             // keeps two shared objects. The key is taken from the header the save returns.
             trade::OrderHeader h;
             h.CARIREFNO = s.customer;
             h.EVRAKSERI = QStringLiteral("SP");
             h.EVRAKNO = 8;
             h.TARIH = kDay;
             trade::OrderLine l;
             l.STOKREFNO = s.plain;
             l.MIKTAR = db::Decimal(1);
             l.BFIYAT = db::Decimal(10);
             return trade::OrderStore::save(tr, h, {l}).REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // The header carries the state that both the save and the delete are checked with;
             // the lines carry none that this window uses.
             auto h = std::make_shared<trade::OrderHeader>(*trade::OrderStore::load(tr, key));
             auto lines =
                 std::make_shared<QList<trade::OrderLine>>(trade::OrderStore::loadLines(tr, key));
             // The returned header replaces the window's own, and with it the state. Dropping the
             // return value would leave the old state behind and have the next save from this
             // window refused.
             return Window{[&tr, h, lines](int mark) {
                               (*lines)[0].MIKTAR = db::Decimal(mark);
                               *h = trade::OrderStore::save(tr, *h, *lines);
                           },
                           [&tr, h] { trade::OrderStore::remove(tr, h->REFNO, h->loaded); }};
         },
         QStringLiteral("SELECT LIST(CAST(L.MIKTAR AS INTEGER)) FROM SIPARIS F JOIN SIPKALEM L ON "
                        "L.SIPREFNO = F.REFNO WHERE F.REFNO = :R"),
         QString(), QStringLiteral("SP-8 NOLU SİPARİŞ")},
        {"stock card",
         [](const Seed&, db::Transaction& tr) {
             // The figure is GARANTI and not the name, so the card is still called "DEFTER" after
             // B's save and A's refusal can be checked by that name.
             stock::StockCardRecord c;
             c.STOKADI = QStringLiteral("DEFTER");
             c.GARANTI = db::Decimal(1);
             return stock::StockCardStore(tr).save(c, std::nullopt);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto c =
                 std::make_shared<stock::StockCardRecord>(*stock::StockCardStore(tr).load(key));
             // Nothing is fetched after this save. The record is passed as it stands, and the next
             // save from the same window counts on the store having refreshed the state inside it.
             return Window{[&tr, c](int mark) {
                               c->GARANTI = db::Decimal(mark);
                               stock::StockCardStore(tr).save(*c, std::nullopt);
                           },
                           [&tr, c] { stock::StockCardStore(tr).remove(c->REFNO, c->loaded); }};
         },
         QStringLiteral("SELECT CAST(GARANTI AS INTEGER) FROM STOK WHERE REFNO = :R"), QString(),
         QStringLiteral("DEFTER STOK KARTI")},
        {"account card",
         [](const Seed&, db::Transaction& tr) {
             // The figure is the free text ACK, so the mark is stored as text and the SQL needs no
             // cast. The title stays as it was, since the refusal names the card by it.
             finance::CariCard c;
             c.TIPREFNO = testrows::row(tr, QStringLiteral("CRTIP"),
                                        {{QStringLiteral("TIPI"), QStringLiteral("MÜŞTERİ")}});
             c.UNVANI = QStringLiteral("KIRTASİYECİ");
             c.ACK = QStringLiteral("1");
             return finance::CariStore::save(tr, c, std::nullopt);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto c = std::make_shared<finance::CariCard>(*finance::CariStore::load(tr, key));
             return Window{[&tr, c](int mark) {
                               c->ACK = QString::number(mark);
                               finance::CariStore::save(tr, *c, std::nullopt);
                           },
                           [&tr, c] { finance::CariStore::remove(tr, c->REFNO, c->loaded); }};
         },
         QStringLiteral("SELECT ACK FROM CARI WHERE REFNO = :R"), QString(),
         QStringLiteral("KIRTASİYECİ CARİ KARTI")},
        {"instalment sale",
         [](const Seed& s, db::Transaction& tr) {
             // The sale's amount is a decimal while the instalment's is a whole number of
             // hundredths, so a sale of 1 goes with an instalment of 100. The name in the refusal
             // holds the sale's date, since no number is given to it here.
             finance::InstalmentSale sale;
             sale.TARIH = kDay;
             sale.CARIREFNO = s.customer;
             sale.TUTAR = db::Decimal(1);
             sale.TAKSITSAY = 1;
             return finance::InstalmentStore(tr).saveSale(sale, {{kDay.addDays(30), 100, {}}});
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto sale = std::make_shared<finance::InstalmentSale>(
                 *finance::InstalmentStore(tr).loadSale(key));
             return Window{[&tr, sale](int mark) {
                               // Amount and plan change together so that the instalments still add
                               // up to the sale: mark 2 gives a sale of 2 and one instalment of
                               // 200 hundredths, which the SQL reads back as 2.
                               sale->TUTAR = db::Decimal(mark);
                               finance::InstalmentStore store(tr);
                               store.saveSale(*sale, {{kDay.addDays(30), mark * 100, {}}});
                               sale->loaded = store.savedState();
                           },
                           [&tr, sale] {
                               finance::InstalmentStore(tr).removeSale(sale->REFNO, sale->loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(T.TUTAR AS INTEGER)) FROM TAKSAT S JOIN TAKSITLER T ON "
                        "T.TAKSATREFNO = S.REFNO WHERE S.REFNO = :R"),
         QString(), QStringLiteral("14.12.2026 TARİHLİ TAKSİTLİ SATIŞ")},
        {"cheque entry bordereau",
         [](const Seed& s, db::Transaction& tr) {
             // The family comes from the bordereau itself, so the posting is made for the same
             // kind of instrument as its lines.
             const finance::Bordereau b = chequeEntry(s);
             return finance::BordereauPosting(tr, b.family).save(b);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // A compile-time constant, which the closures below can use without capturing it.
             constexpr auto cheque = finance::portfolio::Family::Cheque;
             auto b = std::make_shared<finance::Bordereau>(
                 *finance::BordereauPosting(tr, cheque).load(key));
             return Window{[&tr, b](int mark) {
                               // The amount changed is the cheque's own. The SQL follows the
                               // bordereau to its moves and from there to the cheque, so the
                               // figure is read where the cheque is stored.
                               b->lines[0].data.TUTAR = db::Decimal(mark);
                               finance::BordereauPosting posting(tr, cheque);
                               posting.save(*b);
                               b->header.loaded = posting.savedState();
                           },
                           [&tr, b] {
                               finance::BordereauPosting(tr, cheque)
                                   .remove(b->header.REFNO, b->header.loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(V.TUTAR AS INTEGER)) FROM CEKBORDRO B JOIN CEKHRK H ON "
                        "H.BORDROREFNO = B.REFNO JOIN CEKV2 V ON V.REFNO = H.CEKREFNO WHERE "
                        "B.REFNO = :R"),
         QString(), QStringLiteral("C-9 NOLU BORDRO")},
        {"production recipe",
         [](const Seed& s, db::Transaction& tr) { return storedRecipe(s, tr); },
         [](const Seed&, db::Transaction& tr, int key) {
             // The figure is the recipe's yield, a column of its head, so this SQL needs no LIST.
             // When the recipe is deleted there is no row, and the text read is empty.
             auto r = std::make_shared<stock::Recipe>(*stock::RecipeStore(tr).load(key));
             return Window{[&tr, r](int mark) {
                               r->URETIMMIKTARI = db::Decimal(mark);
                               stock::RecipeStore store(tr);
                               store.save(*r);
                               r->loaded = store.savedState();
                           },
                           [&tr, r] { stock::RecipeStore(tr).remove(r->REFNO, r->loaded); }};
         },
         QStringLiteral("SELECT CAST(URETIMMIKTARI AS INTEGER) FROM URUN WHERE REFNO = :R"),
         QString(), QStringLiteral("MAMUL REÇETESİ")},
        {"production order",
         [](const Seed& s, db::Transaction& tr) { return storedProductionOrder(s, tr); },
         [](const Seed&, db::Transaction& tr, int key) {
             // Only the quantity in the order's line changes. The recipe and the product stay, so
             // each saved order still belongs to the recipe made for it.
             auto o = std::make_shared<stock::ProductionOrderDoc>(
                 *stock::ProductionOrderStore(tr).load(key));
             return Window{
                 [&tr, o](int mark) {
                     o->lines[0].MIKTAR = db::Decimal(mark);
                     stock::ProductionOrderStore store(tr);
                     store.save(*o);
                     o->loaded = store.savedState();
                 },
                 [&tr, o] { stock::ProductionOrderStore(tr).remove(o->REFNO, o->loaded); }};
         },
         QStringLiteral("SELECT LIST(CAST(L.MIKTAR AS INTEGER)) FROM URSEVK F JOIN SEVKKALEM L ON "
                        "L.URSEVKREFNO = F.REFNO WHERE F.REFNO = :R"),
         QString(), QStringLiteral("US 5 NOLU SEVK EMRİ")},
        {"production result",
         [](const Seed& s, db::Transaction& tr) {
             // The first result gets order 101. Numbers start above 100 and rise with each call,
             // because the order made for an earlier result is still stored and would otherwise
             // hold the same series and number.
             static int orders = 100; // the orders stay when their results go
             const int order = storedProductionOrder(s, tr, ++orders);
             stock::ProductionResultDoc d;
             d.header.EVRTARIHI = kDay;
             d.header.EVRSERI = QStringLiteral("SF");
             d.header.EVRNO = 6;
             d.header.SEVKREFNO = order;
             d.header.DEPOREFNO = s.depot;
             d.header.KAYNAKDEPO = s.depot;
             // The lines are drawn from the stored order, so the order must be saved first and the
             // result points back at it through SEVKREFNO. Both depots are the same one, as the
             // test has no interest in a transfer.
             d.lines = stock::ProductionResultStore(tr).orderLines(order);
             return stock::ProductionResultStore(tr).save(d);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto d = std::make_shared<stock::ProductionResultDoc>(
                 *stock::ProductionResultStore(tr).load(key));
             return Window{[&tr, d](int mark) {
                               // The figure is the quantity produced. The SQL keeps to the rows
                               // with TIPI = 'G', so the materials the result uses up do not mix
                               // into the text.
                               d->lines[0].SONUCMIKTAR = db::Decimal(mark);
                               stock::ProductionResultStore store(tr);
                               store.save(*d);
                               d->header.loaded = store.savedState();
                           },
                           [&tr, d] {
                               stock::ProductionResultStore(tr).remove(d->header.REFNO,
                                                                       d->header.loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(MIKTAR AS INTEGER)) FROM STKHAREKET WHERE EVRAKREFNO = "
                        ":R AND EVRAKTIPI = :K AND TIPI = 'G'"),
         stockkind::uretimSonuc(), QStringLiteral("SF 6 NOLU SONUÇ FİŞİ")},
        {"non-standard production",
         [](const Seed& s, db::Transaction& tr) {
             // There is no recipe or order behind this document: it lists its products and its
             // materials itself.
             stock::DuretimDoc d;
             d.header.TARIH = kDay;
             d.header.EVRSERI = QStringLiteral("SD");
             d.header.EVRNO = 7;
             d.header.KAYNAKDEPO = s.depot;
             d.header.HEDEFDEPO = s.depot;
             const int product =
                 testrows::row(tr, QStringLiteral("STOK"),
                               {{QStringLiteral("STOKADI"), QStringLiteral("SD MAMUL")}});
             d.products = {{product, db::Decimal(1), {}, {}, {}}};
             // The first field ties the material to the product it goes into, so the product's row
             // has to exist before either list is filled.
             d.materials = {{product, s.plain, db::Decimal(1), {}, {}, {}, {}}};
             return stock::NonStandardProductionStore(tr).save(d);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto d = std::make_shared<stock::DuretimDoc>(
                 *stock::NonStandardProductionStore(tr).load(key));
             return Window{[&tr, d](int mark) {
                               d->products[0].MIKTAR = db::Decimal(mark);
                               stock::NonStandardProductionStore store(tr);
                               store.save(*d);
                               d->header.loaded = store.savedState();
                           },
                           [&tr, d] {
                               stock::NonStandardProductionStore(tr).remove(d->header.REFNO,
                                                                            d->header.loaded);
                           }};
         },
         QStringLiteral("SELECT LIST(CAST(MIKTAR AS INTEGER)) FROM STKHAREKET WHERE EVRAKREFNO = "
                        ":R AND EVRAKTIPI = :K"),
         stockkind::standartDisiUretim(), QStringLiteral("SD 7 NOLU ÜRETİM")},
        {"card collection",
         [](const Seed& s, db::Transaction& tr) {
             // The bank and the terminal are not removed with the collection, so each call numbers
             // its own: "BANKA 1" with "POS 1", then "BANKA 2" with "POS 2".
             static int made = 0;
             ++made;
             const int bank = trade_build::account(tr, QStringLiteral("BANKA %1").arg(made), 0);
             finance::PosMachine m{0, QStringLiteral("POS %1").arg(made), bank, 2, 0};
             finance::CardCollection c;
             c.TARIH = kDay;
             c.CARIREFNO = s.customer;
             // The terminal is saved in passing, with default rates, because the collection refers
             // to it by key. The bank account, made above, must come before it for the same
             // reason.
             c.POSREFNO = finance::PosStore(tr).save(m, finance::defaultPosRates(0));
             c.TAHTIPI = finance::singlePaymentText();
             c.TUTAR = db::Decimal(1);
             return finance::CardCollectionPosting(tr).save(c);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto c = std::make_shared<finance::CardCollection>(
                 *finance::CardCollectionPosting(tr).load(key));
             return Window{
                 [&tr, c](int mark) {
                     c->TUTAR = db::Decimal(mark);
                     finance::CardCollectionPosting posting(tr);
                     posting.save(*c);
                     c->loaded = posting.savedState();
                 },
                 [&tr, c] { finance::CardCollectionPosting(tr).remove(c->REFNO, c->loaded); }};
         },
         QStringLiteral("SELECT CAST(TUTAR AS INTEGER) FROM KKTAHSILAT WHERE REFNO = :R"),
         QString(), QStringLiteral("14.12.2026 TARİHLİ KREDİ KARTI TAHSİLATI")},
        {"expense accrual",
         [](const Seed&, db::Transaction& tr) {
             // A counter of its own, separate from that of expenseItem(), since the names here
             // have other stems and cannot meet those.
             static int made = 0;
             expense::ExpenseDefinitions definitions(tr);
             expense::ExpenseGroup g{0, QStringLiteral("KİRA %1").arg(++made), {}};
             const int group = definitions.saveGroup(g);
             expense::ExpenseItem i{0, group, QStringLiteral("DÜKKAN %1").arg(made), {}, {}};
             expense::Accrual a;
             a.GIDERGRPREFNO = group;
             // The item is saved within this assignment and must come after the group, whose key
             // it holds. The accrual then points at both.
             a.GIDERREFNO = definitions.saveItem(i);
             a.TARIH = kDay;
             a.TUTAR = db::Decimal(1);
             return expense::ExpenseSlips(tr).saveAccrual(a);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // The accrual carries its own state, so the save below gets the record alone and
             // hands nothing back; the record is expected to hold the new state afterwards.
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
        {"expense payment",
         [](const Seed&, db::Transaction& tr) {
             expense::ExpenseMove m;
             // Unpacks the pair of keys straight into the slip's two fields; the order, group and
             // then item, must match what expenseItem() returns.
             std::tie(m.GRUPREFNO, m.GIDREFNO) = expenseItem(tr);
             m.TARIH = kDay;
             m.TUTAR = db::Decimal(1);
             return expense::ExpenseSlips(tr).savePayment(m);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // Payments have no single load here: the window takes its row from the day's list, as
             // the slip window shows it. The slip must be dated kDay, otherwise listed() finds
             // nothing and gives a blank row.
             auto m = std::make_shared<expense::ExpenseMove>(
                 listed(expense::ExpenseSlips(tr).payments(kDay, 0), key));
             return Window{
                 [&tr, m](int mark) {
                     m->TUTAR = db::Decimal(mark);
                     expense::ExpenseSlips(tr).savePayment(*m);
                 },
                 [&tr, m] { expense::ExpenseSlips(tr).removePayment(m->REFNO, m->loaded); }};
         },
         QStringLiteral("SELECT CAST(ODTUTAR AS INTEGER) FROM GIDODEME WHERE REFNO = :R"),
         QString(), QStringLiteral("14.12.2026 TARİHLİ GİDER ÖDEMESİ")},
        {"expense debit",
         [](const Seed&, db::Transaction& tr) {
             // Built like the payment but stored through saveDebit() and read from GIDBORC, so the
             // check of each table is exercised separately.
             expense::ExpenseMove m;
             std::tie(m.GRUPREFNO, m.GIDREFNO) = expenseItem(tr);
             m.TARIH = kDay;
             m.TUTAR = db::Decimal(1);
             return expense::ExpenseSlips(tr).saveDebit(m);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto m = std::make_shared<expense::ExpenseMove>(
                 listed(expense::ExpenseSlips(tr).debits(kDay), key));
             return Window{
                 [&tr, m](int mark) {
                     m->TUTAR = db::Decimal(mark);
                     expense::ExpenseSlips(tr).saveDebit(*m);
                 },
                 [&tr, m] { expense::ExpenseSlips(tr).removeDebit(m->REFNO, m->loaded); }};
         },
         QStringLiteral("SELECT CAST(ODTUTAR AS INTEGER) FROM GIDBORC WHERE REFNO = :R"), QString(),
         QStringLiteral("14.12.2026 TARİHLİ GİDER BORCU")},
        {"sale prices",
         [](const Seed&, db::Transaction& tr) {
             // The price row comes into view with its card, so the card is stored first and its
             // row is then picked from the price list and given price 1. The card's key is also
             // the key of this posting.
             const int key = storedStock(tr, QStringLiteral("SİLGİ"));
             QList<stock::SalePriceListRow> rows{listed(SalePrices::list(tr), key)};
             rows[0].FSF[0] = db::Decimal(1);
             stock::VatSwitches switches;
             // The two false arguments are the values wanted for the VAT switches, not marks of
             // what changed: the last test of the file gets "10" from true, false. This posting is
             // about the price alone.
             SalePrices::saveEdits(tr, rows, switches, false, false);
             return key;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto r = std::make_shared<stock::SalePriceListRow>(listed(SalePrices::list(tr), key));
             // The delete of this window is that of the card, so it needs the card's state and not
             // the price row's. It is read here, at opening, so that it is as old as the row.
             const core::StoredState card = stock::StockCardStore(tr).load(key)->loaded;
             return Window{[&tr, r](int mark) {
                               // The save works on a list, so the window's row is copied in,
                               // changed and copied back out of it. The copy back is what carries
                               // the new state to the next save.
                               QList<stock::SalePriceListRow> rows{*r};
                               rows[0].FSF[0] = db::Decimal(mark);
                               stock::VatSwitches switches;
                               SalePrices::saveEdits(tr, rows, switches, false, false);
                               *r = rows[0];
                           },
                           [&tr, key, card] { stock::StockCardStore(tr).remove(key, card); }};
         },
         QStringLiteral("SELECT CAST(SF1 AS INTEGER) FROM SFLIST WHERE REFNO = :R"), QString(),
         QStringLiteral("SİLGİ SATIŞ FİYATI"), false},
        {"web shop group order",
         [](const Seed&, db::Transaction& tr) {
             return stock::ReferenceStore(tr, stock::ReferenceTable::groups())
                 .save({{QStringLiteral("GRUPADI"), QStringLiteral("WEB GRUP")}});
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // The row comes from the web shop's list of groups and holds the state of what that
             // list shows, although the row itself was made through the reference store.
             auto g = std::make_shared<core::WebGroup>(listed(WebShopStore::groups(tr), key));
             return Window{
                 [&tr, g](int mark) {
                     g->NETSIRANO = mark;
                     // The save returns the new state, and storing it in the row keeps the window
                     // ready for another save.
                     g->loaded = WebShopStore::saveGroup(tr, *g);
                 },
                 [&tr, key] {
                     // Called without a state, so this delete is not compared with what the window
                     // read. It stands for another clerk's delete in the group list, which is why
                     // this posting does not let A delete.
                     stock::ReferenceStore(tr, stock::ReferenceTable::groups()).remove(key);
                 }};
         },
         QStringLiteral("SELECT NETSIRANO FROM STKGRP WHERE REFNO = :R"), QString(),
         QStringLiteral("WEB GRUP STOK GRUBU"), false},
        {"web shop stock switches",
         [](const Seed&, db::Transaction& tr) {
             return storedStock(tr, QStringLiteral("WEB MAL"));
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // Two states are held for one card: that of the switches, which the save is checked
             // by, and below it that of the whole card, which the delete is checked by.
             auto w = std::make_shared<core::WebStock>(listed(WebShopStore::stocks(tr), key));
             const core::StoredState card = stock::StockCardStore(tr).load(key)->loaded;
             return Window{[&tr, w](int mark) {
                               // Two switches are written together. The first is the figure, cast
                               // to the narrow type of its argument, and the second is kept at 1
                               // throughout.
                               w->loaded = WebShopStore::setStockFlags(
                                   tr, w->REFNO, static_cast<qint16>(mark), 1, w->loaded);
                           },
                           [&tr, key, card] { stock::StockCardStore(tr).remove(key, card); }};
         },
         QStringLiteral("SELECT NETKONTROL FROM STOK WHERE REFNO = :R"), QString(),
         QStringLiteral("WEB MAL STOK KARTI"), false},
        {"web shop user name",
         [](const Seed&, db::Transaction& tr) { return storedAccount(tr, QStringLiteral("BAYİ")); },
         [](const Seed&, db::Transaction& tr, int key) {
             // The same account list serves this posting and the next; they differ in the setter
             // called and the column read, so each setter has its own check tested.
             auto a = std::make_shared<core::WebAccount>(listed(WebShopStore::accounts(tr), key));
             const core::StoredState card = finance::CariStore::load(tr, key)->loaded;
             return Window{[&tr, a](int mark) {
                               a->loaded = WebShopStore::setAccountUserName(
                                   tr, a->REFNO, QString::number(mark), a->loaded);
                           },
                           [&tr, key, card] { finance::CariStore::remove(tr, key, card); }};
         },
         QStringLiteral("SELECT NETKULADI FROM CARI WHERE REFNO = :R"), QString(),
         QStringLiteral("BAYİ CARİ KARTI"), false},
        {"web shop password",
         [](const Seed&, db::Transaction& tr) { return storedAccount(tr, QStringLiteral("BAYİ")); },
         [](const Seed&, db::Transaction& tr, int key) {
             auto a = std::make_shared<core::WebAccount>(listed(WebShopStore::accounts(tr), key));
             const core::StoredState card = finance::CariStore::load(tr, key)->loaded;
             return Window{[&tr, a](int mark) {
                               // Writes one column of the account and is checked with the state of
                               // the listed row. The returned state replaces the row's, as for the
                               // user name.
                               a->loaded = WebShopStore::setAccountPassword(
                                   tr, a->REFNO, QString::number(mark), a->loaded);
                           },
                           [&tr, key, card] { finance::CariStore::remove(tr, key, card); }};
         },
         QStringLiteral("SELECT NETPAROLA FROM CARI WHERE REFNO = :R"), QString(),
         QStringLiteral("BAYİ CARİ KARTI"), false},
        {"order closing",
         // Invoice K-1 closes an order of 5; another clerk's save of the invoice renumbers it,
         // and the closing row follows (its EVRNO is the figure).
         [](const Seed& s, db::Transaction& tr) {
             // What earlier rounds left (their closings are gone by now) makes way.
             for (const QVariantMap& r : db::Query::rows(
                      tr, QStringLiteral("SELECT REFNO FROM IRSFAT WHERE FATSERI = 'K'")))
                 trade::IrsFatPosting(tr, {}, 0).remove(r.value(QStringLiteral("REFNO")).toInt(),
                                                        stock::DocKind::SatisFaturasi);
             // The orders are cleared after the invoices and by their series, so the numbers K-1
             // and SK-1 are free again for this round. No state is passed, as nobody else is at
             // work at this point.
             for (const QVariantMap& r : db::Query::rows(
                      tr, QStringLiteral("SELECT REFNO FROM SIPARIS WHERE EVRAKSERI = 'SK'")))
                 trade::OrderStore::remove(tr, r.value(QStringLiteral("REFNO")).toInt());
             // Invoice and order must agree in customer, stock and day, since the candidates below
             // are asked for by these. The quantities agree too, 5 and 5, so one closing settles
             // the whole order.
             trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("K"), 1);
             d.lines = {line(s.plain, 5, 10)};
             trade::IrsFatPosting(tr, {}, 0).save(d);
             trade::OrderHeader h;
             h.CARIREFNO = s.customer;
             h.EVRAKSERI = QStringLiteral("SK");
             h.EVRAKNO = 1;
             h.TARIH = kDay;
             trade::OrderLine l;
             l.STOKREFNO = s.plain;
             l.MIKTAR = db::Decimal(5);
             l.BFIYAT = db::Decimal(10);
             const int order = trade::OrderStore::save(tr, h, {l}).REFNO;
             // Candidates come as a list for customer and stock, so the invoice is told from
             // others by its series. Its whole quantity, 5, is used for both amounts of the
             // closing.
             for (const trade::ClosingCandidate& c : trade::OrderClosing::candidates(
                      tr, s.customer, s.plain, kDay, trade::order::kSales))
                 if (c.EVRAKSERI == QStringLiteral("K"))
                     return trade::OrderClosing::addClosing(tr, order, s.plain, c, c.MIKTAR,
                                                            c.MIKTAR);
             // Reached when invoice K-1 is not among the candidates. No closing is stored under
             // key 0, so the steps that follow fail instead of passing by accident.
             return 0;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // The closing rows are listed per order and stock, so the two keys are first looked
             // up from the row itself. Once the row is gone the map is empty and both keys become
             // 0.
             const QVariantMap keys =
                 db::Query::rows(tr,
                                 QStringLiteral("SELECT SIPREFNO, STKREFNO FROM SIPKAPAT "
                                                "WHERE REFNO = :R"),
                                 {{QStringLiteral("R"), key}})
                     .value(0);
             const trade::ClosingRow row =
                 listed(trade::OrderClosing::closingRows(
                            tr, keys.value(QStringLiteral("SIPREFNO")).toInt(),
                            keys.value(QStringLiteral("STKREFNO")).toInt()),
                        key);
             // The row is read when the window opens and its state stays fixed from then on; the
             // save below has no part in it.
             return Window{
                 [&tr](int mark) {
                     // The invoice is looked up and opened at the moment of saving, not when the
                     // window opens. So this save is never from an old copy, and in the solo run
                     // several of them in a row go through.
                     const int invoice =
                         db::Query::scalar(tr, QStringLiteral("SELECT REFNO FROM IRSFAT "
                                                              "WHERE FATSERI = 'K'"))
                             .toInt();
                     trade::IrsFatDocument doc = opened(tr, invoice, stock::DocKind::SatisFaturasi);
                     // The new number reaches the closing row through the invoice's save. A's
                     // refusal still says "K-1", because the name comes from the row as A read it
                     // and not from the number now stored.
                     doc.header.FATNO = mark;
                     trade::IrsFatPosting(tr, {}, 0).save(doc);
                 },
                 [&tr, key, row] { trade::OrderClosing::removeClosing(tr, key, row.loaded); }};
         },
         QStringLiteral("SELECT CAST(EVRNO AS INTEGER) FROM SIPKAPAT WHERE REFNO = :R"), QString(),
         QStringLiteral("K-1 NOLU EVRAKLA SİPARİŞ KAPATMA"), true, false},
        {"missing delivery",
         // A delivery of 1 against invoice D-1's line that still owes 5; its note is the figure.
         [](const Seed& s, db::Transaction& tr) {
             // The invoice is made once and stays for the later rounds. Each round delivers 1 and
             // its delivery is cancelled at the end, so what the line owes is there again for the
             // next.
             if (db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE "
                                                      "FATSERI = 'D'"))
                     .toInt() == 0) {
                 trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("D"), 1);
                 trade::StoredLine owed = line(s.plain, 8, 10);
                 // Sets what the line still owes: 5 of the 8 sold. Without it the line would not
                 // appear among the missing deliveries below.
                 owed.EMIKTAR = 5.0;
                 d.lines = {owed};
                 trade::IrsFatPosting(tr, {}, 0).save(d);
             }
             // Looks for the invoice by its series, as other invoices may also owe goods. If it is
             // not listed, key 0 is returned, under which no delivery is stored, and the round
             // fails.
             for (const trade::MissingDelivery& m : trade::Deliveries::missing(tr))
                 if (m.ESERI == QStringLiteral("D"))
                     return trade::Deliveries::deliver(tr, m, kDay, db::Decimal(1),
                                                       QStringLiteral("1"));
             return 0;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto d =
                 std::make_shared<trade::Delivery>(listed(trade::Deliveries::delivered(tr), key));
             return Window{[&tr, d](int mark) {
                               // The note is changed through a setter that takes the key and the
                               // state and returns the new state; the quantity delivered is not
                               // touched, so the line's debt stays as it was.
                               d->loaded = trade::Deliveries::setNote(
                                   tr, d->REFNO, QString::number(mark), d->loaded);
                           },
                           [&tr, d] { trade::Deliveries::cancel(tr, d->REFNO, d->loaded); }};
         },
         QStringLiteral("SELECT ACK FROM TESLIMAT WHERE REFNO = :R"), QString(),
         QStringLiteral("KALEM TESLİMATI")},
        {"log volume list",
         // The log list of invoice T-1; its first piece's count is the figure.
         [](const Seed& s, db::Transaction& tr) {
             // Reuses the invoice of an earlier round, since removing a log list leaves its
             // invoice standing. The lookup gives 0 when there is none yet.
             int invoice = db::Query::scalar(tr, QStringLiteral("SELECT REFNO FROM IRSFAT WHERE "
                                                                "FATSERI = 'T'"))
                               .toInt();
             if (invoice == 0) {
                 trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("T"), 1);
                 d.lines = {line(s.plain, 1, 10)};
                 invoice = trade::IrsFatPosting(tr, {}, 0).save(d).REFNO;
             }
             stock::TomrukList list;
             // The kind's text is cut to 20 characters, and the window below cuts it in the same
             // way when it loads the list. If one of the two changed, the list would no longer be
             // found.
             list.EVRAKTIPI = stock::docKindText(stock::DocKind::SatisFaturasi).left(20);
             list.EVRAKREFNO = invoice;
             list.pieces = {{db::Decimal(1), db::Decimal(30), db::Decimal(2)}};
             // Writes the new key into `list`, which is returned on the next line.
             TomrukStore::save(tr, list);
             return list.REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // A log list is loaded by the document it belongs to and not by its own key, so the
             // invoice is first read from the stored row.
             const int invoice =
                 db::Query::scalar(tr,
                                   QStringLiteral("SELECT EVRAKREFNO FROM TOMRUK WHERE "
                                                  "REFNO = :R"),
                                   {{QStringLiteral("R"), key}})
                     .toInt();
             auto l = std::make_shared<stock::TomrukList>(
                 TomrukStore::load(tr, stock::docKindText(stock::DocKind::SatisFaturasi).left(20),
                                   invoice)
                     .value_or(stock::TomrukList{}));
             return Window{[&tr, l](int mark) {
                               // Needs at least one piece, which the list has as long as it was
                               // stored when the window opened; a list that is gone is opened as
                               // an empty one.
                               l->pieces[0].ADET = db::Decimal(mark);
                               TomrukStore::save(tr, *l);
                           },
                           [&tr, l] { TomrukStore::remove(tr, l->REFNO, l->loaded); }};
         },
         QStringLiteral("SELECT LIST(CAST(ADET AS INTEGER)) FROM TOMRUKKALEM WHERE TOMRUKREFNO "
                        "= :R"),
         QString(), QStringLiteral("TOMRUK LİSTESİ")},
        // The definition lists: each row as its list read it, a text column the figure.
        referenceRow("colour", stock::ReferenceTable::colours(), QStringLiteral("RENK"),
                     {{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}},
                     QStringLiteral("KIRMIZI RENK")),
        referenceRow("warehouse", stock::ReferenceTable::warehouses(), QStringLiteral("ADRES"),
                     {{QStringLiteral("DEPOADI"), QStringLiteral("ŞUBE")}},
                     QStringLiteral("ŞUBE DEPO")),
        {"account group",
         [](const Seed&, db::Transaction& tr) {
             // Key 0 marks a new group. The save fills in the key, which is why `g` is a named
             // variable and not a temporary.
             finance::CariGroup g{0, QStringLiteral("TOPTAN"), {}, 1};
             finance::CariParams::saveGroup(tr, g);
             return g.REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto g =
                 std::make_shared<finance::CariGroup>(listed(finance::CariParams::groups(tr), key));
             return Window{[&tr, g](int mark) {
                               g->ACK = QString::number(mark);
                               finance::CariParams::saveGroup(tr, *g);
                           },
                           [&tr, g] { finance::CariParams::removeGroup(tr, g->REFNO, g->loaded); }};
         },
         QStringLiteral("SELECT ACK FROM CRGRP WHERE REFNO = :R"), QString(),
         QStringLiteral("TOPTAN CARİ GRUBU")},
        {"account type",
         [](const Seed&, db::Transaction& tr) {
             // A type has little besides its name, so the name itself is the figure. After B's
             // save it is stored as "2", yet A's refusal must say "KAMU": the message is built
             // from what A read, not from what is stored or typed now.
             finance::CariType t{0, QStringLiteral("KAMU")};
             finance::CariParams::saveType(tr, t);
             return t.REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto t =
                 std::make_shared<finance::CariType>(listed(finance::CariParams::types(tr), key));
             return Window{[&tr, t](int mark) {
                               t->TIPI = QString::number(mark);
                               finance::CariParams::saveType(tr, *t);
                           },
                           [&tr, t] { finance::CariParams::removeType(tr, t->REFNO, t->loaded); }};
         },
         QStringLiteral("SELECT TIPI FROM CRTIP WHERE REFNO = :R"), QString(),
         QStringLiteral("KAMU CARİ TİPİ")},
        {"currency",
         [](const Seed&, db::Transaction& tr) {
             // The short code is the figure and the long name stays, so the refusal can go on
             // naming "STERLİN". The key comes back through `c`.
             finance::Currency c{0, QStringLiteral("STERLİN"), QStringLiteral("GBP"),
                                 QStringLiteral("E")};
             finance::CurrencyList::save(tr, c);
             return c.REFNO;
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto c = std::make_shared<finance::Currency>(
                 listed(finance::CurrencyList::currencies(tr), key));
             return Window{[&tr, c](int mark) {
                               c->KISALTMA = QString::number(mark);
                               finance::CurrencyList::save(tr, *c);
                           },
                           [&tr, c] { finance::CurrencyList::remove(tr, c->REFNO, c->loaded); }};
         },
         QStringLiteral("SELECT KISALTMA FROM DOVIZTIP WHERE REFNO = :R"), QString(),
         QStringLiteral("STERLİN DÖVİZİ")},
        {"expense group",
         [](const Seed&, db::Transaction& tr) {
             // A fixed name is enough here, unlike in expenseItem(): the group is the document
             // under test, so it is deleted before the next round makes another.
             expense::ExpenseGroup g{0, QStringLiteral("AİDAT"), {}};
             return expense::ExpenseDefinitions(tr).saveGroup(g);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             auto g = std::make_shared<expense::ExpenseGroup>(
                 listed(expense::ExpenseDefinitions(tr).groups(), key));
             return Window{
                 [&tr, g](int mark) {
                     g->ACK = QString::number(mark);
                     expense::ExpenseDefinitions(tr).saveGroup(*g);
                 },
                 [&tr, g] { expense::ExpenseDefinitions(tr).removeGroup(g->REFNO, g->loaded); }};
         },
         QStringLiteral("SELECT ACK FROM GIDERGRP WHERE REFNO = :R"), QString(),
         QStringLiteral("AİDAT GİDER GRUBU")},
        {"expense item",
         [](const Seed&, db::Transaction& tr) {
             expense::ExpenseDefinitions definitions(tr);
             expense::ExpenseGroup g{0, QStringLiteral("GENEL"), {}};
             // The group is saved while the item is being put together, which gives the item its
             // group's key. The group outlives the item, as the window deletes the item alone.
             expense::ExpenseItem i{
                 0, definitions.saveGroup(g), QStringLiteral("TEMİZLİK"), {}, {}};
             return definitions.saveItem(i);
         },
         [](const Seed&, db::Transaction& tr, int key) {
             // An item can be read by its key, so there is no search through a list as there is
             // for the group.
             auto i =
                 std::make_shared<expense::ExpenseItem>(expense::ExpenseDefinitions(tr).item(key));
             return Window{
                 [&tr, i](int mark) {
                     i->ACK = QString::number(mark);
                     expense::ExpenseDefinitions(tr).saveItem(*i);
                 },
                 [&tr, i] { expense::ExpenseDefinitions(tr).removeItem(i->REFNO, i->loaded); }};
         },
         QStringLiteral("SELECT ACK FROM GIDERKALEM WHERE REFNO = :R"), QString(),
         QStringLiteral("TEMİZLİK GİDER KALEMİ")},
        posRow("POS terminal", false, QStringLiteral("SELECT GUN FROM POSMAK WHERE REFNO = :R")),
        posRow("POS terminal's rates", true,
               QStringLiteral("SELECT CAST(ORAN AS INTEGER) FROM POSORAN WHERE POSREFNO = :R AND "
                              "TAKSIT = 2")),
        {"account memo",
         // A memo of the customer; its text is the figure.
         [](const Seed& s, db::Transaction& tr) {
             // newMemo() gives a memo made out for the customer; the text and the save follow. The
             // key is returned through `m`.
             finance::CariMemo m = finance::CrmStore::newMemo(s.customer);
             m.MEMO = QStringLiteral("1");
             finance::CrmStore::save(tr, s.customer, m);
             return m.REFNO;
         },
         [](const Seed& s, db::Transaction& tr, int key) {
             auto m = std::make_shared<finance::CariMemo>(
                 listed(finance::CrmStore::memos(tr, s.customer), key));
             // The customer's key is copied into the closure under a name of its own, since the
             // save wants it beside the memo.
             return Window{[&tr, m, account = s.customer](int mark) {
                               m->MEMO = QString::number(mark);
                               finance::CrmStore::save(tr, account, *m);
                           },
                           [&tr, m] { finance::CrmStore::remove(tr, m->REFNO, m->loaded); }};
         },
         QStringLiteral("SELECT MEMO FROM CRM WHERE REFNO = :R"), QString(),
         QStringLiteral("HAFIZA KAYDI")},
        {"personnel production count",
         // The count of person "USTA" on the day for the plain stock; its quantity is the
         // figure.
         [](const Seed& s, db::Transaction& tr) {
             // A person is an expense item here. It is looked up by name and made on the first
             // round only, because removing a count leaves the person in place.
             int person = db::Query::scalar(tr, QStringLiteral("SELECT REFNO FROM GIDERKALEM "
                                                               "WHERE KALEMADI = 'USTA'"))
                              .toInt();
             if (person == 0) {
                 expense::ExpenseDefinitions definitions(tr);
                 expense::ExpenseGroup g{0, QStringLiteral("PERSONEL"), {}};
                 expense::ExpenseItem i{
                     0, definitions.saveGroup(g), QStringLiteral("USTA"), {}, {}};
                 person = definitions.saveItem(i);
             }
             expense::ProductionCount c;
             c.PERREFNO = person;
             c.TARIH = kDay;
             c.MIKTAR = db::Decimal(1);
             c.URUNREFNO = s.plain;
             return expense::PersonnelProduction(tr).saveCount(c);
         },
         [](const Seed& s, db::Transaction& tr, int key) {
             // Counts are listed by day and stock, so the lookup has to use the same kDay and
             // plain stock the count was made with, or it comes back blank.
             auto c = std::make_shared<expense::ProductionCount>(
                 listed(expense::PersonnelProduction(tr).counts(kDay, s.plain), key));
             return Window{
                 [&tr, c](int mark) {
                     c->MIKTAR = db::Decimal(mark);
                     expense::PersonnelProduction(tr).saveCount(*c);
                 },
                 [&tr, c] { expense::PersonnelProduction(tr).removeCount(c->REFNO, c->loaded); }};
         },
         QStringLiteral("SELECT CAST(MIKTAR AS INTEGER) FROM PERURETIM WHERE REFNO = :R"),
         QString(), QStringLiteral("USTA ÜRETİM SAYIMI")},
    };
    return all;
}

// Two clerks on one database: A works on the transaction of `db` itself, B on `other`, which
// belongs to a second attachment. The tests keep to this split, so what passes between the two
// clerks goes through the database and not through shared objects.
class StaleDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left in the session before the user is set, so the
        // order of the tests does not matter.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
        // The seed has to be committed before B's transaction is made, otherwise B would not see
        // the customer, the stock and the depot. Retaining keeps A's transaction usable for the
        // test.
        db.tr().commitRetaining();
        // Attaches with the same parameters as `db`, so both reach the same database file.
        otherDb.attach(db.params());
        other = std::make_unique<db::Transaction>(otherDb);
    }
    void TearDown() override
    {
        // B's transaction must end before its attachment is closed, as it runs on it. The reset
        // also makes sure it is gone before the members are destroyed.
        other.reset();
        otherDb.detach();
        core::resetSession();
    }
    // Gives the figure of a posting as text, or an empty text when the document is gone, so
    // "deleted" and "changed" can be checked with the same comparison.
    QString stored(const Posting& p, int key)
    {
        // Read on a transaction of its own so nothing of the clerks' work colours it.
        db::Transaction fresh(db.db());
        // The key is bound for all postings and the kind only where there is one, to match the
        // parameters the SQL text really has.
        QVariantMap params{{QStringLiteral("R"), key}};
        if (!p.kind.isEmpty())
            params.insert(QStringLiteral("K"), p.kind);
        const QString text = db::Query::scalar(fresh, p.stored, params).toString();
        fresh.commit();
        return text;
    }

    // Declared before B's attachment and transaction, so on destruction, which runs in reverse,
    // the database goes after them.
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
    // The four pairings of B's and A's work; the conditions below drop some per posting. An
    // ordinary one runs three, all but delete after delete. A grid row without its own delete runs
    // the two in which A saves, and an order's closing the two in which A deletes.
    const struct
    {
        const char* name;
        B b;
        A a;
    } steps[] = {
        {"B saves, A saves", B::Saves, A::Saves},
        {"B saves, A deletes", B::Saves, A::Deletes},
        {"B deletes, A saves", B::Deletes, A::Saves},
        {"B deletes, A deletes", B::Deletes, A::Deletes},
    };
    for (const Posting& p : postings()) {
        for (const auto& step : steps) {
            // For these rows the window's delete is the card's, which is not something A does from
            // the grid.
            if (step.a == A::Deletes && !p.ownDelete)
                continue;
            // A row without a save of its own is deleted by A after B's save or delete; the
            // others are saved by A after B's delete.
            if (p.ownSave ? step.b == B::Deletes && step.a == A::Deletes : step.a == A::Saves)
                continue;
            SCOPED_TRACE(std::string(p.name) + ": " + step.name);
            // A new document for each step, so no step starts from what the one before left.
            const int key = p.make(s, db.tr());
            const Window a = p.open(s, db.tr(), key);
            // Both windows are opened before either clerk writes, so they hold the same state.
            // Opening B's later, or A's after B's work, would leave nothing stale to refuse.
            const Window b = p.open(s, *other, key);
            if (step.b == B::Saves)
                b.save(2);
            else
                b.remove();
            const QString afterB = stored(p, key);
            // Makes sure B's work really reached the database. If it had not, a refusal of A would
            // prove nothing. Mark 2 reads back as "2", a delete as an empty text.
            EXPECT_EQ(afterB, step.b == B::Saves ? QStringLiteral("2") : QString());
            // refusalOf() gives the refusal's text, or an empty one when the work went through, so
            // the same helper serves the accepted saves further down.
            const QString refused = refusalOf([&] {
                if (step.a == A::Saves)
                    a.save(3);
                else
                    a.remove();
            });
            // Compares the full message, so a refusal for some other reason, or one naming another
            // document, also fails the test.
            EXPECT_EQ(refused, core::changedMeanwhileMessage(p.named));
            // The refusal alone is not enough: a save that wrote something and refused afterwards
            // would be caught here, as B's figure would no longer stand.
            EXPECT_EQ(stored(p, key), afterB);
            // The next step makes its own, under the same number.
            if (!stored(p, key).isEmpty())
                p.open(s, db.tr(), key).remove();
        }
        // One clerk alone: save, save again from a copy read after it, delete.
        SCOPED_TRACE(p.name);
        // The control case: without it a store that refused everything would pass the steps above.
        const int key = p.make(s, db.tr());
        // A new window for each save, so each state is read after the previous write. The marks 4
        // and 5 differ from those above, which shows the figure read is from this run.
        EXPECT_EQ(refusalOf([&] { p.open(s, db.tr(), key).save(4); }), QString());
        EXPECT_EQ(refusalOf([&] { p.open(s, db.tr(), key).save(5); }), QString());
        EXPECT_EQ(stored(p, key), QStringLiteral("5"));
        // Saves one after another from one copy: each save hands back the state it wrote.
        const Window same = p.open(s, db.tr(), key);
        // The harder case: the second save relies on the state the first one left in the window,
        // since nothing is read in between here.
        EXPECT_EQ(refusalOf([&] { same.save(6); }), QString());
        EXPECT_EQ(refusalOf([&] { same.save(7); }), QString());
        EXPECT_EQ(stored(p, key), QStringLiteral("7"));
        // The last delete, from a copy just read, clears the document away and leaves the
        // posting's numbers free.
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
    // Position 2 is the warehouse entry slip. The storm loads and saves it through its own posting
    // class, so only the making, the name and the kind are taken from the table.
    const Posting& slip = postings()[2];
    const int key = slip.make(s, db.tr());
    // Committed before the threads start, so that both clerks find the slip.
    db.tr().commitRetaining();
    // Counts for one clerk. Each thread writes to its own tally, so no lock is needed, and the
    // main thread reads them after both have been joined.
    struct Tally
    {
        int accepted = 0, refused = 0, busy = 0;
        QStringList other;
    };
    const int kRounds = 40;
    // One clerk's work, run in a thread with a transaction of its own. What the two threads share,
    // the key and the posting, is only read.
    auto clerk = [&](db::Transaction& tr, Tally& t) {
        for (int round = 0; round < kRounds; ++round) {
            try {
                stock::DepoHrkPosting posting(tr, false);
                // Reads the slip anew in each round. After a refusal the next round therefore
                // starts from the other clerk's figure instead of repeating a save that would be
                // refused again.
                stock::DepoHrkDocument doc = *posting.load(key);
                doc.lines[0].MIKTAR += db::Decimal(1);
                posting.save(doc);
                // Reached only when the save has returned without an exception, so the counter
                // matches the raises that should be found in the database.
                ++t.accepted;
            } catch (const core::RefusalError& e) {
                // Only the refusal of a stale copy counts as expected. Another refusal is kept
                // with its text, so that the test can show what went wrong.
                if (e.message() == core::changedMeanwhileMessage(slip.named))
                    ++t.refused;
                else
                    t.other << e.message();
            } catch (const db::DbError& e) {
                // The second way to lose the race: the database itself reports a clash of two
                // writers and the error arrives under this text. It is counted apart from a
                // refusal but is just as acceptable.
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
    // Both threads must be finished before the tallies are looked at, as they are written without
    // a lock.
    a.join();
    b.join();
    for (const Tally* t : {&first, &second}) {
        EXPECT_TRUE(t->other.isEmpty()) << t->other.join('\n').toStdString();
        // Together with the empty list of other messages this shows that each of the 40 rounds
        // ended in one of the three expected ways.
        EXPECT_EQ(t->accepted + t->refused + t->busy, kRounds);
    }
    // They did race: some saves were refused or told to wait, and some went through.
    EXPECT_GT(first.accepted + second.accepted, 0);
    // Guards the test itself: if no save ever met the other's, the total below would come out
    // right without having tested the race.
    EXPECT_GT(first.refused + second.refused + first.busy + second.busy, 0);
    db::Transaction check(db.db());
    // One row, because a save that added a line instead of replacing the old one would still leave
    // a line with a plausible quantity.
    EXPECT_EQ(db::Query::scalar(check,
                                QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE EVRAKREFNO = "
                                               ":R AND EVRAKTIPI = :K"),
                                {{QStringLiteral("R"), key}, {QStringLiteral("K"), slip.kind}})
                  .toInt(),
              1);
    // The slip starts at 1 and each accepted save adds 1: with 25 saves accepted for one clerk and
    // 20 for the other the line must say 46. Less means an accepted raise was lost, more that a
    // refused one was written.
    EXPECT_EQ(db::Query::scalar(check,
                                QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = "
                                               ":R AND EVRAKTIPI = :K"),
                                {{QStringLiteral("R"), key}, {QStringLiteral("K"), slip.kind}})
                  .toDouble(),
              1.0 + first.accepted + second.accepted);
    check.commit();
}

// Two clerks save sales invoices for a few seconds: they raise the quantity of one of two
// stored invoices, each time from the copy read just before (so their saves race), and store
// new ones under the next free number as each reads it (so both often take the same). Every save
// is accepted or refused in Turkish. Plain SQL on a transaction of its own then finds every
// accepted raise in the line and the ledger, every accepted new invoice stored once with its
// line and ledger row, and nothing of a refused save.
TEST_F(StaleDocumentsTest, AStormOfTwoClerksOnAFewSalesInvoicesLosesNothing)
{
    const QString series = QStringLiteral("F");
    // Builds an invoice without storing it, at price 10 a piece. The grand total is set by hand to
    // match the line, 2 pieces giving 20, because the ledger is checked against ten times the
    // quantity later on.
    const auto invoice = [&](qint64 number, int quantity) {
        trade::IrsFatDocument d = salesInvoice(s, series, static_cast<double>(number));
        d.lines = {line(s.plain, quantity, 10)};
        d.grandTotal = db::Decimal(10 * quantity);
        return d;
    };
    // The keys of invoices F-1 and F-2, with quantity 1 each. Having two lets the clerks sometimes
    // meet on one invoice and sometimes work side by side.
    QVector<int> few;
    for (int n = 1; n <= 2; ++n)
        few << trade::IrsFatPosting(db.tr(), {}, 0).save(invoice(n, 1)).REFNO;
    db.tr().commitRetaining();
    struct Tally
    {
        // Counted per invoice, since the final quantity is checked for each of the two separately.
        QMap<int, int> raised; // accepted raises per invoice
        // Keeps the numbers and not just how many, so the stored invoices can be compared with
        // them one by one.
        QList<qint64> numbers; // accepted new invoices
        int refused = 0;
        QStringList other;
    };
    // The refusal of a copy another clerk saved over, whichever name it gives the invoice.
    const QString meanwhile =
        core::changedMeanwhileMessage(QString()).mid(QStringLiteral("EVRAK").size());
    // Both random sequences start from fixed seeds, 1 and 2, so each clerk draws the same choices
    // in every run; what varies is how the two threads fall together and how far they get in the
    // time.
    const auto clerk = [&](db::Transaction& tr, quint32 seed, Tally& t) {
        QRandomGenerator random(seed);
        QElapsedTimer clock;
        clock.start();
        // Runs by the clock and not by rounds, so the number of saves differs from run to run and
        // the checks below are worked out from the tallies.
        while (clock.elapsed() < 3000) {
            trade::IrsFatPosting posting(tr, {}, 0);
            try {
                // Three of four rounds on average raise a stored invoice; the fourth, when 0 is
                // drawn, makes a new one.
                if (random.bounded(4) != 0) {
                    const int key = few[static_cast<int>(random.bounded(2))];
                    trade::IrsFatDocument d = opened(tr, key, stock::DocKind::SatisFaturasi);
                    d.lines[0].MIKTAR += db::Decimal(1);
                    // The total has to follow the quantity, as it is set by the caller: at 3
                    // pieces it becomes 30. Left as it was, the ledger check after the storm would
                    // fail.
                    d.grandTotal = d.lines[0].MIKTAR * db::Decimal(10);
                    posting.save(d);
                    // Counted after the save has returned, so a refused raise leaves no trace in
                    // the tally.
                    ++t.raised[key];
                } else {
                    // Nothing reserves the number between this read and the save below. When both
                    // clerks read the same one, the later save is refused as a duplicate, which is
                    // counted as an expected refusal.
                    const qint64 number =
                        trade::IrsFatStore::nextNumber(tr, stock::DocKind::SatisFaturasi, series)
                            .value_or(1);
                    // Quantity 2 for the new invoices; the SQL at the end relies on it when it
                    // checks the lines of the numbers above 2.
                    posting.save(invoice(number, 2));
                    t.numbers << number;
                }
            } catch (const core::RefusalError& e) {
                // The end of the message is compared because the name before it differs between
                // the two invoices. A number already taken, found by the posting itself, is the
                // other expected refusal.
                if (e.message().endsWith(meanwhile) ||
                    e.message() ==
                        core::duplicateNumberMessage(core::NumberedDocument::SalesInvoice))
                    ++t.refused;
                else
                    t.other << e.message();
            } catch (const db::DbError& e) {
                // A number taken at the last moment may also come back as an error of the
                // database. The posting class is asked whether this error is such a duplicate; a
                // clash of two writers is accepted in the same way.
                const auto duplicate =
                    trade::IrsFatPosting::duplicateNumberError(e, stock::DocKind::SatisFaturasi);
                if (duplicate || e.message() == db::concurrentSaveText())
                    ++t.refused;
                else
                    t.other << e.message();
            }
        }
    };
    Tally first, second;
    std::thread a([&] { clerk(db.tr(), 1, first); });
    std::thread b([&] { clerk(*other, 2, second); });
    a.join();
    b.join();
    for (const Tally* t : {&first, &second})
        EXPECT_TRUE(t->other.isEmpty()) << t->other.join('\n').toStdString();
    // They did race: saves of both kinds went through and some were refused.
    EXPECT_GT(first.raised.size() + second.raised.size(), 0);
    EXPECT_GT(first.numbers.size() + second.numbers.size(), 0);
    EXPECT_GT(first.refused + second.refused, 0);

    // An attachment of its own, apart from both clerks, so the figures checked are those that
    // reached the database.
    db::Database checker;
    checker.attach(db.params());
    db::Transaction check(checker);
    // Runs on the checking transaction, so the single figures below all come from one reader.
    const auto scalar = [&](const QString& sql, const QVariantMap& params = {}) {
        return db::Query::scalar(check, sql, params);
    };
    for (const int key : few) {
        const QVariantMap r{{QStringLiteral("R"), key}};
        // Exactly one line: a raise has to replace the invoice's line, not add another.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE EVRAKREFNO = :R"), r)
                      .toInt(),
                  1);
        // The starting quantity plus the accepted raises of both clerks: 3 of one and 2 of the
        // other make 6. An invoice a clerk never raised counts as 0 in the map.
        const int quantity = 1 + first.raised.value(key) + second.raised.value(key);
        EXPECT_EQ(scalar(QStringLiteral("SELECT MIKTAR FROM STKHAREKET WHERE EVRAKREFNO = :R"), r)
                      .toInt(),
                  quantity);
        // The ledger must have moved in step with the line, at 10 a piece: 60 for a quantity of 6.
        // A save written by half would show here.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT BORC FROM CARIHAREKET WHERE EVRAKREFNO = :R"), r).toInt(),
            10 * quantity);
    }
    // The new ones: exactly the numbers whose save went through, each once, each whole.
    QList<qint64> kept = first.numbers + second.numbers;
    // The clerks' lists are joined one after the other, while the SQL returns the numbers in
    // rising order, so they are sorted before the comparison.
    std::sort(kept.begin(), kept.end());
    QList<qint64> stored;
    // Leaves out numbers 1 and 2, the invoices made before the storm and checked above.
    for (const QVariantMap& r :
         db::Query::rows(check,
                         QStringLiteral("SELECT FATNO FROM IRSFAT WHERE FATSERI = :S AND FATNO > 2 "
                                        "ORDER BY FATNO"),
                         {{QStringLiteral("S"), series}}))
        stored << r.value(QStringLiteral("FATNO")).toLongLong();
    // Comparing the lists finds all three faults at once: an accepted invoice that is missing, one
    // stored twice, and one that is stored though its save was refused.
    EXPECT_EQ(stored, kept);
    // Counts the invoices that are not whole and expects none. Each must have one line and one
    // ledger row; for the new ones the line must also hold 2 pieces, while for numbers 1 and 2 the
    // quantity is compared with itself and so does not matter.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM IRSFAT F WHERE (SELECT COUNT(*) FROM "
                                    "STKHAREKET H WHERE H.EVRAKREFNO = F.REFNO AND H.MIKTAR = "
                                    "IIF(F.FATNO > 2, 2, H.MIKTAR)) <> 1 OR (SELECT COUNT(*) FROM "
                                    "CARIHAREKET C WHERE C.EVRAKREFNO = F.REFNO) <> 1"))
                  .toInt(),
              0);
    // Nothing of a refused save stays behind.
    const int invoices = scalar(QStringLiteral("SELECT COUNT(*) FROM IRSFAT")).toInt();
    // The two first invoices plus the accepted new ones.
    EXPECT_EQ(invoices, 2 + kept.size());
    // Counting whole tables finds rows that belong to no invoice, which the checks per invoice
    // cannot see. It works because one invoice makes one line and one ledger row, and the test
    // puts nothing else there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM STKHAREKET")).toInt(), invoices);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET")).toInt(), invoices);
    check.commit();
}

// The instalment collection figures the due amount from the instalment as its list read it.
// Clerk B collects it, pays part of it by a document, or cancels its collection; A then
// collects or cancels from the list read before: refused naming the instalment, and the
// account's instalments and collection rows are as B left them.
TEST_F(StaleDocumentsTest, AnInstalmentCollectionRefusesAnInstalmentAnotherClerkChanged)
{
    enum class A { Collects, Cancels };
    // B's work gets the account and the instalment, as paying by a document goes by account while
    // collecting goes by instalment. None of B's calls passes a state.
    const struct
    {
        const char* name;
        bool collectedFirst; // A's list shows it collected
        std::function<void(finance::InstalmentStore&, int account, int instalment)> b;
        A a;
    } cases[] = {
        {"B collects in part, A collects", false,
         [](finance::InstalmentStore& b, int, int t) {
             // Collects 40 of the 100 due, so an instalment A still sees as wholly open is partly
             // paid by the time A collects 100.
             b.collect(t, db::Decimal(40), db::Decimal(100), kDay, QStringLiteral("100,00"));
         },
         A::Collects},
        {"B's document pays part, A collects", false,
         [](finance::InstalmentStore& b, int account, int) {
             // Reaches the instalment by way of the account: a payment of 40 is spread over what
             // the account owes, and here that is this one instalment.
             b.allocate(account, 1, db::Decimal(40), QStringLiteral("Nakit"), kDay);
         },
         A::Collects},
        {"B cancels and collects again, A cancels", true,
         [](finance::InstalmentStore& b, int, int t) {
             // After this the instalment is collected again, as in A's list, but by another
             // collection of 70 a day later. A check of the paid mark alone would let A cancel a
             // collection A never saw.
             b.cancelCollection(t);
             b.collect(t, db::Decimal(70), db::Decimal(100), kDay.addDays(1),
                       QStringLiteral("100,00"));
         },
         A::Cancels},
        {"B cancels, A cancels", true,
         [](finance::InstalmentStore& b, int, int t) { b.cancelCollection(t); }, A::Cancels},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new account for each case, so the rows and the count read by the state below belong to
        // this case alone.
        const int account =
            trade_build::account(db.tr(), QStringLiteral("TAKSİTLİ %1").arg(++made), 0);
        finance::InstalmentSale sale;
        sale.TARIH = kDay;
        sale.CARIREFNO = account;
        sale.TUTAR = db::Decimal(100);
        sale.TAKSITSAY = 1;
        // The sale is 100 and its only instalment 10000 hundredths, the same amount. It falls due
        // 30 days after kDay.
        const int key =
            finance::InstalmentStore(db.tr()).saveSale(sale, {{kDay.addDays(30), 10000, {}}});
        const int instalment = finance::InstalmentStore(db.tr()).saleInstalments(key)[0].REFNO;
        // Done by clerk A and before the list is read, so that A's copy shows the instalment as
        // collected.
        if (c.collectedFirst)
            finance::InstalmentStore(db.tr()).collect(
                instalment, db::Decimal(100), db::Decimal(100), kDay, QStringLiteral("100,00"));
        // A's list, read before B's work.
        const finance::Instalment seen =
            finance::InstalmentStore(db.tr()).accountInstalments(account, false)[0];
        finance::InstalmentStore b(*other);
        c.b(b, account, instalment);
        // One text per instalment, with amount, status and collection date, followed by the number
        // of the account's ledger rows. Comparing two such lists shows both a changed instalment
        // and a collection row that was added or removed.
        const auto state = [&] {
            db::Transaction fresh(db.db());
            QStringList rows;
            for (const QVariantMap& r : db::Query::rows(
                     fresh,
                     QStringLiteral("SELECT CAST(TUTAR AS INTEGER) AS T, DURUMU, TAHTARIHI FROM "
                                    "TAKSITLER WHERE CARREFNO = :C ORDER BY REFNO"),
                     {{QStringLiteral("C"), account}}))
                rows << r.value(QStringLiteral("T")).toString() + QLatin1Char(' ') +
                            r.value(QStringLiteral("DURUMU")).toString() + QLatin1Char(' ') +
                            r.value(QStringLiteral("TAHTARIHI")).toString();
            rows << db::Query::scalar(fresh,
                                      QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE "
                                                     "CARIREFNO = :C"),
                                      {{QStringLiteral("C"), account}})
                        .toString();
            fresh.commit();
            return rows;
        };
        // Taken after B's work and not spelled out per case: what matters is that A's attempt
        // leaves it as it is.
        const QStringList afterB = state();
        const QString refused = refusalOf([&] {
            finance::InstalmentStore a(db.tr());
            // The last argument is the state from A's list. It is what sets A's call apart from
            // B's, which is not compared with anything read earlier.
            if (c.a == A::Collects)
                a.collect(seen.REFNO, db::Decimal(100), db::Decimal(100), kDay,
                          QStringLiteral("100,00"), seen.loaded);
            else
                a.cancelCollection(seen.REFNO, seen.loaded);
        });
        // The instalment is named by its due date: 14.12.2026 and 30 days give 13.01.2027.
        EXPECT_EQ(refused,
                  core::changedMeanwhileMessage(QStringLiteral("13.01.2027 VADELİ TAKSİT")));
        EXPECT_EQ(state(), afterB);
    }
    // One clerk alone collects and cancels from the list it read just before.
    finance::InstalmentStore alone(db.tr());
    // The control case on an account of its own: collecting and then cancelling must both go
    // through when nobody else is at work.
    const int account = trade_build::account(db.tr(), QStringLiteral("TEK KATİP"), 0);
    finance::InstalmentSale sale;
    sale.TARIH = kDay;
    sale.CARIREFNO = account;
    sale.TUTAR = db::Decimal(100);
    sale.TAKSITSAY = 1;
    alone.saveSale(sale, {{kDay.addDays(30), 10000, {}}});
    finance::Instalment t = alone.accountInstalments(account, false)[0];
    EXPECT_EQ(refusalOf([&] {
                  alone.collect(t.REFNO, db::Decimal(100), db::Decimal(100), kDay,
                                QStringLiteral("100,00"), t.loaded);
              }),
              QString());
    // Read again because the collection changed the instalment and the state was handed over by
    // value. Cancelling with the earlier `t` would be refused as stale.
    t = alone.accountInstalments(account, false)[0];
    EXPECT_TRUE(t.isPaid());
    EXPECT_EQ(refusalOf([&] { alone.cancelCollection(t.REFNO, t.loaded); }), QString());
    // Shows that the cancellation took effect and was not merely accepted.
    EXPECT_FALSE(alone.accountInstalments(account, false)[0].isPaid());
}

// The operations window undoes the operation that gave a cheque the position it listed. Clerk
// B undoes that collection and collects the cheque again for another amount: the position is
// the same, the operation is not. A's undo from the list read before is refused naming the
// cheque, and B's collection stays.
// A day's rates have no key of their own: the rate window's save is checked per currency line
// against what it read of that day. A reads the day, B writes the line (a save, a range fill
// over the day, or the day's first rate), A saves from the copy read before: refused naming
// the line, and the stored rates are B's. One clerk's saves from one copy go on.
TEST_F(StaleDocumentsTest, ADaysRatesAnotherClerkWroteMeanwhileAreNotWrittenOver)
{
    using finance::DailyRateLine;
    // Returns a reference into the caller's list, so that a rate can be assigned through it. The
    // return type is spelled out, as a lambda would otherwise return a copy and the assignment
    // would be lost.
    const auto lineOf = [](QList<DailyRateLine>& lines, int currency) -> DailyRateLine& {
        for (DailyRateLine& l : lines)
            if (l.currency == currency)
                return l;
        // A currency without a line ends the test with an error, since there is no line to refer
        // to.
        throw std::runtime_error("no line");
    };
    // Lists the buying rates of one currency on kDay. A second row for the same day would show as
    // "2,2", so the checks also see that no double was written.
    const auto storedRates = [this](int currency) {
        db::Transaction fresh(db.db());
        const QString text =
            db::Query::scalar(fresh,
                              QStringLiteral("SELECT LIST(CAST(ALIS AS INTEGER)) FROM DOVIZKUR "
                                             "WHERE DOVIZREFNO = :R AND TARIH = :T"),
                              {{QStringLiteral("R"), currency}, {QStringLiteral("T"), kDay}})
                .toString();
        fresh.commit();
        return text;
    };
    // Loads and saves in one go, so its copy is always fresh. It is used both to prepare a case
    // and as B's work.
    const auto saveDay = [&](db::Transaction& tr, int currency, int rate) {
        QList<DailyRateLine> lines = finance::DailyRates::load(tr, kDay);
        lineOf(lines, currency).ALIS = db::Rate(rate);
        finance::DailyRates::save(tr, kDay, lines);
    };
    const struct
    {
        const char* name;
        // Whether the day already has a rate when A reads it. When it has none, A's copy has to
        // remember that absence, so that B's first rate counts as a change.
        bool storedBefore;
        std::function<void(db::Transaction&, int currency)> b;
    } cases[] = {
        {"B saves the day", true, [&](db::Transaction& tr, int c) { saveDay(tr, c, 2); }},
        {"B fills a range over the day", true,
         [](db::Transaction& tr, int c) {
             // Fills two days, kDay and the one before, with rate 2. The state it passes is read
             // within the same call, so B's fill itself is up to date.
             finance::RateSet r;
             r.ALIS = db::Rate(2);
             finance::DailyRates::fillRange(
                 tr, c, kDay.addDays(-1), kDay, r,
                 finance::DailyRates::readRange(tr, c, kDay.addDays(-1), kDay).loaded);
         }},
        {"B types the day's first rate", false,
         [&](db::Transaction& tr, int c) { saveDay(tr, c, 2); }},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A currency of its own for each case. Its short code, K1, K2 and so on, is the part of
        // the refusal that tells which line was meant.
        finance::Currency currency{0, QStringLiteral("KUR %1").arg(++made),
                                   QStringLiteral("K%1").arg(made), QStringLiteral("E")};
        finance::CurrencyList::save(db.tr(), currency);
        if (c.storedBefore)
            saveDay(db.tr(), currency.REFNO, 1);
        // A's copy holds the lines of the whole day, not just this currency's, and is read before
        // B writes.
        QList<DailyRateLine> a = finance::DailyRates::load(db.tr(), kDay);
        c.b(*other, currency.REFNO);
        EXPECT_EQ(storedRates(currency.REFNO), QStringLiteral("2"));
        lineOf(a, currency.REFNO).ALIS = db::Rate(3);
        // The whole day is saved, but the refusal names the single line that had changed, by the
        // day and the currency's code.
        EXPECT_EQ(
            refusalOf([&] { finance::DailyRates::save(db.tr(), kDay, a); }),
            core::changedMeanwhileMessage(QStringLiteral("14.12.2026 TARİHLİ K%1 KURU").arg(made)));
        EXPECT_EQ(storedRates(currency.REFNO), QStringLiteral("2"));
        // Read again, the clerk's saves one after another from that copy go on.
        QList<DailyRateLine> again = finance::DailyRates::load(db.tr(), kDay);
        // Both saves use the same list, so the first must leave its new state in the lines for the
        // second to be accepted.
        for (int rate : {4, 5}) {
            lineOf(again, currency.REFNO).ALIS = db::Rate(rate);
            EXPECT_EQ(refusalOf([&] { finance::DailyRates::save(db.tr(), kDay, again); }),
                      QString());
            EXPECT_EQ(storedRates(currency.REFNO), QString::number(rate));
        }
    }
}

// The range fill writes over the days its clerk was told about. A reads the currency's rates
// from the day before kDay to the day after (kDay stored); B changes, adds or deletes a day of
// it, or deletes the currency; A's fill from what it read is refused naming the range and B's
// rates stay. B's day outside the range refuses nothing; read again, A's fill goes through.
TEST_F(StaleDocumentsTest, ARangeOfRatesAnotherClerkWroteMeanwhileIsNotFilledOver)
{
    using finance::DailyRateLine;
    // With kDay at 14.12.2026 the range runs from the 13th to the 15th; the expected texts below
    // count in these days of the month.
    const QDate first = kDay.addDays(-1), last = kDay.addDays(1);
    // Writes each stored day as day=rate, so "14=1,15=2" means rate 1 on the 14th and 2 on the
    // 15th. The inner query sorts the rows before LIST joins them.
    const auto storedRates = [this](int currency) {
        db::Transaction fresh(db.db());
        const QString text =
            db::Query::scalar(fresh,
                              QStringLiteral("SELECT LIST(EXTRACT(DAY FROM TARIH) || '=' || "
                                             "CAST(ALIS AS INTEGER)) FROM (SELECT TARIH, ALIS "
                                             "FROM DOVIZKUR WHERE DOVIZREFNO = :R ORDER BY "
                                             "TARIH)"),
                              {{QStringLiteral("R"), currency}})
                .toString();
        fresh.commit();
        return text;
    };
    // The day is a parameter here, since B writes inside and outside the range. A currency without
    // a line is passed over silently, and the check of the stored rates after B's work would then
    // fail.
    const auto saveDay = [](db::Transaction& tr, const QDate& day, int currency, int rate) {
        QList<DailyRateLine> lines = finance::DailyRates::load(tr, day);
        for (DailyRateLine& l : lines)
            if (l.currency == currency)
                l.ALIS = db::Rate(rate);
        finance::DailyRates::save(tr, day, lines);
    };
    const struct
    {
        const char* name;
        std::function<void(db::Transaction&, int currency)> b;
        // What B's work must leave, beginning from "14=1". For the refused cases it is also what
        // must still be stored after A's attempt.
        const char* storedAfterB;
        // False for the one case in which B writes outside the range and A's fill has to go
        // through.
        bool refused;
    } cases[] = {
        {"B changes a day of the range",
         [&](db::Transaction& tr, int c) { saveDay(tr, kDay, c, 2); }, "14=2", true},
        {"B adds a day to the range", [&](db::Transaction& tr, int c) { saveDay(tr, last, c, 2); },
         "14=1,15=2", true},
        {"B deletes a day of the range",
         [](db::Transaction& tr, int c) {
             // Deleted by plain SQL, so the commit has to be given here as well; until then A's
             // side would still find the row.
             db::Query::run(tr,
                            QStringLiteral("DELETE FROM DOVIZKUR WHERE DOVIZREFNO = :R AND "
                                           "TARIH = :T"),
                            {{QStringLiteral("R"), c}, {QStringLiteral("T"), kDay}});
             tr.commitRetaining();
         },
         "", true},
        {"B fills the range",
         [&](db::Transaction& tr, int c) {
             // Writes all three days at 2, over the one that was stored and into the two that were
             // empty.
             finance::RateSet r;
             r.ALIS = db::Rate(2);
             finance::DailyRates::fillRange(
                 tr, c, first, last, r, finance::DailyRates::readRange(tr, c, first, last).loaded);
         },
         "13=2,14=2,15=2", true},
        {"B saves a day outside the range",
         [&](db::Transaction& tr, int c) { saveDay(tr, last.addDays(1), c, 2); }, "14=1,16=2",
         false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finance::Currency currency{0, QStringLiteral("ARALIK %1").arg(++made),
                                   QStringLiteral("A%1").arg(made), QStringLiteral("E")};
        finance::CurrencyList::save(db.tr(), currency);
        // One of the three days is stored, with rate 1. The other two are empty, so a case can
        // also add a day A did not see.
        saveDay(db.tr(), kDay, currency.REFNO, 1);
        const finance::DailyRates::StoredRange seen =
            finance::DailyRates::readRange(db.tr(), currency.REFNO, first, last);
        // The number the clerk is told before a fill: 1 stored day of the 3 in the range.
        EXPECT_EQ(seen.count, 1);
        c.b(*other, currency.REFNO);
        const QString afterB = QString::fromUtf8(c.storedAfterB);
        EXPECT_EQ(storedRates(currency.REFNO), afterB);
        finance::RateSet rates;
        rates.ALIS = db::Rate(3);
        const QString refused = refusalOf([&] {
            finance::DailyRates::fillRange(db.tr(), currency.REFNO, first, last, rates,
                                           seen.loaded);
        });
        if (!c.refused) {
            EXPECT_EQ(refused, QString());
            // The fill wrote its three days at 3 and left B's rate of the 16th alone.
            EXPECT_EQ(storedRates(currency.REFNO), QStringLiteral("13=3,14=3,15=3,16=2"));
            continue;
        }
        // The range is named by its first and last day and the currency's code, not by the single
        // day that changed.
        EXPECT_EQ(refused,
                  core::changedMeanwhileMessage(
                      QStringLiteral("13.12.2026 - 15.12.2026 TARİHLİ A%1 KURLARI").arg(made)));
        EXPECT_EQ(storedRates(currency.REFNO), afterB);
        // Read again, the clerk's fill goes through.
        EXPECT_EQ(
            refusalOf([&] {
                // The range is read again within the call, so the state belongs to what B left,
                // and the same fill that was refused before is now accepted.
                finance::DailyRates::fillRange(
                    db.tr(), currency.REFNO, first, last, rates,
                    finance::DailyRates::readRange(db.tr(), currency.REFNO, first, last).loaded);
            }),
            QString());
        // All three days now hold A's rate, whichever of them B had changed, added or deleted.
        EXPECT_EQ(storedRates(currency.REFNO), QStringLiteral("13=3,14=3,15=3"));
    }

    // B deletes the currency: A's fill is refused naming the range as A read it.
    finance::Currency gone{0, QStringLiteral("ARALIK SİLİNEN"), QStringLiteral("AS"),
                           QStringLiteral("E")};
    // No rate is ever stored for this currency, so nothing among the rates can differ between A's
    // reading and A's fill: the refusal has to come from the currency having gone.
    finance::CurrencyList::save(db.tr(), gone);
    const finance::DailyRates::StoredRange seen =
        finance::DailyRates::readRange(db.tr(), gone.REFNO, first, last);
    finance::CurrencyList::remove(*other, gone.REFNO);
    finance::RateSet rates;
    rates.ALIS = db::Rate(3);
    // The short code can no longer be read from the currency's row, so the name must come from
    // what A read.
    EXPECT_EQ(refusalOf([&] {
                  finance::DailyRates::fillRange(db.tr(), gone.REFNO, first, last, rates,
                                                 seen.loaded);
              }),
              core::changedMeanwhileMessage(
                  QStringLiteral("13.12.2026 - 15.12.2026 TARİHLİ AS KURLARI")));
    // A fill that did not notice the deletion would have left rates for a currency that no longer
    // exists.
    EXPECT_EQ(storedRates(gone.REFNO), QString());
}

// A terminal stored without rates gets its defaults from the first clerk who opens it. Clerk
// B's unit of work writing the terminal's rates is still open (B's rate 2 of 1,5 among them)
// when clerk A opens the terminal: A is not refused, writes no second set, and shows B's rates
// once B's work ends.
TEST_F(StaleDocumentsTest, TwoClerksOpeningATerminalWithoutRatesWriteItsDefaultsOnce)
{
    // Written as a bare row and not through the store, which is how the terminal comes to have no
    // rates.
    const int terminal = testrows::row(db.tr(), QStringLiteral("POSMAK"),
                                       {{QStringLiteral("ADI"), QStringLiteral("ESKİ POS")},
                                        {QStringLiteral("TEKORAN"), 2},
                                        {QStringLiteral("GUN"), 0}});
    db.tr().commitRetaining();
    QList<finance::PosRate> bRates = finance::defaultPosRates(terminal);
    // 150 hundredths are 1,5. The rate differs from the default, so the end of the test can tell
    // B's set from one A might have written.
    bRates[0].ORAN = db::Decimal::fromHundredths(150);
    // Tells the main thread that B has written its rates but not yet committed them, the moment at
    // which A must open the terminal.
    std::promise<void> bHolds;
    std::thread b([&] {
        // Holds B's write open as one unit of work until the commit at the end of the thread.
        db::TransactionScope work(*other);
        finance::PosStore(*other).saveRates(terminal, bRates);
        // Signalled after the write and before the commit. Earlier, A might find no writer in its
        // way; later, it would simply read finished rates.
        bHolds.set_value();
        // Gives A time to open the terminal while B's work is still open. If the pause were too
        // short for that, the test would still pass but no longer test the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        work.commit();
    });
    bHolds.get_future().wait();
    QList<finance::PosRate> shown;
    QString failed;
    // The exception is caught here because the thread still has to be joined: leaving the test
    // with a running std::thread would end the whole program. Its text is checked after the join.
    try {
        shown = finance::PosStore(db.tr()).ratesWithDefaults(terminal);
    } catch (const std::exception& e) {
        failed = QString::fromUtf8(e.what());
    }
    b.join();
    EXPECT_EQ(failed, QString());
    // Stops the test if the count is wrong, as the lines below read element 0.
    ASSERT_EQ(shown.size(), 11);
    EXPECT_EQ(shown[0].TAKSIT, 2);
    EXPECT_EQ(shown[0].ORAN, db::Decimal::fromHundredths(150));
    db::Transaction fresh(db.db());
    // Eleven rows and not twenty-two: A did not add a set of its own beside B's.
    EXPECT_EQ(db::Query::scalar(fresh,
                                QStringLiteral("SELECT COUNT(*) FROM POSORAN WHERE POSREFNO = :R"),
                                {{QStringLiteral("R"), terminal}})
                  .toInt(),
              11);
    fresh.commit();
}

// B's second collection leaves the cheque in the position A's list shows, so the position passed
// to the undo still fits and cannot tell the two operations apart. The refusal has to come from
// the state of the listed row.
TEST_F(StaleDocumentsTest, AnOperationUndoRefusesAnOperationItNeverSaw)
{
    using finance::portfolio::Family;
    using finance::portfolio::Operation;
    namespace Position = finance::portfolio::Position;
    const finance::Bordereau entry = chequeEntry(s);
    const int bordereau = finance::BordereauPosting(db.tr(), Family::Cheque).save(entry);
    // The bordereau's save returns its own key, so the cheque's key is looked up through the move
    // that ties the two together. There is one cheque, hence one row.
    const int cheque =
        db::Query::scalar(db.tr(),
                          QStringLiteral("SELECT CEKREFNO FROM CEKHRK WHERE BORDROREFNO "
                                         "= :R"),
                          {{QStringLiteral("R"), bordereau}})
            .toInt();
    // Ten days after the cheque falls due at 60 days, and within the 90 days the list below is
    // asked for.
    const QDate day = kDay.addDays(70);
    finance::PortfolioOperations(db.tr(), Family::Cheque)
        .collect(cheque, Operation::CashCollection, day, db::Decimal(1));
    // A's list, read before B's work.
    finance::OperationListRow seen;
    // The list is searched by the cheque's key. If it is not found, `seen` stays blank and the
    // check of the position below stops the test.
    for (const finance::OperationListRow& r :
         finance::PortfolioOperations(db.tr(), Family::Cheque)
             .list(kDay, kDay.addDays(90), finance::portfolio::ListFilter::All, day))
        if (r.data.REFNO == cheque)
            seen = r;
    ASSERT_EQ(seen.data.POZISYON, Position::TahsilEdildi);

    finance::PortfolioOperations b(*other, Family::Cheque);
    b.undo(cheque, Position::TahsilEdildi);
    // Another day and amount 2 instead of 1, so the text of the state shows whose collection is
    // stored.
    b.collect(cheque, Operation::CashCollection, day.addDays(1), db::Decimal(2));
    // Position, collected amount and number of the cheque's rows in the cash account, in one text.
    // An empty amount counts as 0, so that a cheque not collected can be read in the same way.
    const auto state = [&] {
        db::Transaction fresh(db.db());
        const QString text =
            db::Query::scalar(
                fresh,
                QStringLiteral("SELECT POZISYON || ' ' || COALESCE(CAST(TAHTUTARI "
                               "AS INTEGER), 0) || ' ' || (SELECT COUNT(*) FROM "
                               "CARIHAREKET WHERE EVRAKREFNO = V.REFNO AND "
                               "CARIREFNO = :K) FROM CEKV2 V WHERE REFNO = :R"),
                {{QStringLiteral("R"), cheque}, {QStringLiteral("K"), finance::CashBoxRefNo}})
                .toString();
        fresh.commit();
        return text;
    };
    const QString afterB = state();
    // The amount is B's 2 and there is one cash row: B's undo took the row of the first collection
    // away before the second one wrote its own.
    EXPECT_EQ(afterB, Position::TahsilEdildi + QStringLiteral(" 2 1"));
    EXPECT_EQ(refusalOf([&] {
                  finance::PortfolioOperations(db.tr(), Family::Cheque)
                      .undo(cheque, seen.data.POZISYON, seen.loaded);
              }),
              core::changedMeanwhileMessage(QStringLiteral("1001 NOLU ÇEK")));
    EXPECT_EQ(state(), afterB);
    // Read again, the same clerk's undo goes through.
    for (const finance::OperationListRow& r :
         finance::PortfolioOperations(db.tr(), Family::Cheque)
             .list(kDay, kDay.addDays(90), finance::portfolio::ListFilter::All, day))
        if (r.data.REFNO == cheque)
            seen = r;
    // The row was listed again just above, so it now carries the state of B's collection and the
    // same call is accepted.
    EXPECT_EQ(refusalOf([&] {
                  finance::PortfolioOperations(db.tr(), Family::Cheque)
                      .undo(cheque, seen.data.POZISYON, seen.loaded);
              }),
              QString());
    // Back in the portfolio with no amount and no cash row, so the undo removed all that the
    // collection had written.
    EXPECT_EQ(state(), Position::Portfoyde + QStringLiteral(" 0 0"));
}

// The quick stock grid writes a stored card's columns and its price from the row it listed.
// Clerk B renames the card in the card window, or changes its price in the grid; A saves the
// row read before: refused naming the card, and the card and price are B's. A's own saves one
// after another from its row go on.
TEST_F(StaleDocumentsTest, TheQuickStockGridRefusesARowAnotherClerkChanged)
{
    // Takes the row from the grid's own list, since the state that matters is the one the grid
    // loads. A missing key gives a blank row.
    const auto rowOf = [](db::Transaction& tr, int key) {
        for (const stock::QuickStockRow& r : quickstock::load(tr))
            if (r.REFNO == key)
                return r;
        return stock::QuickStockRow();
    };
    // Name and price in one text, read from the two tables they are stored in, so a save that
    // wrote one and not the other would show.
    const auto stored = [&](int key) {
        db::Transaction fresh(db.db());
        const QString text =
            db::Query::scalar(fresh,
                              QStringLiteral("SELECT S.STOKADI || ' ' || CAST(F.SF1 AS INTEGER) "
                                             "FROM STOK S JOIN SFIYAT F ON F.STOKREFNO = S.REFNO "
                                             "WHERE S.REFNO = :R"),
                              {{QStringLiteral("R"), key}})
                .toString();
        fresh.commit();
        return text;
    };
    const struct
    {
        const char* name;
        std::function<void(db::Transaction&, int key)> b;
        QString afterB;
    } cases[] = {
        {"B renames the card",
         [](db::Transaction& tr, int key) {
             // B works in the card window and not in the grid, so a change made in one window has
             // to be noticed by the other. The price is not touched and stays 1.
             stock::StockCardStore cards(tr);
             stock::StockCardRecord c = *cards.load(key);
             c.STOKADI = QStringLiteral("KURŞUN KALEM");
             cards.save(c, std::nullopt);
         },
         QStringLiteral("KURŞUN KALEM 1")},
        {"B changes the price",
         [&](db::Transaction& tr, int key) {
             // B saves from a row just read, which makes this an ordinary accepted save; the
             // card's own columns stay and only the price moves to 2.
             stock::QuickStockRow r = rowOf(tr, key);
             r.SF1 = db::Decimal(2);
             quickstock::saveRow(tr, r);
         },
         QStringLiteral("SİLGİ 2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stock::QuickStockRow made;
        made.STOKADI = QStringLiteral("SİLGİ");
        made.SF1 = db::Decimal(1);
        // The save fills in the key, which the lines below use. The name is the same in both
        // cases, so the key is what tells the two cards apart.
        quickstock::saveRow(db.tr(), made);
        stock::QuickStockRow a = rowOf(db.tr(), made.REFNO);
        c.b(*other, made.REFNO);
        EXPECT_EQ(stored(made.REFNO), c.afterB);
        // A changes the price in either case. Where B had renamed the card, writing the row would
        // also have put the old name back.
        a.SF1 = db::Decimal(3);
        // Named as A's grid showed it.
        EXPECT_EQ(refusalOf([&] { quickstock::saveRow(db.tr(), a); }),
                  core::changedMeanwhileMessage(QStringLiteral("SİLGİ STOK KARTI")));
        // Both name and price are still B's, so nothing of the refused row was written to either
        // table.
        EXPECT_EQ(stored(made.REFNO), c.afterB);
    }
    // One clerk: a row saved twice from the grid's own copy.
    stock::QuickStockRow row;
    row.STOKADI = QStringLiteral("DEFTER");
    row.SF1 = db::Decimal(1);
    // The row goes in as new and comes back with its key and state. The two saves after it use the
    // same variable without reading the grid again, as a clerk typing on in one row does.
    quickstock::saveRow(db.tr(), row);
    row.SF1 = db::Decimal(4);
    EXPECT_EQ(refusalOf([&] { quickstock::saveRow(db.tr(), row); }), QString());
    row.SF1 = db::Decimal(5);
    EXPECT_EQ(refusalOf([&] { quickstock::saveRow(db.tr(), row); }), QString());
    EXPECT_EQ(stored(row.REFNO), QStringLiteral("DEFTER 5"));
}

namespace {

// A settings window over its columns of a settings row: it reads them, and its save writes the
// values it read with one changed to `mark`.
struct SettingsWindow
{
    // Fields are filled by position, as in the list of postings, and the name serves the trace
    // alone.
    const char* name;
    // Opening reads the settings and returns the save itself as a function. A window here has no
    // delete, so a single function is enough, and it keeps the copy and the state it read.
    std::function<std::function<void(int mark)>(db::Transaction&)> open;
    QString stored; // the figure's column by plain SQL
    // The settings as the refusal names them. Several windows write to one row, so the name is
    // that of the window and not of the row.
    QString named;
    bool companyRow;      // one of the windows sharing the company's settings row AYARLAR
    bool makesRow = true; // its save makes the row when there is none
};

// Picks the row with the lowest key, so the SQL gives one value even if the table holds more rows.
// It is joined to the column name in the list below.
const QString kFirstSettingsRow =
    QStringLiteral(" FROM AYARLAR WHERE REFNO = (SELECT MIN(REFNO) FROM AYARLAR)");

// The order counts: the first four are the windows that share the company's row, and the test
// picks a window's neighbour among them by position. The first also serves the VAT test as a
// simple way to make that row.
const QList<SettingsWindow>& settingsWindows()
{
    static const QList<SettingsWindow> all{
        {"stock switches",
         [](db::Transaction& tr) -> std::function<void(int)> {
             auto loaded = std::make_shared<core::StoredState>();
             // The state two lines below is taken over the window's own columns and not the whole
             // row. That is what lets another window save its columns of the same row without this
             // one being refused.
             const QVariantMap row = stock::CompanySettingsStore(tr).row();
             *loaded = stock::CompanySettingsStore::stateOf(row, stock::stockSwitchColumns(),
                                                            QStringLiteral("STOK PARAMETRELERİ"));
             // All of the window's columns go back to the save, not just the changed one, so a
             // stale copy could undo any of them if it were let through.
             QVariantMap values;
             for (const QString& column : stock::stockSwitchColumns())
                 values.insert(column, row.value(column));
             // Mutable because the closure keeps its own copy of the values and writes the mark
             // into it.
             return [&tr, loaded, values](int mark) mutable {
                 values.insert(QStringLiteral("EBA"), mark);
                 // The state is given as what was read and by address as the place for the new
                 // one, so that a second save from this window goes on.
                 stock::CompanySettingsStore(tr).update(values, *loaded, loaded.get());
             };
         },
         QStringLiteral("SELECT EBA") + kFirstSettingsRow, QStringLiteral("STOK PARAMETRELERİ"),
         true},
        {"quick-sale presets",
         [](db::Transaction& tr) -> std::function<void(int)> {
             // Filled by the reading call on the next line through the pointer, so the presets and
             // their state come from the same read.
             auto loaded = std::make_shared<core::StoredState>();
             auto p = std::make_shared<trade::QuickSalePresets>(
                 trade::QuickSaleSettings(tr).company(loaded.get()));
             return [&tr, loaded, p](int mark) {
                 p->HSFATSERI = QString::number(mark);
                 trade::QuickSaleSettings(tr).saveCompany(*p, loaded.get());
             };
         },
         QStringLiteral("SELECT HSFATSERI") + kFirstSettingsRow,
         QStringLiteral("HIZLI SATIŞ AYARLARI"), true},
        {"currency settings",
         [](db::Transaction& tr) -> std::function<void(int)> {
             auto loaded = std::make_shared<core::StoredState>();
             auto c = std::make_shared<finance::CurrencySettings>(
                 finance::CurrencyList::loadSettings(tr, loaded.get()));
             return [&tr, loaded, c](int mark) {
                 // One field of the settings changes and the whole record is stored, with the
                 // state passed by address for the following save.
                 c->DVZKULLANIM = mark;
                 finance::CurrencyList::storeSettings(tr, *c, loaded.get());
             };
         },
         QStringLiteral("SELECT DVZKULLANIM") + kFirstSettingsRow, QStringLiteral("DÖVİZ AYARLARI"),
         true},
        {"personnel group",
         [](db::Transaction& tr) -> std::function<void(int)> {
             auto loaded = std::make_shared<core::StoredState>();
             // Called for the state alone; the group it returns is not needed, as the save writes
             // the mark in its place.
             expense::ExpenseDefinitions(tr).personnelGroup(loaded.get());
             return [&tr, loaded](int mark) {
                 expense::ExpenseDefinitions(tr).setPersonnelGroup(mark, loaded.get());
             };
         },
         QStringLiteral("SELECT PERGRPREFNO") + kFirstSettingsRow,
         QStringLiteral("PERSONEL GRUBU AYARI"), true, false},
        {"point of sale presets",
         [](db::Transaction& tr) -> std::function<void(int)> {
             // Presets of sales point 5, in a row of their own outside the company's. With no such
             // row the defaults are used, while the state still records that nothing was stored.
             auto loaded = std::make_shared<core::StoredState>();
             auto p = std::make_shared<trade::QuickSalePresets>(
                 trade::QuickSaleSettings(tr)
                     .salesPoint(5, loaded.get())
                     .value_or(trade::QuickSalePresets()));
             return [&tr, loaded, p](int mark) {
                 p->HSFATSERI = QString::number(mark);
                 trade::QuickSaleSettings(tr).saveSalesPoint(5, *p, loaded.get());
             };
         },
         QStringLiteral("SELECT HSFATSERI FROM SANOKAYAR WHERE SANOKREFNO = 5"),
         QStringLiteral("SATIŞ NOKTASI HIZLI SATIŞ AYARLARI"), false},
        {"barcode label layout",
         [](db::Transaction& tr) -> std::function<void(int)> {
             // The layout carries its state inside, so there is no separate one to hold. A missing
             // layout is replaced by a blank one, from which the first save makes the row.
             auto l = std::make_shared<stock::BarcodeLabelLayout>(
                 BarcodeLabels::readLayout(tr).value_or(stock::BarcodeLabelLayout{}));
             return [&tr, l](int mark) {
                 l->BASLIK = QString::number(mark);
                 BarcodeLabels::saveLayout(tr, *l);
             };
         },
         QStringLiteral("SELECT FIRST 1 BASLIK FROM BARKODAYAR ORDER BY REFNO"),
         QStringLiteral("BARKOD ETİKET AYARLARI"), false},
    };
    return all;
}

} // namespace

// A settings window's columns, with the row stored and with no row yet: A reads, B saves the
// same columns, A saves: refused, and the stored value is B's. Another window's save of other
// columns of the company's row refuses nothing, and one clerk's saves from one copy go on.
TEST_F(StaleDocumentsTest, EverySettingsWindowRefusesToWriteOverAnotherClerksSettings)
{
    const QList<SettingsWindow>& windows = settingsWindows();
    // Reads on a transaction of its own, so a value that a clerk wrote but did not commit is not
    // taken for stored.
    const auto storedOf = [&](const SettingsWindow& w) {
        db::Transaction fresh(db.db());
        const QString text = db::Query::scalar(fresh, w.stored).toString();
        fresh.commit();
        return text;
    };
    // The round without rows comes first. The round with rows can then rely on those rows, which
    // the personnel group needs because its save does not make one.
    for (const bool rowStored : {false, true}) {
        for (const SettingsWindow& w : windows) {
            // Without a row there would be nothing for this window's save to write to.
            if (!rowStored && !w.makesRow)
                continue;
            SCOPED_TRACE(std::string(w.name) + (rowStored ? ", row stored" : ", no row yet"));
            if (rowStored)
                w.open(db.tr())(1);
            else
                for (const char* table : {"AYARLAR", "SANOKAYAR", "BARKODAYAR"})
                    db::Query::run(db.tr(),
                                   QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            // Commits either the first value or the emptied tables, so that both clerks begin from
            // the same stored state.
            db.tr().commitRetaining();
            // Both windows are opened before B saves. In the round without rows both have read
            // that there is none, and A must not make a second one beside B's.
            const auto a = w.open(db.tr());
            const auto b = w.open(*other);
            b(2);
            other->commitRetaining();
            // Stops the test if B's value is not stored, since A's refusal would then mean
            // nothing.
            ASSERT_EQ(storedOf(w), QStringLiteral("2"));
            EXPECT_EQ(refusalOf([&] { a(3); }), core::changedMeanwhileMessage(w.named));
            // Ends what the refused save had begun on A's transaction, so that the next window
            // starts clean.
            db.tr().rollbackRetaining();
            EXPECT_EQ(storedOf(w), QStringLiteral("2"));
        }
    }
    // The settings rows are there from the loop above, so the personnel group can take part here
    // too.
    for (int i = 0; i < windows.size(); ++i) {
        const SettingsWindow& w = windows[i];
        SCOPED_TRACE(w.name);
        // Another window's columns of the same row: saved meanwhile, they refuse nothing.
        if (w.companyRow) {
            // The next of the four windows on the company's row, with the last one going back to
            // the first: 0, 1, 2, 3 take 1, 2, 3, 0.
            const SettingsWindow& neighbour = windows[(i + 1) % 4];
            const auto a = w.open(db.tr());
            // Opens the neighbour's window for B and saves 7 at once. A's window was opened before
            // that, so the row has changed since A read it, but not in A's columns.
            neighbour.open (*other)(7);
            other->commitRetaining();
            EXPECT_EQ(refusalOf([&] { a(4); }), QString());
            EXPECT_EQ(storedOf(w), QStringLiteral("4"));
            // A's save must not have put back the old values of the neighbour's columns: both 4
            // and 7 are stored in the one row.
            EXPECT_EQ(storedOf(neighbour), QStringLiteral("7"));
        }
        const auto same = w.open(db.tr());
        // Two saves from one window with no reading between them; the second is accepted only if
        // the first left its new state with the window.
        EXPECT_EQ(refusalOf([&] { same(5); }), QString());
        EXPECT_EQ(refusalOf([&] { same(6); }), QString());
        EXPECT_EQ(storedOf(w), QStringLiteral("6"));
    }
}

// The price window's two VAT switches: written only when its clerk changed them, and then only
// over what the window showed. A price saved from a window that left them as they were keeps
// another clerk's switch.
TEST_F(StaleDocumentsTest, ThePriceWindowsVatSwitchesAreWrittenOnlyOverWhatItShowed)
{
    settingsWindows().first().open(db.tr())(1); // the company's settings row
    db.tr().commitRetaining();
    // Both switches as two digits, the sale one first: "10" means that SFKDVDAHIL is on and
    // AFKDVDAHIL off.
    const auto stored = [&] {
        db::Transaction fresh(db.db());
        const QString text =
            db::Query::scalar(fresh,
                              QStringLiteral("SELECT SFKDVDAHIL || AFKDVDAHIL") + kFirstSettingsRow)
                .toString();
        fresh.commit();
        return text;
    };
    // Sets both switches to 0 as the starting point. The update needs a row to work on, which is
    // why the settings row is made first.
    db::Query::run(db.tr(), QStringLiteral("UPDATE AYARLAR SET SFKDVDAHIL = 0, AFKDVDAHIL = 0"));
    db.tr().commitRetaining();
    // Both clerks read the switches while they are still 0 and 0, so from B's save on A's copy is
    // old.
    stock::VatSwitches a = SalePrices::vatSwitches(db.tr());
    stock::VatSwitches b = SalePrices::vatSwitches(*other);
    // No price rows, so the calls below write nothing but the switches.
    QList<stock::SalePriceListRow> none;
    // The last two arguments are the values wanted: the first switch on, the second left off. Only
    // the first differs from what B's window showed.
    SalePrices::saveEdits(*other, none, b, true, false);
    other->commitRetaining();
    ASSERT_EQ(stored(), QStringLiteral("10"));
    // A's switches as shown: nothing of them is written, B's stays.
    EXPECT_EQ(refusalOf([&] { SalePrices::saveEdits(db.tr(), none, a, false, false); }), QString());
    // A asked for 0 and 0, which is what A's window had shown, so B's 1 must not be taken back to
    // 0.
    EXPECT_EQ(stored(), QStringLiteral("10"));
    // A changes a switch over what its window showed: refused, B's stays.
    EXPECT_EQ(refusalOf([&] { SalePrices::saveEdits(db.tr(), none, a, false, true); }),
              core::changedMeanwhileMessage(QStringLiteral("KDV DAHİL FİYAT AYARLARI")));
    // Drops what the refused call had begun, so that A can read the switches again.
    db.tr().rollbackRetaining();
    EXPECT_EQ(stored(), QStringLiteral("10"));
    // Read again, A's saves from one copy go on.
    a = SalePrices::vatSwitches(db.tr());
    // Beginning from "10", the first save turns the second switch on and gives "11"; the next
    // turns the first one off. Both use the same `a`, so the first has to leave the new state in
    // it.
    EXPECT_EQ(refusalOf([&] { SalePrices::saveEdits(db.tr(), none, a, true, true); }), QString());
    EXPECT_EQ(refusalOf([&] { SalePrices::saveEdits(db.tr(), none, a, false, true); }), QString());
    // The result of the second save. Had it been compared with the switches as first read, it
    // would have been refused and "11" would still be stored.
    EXPECT_EQ(stored(), QStringLiteral("01"));
}
