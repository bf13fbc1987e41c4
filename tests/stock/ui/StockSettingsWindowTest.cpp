/*
 * Drives the stock parameters, warehouse and colour balance windows against a temporary database
 * and checks what they store, refuse and show. A test seeds rows and commits them, opens a window
 * on the fixture's transaction, works it through its widgets or methods, and then reads the
 * tables, the session and the recorded message boxes. Where a second clerk is needed, a second
 * connection to the same database changes a row while the window is open. Reading through a fresh
 * transaction shows what was really committed.
 */
#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Database.h"
#include "platform/ui/DataGrid.h"
#include "stock/StockKinds.h"
#include "stock/ui/DepoUn.h"
#include "stock/ui/RBDurumUn.h"
#include "stock/ui/ReferenceEditor.h"
#include "stock/ui/StkParamUn.h"

#include "stock/StockBuilders.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TypeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test its own database, one settings row and a logged-in session. The session outlives
// a test, so it is reset both before and after; otherwise a user name or a restriction set by one
// test would reach the next.
class StockSettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        // "update or insert" leaves row 1 with these values whether or not the new database
        // already holds it. EBA gets 7, neither 0 nor 1, so the tests can tell a switch that was
        // stored again from one left alone. The commit makes the row visible to other connections.
        db::Query::run(t.tr(),
                       QStringLiteral("update or insert into AYARLAR (REFNO, DVZKULLANIM, RENKVAR, "
                                      "EBA) VALUES (1, 1, 0, 7)"));
        t.tr().commit();
    }
    void TearDown() override { core::resetSession(); }

    // The column name is put into the SQL text because an identifier cannot be a bound parameter,
    // so pass only names written in the test. There is no WHERE: the query counts on AYARLAR
    // holding one row.
    QVariant setting(const QString& column)
    {
        return db::Query::scalar(t.tr(), QStringLiteral("SELECT %1 FROM AYARLAR").arg(column));
    }

    TempDatabase t;
    ScriptedMessageBox box;
};

// DVZKULLANIM is 1 when the window opens and 0 by the time it closes. If closing wrote back the
// whole row as first read, the old 1 would return.
TEST_F(StockSettingsWindowTest, ParametersStoreTheirSwitchesOnCloseAndNothingElse)
{
    TStkParamFrm w(t.tr());
    EXPECT_FALSE(w.switchBox(QStringLiteral("EBA"))->isChecked()); // 7 counts as off
    // Another window changes a column this one does not edit while it is open.
    db::Query::run(t.tr(), QStringLiteral("UPDATE AYARLAR SET DVZKULLANIM = 0"));
    t.tr().commit();
    w.switchBox(QStringLiteral("RENKVAR"))->setChecked(true);
    w.show();
    w.close();
    EXPECT_EQ(setting(QStringLiteral("RENKVAR")).toInt(), 1);
    EXPECT_EQ(setting(QStringLiteral("DVZKULLANIM")).toInt(), 0);
    // Once one switch has changed, the others are stored with it in their normal form: the 7 that
    // was shown as off becomes 0.
    EXPECT_EQ(setting(QStringLiteral("EBA")).toInt(), 0);
    EXPECT_EQ(core::session().CompanySettings.RENKVAR, 1); // the next document sees it at once
}

