// Walks every row of core::referenceMap(): a stored row points at a fresh target, the target
// is changed (renamed, recoded, renumbered, another figure) and deleted through its logic, and
// what the map says is checked: a refused delete leaves the target and the holder as stored,
// an owned holder goes with its target, a change is refused or leaves the holder's stored
// figures as they were. A refusal is the logic's (core::RefusalError): an engine error fails
// the row. Rows whose target lives in the system
// database are walked by the administration and user tests; rows whose holder is a document
// the logic writes in several tables are walked by storing it (ReferenceMapDocumentCases).
#include "core/ReferenceMap.h"

#include "ReferenceMapDocumentCases.h"
#include "TradeBuilders.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ExpenseDefinitions.h"
#include "finance/CariParams.h"
#include "finance/CariStore.h"
#include "finance/CurrencyList.h"
#include "finance/InstalmentStore.h"
#include "finance/PosMachines.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/StockCard.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"
#include "stock/StockParameters.h"
#include "stock/TomrukStore.h"
#include "support/TempDatabase.h"
#include "trade/IrsFatPosting.h"
#include "trade/IrsFatStore.h"
#include "trade/OrderStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

// Dates the rows made here that need a date. The change of a TAKSAT row moves it to the day after,
// 15 December 2026, so the new date really differs from the stored one.
const QDate kDay(2026, 12, 14);

// A target table as the logic makes, changes and deletes its rows.
struct Target
{
    // Returns the new row's key, which the test then writes into the holder and hands to change
    // and remove. Committing is left to the test body.
    std::function<int(db::Transaction&)> make;
    std::function<void(db::Transaction&, int)> change; // empty: nothing of it is edited
    std::function<void(db::Transaction&, int)> remove; // throws when refused
};

// Builds the three actions for a plain named table. The lambdas capture the table by value because
// targets() keeps them in a static map that outlives the reference passed in here.
Target referenceTable(const stock::ReferenceTable& table)
{
    return {
        [table](db::Transaction& tr) {
            // Without a REFNO among the values the save makes a new row and gives back its key.
            // The change below passes REFNO along, so that the same row is renamed instead of a
            // second one being added.
            return stock::ReferenceStore(tr, table).save(
                {{table.nameColumn, QStringLiteral("HEDEF")}});
        },
        [table](db::Transaction& tr, int key) {
            stock::ReferenceStore(tr, table).save(
                {{QStringLiteral("REFNO"), key}, {table.nameColumn, QStringLiteral("YENİ")}});
        },
        [table](db::Transaction& tr, int key) { stock::ReferenceStore(tr, table).remove(key); }};
}

// An expense definition's delete tells a refusal by returning false.
void refusedIfFalse(bool removed)
{
    // Turns false into the exception that refused() understands. Dropping the result instead would
    // make a refused delete look like one that went through.
    if (!removed)
        throw core::RefusalError(QStringLiteral("refused"), QString());
}

// Firebird's "violation of FOREIGN KEY constraint".
constexpr qint64 kForeignKeyViolation = 335544466;

// Whether the work was refused: by the logic (core::RefusalError), or by the foreign key of a
// row the map says a constraint of the template keeps. Any other engine error is no refusal:
// it escapes and fails the row.
bool refused(const std::function<void()>& work, const core::Reference& r)
{
    // Nothing is rolled back here: whatever the work wrote before it was refused is still in the
    // transaction, so the comparison of the holder afterwards sees it.
    try {
        work();
    } catch (const core::RefusalError&) {
        return true;
    } catch (const db::DbError& e) {
        // Both conditions are needed. The same foreign key violation on a row with any other guard
        // means the logic let the delete reach the engine, and that must fail the case instead of
        // passing as a refusal.
        if (r.guard == core::ReferenceGuard::Database && e.hasCode(kForeignKeyViolation))
            return true;
        // Rethrows the caught error itself, so GoogleTest reports the engine's error as the
        // failure of this case.
        throw;
    }
    // False means the work ran to its end and its changes now stand in the transaction, where the
    // next step of the test finds them.
    return false;
}

