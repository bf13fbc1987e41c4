// Every road from one window to a window of a main-menu command, or to what that command
// writes, walked for a clerk who has every right but the command's and for a clerk who has it:
// the first is refused with the rights message under "GÜVENLİK UYARISI", sees nothing open and
// leaves the command's table as it was; the second sees the window open. The statement's
// new-document items are read from its own menu. `Layout.EveryOpenerPassesTheGate` keeps a new
// road from going round the gate; this table says each road asks the right right.
#include "ProgramFixture.h"
#include "core/DocumentSeries.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "core/ui/ModuleRegistry.h"
#include "db/Query.h"
#include "finance/FinanceBuilders.h"
#include "finance/InstalmentStore.h"
#include "finance/ui/CariHrkUn.h"
#include "finance/ui/CariListUn.h"
#include "finance/ui/CariRapUn.h"
#include "finance/ui/CariTanitUn.h"
#include "finance/ui/TakTahUn.h"
#include "platform/ui/DataGrid.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/StockKinds.h"
#include "stock/ui/DUrunSatisUn.h"
#include "stock/ui/LedgerDocuments.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/StokTanitUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/OrderStore.h"
#include "trade/TradeBuilders.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/ProgramWindows.h"
#include "trade/ui/SatSipUn.h"
#include "trade/ui/TakSatisUn.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// Each road is an OpenerCase whose function builds the starting window on the fixture's stored
// documents and presses the key, button or menu item that leads on. The one test sets the clerk's
// rights, then hands the case to run, which gathers the windows and messages into an Outcome.
// Windows reach it by three ways: a timer sees modal ones, the module registry's signal sees
// registered ones, and a road itself adds to `seen` what neither would surely catch. The state
// shared between roads, `seen` and the opener list, is emptied for each run, and the modules are
// closed after it, so a road starts with nothing left from the one before.
const QDate kDay(2026, 12, 14);

// Every right the menu grants: the five top-level items and their children.
QList<int> everyRight()
{
    // The five top-level items and the 40 children of the ranges below make 45 numbers. A command
    // whose gate is not among them could not be taken from a clerk by leaving it out, so a new
    // menu item has to widen its range here.
    QList<int> rights{1, 2, 3, 4, 5};
    for (const auto& [first, last] : {std::pair{11, 19}, {21, 28}, {31, 36}, {41, 49}, {51, 58}})
        for (int r = first; r <= last; ++r)
            rights << r;
    return rights;
}

// The window's own class, also for a window class that declares no meta-object of its own.
QString classOf(QWidget* w)
{
    // typeid on the dereferenced pointer gives the class the object was built as, not QWidget. The
    // name comes with its length in front, as in "8TCariHrk", and stripping the leading digits
    // leaves "TCariHrk". This holds for classes outside a namespace, whose mangled name has no
    // further parts.
    const QString name = QString::fromLatin1(typeid(*w).name());
    static const QRegularExpression mangled(QStringLiteral("^[0-9]+"));
    return QString(name).remove(mangled);
}

// What one opening did.
struct Outcome
{
    QStringList windows; // classes of the windows that showed, modal or registered
    QList<core::MsgBoxRequest> messages;
};

class OpenerGate;

// The windows a road shows itself, as the clerk has them open. Some are modal lists: the watch
// that closes what a road opens leaves them be, or it could close one before it is active.
QList<QPointer<QWidget>>& openers()
{
    // The list holds QPointers because the roads keep their windows on the stack: an entry turns
    // null when its window is destroyed, instead of pointing at a dead one.
    static QList<QPointer<QWidget>> shown;
    return shown;
}