// Clerk A has the parameters open; clerk B (a connection of its own) changes the colour switch.
// A ticks another switch and closes the window: refused naming the parameters, B's switch
// stays, nothing of A's is written, and the window stays open with A's tick. Ticked off again
// (nothing of A's left to write) it closes; opened again, A's tick is written.
TEST_F(StockSettingsWindowTest, SwitchesAnotherClerkChangedMeanwhileKeepTheWindowOpen)
{
    TStkParamFrm w(t.tr());
    // The window lives on the stack and is looked at after close, so it must not delete itself on
    // closing.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    {
        db::Database otherDb;
        otherDb.attach(t.params());
        db::Transaction other(otherDb);
        stock::CompanySettingsStore b(other);
        const QStringList colour{QStringLiteral("RENKVAR")};
        // The update carries the colour switch as B has just read it, so B's write agrees with the
        // stored row and goes through. A's window still holds the value from before it.
        b.update({{QStringLiteral("RENKVAR"), 1}},
                 stock::CompanySettingsStore::stateOf(b.row(), colour,
                                                      QStringLiteral("STOK PARAMETRELERİ")));
        other.commit();
    }
    // A new transaction for each call sees what is committed at that moment, whatever the window's
    // own transaction holds. The text is RENKVAR, then EBA: "1 7" means B's switch is on and EBA
    // is still the seeded 7.
    const auto switches = [&] {
        db::Transaction fresh(t.db());
        const QString text =
            db::Query::scalar(fresh, QStringLiteral("SELECT RENKVAR || ' ' || EBA FROM AYARLAR"))
                .toString();
        fresh.commit();
        return text;
    };
    // The switches' page, opened by a click on its tab.
    const auto switchPage = [](TStkParamFrm& window) {
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QTabBar* tabs = pages->tabBar();
        // The tab index counts from 0, so this is the fourth page. The box can take a real mouse
        // click only once its page is showing, hence the events processed before returning.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(3).center());
        // A failed ASSERT leaves only this lambda, not the test, and it compiles here because the
        // lambda returns nothing.
        ASSERT_EQ(pages->currentIndex(), 3);
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(switches(), QStringLiteral("1 7"));
    switchPage(w);
    QCheckBox* size = w.switchBox(QStringLiteral("EBA"));
    // A click on the box itself, at its left end: the row is wider than its text.
    const auto click = [](QCheckBox* b) {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    };
    // EBA was loaded as off from 7, so one click ticks it and gives A something to write.
    click(size);
    ASSERT_TRUE(size->isChecked());
    EXPECT_FALSE(w.close());
    EXPECT_EQ(box.last().Msg, core::changedMeanwhileMessage(QStringLiteral("STOK PARAMETRELERİ")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(size->isChecked());
    EXPECT_EQ(switches(), QStringLiteral("1 7"));

    box.clear();
    // The second click brings the switches back to how they were loaded. With nothing to write, no
    // comparison with B's change is needed and the window closes; EBA keeps its 7 and is not
    // turned into 0.
    click(size);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(switches(), QStringLiteral("1 7"));

    // A new window reads the settings afresh, B's switch included, so its later write is compared
    // with the current row and accepted.
    TStkParamFrm again(t.tr());
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.switchBox(QStringLiteral("RENKVAR"))->isChecked());
    switchPage(again);
    click(again.switchBox(QStringLiteral("EBA")));
    EXPECT_TRUE(again.close());
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(switches(), QStringLiteral("1 1"));
}

// Clerk A has the units grid on screen; clerk B renames the unit ADET on a connection of its
// own. A types another name into ADET's cell: refused naming the unit, B's name stays, and A's
// name stays in the cell as typed. Opened again, A's name is written over B's.
TEST_F(StockSettingsWindowTest, AUnitAnotherClerkChangedMeanwhileKeepsTheClerksTyping)
{
    const stock::ReferenceTable units = stock::ReferenceTable::units();
    stock::ReferenceStore(t.tr(), units).save({{QStringLiteral("BIRIM"), QStringLiteral("ADET")}});
    t.tr().commit();
    // LIST joins the names of all rows with commas, so comparing with a single name also shows
    // that no second unit was added.
    const auto stored = [&] {
        db::Transaction fresh(t.db());
        const QString text =
            db::Query::scalar(fresh, QStringLiteral("SELECT LIST(BIRIM) FROM STKBIRIM")).toString();
        fresh.commit();
        return text;
    };
    // Types into the first cell of the first row, which is the unit's name because the table holds
    // just one unit.
    const auto typeUnit = [](TStkParamFrm& w, const QString& name) {
        DataGrid* grid = w.findChild<DataGrid*>(QStringLiteral("BirimGrid"));
        ASSERT_NE(grid, nullptr);
        gridtyping::typeIntoCell(grid->view(), grid->view()->model()->index(0, 0), name);
    };

    TStkParamFrm w(t.tr());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    w.activateWindow();
    // Typing needs the keyboard focus, so the window must be active and not merely exposed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        db::Database otherDb;
        otherDb.attach(t.params());
        db::Transaction other(otherDb);
        stock::ReferenceStore b(other, units);
        QVariantMap row = b.rows().value(0);
        // The state is taken before the name is changed in the row. Taken afterwards it would hold
        // PAKET instead of the stored ADET, and B's own save would no longer match the table.
        core::StoredState seen = b.stateOf(row);
        row.insert(QStringLiteral("BIRIM"), QStringLiteral("PAKET"));
        b.save(row, &seen);
        other.commit();
    }
    typeUnit(w, QStringLiteral("KUTU"));
    ASSERT_FALSE(box.calls().isEmpty());
    // The message names the unit as A's window loaded it, neither B's new name nor the one A
    // typed.
    EXPECT_EQ(box.calls().first().Msg, core::changedMeanwhileMessage(QStringLiteral("ADET BİRİM")));
    EXPECT_EQ(box.calls().first().Caption, QStringLiteral("DİKKAT"));
    // The grid's table keeps the refused KUTU while the database holds PAKET, so the clerk does
    // not lose what was typed.
    EXPECT_EQ(w.units()
                  ->rows()
                  .valueAt(0, w.units()->rows().fieldIndex(QStringLiteral("BIRIM")))
                  .toString(),
              QStringLiteral("KUTU"));
    EXPECT_EQ(stored(), QStringLiteral("PAKET"));

    box.clear();
    // The new window loads PAKET as its starting state, so the same typing now matches the stored
    // row and is saved without a message.
    TStkParamFrm again(t.tr());
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    typeUnit(again, QStringLiteral("KUTU"));
    EXPECT_TRUE(box.calls().isEmpty()) << box.last().Msg.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("KUTU"));
}