// Keyed by the table name as core::Reference spells it in its target. The map is built once, on
// the first call; the lambdas hold no database, so cases with different databases can share them.
const std::map<QString, Target>& targets()
{
    static const std::map<QString, Target> all{
        {"STKMRK", referenceTable(stock::ReferenceTable::brands())},
        {"STKGRP", referenceTable(stock::ReferenceTable::groups())},
        {"KDVORAN", referenceTable(stock::ReferenceTable::vatRates())},
        {"STKBIRIM", referenceTable(stock::ReferenceTable::units())},
        {"STKRENK", referenceTable(stock::ReferenceTable::colours())},
        {"STKBEDEN", referenceTable(stock::ReferenceTable::sizes())},
        {"DEPO", referenceTable(stock::ReferenceTable::warehouses())},
        {"CARI",
         {[](db::Transaction& tr) { return trade_build::account(tr, QStringLiteral("HEDEF"), 0); },
          // Renamed under a type of its own.
          [](db::Transaction& tr, int key) {
              // The whole card is loaded and saved again with one field altered, so the save sees
              // the other fields as they were stored.
              finance::CariCard card = *finance::CariStore::load(tr, key);
              card.UNVANI = QStringLiteral("YENİ");
              // A card that has no type yet is given a new one before it is saved. saveType writes
              // the new key into t.REFNO, which the card takes over, so the type must be saved
              // first.
              if (card.TIPREFNO <= 0) {
                  finance::CariType t;
                  t.TIPI = QStringLiteral("YENİ TİP");
                  finance::CariParams::saveType(tr, t);
                  card.TIPREFNO = t.REFNO;
              }
              finance::CariStore::save(tr, card, std::nullopt);
          },
          [](db::Transaction& tr, int key) { finance::CariStore::remove(tr, key); }}},
        {"DOVIZTIP",
         {[](db::Transaction& tr) {
              finance::Currency c;
              c.ADI = QStringLiteral("HEDEF");
              c.KISALTMA = QStringLiteral("HDF");
              // The save puts the new key into c.REFNO; reading it before this call would return
              // the struct's starting value.
              finance::CurrencyList::save(tr, c);
              return c.REFNO;
          },
          [](db::Transaction& tr, int key) {
              finance::Currency c;
              // Setting REFNO is what makes this an edit of the target: the making lambda above
              // leaves it unset and gets a new row.
              c.REFNO = key;
              c.ADI = QStringLiteral("YENİ");
              c.KISALTMA = QStringLiteral("YNİ");
              finance::CurrencyList::save(tr, c);
          },
          [](db::Transaction& tr, int key) { finance::CurrencyList::remove(tr, key); }}},
        {"CRGRP",
         {[](db::Transaction& tr) {
              finance::CariGroup g;
              g.GRUPADI = QStringLiteral("HEDEF");
              finance::CariParams::saveGroup(tr, g);
              return g.REFNO;
          },
          [](db::Transaction& tr, int key) {
              finance::CariGroup g;
              // The key ties the save to the existing group. With REFNO left unset, as in the
              // lambda above, a second group would be made and the target would stay unchanged.
              g.REFNO = key;
              g.GRUPADI = QStringLiteral("YENİ");
              finance::CariParams::saveGroup(tr, g);
          },
          [](db::Transaction& tr, int key) { finance::CariParams::removeGroup(tr, key); }}},
        {"CRTIP",
         {[](db::Transaction& tr) {
              finance::CariType t;
              t.TIPI = QStringLiteral("HEDEF");
              finance::CariParams::saveType(tr, t);
              return t.REFNO;
          },
          [](db::Transaction& tr, int key) {
              finance::CariType t;
              // As with the group, the key directs the save to the stored type, so the rename
              // reaches the row the holder points at.
              t.REFNO = key;
              t.TIPI = QStringLiteral("YENİ");
              finance::CariParams::saveType(tr, t);
          },
          [](db::Transaction& tr, int key) { finance::CariParams::removeType(tr, key); }}},
        {"POSMAK",
         {[](db::Transaction& tr) {
              // The row is written straight into the table with just a name; only the change and
              // the delete go through PosStore.
              return testrows::row(tr, QStringLiteral("POSMAK"),
                                   {{QStringLiteral("ADI"), QStringLiteral("HEDEF")}});
          },
          [](db::Transaction& tr, int key) {
              finance::PosMachine m;
              m.REFNO = key;
              m.ADI = QStringLiteral("YENİ");
              finance::PosStore(tr).save(m, {});
          },
          [](db::Transaction& tr, int key) { finance::PosStore(tr).remove(key); }}},
        {"STOK",
         {[](db::Transaction& tr) {
              // A bare stock row with nothing but a name. It has no movements of its own, so what
              // stands in the way of its delete comes from the holder stored afterwards.
              return testrows::row(tr, QStringLiteral("STOK"),
                                   {{QStringLiteral("STOKADI"), QStringLiteral("HEDEF")}});
          },
          [](db::Transaction& tr, int key) {
              stock::StockCardStore cards(tr);
              // Loaded first because the save takes a complete record: a card built from the key
              // and the new name alone would hand over defaults for the rest.
              stock::StockCardRecord card = *cards.load(key);
              card.STOKADI = QStringLiteral("YENİ");
              cards.save(card, std::nullopt);
          },
          [](db::Transaction& tr, int key) { stock::StockCardStore(tr).remove(key); }}},
        {"IRSFAT",
         {[](db::Transaction& tr) {
              // The invoice gets a customer and a depot of its own, made on the spot, and carries
              // the number A 1, which the change below turns into B 2.
              return testrows::row(
                  tr, QStringLiteral("IRSFAT"),
                  {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                   {QStringLiteral("FATTARIHI"), kDay},
                   {QStringLiteral("FATSERI"), QStringLiteral("A")},
                   {QStringLiteral("FATNO"), 1},
                   {QStringLiteral("CARIREFNO"),
                    trade_build::account(tr, QStringLiteral("FATURA CARİSİ"), 0)},
                   {QStringLiteral("DEPOREFNO"), trade_build::depot(tr, QStringLiteral("DEPO"))}});
          },
          // Renumbered and saved again as the invoice window saves it.
          [](db::Transaction& tr, int key) {
              trade::IrsFatDocument doc;
              // The window kind has to agree with the TIPI the row was made with. Both are the
              // sales invoice here, and the delete below names the same kind.
              doc.windowKind = stock::DocKind::SatisFaturasi;
              // Only the header is filled in. The document goes to the save without lines, just as
              // the made invoice has none.
              doc.header = *trade::IrsFatStore::load(tr, key);
              doc.header.FATSERI = QStringLiteral("B");
              doc.header.FATNO = 2;
              trade::IrsFatPosting(tr).save(doc);
          },
          [](db::Transaction& tr, int key) {
              trade::IrsFatPosting(tr).remove(key, stock::DocKind::SatisFaturasi);
          }}},
        {"STKHAREKET",
         {[](db::Transaction& tr) {
              // The document type and the number 70100 are repeated in the remove below, which
              // finds the row by them and not by its REFNO. Change one place and the other must
              // follow, or the delete no longer meets this row.
              return testrows::row(tr, QStringLiteral("STKHAREKET"),
                                   {{QStringLiteral("TIPI"), QStringLiteral("G")},
                                    {QStringLiteral("EVRAKTIPI"), stockkind::depoGiris()},
                                    {QStringLiteral("EVRAKREFNO"), 70100},
                                    {QStringLiteral("EVRAKTARIHI"), kDay}});
          },
          {}, // changed only with its document: walked by the document cases
          // A movement row goes only with its document.
          [](db::Transaction& tr, int) {
              // The key is left unnamed because the writer deletes by document: all that
              // identifies the row here is 70100 together with the warehouse receipt kind.
              stock::StockMovementWriter(tr).deleteDocument(70100, stock::DocKind::DepoGiris);
          }}},
        {"URSEVK",
         {[](db::Transaction& tr) {
              return testrows::row(tr, QStringLiteral("URSEVK"), {{QStringLiteral("TARIH"), kDay}});
          },
          // Renumbered.
          [](db::Transaction& tr, int key) {
              stock::ProductionOrderStore orders(tr);
              // The order is loaded whole and only its series and number are replaced, so its date
              // goes back as stored.
              stock::ProductionOrderDoc doc = *orders.load(key);
              doc.EVRAKSERI = QStringLiteral("YN");
              doc.EVRAKNO = 9;
              orders.save(doc);
          },
          [](db::Transaction& tr, int key) { stock::ProductionOrderStore(tr).remove(key); }}},
        {"URUN",
         {[](db::Transaction& tr) {
              // A recipe makes a stock, so a stock card is stored first and its key is put into
              // the recipe. The quantity starts at 1 and the change raises it to 2.
              return testrows::row(
                  tr, QStringLiteral("URUN"),
                  {{QStringLiteral("STOKREFNO"),
                    testrows::row(tr, QStringLiteral("STOK"),
                                  {{QStringLiteral("STOKADI"), QStringLiteral("ÜRÜN")}})},
                   {QStringLiteral("URETIMMIKTARI"), 1}});
          },
          // Makes more at a time.
          [](db::Transaction& tr, int key) {
              stock::RecipeStore recipes(tr);
              stock::Recipe r = *recipes.load(key);
              r.URETIMMIKTARI = 2;
              recipes.save(r);
          },
          [](db::Transaction& tr, int key) { stock::RecipeStore(tr).remove(key); }}},
        {"SIPARIS",
         {[](db::Transaction& tr) {
              // The order needs an account; it gets one named differently from the HEDEF accounts
              // that serve as targets.
              return testrows::row(tr, QStringLiteral("SIPARIS"),
                                   {{QStringLiteral("CARIREFNO"),
                                     trade_build::account(tr, QStringLiteral("SAHİBİ"), 0)}});
          },
          // Renumbered, its lines as stored.
          [](db::Transaction& tr, int key) {
              trade::OrderHeader h = *trade::OrderStore::load(tr, key);
              h.EVRAKSERI = QStringLiteral("YN");
              h.EVRAKNO = 9;
              // The stored lines are read and handed back with the header. An empty list here
              // would present the order as having no lines, although a line may be the very holder
              // whose row is compared afterwards.
              trade::OrderStore::save(tr, h, trade::OrderStore::loadLines(tr, key));
          },
          [](db::Transaction& tr, int key) { trade::OrderStore::remove(tr, key); }}},
        {"TOMRUK",
         {[](db::Transaction& tr) {
              // Document number 1 is only a value for the list to carry; no such document is made.
              return testrows::row(tr, QStringLiteral("TOMRUK"),
                                   {{QStringLiteral("EVRAKTIPI"), stockkind::alisFaturasi()},
                                    {QStringLiteral("EVRAKREFNO"), 1}});
          },
          [](db::Transaction& tr, int key) {
              // TomrukStore loads by document type and number, not by the list's own key, so these
              // two are looked up first. For a key with no row, value(0) gives an empty map
              // instead of failing.
              const QVariantMap row =
                  db::Query::rows(tr,
                                  QStringLiteral("SELECT EVRAKTIPI, EVRAKREFNO FROM TOMRUK WHERE "
                                                 "REFNO = :R"),
                                  {{QStringLiteral("R"), key}})
                      .value(0);
              stock::TomrukList list =
                  *TomrukStore::load(tr, row.value(QStringLiteral("EVRAKTIPI")).toString(),
                                     row.value(QStringLiteral("EVRAKREFNO")).toInt());
              list.SEFLIK = QStringLiteral("YENİ");
              TomrukStore::save(tr, list);
          },
          [](db::Transaction& tr, int key) { TomrukStore::remove(tr, key); }}},
        {"TAKSAT",
         {[](db::Transaction& tr) {
              return testrows::row(tr, QStringLiteral("TAKSAT"), {{QStringLiteral("TARIH"), kDay}});
          },
          // Another date, no plan.
          [](db::Transaction& tr, int key) {
              finance::InstalmentStore sales(tr);
              // The sale is loaded by its key so that only the date differs when it is saved
              // again.
              finance::InstalmentSale sale = *sales.loadSale(key);
              sale.TARIH = kDay.addDays(1);
              sales.saveSale(sale, {});
          },
          [](db::Transaction& tr, int key) { finance::InstalmentStore(tr).removeSale(key); }}},
        {"GIDERGRP",
         {[](db::Transaction& tr) { return gx::group(tr, QStringLiteral("HEDEF")); },
          [](db::Transaction& tr, int key) {
              // The group is described from scratch by key and new name; REFNO makes the save an
              // edit of the stored group.
              expense::ExpenseGroup g;
              g.REFNO = key;
              g.GRUPADI = QStringLiteral("YENİ");
              expense::ExpenseDefinitions(tr).saveGroup(g);
          },
          [](db::Transaction& tr, int key) {
              refusedIfFalse(expense::ExpenseDefinitions(tr).removeGroup(key));
          }}},
        {"GIDERKALEM",
         {[](db::Transaction& tr) {
              // An expense item belongs to a group, so the group is made first and its key passed
              // on.
              return gx::item(tr, gx::group(tr, QStringLiteral("SAHİBİ")), QStringLiteral("HEDEF"));
          },
          [](db::Transaction& tr, int key) {
              expense::ExpenseItem item;
              item.REFNO = key;
              // The item is built afresh and not loaded, so its group has to be read back from the
              // table. Without it the rename would also hand over the default group key in place
              // of the stored one.
              item.GREFNO = db::Query::scalar(tr,
                                              QStringLiteral("SELECT GREFNO FROM GIDERKALEM "
                                                             "WHERE REFNO = :R"),
                                              {{QStringLiteral("R"), key}})
                                .toInt();
              item.KALEMADI = QStringLiteral("YENİ");
              expense::ExpenseDefinitions(tr).saveItem(item);
          },
          [](db::Transaction& tr, int key) {
              // removeItem reports a refusal by its result, so it needs the same conversion to an
              // exception as the group's delete.
              refusedIfFalse(expense::ExpenseDefinitions(tr).removeItem(key));
          }}},
    };
    return all;
}

