// A user with both restrictions (may not change, may not delete saved records) walks every
// window that changes or deletes stored data: each change of a stored record and each delete
// is refused with "YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ" and the stored rows
// stay exactly as they were.
#include "core/EditGuard.h"
#include "core/Session.h"
#include "core/ui/NetUn.h"
#include "db/Query.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/PersonnelProduction.h"
#include "expense/ui/GiderTanitUn.h"
#include "expense/ui/PerBarkodUn.h"
#include "expense/ui/PerTakipUn.h"
#include "finance/CariParams.h"
#include "finance/CariStore.h"
#include "finance/CrmStore.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerWriter.h"
#include "finance/PosMachines.h"
#include "finance/ui/CariParamUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/CrmUn.h"
#include "finance/ui/GDvzKurGirUn.h"
#include "finance/ui/HesAcilisUn.h"
#include "finance/ui/PosMakUn.h"
#include "stock/BarcodeLabels.h"
#include "stock/DepoHrkEditor.h"
#include "stock/ui/BarkodAyarUn.h"
#include "stock/ui/DepoUn.h"
#include "stock/ui/HStokUn.h"
#include "stock/ui/ReferenceEditor.h"
#include "stock/ui/StkParamUn.h"
#include "stock/ui/StokTanitUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TypeText.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/EvrKurUn.h"
#include "trade/ui/HzSatisParamUn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs a table of windows through one parameterised test. For each case the fixture seeds a record
// as an unrestricted user, commits it, takes a text snapshot of the tables concerned and only then
// switches both restrictions on. The change step and, where there is one, the remove step follow
// on the same database, each with Yes answers waiting for its questions. After each step the
// refusal must have been shown and a new snapshot must equal the first. To cover another window,
// add a case to the table; the test itself stays as it is.
const QDate kDay(2026, 3, 2);

struct WindowCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only characters
    // GoogleTest allows there, such as letters and digits.
    const char* name;
    // At least one of these tables must hold a row after the seed, as the test stops on an empty
    // snapshot.
    QStringList tables; // every row of these must stay as stored
    // Stores the record the window is shown (an unrestricted user's work).
    std::function<int(db::Transaction&)> seed;
    // Opens the window on the stored record and changes and saves it.
    std::function<void(db::Transaction&, int key)> change;
    // Opens the window on the stored record and deletes it (empty: the window deletes nothing).
    std::function<void(db::Transaction&, int key)> remove;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns each row into one text such as DEPO:REFNO=1|..., so two states can be compared and a
// difference read. Sorting by the first column keeps the rows in the same order between two calls.
// The table name is put into the SQL text because a parameter cannot stand for a table.
QStringList snapshot(db::Transaction& tr, const QStringList& tables)
{
    QStringList rows;
    for (const QString& table : tables)
        for (const QVariantMap& r :
             db::Query::rows(tr, QStringLiteral("select * from %1 order by 1").arg(table))) {
            QStringList cells;
            // QVariantMap runs through its keys in sorted order, so the cells of a row come out in
            // the same order each time.
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                cells << it.key() + u'=' + it.value().toString();
            rows << table + u':' + cells.join(u'|');
        }
    return rows;
}

// A stock card with its VAT rates, as the card requires.
int stockCard(db::Transaction& tr, const QString& name)
{
    // One 20 percent rate serves for both VAT arguments of the builder.
    const int vat = trade_build::vatRate(tr, 20);
    return trade_build::stock(tr, name, QString(), vat, vat);
}

// Shortens the calls in the table below. The result is the new row's key, which seeds return or
// use as a reference in another row.
int row(db::Transaction& tr, const QString& table, const QVariantMap& values)
{
    return trade_build::row(tr, table, values);
}

// A bank account, so the POS window has a bank to offer.
int bank(db::Transaction& tr)
{
    finance::CariType type{0, QStringLiteral("BANKA")};
    // saveType writes the new key into type.REFNO, so the type must be saved before the card can
    // refer to it.
    finance::CariParams::saveType(tr, type);
    finance::CariCard c;
    c.UNVANI = QStringLiteral("ZİRAAT");
    c.TIPREFNO = type.REFNO;
    return finance::CariStore::save(tr, c, std::nullopt);
}