TEST_F(StockSettingsWindowTest, ParametersGiveUpTheirRegistryRowWhenClosed)
{
    TStkParamFrm w(t.tr());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // The spy records only signals sent after it is made, so it must exist before the first close.
    QSignalSpy closed(&w, &TStkParamFrm::moduleClosed);
    w.show();
    EXPECT_TRUE(w.close());
    w.show();
    EXPECT_TRUE(w.close());
    // Closing twice must announce it only once; a second signal would give up the same registry
    // row again.
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toString(), QStringLiteral("StkParamFrm"));
}

TEST_F(StockSettingsWindowTest, BrandAndGroupButtons)
{
    TStkParamFrm w(t.tr());
    NamedReferencePanel* brands = w.brands();
    // The panel is worked in the order of its buttons: add a row, fill in the name, save. The same
    // three steps with the same name must then be refused.
    brands->appendRow();
    brands->setName(QStringLiteral("ÇELİK"));
    brands->saveRow();
    EXPECT_TRUE(box.calls().isEmpty());
    brands->appendRow();
    brands->setName(QStringLiteral("ÇELİK"));
    brands->saveRow();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU MARKA ZATEN TANIMLANMIŞ"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The refused duplicate must not linger in the list as an unsaved second row.
    EXPECT_EQ(brands->list()->rows().recordCount(), 1);

    NamedReferencePanel* groups = w.groups();
    // Saving straight after adding, with no name set, must be refused with the message for groups,
    // not the one for brands.
    groups->appendRow();
    groups->saveRow();
    EXPECT_EQ(box.last().Msg, QStringLiteral("GRUP GİRMEDEN KAYIT YAPILAMAZ"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("GrupEkle"))->text(),
              QStringLiteral("Ek&le"));

    // A brand used by a stock is refused, naming what holds it, and stays.
    const int brand = brands->list()->rows().value(QStringLiteral("REFNO")).toInt();
    // The stock card points to the brand through MARKAREFNO; this is the use that has to block the
    // delete below.
    build::stock(t.tr(), QStringLiteral("X"), {{QStringLiteral("MARKAREFNO"), brand}});
    t.tr().commit();
    brands->removeRow();
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU MARKA STOK KARTINDA KULLANILIYOR, SİLİNEMEZ!"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(brands->list()->rows().recordCount(), 1);
}