// A row of the table the holder's column points at (0 for a document key of several kinds).
int anyRowOf(db::Transaction& tr, const QString& table, const QString& column)
{
    // Looks up which table the column points at, then makes a new row there. For SIPKALEM and
    // SIPREFNO, a map entry naming SIPARIS leads to a new order with its own account.
    QString target;
    for (const core::Reference& r : core::referenceMap())
        if (QString::fromLatin1(r.table) == table && QString::fromLatin1(r.column) == column)
            target = QString::fromLatin1(r.target);
    // The rows made from here on are named SAHİBİ or ÜRÜN, not HEDEF, to tell the holder's other
    // keys apart from the target being walked.
    if (target == QLatin1String("CARI"))
        return trade_build::account(tr, QStringLiteral("SAHİBİ"), 0);
    if (target == QLatin1String("STOK"))
        return testrows::row(tr, QStringLiteral("STOK"),
                             {{QStringLiteral("STOKADI"), QStringLiteral("SAHİBİ")}});
    if (target == QLatin1String("POSMAK"))
        return testrows::row(tr, QStringLiteral("POSMAK"),
                             {{QStringLiteral("ADI"), QStringLiteral("SAHİBİ")}});
    if (target == QLatin1String("SIPARIS"))
        return testrows::row(
            tr, QStringLiteral("SIPARIS"),
            {{QStringLiteral("CARIREFNO"), trade_build::account(tr, QStringLiteral("SAHİBİ"), 0)}});
    // Two rows deep: the recipe cannot stand without a stock, so the stock is made inside the same
    // expression.
    if (target == QLatin1String("URUN"))
        return testrows::row(
            tr, QStringLiteral("URUN"),
            {{QStringLiteral("STOKREFNO"),
              testrows::row(tr, QStringLiteral("STOK"),
                            {{QStringLiteral("STOKADI"), QStringLiteral("ÜRÜN")}})},
             {QStringLiteral("URETIMMIKTARI"), 1}});
    if (target == QLatin1String("URSEVK"))
        return testrows::row(tr, QStringLiteral("URSEVK"), {{QStringLiteral("TARIH"), kDay}});
    if (target == QLatin1String("TAKSAT"))
        return testrows::row(tr, QStringLiteral("TAKSAT"), {{QStringLiteral("TARIH"), kDay}});
    if (target == QLatin1String("GIDERGRP"))
        return gx::group(tr, QStringLiteral("SAHİBİ"));
    // The item's group is made along with it under a name of its own.
    if (target == QLatin1String("GIDERKALEM"))
        return gx::item(tr, gx::group(tr, QStringLiteral("SAHİBİ GRUBU")),
                        QStringLiteral("SAHİBİ"));
    // Also the answer for a column the map does not list and for a target table with no branch
    // above; the caller then stores 0 in that column.
    return 0;
}