// Shown and active, as the window a clerk types into: its keys reach its commands.
void showActive(QWidget* w)
{
    // The window is listed before it is shown, because the wait for activation below runs the
    // event loop, and with it the timer in run that closes unlisted modal windows.
    openers() << w;
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// One road as data: the test derives both clerks from `right`, compares `shows` with the classes
// run collected, and counts the rows of `table` around the refused run only. `open` does all its
// work on the fixture passed in, so a case can be listed before it is played.
struct OpenerCase
{
    QString name;  // "the opener: what it opens"
    QString right; // the command whose right the road asks
    QString shows; // the class of the window an allowed clerk sees
    QString table; // the table the road would write; empty when it only shows
    std::function<void(OpenerGate&)> open;
};

class OpenerGate : public ProgramFixture
{
protected:
    // Stores the least that lets each road start: an account, a stock, and documents that refer to
    // them, all dated kDay. The reference numbers go into the fixture's fields, from which the
    // roads open the documents again.
    void SetUp() override
    {
        core::Session& s = startSession(kDay);
        db::Transaction& t = db.tr();
        s.CompanySettings.DEFDEPO = trade_build::depot(t, QStringLiteral("MERKEZ"));
        account = trade_build::account(t, QStringLiteral("ALICI"), 1);
        const int kdv = trade_build::vatRate(t, 20);
        stockRefNo = trade_build::stock(t, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        trade::OrderLine line;
        line.STOKREFNO = stockRefNo;
        line.MIKTAR = db::Decimal(2);
        line.BFIYAT = db::Decimal(10);
        trade::OrderHeader order;
        order.CARIREFNO = account;
        order.EVRAKSERI = QStringLiteral("S");
        order.EVRAKNO = 7;
        order.TARIH = kDay;
        order.ONAY = 1;
        order.TIP = trade::order::kSales;
        salesOrder = trade::OrderStore::save(t, order, {line}).REFNO;
        invoice =
            trade_build::header(t, {{QStringLiteral("TIPI"), QStringLiteral("Satış Faturası")},
                                    {QStringLiteral("CARIREFNO"), account},
                                    {QStringLiteral("FATSERI"), QStringLiteral("A")},
                                    {QStringLiteral("FATNO"), 7},
                                    {QStringLiteral("FATTARIHI"), kDay},
                                    {QStringLiteral("DEPOREFNO"), s.CompanySettings.DEFDEPO}});
        // The ledger row carries the invoice's reference number, which is what ties a statement
        // line to a document: the statement road opens row 0 and expects the invoice's window.
        fin::post(t, fin::row(account, kDay, 120, 0, QStringLiteral("Satış Faturası"), 0, invoice));
        // The invoice spread in instalments.
        finance::InstalmentSale sale;
        sale.TARIH = kDay;
        sale.CARIREFNO = account;
        sale.FATURAREFNO = invoice;
        sale.TUTAR = 120;
        // A single instalment covers the whole sale: 12000 in hundredths is the TUTAR of 120. It
        // is due 30 days on and unpaid, so the collection road has an instalment of this account
        // to stand on.
        finance::InstalmentStore(t).saveSale(
            sale, {{kDay.addDays(30), 12000, finance::instalment::unpaid()}});
        // A warehouse entry of the stock.
        stock::DepoHrkDocument entry;
        entry.header.EVRAKSERI = QStringLiteral("A");
        entry.header.EVRAKNO = 1;
        entry.header.EVRAKTARIHI = kDay;
        entry.header.HEDEFDEPO = s.CompanySettings.DEFDEPO;
        stock::DepoHrkLine entered;
        entered.STOKREFNO = stockRefNo;
        entered.MIKTAR = db::Decimal(5);
        entered.BFIYAT = db::Decimal(10);
        entry.lines = {entered};
        warehouseEntry = stock::DepoHrkPosting(t, false).save(entry);
        // A non-standard production of the stock with part of it sold on an invoice of its own.
        stock::DuretimDoc made;
        made.header.TARIH = kDay;
        made.header.EVRNO = 1;
        made.header.HEDEFDEPO = s.CompanySettings.DEFDEPO;
        // Ten pieces are produced and the invoice below sells 4 of them, so 6 are still unsold for
        // the road that starts a new invoice, while the double-click road finds one sale to open.
        made.products = {{stockRefNo, db::Decimal(10), {}, {}, {}}};
        production = stock::NonStandardProductionStore(t).save(made);
        // KAYNAKEVRREFNO links this invoice to the production. It takes number 8 because A-7 is
        // the invoice stored above.
        const int productionSale =
            trade_build::header(t, {{QStringLiteral("TIPI"), QStringLiteral("Satış Faturası")},
                                    {QStringLiteral("CARIREFNO"), account},
                                    {QStringLiteral("FATSERI"), QStringLiteral("A")},
                                    {QStringLiteral("FATNO"), 8},
                                    {QStringLiteral("FATTARIHI"), kDay},
                                    {QStringLiteral("DEPOREFNO"), s.CompanySettings.DEFDEPO},
                                    {QStringLiteral("KAYNAKEVRREFNO"), production}});
        trade_build::line(t, productionSale, QStringLiteral("Satış Faturası"), kDay, stockRefNo, 4,
                          10, 20);
        // The rows are committed before the program is attached, as the roads work through the
        // program's own KondTR; the retaining commit leaves `t` open.
        t.commitRetaining();
        attachProgram();
    }
    void TearDown() override
    {
        // Windows still open go first, while the session they were opened in exists.
        closeModules();
        endSession();
    }

    // Makes the session's user one who holds every right, or every right but the gate of the named
    // command. The rest of the rights stay in place, so a road that asks for another command's
    // right lets the refused clerk through and fails the test.
    void clerk(const QString& right, bool allowed)
    {
        const core::MainCommand* c = core::findCommand(right);
        // A name that is no command fails here, before the session is touched.
        ASSERT_NE(c, nullptr) << right.toStdString();
        core::Session& s = core::session();
        s.UserName = QStringLiteral("AYŞE");
        // Clearing to -1, which is no right's number, removes what the previous clerk held;
        // otherwise the refused clerk, whose list is one shorter, could keep a leftover in the
        // last slot.
        s.RightsList.fill(-1);
        // `slot` moves on only when a right is granted, so the list stays packed: 45 entries for
        // the allowed clerk, 44 for the other when the gate is in everyRight, and -1 after them.
        int slot = 0;
        for (int r : everyRight())
            if (allowed || r != c->gate)
                s.RightsList[slot++] = r;
    }

    int rows(const QString& table)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the names come
        // from the constants in roads. The caller skips cases with an empty name, which would make
        // no valid statement.
        return db::Query::scalar(tr(), QStringLiteral("select count(*) from %1").arg(table))
            .toInt();
    }

    // Runs the opening with every question answered No and every modal window closed again.
    Outcome run(const OpenerCase& c)
    {
        // The timer and registry handlers below hold this local by reference, so both must be
        // silent before the function returns.
        Outcome o;
        ScriptedMessageBox box;
        // Twenty answers are queued in advance, so a road may ask several questions in a row
        // without running out.
        for (int i = 0; i < 20; ++i)
            box.answer(core::mrNo);
        QTimer timer;
        // A modal window run with exec keeps `c.open` from returning. The timer still fires inside
        // that window's own event loop, closes it there, and so lets the road go on to its end.
        QObject::connect(&timer, &QTimer::timeout, [&o] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || openers().contains(modal))
                return;
            // The class is noted before the window is closed, since closing may destroy it.
            o.windows << classOf(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        // A registered window is seen as it registers: one owned by its opener goes with it.
        const QMetaObject::Connection registered =
            QObject::connect(&formtmp(), &ModuleRegistry::rowsChanged, [&o] {
                // The signal does not say which row changed, so the whole registry is read each
                // time. Rows without a window are passed over, and a class already noted is not
                // added again.
                for (const ModuleRegistry::Row& row : formtmp().rows())
                    if (row.window && !o.windows.contains(classOf(row.window)))
                        o.windows << classOf(row.window);
            });
        // The handlers are in place and the timer runs before the road starts, because a road can
        // block on its first modal window.
        timer.start(20);
        seen.clear();
        openers().clear();
        c.open(*this);
        timer.stop();
        openers().clear();
        // What the road noted for itself joins the rest, so the test looks in one list however a
        // window was shown.
        o.windows << seen;
        // The registry outlives this call while `o` does not. Disconnecting before closeModules
        // also keeps the closing of windows from being taken for an opening.
        QObject::disconnect(registered);
        o.messages = box.calls();
        // Registered windows are not modal and stay open after the road; left there, they would be
        // read as opened by the next one, and a refused clerk must see none.
        closeModules();
        return o;
    }

    // The transaction the program's windows are given, also used for the row counts so that they
    // see what a road wrote without a commit.
    db::Transaction& tr() { return core::dm->KondTR; }

    // The roads, each from the window a clerk has open to the window or the write it reaches.
    QList<OpenerCase> roads()
    {
        // The fixed roads come first; the statement's menu adds its own at the end. Each function
        // builds its window anew, since every case is played twice, once for each clerk.
        QList<OpenerCase> list{
            {QStringLiteral("account list Insert: account card"), QStringLiteral("CariTanitFrm"),
             QStringLiteral("TCariTanitFrm"), QStringLiteral("CARI"),
             [](OpenerGate& f) {
                 TCariListFrm picker(f.tr());
                 showActive(&picker);
                 QTest::keyClick(picker.grid(), Qt::Key_Insert);
             }},
            {QStringLiteral("account list F10: statement"), QStringLiteral("CariHrk"),
             QStringLiteral("TCariHrk"), QString(),
             [](OpenerGate& f) {
                 TCariListFrm picker(f.tr());
                 showActive(&picker);
                 QTest::keyClick(picker.grid(), Qt::Key_F10);
             }},
            {QStringLiteral("account card, import: accounts from a file"),
             QStringLiteral("CariTanitFrm"), QStringLiteral("TCarAlFrm"), QStringLiteral("CARI"),
             [](OpenerGate& f) {
                 TCariTanitFrm card(f.tr());
                 // The import has no key of its own here, so its action is found by caption. If
                 // the caption changes nothing is triggered, and the allowed clerk's missing
                 // window shows it.
                 for (QAction* a : card.actions())
                     if (a->text() == QStringLiteral("Dış Veri Al ( Excel )"))
                         a->trigger();
             }},
            {QStringLiteral("statement double-click: the invoice"), QStringLiteral("SatFatFrm"),
             QStringLiteral("TIrsFatFrm"), QString(),
             [](OpenerGate& f) {
                 auto w = f.statement();
                 w->openRow(0);
             }},
            {QStringLiteral("statement Ctrl+I: the account's waybills"), QStringLiteral("CariHrk"),
             QStringLiteral("TIrsBakiye"), QString(),
             [](OpenerGate& f) {
                 auto w = f.statement();
                 showActive(w.get());
                 QTest::keyClick(w.get(), Qt::Key_I, Qt::ControlModifier);
             }},
            {QStringLiteral("account analysis double-click: statement"), QStringLiteral("CariHrk"),
             QStringLiteral("TCariHrk"), QString(),
             [](OpenerGate& f) {
                 TCariRapFrm w(f.tr());
                 // The analysis has to be listed first: showStatement takes a row of that list.
                 w.list();
                 w.showStatement(0);
             }},
            {QStringLiteral("stock list Insert: stock card"), QStringLiteral("StokTanitFrm"),
             QStringLiteral("TStokTanitFrm"), QStringLiteral("STOK"),
             [](OpenerGate& f) {
                 TStkListFrm list(f.tr());
                 showActive(&list);
                 // The key goes to the table view inside the grid, the widget that would hold the
                 // focus, and not to the DataGrid around it.
                 QTest::keyClick(list.grid()->view(), Qt::Key_Insert);
             }},
            {QStringLiteral("stock list F10: stock ledger"), QStringLiteral("StkHrkFrm"),
             QStringLiteral("TStkHrkFrm"), QString(),
             [](OpenerGate& f) {
                 TStkListFrm list(f.tr());
                 showActive(&list);
                 QTest::keyClick(list.grid()->view(), Qt::Key_F10);
             }},
            {QStringLiteral("stock card Ctrl+O: stock variants"), QStringLiteral("StokTanitFrm"),
             QStringLiteral("TOtoStok"), QStringLiteral("STOK"),
             [](OpenerGate& f) {
                 TStokTanitFrm card(f.tr());
                 showActive(&card);
                 QTest::keyClick(&card, Qt::Key_O, Qt::ControlModifier);
             }},
            {QStringLiteral("stock card, import: stocks from a file"),
             QStringLiteral("StokTanitFrm"), QStringLiteral("TStkAlFrm"), QStringLiteral("STOK"),
             [](OpenerGate& f) {
                 TStokTanitFrm card(f.tr());
                 for (QAction* a : card.actions())
                     if (a->objectName() == QStringLiteral("DisVeriAl"))
                         a->trigger();
             }},
            {QStringLiteral("stock ledger double-click: the invoice"), QStringLiteral("SatFatFrm"),
             QStringLiteral("TIrsFatFrm"), QString(),
             [](OpenerGate& f) {
                 // A bare widget takes the ledger's place as the first argument, so the road
                 // starts at the call that picks the window by the document's kind and needs no
                 // ledger filled with rows.
                 QWidget ledger;
                 openLedgerDocument(&ledger, QStringLiteral("Satış Faturası"), f.invoice);
             }},
            {QStringLiteral("stock ledger double-click: the warehouse entry"),
             QStringLiteral("DepoGirisFrm"), QStringLiteral("TDepoHrkFrm"), QString(),
             [](OpenerGate& f) {
                 QWidget ledger;
                 openLedgerDocument(&ledger, stockkind::depoGiris(), f.warehouseEntry);
             }},
            {QStringLiteral("production sales list, new invoice: the sales invoice it starts"),
             QStringLiteral("SatFatFrm"), QStringLiteral("TIrsFatFrm"), QStringLiteral("IRSFAT"),
             [](OpenerGate& f) {
                 TDUrunSatisFrm list(f.tr(), f.production, core::session().CompanySettings.DEFDEPO);
                 showActive(&list);
                 for (QPushButton* b : list.findChildren<QPushButton*>())
                     if (b->text() ==
                         QStringLiteral("Seçili Ürünler İçin Yeni Satış Evrağı Oluştur"))
                         QTest::mouseClick(b, Qt::LeftButton);
                 // Shown modal over the list, which owns it and takes it along when it goes.
                 if (QWidget* shown = QApplication::activeModalWidget())
                     f.seen << classOf(shown);
             }},
            {QStringLiteral("production sales list double-click: the sale's invoice"),
             QStringLiteral("SatFatFrm"), QStringLiteral("TIrsFatFrm"), QString(),
             [](OpenerGate& f) {
                 TDUrunSatisFrm list(f.tr(), f.production, core::session().CompanySettings.DEFDEPO);
                 showActive(&list);
                 auto* sales = list.findChild<QTableWidget*>(QStringLiteral("SalesGrid"));
                 // Only invoice A-8 names this production as its source; A-7 must not be listed.
                 EXPECT_EQ(sales->rowCount(), 1);
                 const QRect cell = sales->visualRect(sales->model()->index(0, 0));
                 // The view takes a double-click only on the cell that was pressed before it, so a
                 // single click goes first. Both go to the viewport, in whose coordinates
                 // visualRect gives the cell.
                 QTest::mouseClick(sales->viewport(), Qt::LeftButton, {}, cell.center());
                 QTest::mouseDClick(sales->viewport(), Qt::LeftButton, {}, cell.center());
                 if (QWidget* shown = QApplication::activeModalWidget())
                     f.seen << classOf(shown);
             }},
            {QStringLiteral("sales invoice F12: instalment sale"), QStringLiteral("TakSatisFrm"),
             QStringLiteral("TTakSatisFrm"), QString(),
             [](OpenerGate& f) {
                 TIrsFatFrm w(f.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
                 w.prepare();
                 // F12 acts on the open document, so the stored invoice is loaded before the key;
                 // it is the one SetUp spread in instalments.
                 w.openDocument(f.invoice);
                 showActive(&w);
                 QTest::keyClick(&w, Qt::Key_F12);
             }},
            {QStringLiteral("instalment sale, invoice list: the customer's invoices"),
             QStringLiteral("TakSatisFrm"), QStringLiteral("TIrsFatListFrm"), QString(),
             [](OpenerGate& f) {
                 TTakSatisFrm w(f.tr());
                 // The customer is set before the button is pressed, because the list to open is
                 // that customer's.
                 w.setCustomer(f.account);
                 showActive(&w);
                 QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("FaturaListesiBtn")),
                                   Qt::LeftButton);
             }},
            {QStringLiteral("sales order, invoice: the sales invoice it writes"),
             QStringLiteral("SatFatFrm"), QStringLiteral("TIrsFatFrm"), QStringLiteral("IRSFAT"),
             [](OpenerGate& f) {
                 TSatSipFrm w(f.tr(), trade::order::kSales);
                 w.openOrder(f.salesOrder);
                 // The invoice needs a depot to be written for, and it is chosen on the order
                 // window before the invoice is asked for.
                 w.setDepot(core::session().CompanySettings.DEFDEPO);
                 // The invoice shows beside the order, neither modal nor registered.
                 if (std::unique_ptr<TIrsFatFrm> invoice{w.invoice()})
                     f.seen << classOf(invoice.get());
             }},
            {QStringLiteral("instalment collection Ctrl+F: the sale's invoice"),
             QStringLiteral("SatFatFrm"), QStringLiteral("TIrsFatFrm"), QString(),
             [](OpenerGate& f) {
                 TTakTahFrm w(f.tr());
                 // The window lives on the stack; with deletion on close left on, closing it would
                 // free memory that was never allocated by new.
                 w.setAttribute(Qt::WA_DeleteOnClose, false);
                 w.setAccount(f.account);
                 showActive(&w);
                 QTableView* grid = w.findChild<DataGrid*>()->view();
                 // The grid is given the focus first, so that the shortcut arrives where a clerk's
                 // key would.
                 grid->setFocus();
                 QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
                 // Shown modal over the list, which owns it and takes it along when it goes.
                 if (QWidget* shown = QApplication::activeModalWidget())
                     f.seen << classOf(shown);
             }},
        };
        // Each item of the statement's "Yeni Hareket Ekle", as its menu lists them.
        const auto menuOf = statement();
        // The menu and its actions belong to this statement, which therefore has to live until the
        // loop is done.
        auto* menu = menuOf->findChild<QMenu*>(QStringLiteral("YeniHareketMenu"));
        EXPECT_NE(menu, nullptr);
        // The expectation above does not stop the function, so a missing menu gives an empty list
        // here and the count in the test then fails as well.
        for (QAction* item : menu ? menu->findChildren<QAction*>() : QList<QAction*>()) {
            const QString key = item->objectName();
            const core::MainCommand* c = core::findCommand(key);
            // Entries without an object name, or with one that names no command, have no right to
            // ask about and give no road.
            if (key.isEmpty() || !c)
                continue;
            // The action's object name is the command's name, and so both the right to ask and the
            // key to find the item again. It is captured by value: `item` is gone when the case is
            // played, and the same entry is looked up in a new statement's menu.
            list << OpenerCase{QStringLiteral("statement new document: ") + item->text(), key,
                               c->windowClass, QString(), [key](OpenerGate& f) {
                                   auto w = f.statement();
                                   auto* m =
                                       w->findChild<QMenu*>(QStringLiteral("YeniHareketMenu"));
                                   m->findChild<QAction*>(key)->trigger();
                               }};
        }
        return list;
    }

    // Gives a statement that is filled but not shown. The account and range must be set before
    // CalcCariStatement, which works from them; the range ends on kDay, the date of the ledger
    // row. The caller owns the window.
    std::unique_ptr<TCariHrk> statement()
    {
        auto w = std::make_unique<TCariHrk>(tr());
        w->setAccount(account);
        w->setRange(kDay.addDays(-1), kDay);
        w->CalcCariStatement();
        return w;
    }

    int account = 0;
    int invoice = 0;
    int stockRefNo = 0;
    int salesOrder = 0;
    int warehouseEntry = 0;
    int production = 0; // a non-standard production document
    QStringList seen;   // windows a road hands back to its opener, as it showed them
};

// Plays each road twice, the refused clerk first. The refused pass is strict, with no window at
// all and the row count unchanged, while the allowed pass only asks that the expected window is
// among those seen, as a road may show others on its way.
TEST_F(OpenerGate, EachRoadAsksTheRightOfWhatItOpensOrWrites)
{
    const QList<OpenerCase> cases = roads();
    // Eighteen roads are written out, so more than 30 needs at least 13 from the statement's menu;
    // a menu that was not read would otherwise shorten the test unnoticed.
    EXPECT_GT(cases.size(), 30);
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        {
            SCOPED_TRACE("denied");
            clerk(c.right, false);
            // Counted anew for each road, because earlier allowed runs may have added rows to the
            // same table.
            const int before = c.table.isEmpty() ? 0 : rows(c.table);
            const Outcome o = run(c);
            EXPECT_EQ(o.windows, QStringList());
            // With no message at all an empty request stands in, so the comparisons below fail
            // with a readable text instead of last() being called on an empty list.
            const core::MsgBoxRequest told =
                o.messages.isEmpty() ? core::MsgBoxRequest{} : o.messages.last();
            // Only the ending is compared, so the words in front of it may differ from road to
            // road.
            EXPECT_TRUE(told.Msg.endsWith(QStringLiteral("KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM "
                                                         "YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ.")))
                << told.Msg.toStdString();
            EXPECT_EQ(told.Caption, QStringLiteral("GÜVENLİK UYARISI"));
            if (!c.table.isEmpty()) {
                EXPECT_EQ(rows(c.table), before);
            }
        }
        {
            SCOPED_TRACE("allowed");
            clerk(c.right, true);
            const Outcome o = run(c);
            QStringList told;
            for (const core::MsgBoxRequest& m : o.messages)
                told << m.Msg;
            // The messages are printed with the windows, since a road that stops short has often
            // said why in a message that was answered No.
            EXPECT_TRUE(o.windows.contains(c.shows))
                << o.windows.join(u',').toStdString() << " / " << told.join(u'|').toStdString();
            // Other messages are allowed here; one with the rights caption means the road asked
            // for some further right, even if the window did open.
            for (const core::MsgBoxRequest& m : o.messages)
                EXPECT_NE(m.Caption, QStringLiteral("GÜVENLİK UYARISI")) << m.Msg.toStdString();
        }
    }
}

} // namespace