TEST_F(StockSettingsWindowTest, VatGridRowsAreStoredAsTheyArePosted)
{
    TStkParamFrm w(t.tr());
    platform::MemTable& vat = w.vatRates()->rows();
    vat.append();
    vat.setValue(QStringLiteral("VERGIADI"), QStringLiteral("KDV 18"));
    vat.post();
    // The second post must update the row the first one stored. Inserting again would leave two
    // rows, one of them without the rate.
    vat.edit();
    vat.setValue(QStringLiteral("ORAN"), 18);
    vat.post();
    // The rollback throws away whatever the grid left uncommitted. Finding one row with rate 18
    // afterwards proves that the second post, too, committed by itself.
    t.tr().rollback(); // only what was committed stays
    const auto rows = db::Query::rows(t.tr(), QStringLiteral("SELECT * FROM KDVORAN"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0]["ORAN"].toDouble(), 18);
}

TEST_F(StockSettingsWindowTest, DefaultWarehouseIsStoredOnlyByTamam)
{
    const int a = build::depot(t.tr(), QStringLiteral("ANA"));
    t.tr().commit();
    {
        TDepoFrm w(t.tr());
        w.show();
        // The entries carry the warehouse number as their data, so the choice does not depend on
        // the order of the list.
        w.defaultWarehouse()->setCurrentIndex(w.defaultWarehouse()->findData(a));
        w.close();
    }
    // Choosing a warehouse and just closing writes nothing: the seeded row never set DEFDEPO, so
    // it is still NULL.
    EXPECT_TRUE(setting(QStringLiteral("DEFDEPO")).isNull());
    {
        TDepoFrm w(t.tr());
        w.show();
        w.appendWarehouse();
        w.setFields(QStringLiteral("ŞUBE"), QStringLiteral("İzmir"), QStringLiteral("02321234567"));
        w.saveWarehouse();
        EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
        EXPECT_EQ(w.warehouses()->rows().recordCount(), 2);
        // The default is chosen after the new warehouse is saved, so the choice is made in the
        // list as it stands with both warehouses.
        w.defaultWarehouse()->setCurrentIndex(w.defaultWarehouse()->findData(a));
        w.confirmAndClose();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(setting(QStringLiteral("DEFDEPO")).toInt(), a);
    // Storing the default must leave the other settings alone, here the seeded 1, and must also
    // refresh the session's copy.
    EXPECT_EQ(setting(QStringLiteral("DVZKULLANIM")).toInt(), 1);
    EXPECT_EQ(core::session().CompanySettings.DEFDEPO, a);
}

// A definition window after a refused edit: the typed name goes, the stored row shows again and
// "Sil" then deletes it. Every window of stored names with this form behaves so.
struct RefusedEditCase
{
    const char* name;
    const char* table;  // where the row is stored
    const char* column; // its name column
    const char* edit;   // the name box
    const char* save;   // the save button
    const char* remove; // the delete button
    // Builds the window on the given transaction and hands it to the test, which owns it and frees
    // it at the end. The transaction must outlive the window.
    std::function<std::unique_ptr<QWidget>(db::Transaction&)> open;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of the struct. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const RefusedEditCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the database, session and message box from the settings fixture and adds only the
// parameter, so each case starts from a fresh database.
class RefusedEdit : public StockSettingsWindowTest,
                    public ::testing::WithParamInterface<RefusedEditCase>
{
};

TEST_P(RefusedEdit, TheStoredRowShowsAgainAndSilAnswers)
{
    const RefusedEditCase& c = GetParam();
    build::row(t.tr(), QString::fromLatin1(c.table),
               {{QString::fromLatin1(c.column), QStringLiteral("ANA")}});
    t.tr().commit();
    // The restriction is what makes the save fail: the typed name itself is valid, so the refusal
    // can come only from the clerk's rights.
    core::session().EditRestricted = 1;
    const std::unique_ptr<QWidget> w = c.open(t.tr());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* name = w->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text(), QStringLiteral("ANA"));
    QTest::mouseClick(name, Qt::LeftButton);
    // Selecting everything first makes the typing replace "ANA" rather than add to it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    typeText(name, QStringLiteral("YENİ"));
    QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(c.save)), Qt::LeftButton);
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"));
    EXPECT_EQ(name->text(), QStringLiteral("ANA")) << "the stored row shows again";

    // The restriction is lifted before the delete, so what is tested is whether the window is back
    // on a stored row, not the clerk's rights.
    core::session().EditRestricted = 0;
    QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(c.remove)), Qt::LeftButton);
    EXPECT_EQ(db::Query::scalar(
                  t.tr(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'ANA'")
                              .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.column)))
                  .toInt(),
              0)
        << "Sil answers after the refusal";
}