// Columns a holding row cannot be stored without, besides the reference itself, and the rows
// of its document it stands beside: a colour/size split or a line discount sits on its line's
// movement, an order's closing on the order's line, each holding the same stock.
QVariantMap requiredColumns(db::Transaction& tr, const QString& table, const QString& column,
                            int key)
{
    // The stock key goes by two column names, depending on the table. Testing just one of them
    // would leave the movement below without its stock for the other tables.
    const bool stockColumn =
        column == QLatin1String("STKREFNO") || column == QLatin1String("STOKREFNO");
    // A row is inserted each time this is called, so it is called only in the branches that need
    // one. When the column under test is a stock key, the movement carries that same stock.
    const auto movement = [&] {
        QVariantMap m{{QStringLiteral("TIPI"), QStringLiteral("G")},
                      {QStringLiteral("EVRAKTIPI"), QStringLiteral("Depo Giriş Fişi")},
                      {QStringLiteral("EVRAKTARIHI"), kDay}};
        if (stockColumn)
            m.insert(QStringLiteral("STOKREFNO"), key);
        return testrows::row(tr, QStringLiteral("STKHAREKET"), m);
    };
    if (table == QLatin1String("RENBEDHRK"))
        return {{QStringLiteral("STKHRKREFNO"), movement()}};
    if (table == QLatin1String("SATIRISKONTO"))
        return {{QStringLiteral("STKHAREKETREFNO"), movement()}};
    // Here the movement's key is thrown away: the holder has no column for it, but the row itself
    // has to be in the table.
    if (table == QLatin1String("SEVKSERI")) {
        // A transfer's carried goods lie on a line of it: the line's movement names the stock.
        movement();
        return {
            {QStringLiteral("SEVKREFNO"),
             testrows::row(tr, QStringLiteral("DEPOHRK"), {{QStringLiteral("EVRAKTARIHI"), kDay}})},
            {QStringLiteral("EVRAKTIPI"), QStringLiteral("Alış Faturası")},
            {QStringLiteral("EVRAKREFNO"), 1},
            {QStringLiteral("ADET"), 1}};
    }
    if (table == QLatin1String("SEVKSERINO")) {
        // A transfer's moved unit lies on a line of it too.
        if (stockColumn)
            movement();
        QVariantMap values{
            {QStringLiteral("SEVKREFNO"),
             testrows::row(tr, QStringLiteral("DEPOHRK"), {{QStringLiteral("EVRAKTARIHI"), kDay}})},
            {QStringLiteral("SERIREFNO"), 1}};
        // When the stock is the column under test the caller fills it in, so only the other
        // columns need a stock made for them.
        if (!stockColumn)
            values.insert(QStringLiteral("STOKREFNO"),
                          anyRowOf(tr, table, QStringLiteral("STOKREFNO")));
        return values;
    }
    // With the stock under test, the closing needs an order that has a line with the same stock.
    // For its other columns this branch is passed over and the general part below decides.
    if (table == QLatin1String("SIPKAPAT") && stockColumn) {
        const int order = anyRowOf(tr, table, QStringLiteral("SIPREFNO"));
        testrows::row(tr, QStringLiteral("SIPKALEM"),
                      {{QStringLiteral("SIPREFNO"), order}, {QStringLiteral("STOKREFNO"), key}});
        return {{QStringLiteral("SIPREFNO"), order}};
    }
    // The sub-unit gets a stock of its own. If STKREFNO is itself the column under test, the
    // caller overwrites this value with the target's key.
    if (table == QLatin1String("STKALTBR"))
        return {{QStringLiteral("STKREFNO"),
                 testrows::row(tr, QStringLiteral("STOK"),
                               {{QStringLiteral("STOKADI"), QStringLiteral("SAHİBİ")}})}};
    QVariantMap values;
    if (table == QLatin1String("KKTAHSILAT") || table == QLatin1String("DOVIZKUR"))
        values.insert(QStringLiteral("TARIH"), kDay);
    // left(20) keeps the first twenty characters and leaves a shorter text whole.
    if (table == QLatin1String("TOMRUK"))
        values.insert(QStringLiteral("EVRAKTIPI"), stockkind::satisFaturasi().left(20));
    if (table == QLatin1String("URUN"))
        values.insert(QStringLiteral("URETIMMIKTARI"), 1);
    if (table == QLatin1String("HAMMADDE"))
        values.insert(QStringLiteral("KALEMTUKMIKTARI"), 1);
    // The other required keys point at rows of their own targets.
    static const std::map<QString, QStringList> required{
        {"CARIHAREKET", {"CARIREFNO", "EVRAKREFNO"}},
        {"KKTAHSILAT", {"CARIREFNO", "POSREFNO"}},
        {"SIPKALEM", {"SIPREFNO", "STOKREFNO"}},
        {"HAMMADDE", {"URUNREFNO", "KALEMSTKREFNO"}},
        {"TAKSITLER", {"TAKSATREFNO"}},
        {"GIDERHRK", {"GIDERREFNO", "GIDERGRPREFNO"}},
        {"GIDODEME", {"GIDREFNO", "GRUPREFNO"}},
        {"GIDBORC", {"GRUPREFNO", "GIDREFNO"}},
        {"SIPARIS", {"CARIREFNO"}},
        {"SEVKKALEM", {"URSEVKREFNO"}},
    };
    // The column under test is left out, since the caller sets it. KKTAHSILAT walked by POSREFNO
    // therefore gets the date and a new account here, while POSREFNO stays open for the target's
    // key. A table missing from the list gets only the plain values above.
    const auto found = required.find(table);
    if (found != required.end())
        for (const QString& other : found->second)
            if (other != column)
                values.insert(other, anyRowOf(tr, table, other));
    return values;
}