// The seed and both steps of the warehouse case share this kind, so the steps open the slip as the
// sort of document it was saved as.
stock::DocKind entry()
{
    return stock::DocKind::DepoGiris;
}

// The fields of a case are name, tables, seed, change and remove. A nullptr in the last place
// gives an empty function, which the test skips. The lambdas run only inside a test, when the
// session and the database are ready.
const WindowCase kCases[] = {
    {"OpeningSlip",
     {QStringLiteral("CARIHAREKET")},
     [](db::Transaction& tr) {
         const int account = trade_build::account(tr, QStringLiteral("ALİ"), 0);
         finance::LedgerRow r;
         r.CARIREFNO = account;
         r.TIPI = QStringLiteral("B");
         r.EVRAKTIPI = finance::LedgerKind::AcilisFisi;
         r.EVRAKTARIHI = kDay;
         r.BORC = 150;
         r.EVRAKREFNO = -2;
         finance::LedgerWriter(tr).insert(r);
         // The key handed on is the account and not the ledger row, because the window is filled
         // by date and account.
         return account;
     },
     [](db::Transaction& tr, int account) {
         THesAcilisFrm w(tr);
         w.setSlipDate(kDay);
         // Same date and account as the seeded row, so this is a change of a stored slip: the
         // amount would go from 150 to 9999.
         w.setRow(0, account, QString(), 9999, 0);
         w.saveClicked();
     },
     nullptr},
    {"CurrencyList",
     {QStringLiteral("DOVIZTIP")},
     [](db::Transaction& tr) { return trade_build::currency(tr, QStringLiteral("USD")); },
     [](db::Transaction& tr, int) {
         TGDvzKurGirFrm w(tr);
         w.tabs()->setCurrentIndex(1);
         // No save call follows. Setting the text makes the grid report an edit, and that alone
         // must bring the refusal.
         w.currencyGrid()->item(0, 1)->setText(QStringLiteral("DOLAR"));
     },
     [](db::Transaction& tr, int) {
         TGDvzKurGirFrm w(tr);
         w.tabs()->setCurrentIndex(1);
         // deleteCurrency takes no argument and works on the current row, so a cell must be made
         // current first.
         w.currencyGrid()->setCurrentCell(0, 0);
         w.deleteCurrency();
     }},
    {"DailyRates",
     {QStringLiteral("DOVIZKUR")},
     [](db::Transaction& tr) {
         const int usd = trade_build::currency(tr, QStringLiteral("USD"));
         trade_build::dayRate(tr, kDay, usd, 30);
         return usd;
     },
     [](db::Transaction& tr, int) {
         TGDvzKurGirFrm w(tr);
         // The day is chosen before the cell is touched, so that row 0 stands for the stored rate
         // of 30, which the step tries to turn into 99.
         w.dateEdit()->setDate(kDay);
         w.rateGrid()->item(0, 2)->setText(QStringLiteral("99"));
         w.saveRates();
     },
     nullptr},
    {"WarehouseSlip",
     {QStringLiteral("DEPOHRK"), QStringLiteral("STKHAREKET")},
     [](db::Transaction& tr) {
         const int depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
         const int stock = stockCard(tr, QStringLiteral("KALEM"));
         stock::DepoHrkEditor e(tr, entry(), core::session().CompanySettings);
         e.newDocument(kDay);
         e.header().EVRAKSERI = QStringLiteral("A");
         e.numberDocument();
         e.header().HEDEFDEPO = depot;
         const int line = e.appendLine();
         e.chooseStock(line, stock);
         e.setQuantity(line, 5);
         // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda that
         // returns the key cannot do.
         EXPECT_TRUE(e.save());
         return e.header().REFNO;
     },
     [](db::Transaction& tr, int key) {
         stock::DepoHrkEditor e(tr, entry(), core::session().CompanySettings);
         // A failed ASSERT leaves only this lambda; expectRefused still goes on to check the
         // messages and the rows.
         ASSERT_TRUE(e.open(key));
         e.header().ACK = QStringLiteral("DEĞİŞTİ");
         e.setQuantity(0, 50);
         EXPECT_FALSE(e.save());
         // The editor only collects its refusals. takeTold hands them over and showRefusals brings
         // them to the message box, where expectRefused looks for them.
         core::showRefusals(e.takeTold()); // as the window tells what the editor kept
     },
     [](db::Transaction& tr, int key) {
         stock::DepoHrkEditor e(tr, entry(), core::session().CompanySettings);
         ASSERT_TRUE(e.open(key));
         if (e.confirmRemove(core::ask))
             e.remove();
         // Called whatever confirmRemove answered, so the refusal is proved for the removal itself
         // and not just for the question before it.
         EXPECT_FALSE(e.remove());
         core::showRefusals(e.takeTold());
     }},
    {"StockCard",
     {QStringLiteral("STOK")},
     [](db::Transaction& tr) { return stockCard(tr, QStringLiteral("KALEM")); },
     [](db::Transaction& tr, int key) {
         TStokTanitFrm w(tr);
         w.loadCard(key);
         w.editCard();
         // The input is found by its object name, so renaming it in the window would make
         // findChild return null here.
         w.findChild<QLineEdit*>(QStringLiteral("STOKADI"))->setText(QStringLiteral("SİLGİ"));
         w.saveCard();
     },
     [](db::Transaction& tr, int key) {
         TStokTanitFrm w(tr);
         w.loadCard(key);
         w.deleteCard();
     }},
    {"QuickStock",
     {QStringLiteral("STOK"), QStringLiteral("SFIYAT")},
     [](db::Transaction& tr) {
         // The price row below refers to this currency through DVZREFNO, so the currency is stored
         // first.
         const int tl = row(tr, QStringLiteral("DOVIZTIP"),
                            {{QStringLiteral("ADI"), QStringLiteral("TÜRK LİRASI")},
                             {QStringLiteral("AKTIF"), QStringLiteral("E")}});
         const int key = stockCard(tr, QStringLiteral("GAZOZ"));
         // stockCard has no argument for a barcode, so it is added to the stored card afterwards.
         db::Query::run(tr, QStringLiteral("update STOK set BARKOD = '869001' where REFNO = :R"),
                        {{QStringLiteral("R"), key}});
         row(tr, QStringLiteral("SFIYAT"),
             {{QStringLiteral("STOKREFNO"), key},
              {QStringLiteral("SF1"), 7.5},
              {QStringLiteral("DVZREFNO"), tl}});
         return key;
     },
     [](db::Transaction& tr, int) {
         THStokFrm w(tr);
         w.show();
         w.activateWindow();
         // Without an active window QApplication::focusWidget() can be null, and the keys below
         // are sent to it.
         ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
         QTableWidget* grid = w.grid();
         // The loop types into row 0, which must be the one stored card.
         ASSERT_EQ(grid->rowCount(), 1);
         grid->setFocus();
         // Name, barcode and price of the stored card, typed as a clerk does.
         for (const auto& [column, text] :
              {std::pair{0, QStringLiteral("GAZOZ DEĞİŞTİ")},
               std::pair{4, QStringLiteral("869999")}, std::pair{5, QStringLiteral("1")}}) {
             grid->setCurrentCell(0, column);
             // F2 opens the cell's editor, which takes the focus. That is why the next keys go to
             // the focus widget and not to the grid.
             QTest::keyClick(grid, Qt::Key_F2);
             // Selects the old content, so the typed text replaces it; Return then closes the
             // editor and hands the text to the grid.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             typeText(QApplication::focusWidget(), text);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }
         QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("KaydetBtn")), Qt::LeftButton);
         // The refusal must also undo the typing on screen: the name cell shows GAZOZ again and
         // not GAZOZ DEĞİŞTİ.
         EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("GAZOZ")) << "the stored row shows";
         w.close();
     },
     nullptr},
    {"AccountCard",
     {QStringLiteral("CARI")},
     [](db::Transaction& tr) {
         finance::CariType type{0, QStringLiteral("MÜŞTERİ")};
         finance::CariParams::saveType(tr, type);
         finance::CariCard c;
         c.UNVANI = QStringLiteral("ALİ");
         c.TIPREFNO = type.REFNO;
         return finance::CariStore::save(tr, c, std::nullopt);
     },
     [](db::Transaction& tr, int key) {
         TCariTanitFrm w(tr);
         w.loadCard(key);
         auto* title = w.findChild<QLineEdit*>(QStringLiteral("UNVANI"));
         // The typed name replaces the selected one. Key events also make the line edit emit
         // textEdited, which a plain setText does not.
         title->selectAll();
         QTest::keyClicks(title, QStringLiteral("AHMET"));
         w.saveCard();
     },
     [](db::Transaction& tr, int key) {
         TCariTanitFrm w(tr);
         w.loadCard(key);
         w.deleteCard();
     }},
    {"AccountTypes",
     {QStringLiteral("CRTIP")},
     [](db::Transaction& tr) {
         finance::CariType type{0, QStringLiteral("MÜŞTERİ")};
         finance::CariParams::saveType(tr, type);
         return type.REFNO;
     },
     [](db::Transaction& tr, int) {
         TCariParamFrm w(tr);
         // Here too the edit of the cell is the whole change, with no save call after it.
         w.typeGrid()->item(0, 0)->setText(QStringLiteral("SATICI"));
     },
     [](db::Transaction& tr, int) {
         TCariParamFrm w(tr);
         w.typeGrid()->setCurrentCell(0, 0);
         w.deleteType();
     }},
    {"Warehouses",
     {QStringLiteral("DEPO"), QStringLiteral("AYARLAR")},
     [](db::Transaction& tr) { return trade_build::depot(tr, QStringLiteral("MERKEZ")); },
     [](db::Transaction& tr, int key) {
         TDepoFrm w(tr);
         // Puts the list on the stored warehouse, so the fields set next belong to it and not to a
         // new one.
         w.warehouses()->rows().locate(QStringLiteral("REFNO"), key);
         w.setFields(QStringLiteral("ŞUBE"), QString(), QString());
         w.saveWarehouse();
         // The default warehouse is a column of the stored settings row.
         w.defaultWarehouse()->setCurrentIndex(w.defaultWarehouse()->findData(key));
         w.confirmAndClose();
     },
     [](db::Transaction& tr, int key) {
         TDepoFrm w(tr);
         w.warehouses()->rows().locate(QStringLiteral("REFNO"), key);
         w.removeWarehouse();
     }},
    {"StockBrands",
     {QStringLiteral("STKMRK")},
     [](db::Transaction& tr) {
         return row(tr, QStringLiteral("STKMRK"),
                    {{QStringLiteral("MARKAADI"), QStringLiteral("MARKA")}});
     },
     [](db::Transaction& tr, int) {
         TStkParamFrm w(tr);
         // Moves to a stored brand first, which makes saveRow a change of that row.
         w.brands()->list()->rows().first();
         w.brands()->setName(QStringLiteral("BAŞKA"));
         w.brands()->saveRow();
     },
     [](db::Transaction& tr, int) {
         TStkParamFrm w(tr);
         w.brands()->list()->rows().first();
         w.brands()->removeRow();
     }},
    {"StockUnitsGrid",
     {QStringLiteral("STKBIRIM")},
     [](db::Transaction& tr) {
         return row(tr, QStringLiteral("STKBIRIM"),
                    {{QStringLiteral("BIRIM"), QStringLiteral("ADET")}});
     },
     [](db::Transaction& tr, int) {
         TStkParamFrm w(tr);
         platform::MemTable& units = w.units()->rows();
         units.first();
         // A row is changed between edit() and post(), and the refusal shows once it is posted.
         // Reading the value back then gives ADET, so the table in memory has to drop KUTU as
         // well.
         units.edit();
         units.setValue(QStringLiteral("BIRIM"), QStringLiteral("KUTU"));
         units.post();
         EXPECT_EQ(units.value(QStringLiteral("BIRIM")).toString(), QStringLiteral("ADET"));
     },
     [](db::Transaction& tr, int) {
         TStkParamFrm w(tr);
         w.units()->rows().first();
         // The removal must report false, so a caller can tell that the row is still there.
         EXPECT_FALSE(w.units()->removeCurrent());
     }},
    {"StockSwitches",
     {QStringLiteral("AYARLAR")},
     [](db::Transaction&) { return 0; },
     [](db::Transaction& tr, int) {
         TStkParamFrm w(tr);
         w.show();
         QCheckBox* box = w.switchBox(QStringLiteral("RENKVAR"));
         // Flips whatever value is stored, so the step is a real change whether the switch was on
         // or off.
         box->setChecked(!box->isChecked());
         w.close();
     },
     nullptr},
    {"PosMachines",
     {QStringLiteral("POSMAK"), QStringLiteral("POSORAN")},
     [](db::Transaction& tr) {
         // The machine and its default rates are saved in one call, so both POSMAK and POSORAN are
         // watched. The bank account is created first because the machine holds its key.
         return finance::PosStore(tr).save(
             finance::PosMachine{0, QStringLiteral("POS"), bank(tr), 2, 0},
             finance::defaultPosRates(0));
     },
     [](db::Transaction& tr, int) {
         TPosMakFrm w(tr);
         // The window must be prepared before a machine can be selected, and bank() has seen to it
         // that there is a bank to offer.
         ASSERT_TRUE(w.prepare());
         w.selectMachine(0);
         w.setDays(5);
         EXPECT_FALSE(w.save());
     },
     [](db::Transaction& tr, int) {
         TPosMakFrm w(tr);
         ASSERT_TRUE(w.prepare());
         w.selectMachine(0);
         EXPECT_FALSE(w.removeMachine());
     }},
    {"CrmMemos",
     {QStringLiteral("CRM")},
     [](db::Transaction& tr) {
         const int account = trade_build::account(tr, QStringLiteral("ALİ"), 0);
         finance::CariMemo m = finance::CrmStore::newMemo(account);
         m.MEMO = QStringLiteral("ARANACAK");
         finance::CrmStore::save(tr, account, m);
         // The window is opened for an account, so the account's key is returned and not the
         // memo's.
         return account;
     },
     [](db::Transaction& tr, int account) {
         TCrmFrm w(tr, account);
         w.editMemoText(0, QStringLiteral("ARANDI"));
     },
     [](db::Transaction& tr, int account) {
         TCrmFrm w(tr, account);
         // The memo to delete is taken from the grid's current cell, so one in row 0 is made
         // current first.
         w.grid()->setCurrentCell(0, 3);
         w.deleteCurrentMemo();
     }},
    {"DocumentRates",
     {QStringLiteral("EVRAKKURU")},
     [](db::Transaction& tr) {
         const int usd = trade_build::currency(tr, QStringLiteral("USD"));
         // The rate belongs to a document named by table and number, here IRSFAT and 7. The window
         // is opened with the same pair, and this seed needs no document row for it.
         row(tr, QStringLiteral("EVRAKKURU"),
             {{QStringLiteral("EVRTABLO"), QStringLiteral("IRSFAT")},
              {QStringLiteral("EVRREFNO"), 7},
              {QStringLiteral("DOVIZREFNO"), usd},
              {QStringLiteral("KUR"), 30}});
         return usd;
     },
     [](db::Transaction& tr, int) {
         TEvrKurFrm w(tr, QStringLiteral("IRSFAT"), 7);
         // Searched by type alone, which is enough as long as the first table found is the one
         // with the rates.
         auto* grid = w.findChild<QTableWidget*>();
         grid->setCurrentCell(0, 1);
         grid->item(0, 1)->setText(QStringLiteral("45"));
         w.saveAndClose();
     },
     nullptr},
    {"ExpenseItems",
     {QStringLiteral("GIDERGRP"), QStringLiteral("GIDERKALEM")},
     [](db::Transaction& tr) {
         expense::ExpenseGroup g;
         g.GRUPADI = QStringLiteral("KİRA");
         // saveGroup fills g.REFNO, which the item needs, so the group has to be saved first.
         expense::ExpenseDefinitions(tr).saveGroup(g);
         expense::ExpenseItem i;
         i.GREFNO = g.REFNO;
         i.KALEMADI = QStringLiteral("DÜKKAN");
         expense::ExpenseDefinitions(tr).saveItem(i);
         return g.REFNO;
     },
     [](db::Transaction& tr, int) {
         TGiderTanitFrm w(tr);
         w.groupGrid()->item(0, 0)->setText(QStringLiteral("ELEKTRİK"));
         w.postGroupRow(0);
         // The item grid depends on the chosen group, so the group row is chosen before an item
         // cell is touched.
         w.chooseGroupRow(0);
         w.itemGrid()->item(0, 0)->setText(QStringLiteral("DEPO"));
         w.postItemRow(0);
     },
     [](db::Transaction& tr, int) {
         TGiderTanitFrm w(tr);
         w.chooseGroupRow(0);
         // The item is tried before the group that holds it, and each call has to report false by
         // itself.
         EXPECT_FALSE(w.deleteItemRow(0));
         EXPECT_FALSE(w.deleteGroupRow(0));
     }},
    {"PersonnelProduction",
     {QStringLiteral("PERURETIM")},
     [](db::Transaction& tr) {
         expense::ExpenseGroup g;
         g.GRUPADI = QStringLiteral("PERSONEL");
         expense::ExpenseDefinitions(tr).saveGroup(g);
         // Marks the group whose items stand for personnel. The item saved next is therefore a
         // person, and its key is used as PERREFNO in the count.
         expense::ExpenseDefinitions(tr).setPersonnelGroup(g.REFNO);
         expense::ExpenseItem person;
         person.GREFNO = g.REFNO;
         person.KALEMADI = QStringLiteral("AHMET");
         expense::ExpenseDefinitions(tr).saveItem(person);
         const int product = stockCard(tr, QStringLiteral("MASA"));
         expense::ProductionCount c;
         c.PERREFNO = person.REFNO;
         c.TARIH = kDay;
         c.MIKTAR = 4;
         c.URUNREFNO = product;
         expense::PersonnelProduction(tr).saveCount(c);
         return product;
     },
     [](db::Transaction& tr, int product) {
         TPerTakipFrm w(tr);
         w.setDay(kDay);
         w.chooseProduct(product);
         // Day and product together must lead to the one seeded count; ASSERT keeps at(0) below
         // from reading an empty list.
         ASSERT_EQ(w.rows().size(), 1);
         // Keeps the person and changes only the quantity, from 4 to 40.
         w.setRow(0, w.rows().at(0).PERREFNO, 40);
         w.postRow(0);
     },
     [](db::Transaction& tr, int product) {
         TPerTakipFrm w(tr);
         w.setDay(kDay);
         w.chooseProduct(product);
         EXPECT_FALSE(w.deleteRow(0));
     }},
    {"QuickSaleSettings",
     {QStringLiteral("AYARLAR")},
     [](db::Transaction&) { return 0; },
     [](db::Transaction& tr, int) {
         // One transaction serves as both the company's and the system's, which is enough here
         // because only the company page is used.
         THzSatisParamFrm w(tr, tr);
         w.setSeries(0, QStringLiteral("HS"));
         EXPECT_FALSE(w.saveCompany());
     },
     nullptr},
    {"BarcodeSettings",
     {QStringLiteral("BARKODAYAR")},
     [](db::Transaction& tr) {
         stock::BarcodeLabelLayout l;
         l.BASLIK = QStringLiteral("MAĞAZA");
         BarcodeLabels::saveLayout(tr, l);
         // saveLayout has written the new key into l.REFNO by now.
         return l.REFNO;
     },
     [](db::Transaction& tr, int) {
         TBarkodAyarFrm w(tr);
         w.edit(QStringLiteral("BASLIK"))->setText(QStringLiteral("DEPO"));
         EXPECT_FALSE(w.save());
     },
     nullptr},
    {"WebShop",
     {QStringLiteral("STKGRP"), QStringLiteral("STOK"), QStringLiteral("CARI"),
      QStringLiteral("NETCARI")},
     [](db::Transaction& tr) {
         // The rows have fixed keys, and the group goes in before the article that refers to it as
         // group 1. fromUtf8 keeps the Turkish letters intact.
         for (const char* sql :
              {"insert into STKGRP (REFNO, GRUPADI, NETSIRANO) values (1, 'ÇAY', 1)",
               "insert into STOK (REFNO, STOKADI, GRUPREFNO, NETKONTROL) values (10, 'AÇIK ÇAY', "
               "1, 1)",
               "insert into CARI (REFNO, UNVANI, NETKULADI) values (5, 'BAYİ', 'bayi')",
               "insert into NETCARI (REFNO, UNVAN, TEL) values (1, 'ZEKİ DEMİR', '555')"})
             db::Query::run(tr, QString::fromUtf8(sql));
         return 1;
     },
     [](db::Transaction& tr, int) {
         TNetFrm w(tr);
         // Three edits in three grids, each aimed at another table: the group's sequence from 1 to
         // 9, the article's check mark, and the account's user name.
         w.Gruplar->item(0, TNetFrm::GroupSequence)->setData(Qt::EditRole, 9);
         w.Stoklar->item(0, TNetFrm::StockShown)->setCheckState(Qt::Unchecked);
         w.Cariler->item(0, TNetFrm::AccountUser)->setText(QStringLiteral("baska"));
         // The refused name must not stay on screen either: the cell goes from "baska" back to
         // "bayi".
         EXPECT_EQ(w.Cariler->item(0, TNetFrm::AccountUser)->text(), QStringLiteral("bayi"));
     },
     [](db::Transaction& tr, int) {
         TNetFrm w(tr);
         // SilClick deletes the current row of this grid, which holds the seeded NETCARI record.
         w.Musteriler->setCurrentCell(0, 0);
         w.SilClick();
     }},
};