INSTANTIATE_TEST_SUITE_P(
    DefinitionWindows, RefusedEdit,
    ::testing::Values(
        RefusedEditCase{"Warehouses", "DEPO", "DEPOADI", "DEPOADI", "KaydetBtn", "SilBtn",
                        [](db::Transaction& tr) { return std::make_unique<TDepoFrm>(tr); }},
        RefusedEditCase{"Brands", "STKMRK", "MARKAADI", "MarkaEdit", "MarkaKaydet", "MarkaSil",
                        [](db::Transaction& tr) { return std::make_unique<TStkParamFrm>(tr); }}),
    [](const ::testing::TestParamInfo<RefusedEditCase>& info) {
        // The name becomes part of the test's name, so it must be unique in the suite and hold
        // only letters, digits or underscores.
        return std::string(info.param.name);
    });

TEST_F(StockSettingsWindowTest, ColourSizeBalancePerWarehouseAndForAll)
{
    db::Transaction& tr = t.tr();
    const int a = build::depot(tr, QStringLiteral("A"));
    const int b = build::depot(tr, QStringLiteral("B"));
    const int s = build::stock(tr, QStringLiteral("GÖMLEK"), {{QStringLiteral("RENKTAKIP"), 1}});
    const int red = build::row(tr, QStringLiteral("STKRENK"),
                               {{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}});
    const int blue = build::row(tr, QStringLiteral("STKRENK"),
                                {{QStringLiteral("RENK"), QStringLiteral("MAVİ")}});
    stock::StockMovementWriter w(tr);
    stock::StockMovementWriter::Options o;
    o.colourSizeDetail = true;
    stock::StockMovementLine in = build::line(stockkind::in(), a, 0, s, 10);
    // A split is colour, size and quantity, with 0 for no size. The quantities add up to the line:
    // 6 + 4 = 10.
    in.splits = {{red, 0, 6}, {blue, 0, 4}};
    w.rewriteDocument({1, stockkind::depoGiris(), QString(), 1, QDate(2026, 1, 1)}, {in}, o);
    // A line takes the receiving warehouse first and the giving one second, so this moves 2 red
    // from A to B.
    stock::StockMovementLine move = build::line(stockkind::transfer(), b, a, s, 2);
    move.splits = {{red, 0, 2}};
    w.rewriteDocument({2, stockkind::depoSevk(), QString(), 2, QDate(2026, 1, 2)}, {move}, o);
    tr.commit();

    // Warehouse 0 stands for all of them. The transfer then counts on both sides: red has 6 + 2 =
    // 8 in and 2 out, which leaves 6.
    TRBDurumFrm all(tr, s, 0);
    all.load();
    EXPECT_EQ(all.stockName(), QStringLiteral("GÖMLEK"));
    EXPECT_TRUE(all.grid()->isColumnVisible(QStringLiteral("RENK")));
    // The stock follows colours only, so the size column has nothing to show and stays hidden.
    EXPECT_FALSE(all.grid()->isColumnVisible(QStringLiteral("BEDEN")));
    ASSERT_EQ(all.rows().recordCount(), 2);
    all.rows().first(); // KIRMIZI
    EXPECT_DOUBLE_EQ(all.rows().value(QStringLiteral("TOPGMIK")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(all.rows().value(QStringLiteral("BAKIYE")).toDouble(), 6);

    // B alone has received just the 2 red, so blue must not appear there even as an empty row.
    TRBDurumFrm one(tr, s, b);
    one.load();
    ASSERT_EQ(one.rows().recordCount(), 1);
    one.rows().first();
    EXPECT_EQ(one.rows().value(QStringLiteral("RENK")).toString(), QStringLiteral("KIRMIZI"));
    EXPECT_DOUBLE_EQ(one.rows().value(QStringLiteral("BAKIYE")).toDouble(), 2);
}

} // namespace

namespace {

// The balance of a colour is the exact difference of what came in and went out: the binary
// sums of 0.1 + 0.2 against 0.3 leave no residue of 5.55e-17 (nor of -5.55e-17 the other way).
struct ColourBalanceCase
{
    const char* name;
    // Quantities are kept as text because 0.1 has no exact binary form; the exact decimal is read
    // from the text and not from a double.
    QVector<const char*> in;
    QVector<const char*> out;
};

void PrintTo(const ColourBalanceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColourBalanceTest : public StockSettingsWindowTest,
                          public ::testing::WithParamInterface<ColourBalanceCase>
{
};

} // namespace

TEST_P(ColourBalanceTest, IsTheExactDifference)
{
    const ColourBalanceCase& c = GetParam();
    db::Transaction& tr = t.tr();
    const int a = build::depot(tr, QStringLiteral("A"));
    const int s = build::stock(tr, QStringLiteral("GÖMLEK"), {{QStringLiteral("RENKTAKIP"), 1}});
    const int red = build::row(tr, QStringLiteral("STKRENK"),
                               {{QStringLiteral("RENK"), QStringLiteral("KIRMIZI")}});
    stock::StockMovementWriter w(tr);
    stock::StockMovementWriter::Options o;
    o.colourSizeDetail = true;
    int doc = 0;
    // Posts one quantity as a document of its own. The number goes up each time; with the same
    // number a later call would rewrite the earlier document instead of adding to it.
    auto post = [&](const QString& tipi, const char* quantity) {
        const double q = QString::fromLatin1(quantity).toDouble();
        // The warehouse goes on the receiving side for an entry and on the giving side for an
        // issue; the other side is 0.
        stock::StockMovementLine l =
            tipi == stockkind::in() ? build::line(tipi, a, 0, s, q) : build::line(tipi, 0, a, s, q);
        // The split gets the exact decimal while the line above gets the double. The result is
        // dereferenced directly, so a case's text must be a valid number with a decimal point.
        l.splits = {{red, 0, *db::Decimal::fromCText(QString::fromLatin1(quantity))}};
        ++doc;
        stock::StockDocument d{doc, stockkind::depoGiris(), QString(), 0, QDate(2026, 1, 1)};
        d.EVRAKNO = doc;
        w.rewriteDocument(d, {l}, o);
    };
    for (const char* q : c.in)
        post(stockkind::in(), q);
    for (const char* q : c.out)
        post(stockkind::out(), q);
    tr.commit();

    TRBDurumFrm balance(tr, s, 0);
    balance.load();
    // A colour whose balance is zero is still listed, so there must be a row to read.
    ASSERT_EQ(balance.rows().recordCount(), 1);
    balance.rows().first();
    // Compared exactly on purpose: a tolerance would let a residue such as 5.55e-17 pass, which is
    // the very thing these cases look for.
    EXPECT_EQ(balance.rows().value(QStringLiteral("BAKIYE")).toDouble(), 0.0);
}

// In each case the quantities in and out are equal as decimals, for example 1.1 + 1.2 = 2.3. A new
// case must keep to this, since the test expects 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourBalanceTest,
    ::testing::Values(ColourBalanceCase{"TenthsInWholeOut", {"0.1", "0.2"}, {"0.3"}},
                      ColourBalanceCase{"WholeInTenthsOut", {"0.3"}, {"0.1", "0.2"}},
                      ColourBalanceCase{"ElevenAndTwelveTenths", {"1.1", "1.2"}, {"2.3"}}),
    [](const ::testing::TestParamInfo<ColourBalanceCase>& info) {
        return std::string(info.param.name);
    });