// These two tables are inserted without a REFNO; naming that column for them would make the insert
// fail.
bool hasKeyColumn(const QString& table)
{
    return table != QLatin1String("DOVIZKUR") && table != QLatin1String("CARIEK");
}

// GoogleTest builds a new fixture for every case, and with it a new database member, so the fixed
// keys 70001 and 70100 can be used again from case to case.
class ReferenceMapWalk : public ::testing::TestWithParam<core::Reference>
{
protected:
    void SetUp() override
    {
        // The session is shared by the whole process. It is cleared before the case as well as
        // after, so a login left by another test has no effect here.
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // Stores the holding row pointing at the key; returns how to read it back.
    QString storeHolder(const core::Reference& r, int key)
    {
        const QString table = QString::fromLatin1(r.table);
        const QString column = QString::fromLatin1(r.column);
        // This table is updated, not inserted into: its settings sit in the row with REFNO 1. If
        // that row were absent the update would touch nothing, and the test's check for exactly
        // one stored row would stop the case.
        if (table == QLatin1String("AYARLAR")) {
            db::Query::run(db.tr(),
                           QStringLiteral("UPDATE AYARLAR SET %1 = :K WHERE REFNO = 1").arg(column),
                           {{QStringLiteral("K"), key}});
            db.tr().commitRetaining();
            return QStringLiteral("SELECT * FROM AYARLAR WHERE REFNO = 1");
        }
        // The order matters: the required columns come first and the key is put in after them, so
        // it replaces any value they already gave to the column under test.
        QVariantMap values = requiredColumns(db.tr(), table, column, key);
        values.insert(column, key);
        if (hasKeyColumn(table))
            values.insert(QStringLiteral("REFNO"), 70001);
        // QVariantMap keeps its keys sorted, so the column list and the markers come out in the
        // same order. CARIREFNO, REFNO and TARIH give "CARIREFNO,REFNO,TARIH" beside
        // ":CARIREFNO,:REFNO,:TARIH".
        QStringList markers;
        for (const QString& n : values.keys())
            markers << QLatin1Char(':') + n;
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, values.keys().join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
            values);
        // Commits the holder but keeps the transaction open, so a later rollback cannot take the
        // row away and the same transaction serves the rest of the case.
        db.tr().commitRetaining();
        // The row is read back by the reference and not by REFNO. This works for tables without
        // that column, and a holder whose reference was cleared or moved drops out of the result
        // and shows up as a difference.
        return QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(table, column).arg(key);
    }
    // Reads through the transaction the logic works in, so changes not yet committed are seen.
    QList<QVariantMap> rows(const QString& sql) { return db::Query::rows(db.tr(), sql); }
    bool targetExists(const QString& table, int key)
    {
        return !rows(QStringLiteral("SELECT REFNO FROM %1 WHERE REFNO = %2").arg(table).arg(key))
                    .isEmpty();
    }