class RestrictedUserWindowsTest : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        {
            // Lives only for the seed, so its messages cannot end up among those expectRefused
            // checks.
            ScriptedMessageBox unrestricted; // the seed's own "saved" messages
            key = GetParam().seed(db.tr());
        }
        // Commits the seed so that a rollback during a refused step cannot take the seeded rows
        // away and make the snapshots differ.
        db.tr().commit();
        stored = snapshot(db.tr(), GetParam().tables);
        // Set last, because the seeds change stored records too and must run as an unrestricted
        // user.
        core::session().DeleteRestricted = 1;
        core::session().EditRestricted = 1;
    }
    void TearDown() override { core::resetSession(); }

    // Runs one step with every question answered Yes; the refusal must have been shown.
    void expectRefused(const std::function<void(db::Transaction&, int)>& step, const char* what)
    {
        ScriptedMessageBox box;
        // The answers are queued before the step runs. With Yes given to its questions, a delete
        // can be stopped only by the restriction and not by the user's own No.
        for (int i = 0; i < 8; ++i)
            box.answer(core::mrYes);
        step(db.tr(), key);
        // Looks for the refusal among the messages, as a step may show it more than once or show
        // others beside it.
        EXPECT_TRUE(box.texts().contains(core::restrictionMessage()))
            << what << ": " << box.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(box.captions().isEmpty());
        // Read through the same transaction the step used, so a change left uncommitted is caught
        // as well. Joined into one text, a mismatch is printed line by line.
        EXPECT_EQ(snapshot(db.tr(), GetParam().tables).join(u'\n').toStdString(),
                  stored.join(u'\n').toStdString())
            << what;
    }

    // GoogleTest builds a new fixture for each case, so each one starts on its own database and no
    // rows carry over.
    TempDatabase db;
    int key = 0;
    QStringList stored;
};

TEST_P(RestrictedUserWindowsTest, ChangesAndDeletesOfStoredRecordsAreRefused)
{
    // Two empty snapshots would be equal and prove nothing.
    ASSERT_FALSE(stored.isEmpty());
    expectRefused(GetParam().change, "change");
    // An empty std::function tests as false here; calling it would throw std::bad_function_call.
    if (GetParam().remove)
        expectRefused(GetParam().remove, "delete");
}

// Makes one test per case. The function at the end names it after the case, where GoogleTest would
// otherwise use its index, so a single window can be picked with a filter such as *StockCard.
INSTANTIATE_TEST_SUITE_P(Windows, RestrictedUserWindowsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