    TempDatabase db;
};

} // namespace

namespace core {
// Each case is named by its table and column.
void PrintTo(const Reference& r, std::ostream* os)
{
    *os << r.table << '.' << r.column;
}
} // namespace core

TEST_P(ReferenceMapWalk, ChangeAndDeleteOfTheTargetDoWhatTheMapSays)
{
    const core::Reference& r = GetParam();
    const QString target = QString::fromLatin1(r.target);
    const auto document = refwalk::documentCases().find(
        QString::fromLatin1(r.table) + QLatin1Char('.') + QString::fromLatin1(r.column));
    // Asked before any of the skips below, so a row with a document case is walked whatever its
    // guard or effects say. That case does all the checking, and the general steps are left out.
    if (document != refwalk::documentCases().end()) {
        document->second(db);
        return;
    }
    if (r.guard == core::ReferenceGuard::Open)
        GTEST_SKIP() << "not built yet: " << r.note;
    // Both effects must be not applicable for a skip. With only one of them so, the case goes on
    // and checks the other.
    if (r.onDelete == core::TargetEffect::NotApplicable &&
        r.onChange == core::TargetEffect::NotApplicable)
        GTEST_SKIP() << "not applicable: " << r.note;
    if (QStringList{QStringLiteral("SIRKET"), QStringLiteral("PRGUSER"), QStringLiteral("SANOK"),
                    QStringLiteral("DONEM")}
            .contains(target))
        GTEST_SKIP() << "system database, kept by " << r.where
                     << ": walked in tests/admin/ui/CompanyTest.cpp, "
                        "tests/admin/ui/PeriodTest.cpp and tests/core/UserStoreTest.cpp";
    // Rows whose target is a document of several kinds are walked by that document's tests.
    static const std::map<QString, const char*> walkedElsewhere{
        {"TOMRUK.EVRAKREFNO", "IrsFatPostingTest.DeleteTakesTheLogDetailAlongAndKeepsAMergeResult, "
                              "DepoHrkPostingTest.DeleteTakesTheDocumentsLogDetailAlong"},
        {"TAKSITLER.EVRAKREFNO", "InstalmentPayersTest (finance_tests)"},
        {"STKHAREKET.EVRAKREFNO", "IrsFatPostingTest.DeleteRemovesTheDocumentAndKeepsItsRates"},
        {"CARIHAREKET.EVRAKREFNO", "IrsFatPostingTest.DeleteRemovesTheDocumentAndKeepsItsRates"},
        {"EVRAKKURU.EVRREFNO", "IrsFatPostingTest.DeleteRemovesTheDocumentAndKeepsItsRates"},
        {"SEVKSERI.EVRAKREFNO", "CarriedUnitsFixture.AReceiptWhoseGoodsATransferCarriedOnStays"},
    };
    // The lookup key is table and column joined by a dot, for example "TOMRUK.EVRAKREFNO", the
    // same form the document cases use.
    const auto elsewhere = walkedElsewhere.find(QString::fromLatin1(r.table) + QLatin1Char('.') +
                                                QString::fromLatin1(r.column));
    if (elsewhere != walkedElsewhere.end())
        GTEST_SKIP() << "walked in " << elsewhere->second;
    // A target without an entry in targets() skips the case and does not fail it; the message
    // names the table and where the reference is kept.
    const auto found = targets().find(target);
    if (found == targets().end())
        GTEST_SKIP() << "not walked yet: this table makes no " << r.target << " (kept by "
                     << r.where << ")";
    const Target& t = found->second;

    // The target has to exist before the holder, which needs its key. It is committed at once, so
    // a rollback in a later step cannot remove it.
    const int key = t.make(db.tr());
    db.tr().commitRetaining();
    const QString holderSql = storeHolder(r, key);
    const QList<QVariantMap> stored = rows(holderSql);
    // An assertion that ends the case: with nothing stored, the later comparisons would hold one
    // empty list against another and pass without having tested anything.
    ASSERT_EQ(stored.size(), 1);

    // A change (renamed, recoded, renumbered, another figure) is refused or leaves the stored
    // row as it was; a row the target owns is written again with it. Either way no engine
    // error.
    if (t.change && r.onChange != core::TargetEffect::NotApplicable) {
        // The change is not committed or undone afterwards, so the delete below meets the target
        // as the change left it.
        const bool changeRefused = refused([&] { t.change(db.tr(), key); }, r);
        // Only an owned row whose target's change went through may differ, because it is written
        // again. If the change was refused, even an owned row must be exactly as stored.
        if (r.onChange != core::TargetEffect::Owned || changeRefused) {
            EXPECT_EQ(rows(holderSql), stored) << "a change of the target moved the stored row";
        }
    }

    switch (r.onDelete) {
    case core::TargetEffect::Refused:
        // Three things are checked, as an exception alone proves little: the logic could have
        // removed the target or altered the holder before it refused.
        EXPECT_TRUE(refused([&] { t.remove(db.tr(), key); }, r)) << "the delete was not refused";
        EXPECT_TRUE(targetExists(target, key));
        EXPECT_EQ(rows(holderSql), stored);
        break;
    case core::TargetEffect::Owned:
        // Called without refused(), so a refusal here escapes as an exception and fails the case:
        // an owned holder must not stop the delete.
        t.remove(db.tr(), key);
        EXPECT_FALSE(targetExists(target, key));
        EXPECT_TRUE(rows(holderSql).isEmpty()) << "the owned row stayed behind";
        break;
    case core::TargetEffect::CarriedAlong:
        // The delete has to go through, and the holder stays with all its columns, including the
        // key of the target that was deleted.
        t.remove(db.tr(), key);
        EXPECT_EQ(rows(holderSql), stored);
        break;
    // No delete is tried; the change above has already been checked if it applies.
    case core::TargetEffect::NotApplicable:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ReferenceMapWalk,
                         ::testing::ValuesIn(core::referenceMap().begin(),
                                             core::referenceMap().end()),
                         [](const ::testing::TestParamInfo<core::Reference>& info) {
                             // An underscore joins the parts because GoogleTest allows only
                             // letters, digits and underscores in these names. They must also be
                             // unique, so a table and column pair may stand in the map only once.
                             return std::string(info.param.table) + "_" + info.param.column;
                         });
