// The expense windows as the clerk uses them: the transfer voucher's save, resave and delete
// with the restrictions and the series numbering, the definitions window's refusals, the
// payment slip's zero amount and point of sale, the statement and cash report figures, and a
// personnel scan from another station arriving in the production window through "PER_EVENT".
#include "expense/ui/ExpenseWindows.h"
#include "core/MainCommands.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StoredState.h"
#include "core/ui/ModuleOpeners.h"
#include "db/Database.h"
#include "expense/ExpenseBuilders.h"
#include "expense/PersonnelProduction.h"
#include "expense/ui/GidOdFisUn.h"
#include "expense/ui/GiderAlacakUn.h"
#include "expense/ui/GiderHrkUn.h"
#include "expense/ui/GiderTanitUn.h"
#include "expense/ui/GidereVirmanUn.h"
#include "expense/ui/KasaRapUn.h"
#include "expense/ui/PerBarkodUn.h"
#include "expense/ui/PerTakipUn.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/Report.h"
#include "support/DesktopTabFocus.h"
#include "support/FixedClock.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 9, 14);
const QString Saved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
const QString Restricted = QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ");

class ExpenseWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = Day;
        core::setProgramFolder(builtProgramDir()); // the shipped print templates
    }
    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    template <class W> std::unique_ptr<W> make()
    {
        auto w = std::make_unique<W>(t.tr());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    int count(const QString& sql, const QVariantMap& p = {}) { return gx::count(t.tr(), sql, p); }
    // The settings name the group g as the personnel; their output is counted on a chair (barcode
    // S1), whose key this returns.
    int personnelCountedOnAChair()
    {
        db::Query::run(
            t.tr(),
            QStringLiteral("update or insert into AYARLAR (REFNO, PERGRPREFNO) values (1, :G)"),
            {{"G", g}});
        const int chair = static_cast<int>(db::nextKey(t.tr(), QStringLiteral("STOK")));
        db::Query::run(
            t.tr(),
            QStringLiteral(
                "insert into STOK (REFNO, STOKADI, BARKOD) values (:K, 'SANDALYE', 'S1')"),
            {{"K", chair}});
        return chair;
    }

    FixedClock clock{Day};
    ScriptedMessageBox box;
    TempDatabase t;
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int supplier = fin::cari(t.tr(), QStringLiteral("TEDARİKÇİ"));
    int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    int rent = gx::item(t.tr(), g, QStringLiteral("KİRA"));
    int power = gx::item(t.tr(), g, QStringLiteral("ELEKTRİK"));
};

TEST_F(ExpenseWindowsTest, TransferVoucherSavesAgainAndDeletesItsRowsWithTheRestrictions)
{
    auto w = make<TGidereVirmanFrm>();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("BOŞ DEKONT KAYIT EDİLEMEZ"));
    w->setLine(0, rent, QStringLiteral("eylül"), 1000);
    w->setLine(1, power, {}, 250);
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("1.250,00"));
    EXPECT_FALSE(w->save());
    EXPECT_EQ(box.last().Msg, QStringLiteral("CARİ SEÇİLMEDEN KAYIT YAPILAMAZ"));
    w->setAccount(supplier);
    w->setSeries(QStringLiteral("gv"));
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("1"));
    ASSERT_TRUE(w->save());
    EXPECT_EQ(box.last().Msg, Saved);
    const int key = w->voucher().REFNO;
    const QVariantMap k{{"K", key}};
    EXPECT_EQ(count("select count(*) from CARIHAREKET where EVRAKREFNO = :K", k), 1);
    EXPECT_EQ(count("select count(*) from GIDBORC where CRVIRMAN = :K", k), 2);
    EXPECT_EQ(count("select ALACAK from CARIHAREKET where EVRAKREFNO = :K", k), 1250);

    // The clerk corrects the fresh voucher even when edit-restricted; a loaded one is refused.
    core::session().EditRestricted = 1;
    w->edit();
    w->setLine(1, power, {}, 300);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(count("select count(*) from CARIHAREKET where EVRAKREFNO = :K", k), 1);
    EXPECT_EQ(count("select count(*) from GIDBORC where CRVIRMAN = :K", k), 2);
    auto other = make<TGidereVirmanFrm>();
    other->setSeries(QStringLiteral("GV"));
    EXPECT_EQ(other->numberEdit()->text(), QStringLiteral("2"));
    other->setNumber(QStringLiteral("1"));
    ASSERT_EQ(other->voucher().REFNO, key);
    // A stored voucher keeps its number when the series field is left.
    other->setSeries(QStringLiteral("GV"));
    EXPECT_EQ(other->numberEdit()->text(), QStringLiteral("1"));
    EXPECT_FALSE(other->save());
    EXPECT_EQ(box.last().Msg, Restricted);

    core::session().DeleteRestricted = 1;
    EXPECT_FALSE(other->deleteVoucher());
    EXPECT_EQ(box.last().Msg, Restricted);
    core::session().DeleteRestricted = 0;
    box.answer(core::mrYes);
    ASSERT_TRUE(other->deleteVoucher());
    EXPECT_EQ(count("select count(*) from CARIHAREKET where EVRAKREFNO = :K", k), 0);
    EXPECT_EQ(count("select count(*) from GIDBORC where CRVIRMAN = :K", k), 0);
    // A new, never-saved voucher has nothing to delete and asks nothing.
    const int shown = box.calls().size();
    EXPECT_FALSE(other->deleteVoucher());
    EXPECT_EQ(box.calls().size(), shown);
}

TEST_F(ExpenseWindowsTest, DefinitionsWindowRefusesEmptyNamesAndDeletesInUse)
{
    gx::payment(t.tr(), g, rent, Day, 5);
    auto w = make<TGiderTanitFrm>();
    QTableWidget* groups = w->groupGrid();
    ASSERT_EQ(groups->rowCount(), 2); // GENEL and the new row
    // A group posted without a name is gone again.
    groups->item(1, 1)->setText(QStringLiteral("açıklama"));
    EXPECT_EQ(box.texts().filter(QStringLiteral("GRUP ADI BOŞ BIRAKILAMAZ")).size(), 1);
    EXPECT_EQ(count("select count(*) from GIDERGRP"), 1);
    // Clearing the name of a group in use: both messages, and the group stays.
    groups->item(0, 0)->setText(QString());
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BU GİDER GRUBUNA AİT İŞLEM VAR, ÖNCE İŞLEMLERİ SİLMENİZ GEREKİYOR"));
    EXPECT_EQ(count("select count(*) from GIDERGRP"), 1);

    // An item with a payment is not deleted; a new group is offered as personnel group.
    w->chooseGroupRow(0);
    ASSERT_GE(w->itemGrid()->rowCount(), 3);
    int rentRow = 0;
    for (int r = 0; r < w->itemGrid()->rowCount(); ++r)
        if (w->itemGrid()->item(r, 0)->text() == QStringLiteral("KİRA"))
            rentRow = r;
    box.answer(core::mrYes);
    EXPECT_FALSE(w->deleteItemRow(rentRow));
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BU GİDER KALEMİNE AİT İŞLEM VAR, ÖNCE İŞLEMLERİ SİLMENİZ GEREKİYOR"));
    const int before = w->personnelBox()->count();
    groups->item(groups->rowCount() - 1, 0)->setText(QStringLiteral("PERSONEL"));
    EXPECT_EQ(w->personnelBox()->count(), before + 1);
}

// The clerk types a new item's name, Enter, its description, Enter: Enter moves from the name
// to the description, so the name stays the name and the description is stored beside it.
TEST_F(ExpenseWindowsTest, DefinitionsGridTakesNameEnterDescriptionEnter)
{
    auto w = make<TGiderTanitFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->chooseGroupRow(0);
    QTableWidget* items = w->itemGrid();
    const int newRow = items->rowCount() - 1;
    gridtyping::typeIntoCell(items, items->model()->index(newRow, 0), QStringLiteral("SU"));
    EXPECT_EQ(items->currentColumn(), 1) << "Enter moves on to the description";
    gridtyping::typeKeys(items, QStringLiteral("Fatura"));
    gridtyping::pressKey(items, Qt::Key_Return);
    const QVariantMap stored =
        db::Query::rows(t.tr(),
                        QStringLiteral("select KALEMADI, ACK from GIDERKALEM where GREFNO = :G and "
                                       "KALEMADI = :N"),
                        {{"G", g}, {"N", QStringLiteral("SU")}})
            .value(0);
    EXPECT_EQ(stored.value("KALEMADI").toString(), QStringLiteral("SU"));
    EXPECT_EQ(stored.value("ACK").toString(), QStringLiteral("Fatura"));
    EXPECT_EQ(count("select count(*) from GIDERKALEM where KALEMADI = 'Fatura'"), 0);
}

// Two groups typed with the keys alone, each name and description followed by Enter: the
// second goes on a new row, the first stays stored. From a new installation (no group yet,
// the window opened with the cursor in the group grid) and with a group stored (the clerk
// clicks the new row first). Groups are shown by name: KİRA sorts before the stored GENEL's
// neighbours and before OFİS, which once sent the cursor onto another group's row.
void typeTwoGroups(TGiderTanitFrm& w)
{
    const auto typeCell = [&](const QString& text) {
        gridtyping::typeKeys(&w, text);
        gridtyping::pressKey(&w, Qt::Key_Return);
    };
    typeCell(QStringLiteral("OFİS"));
    typeCell(QStringLiteral("Ofis giderleri"));
    typeCell(QStringLiteral("KİRA"));
    typeCell(QStringLiteral("Kira giderleri"));
}

TEST_F(ExpenseWindowsTest, GroupsTypedWithEnterFromAnEmptyGridGoOnNewRows)
{
    db::Query::run(t.tr(), QStringLiteral("delete from GIDERKALEM"));
    db::Query::run(t.tr(), QStringLiteral("delete from GIDERGRP"));
    const DesktopTabFocus desktop; // the window's first focus may land on a button
    auto w = make<TGiderTanitFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->groupGrid()) << "the window opens in its grid";
    typeTwoGroups(*w);
    EXPECT_EQ(w->groupGrid()->currentRow(), 2) << "Enter moves on to a new row";
    EXPECT_EQ(w->groupGrid()->currentColumn(), 0);
    EXPECT_TRUE(w->isVisible()) << "Enter pressed no button";
    const QList<QVariantMap> rows =
        db::Query::rows(t.tr(), QStringLiteral("select GRUPADI, ACK from GIDERGRP order by REFNO"));
    ASSERT_EQ(rows.size(), 2) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows[0].value("GRUPADI").toString(), QStringLiteral("OFİS"));
    EXPECT_EQ(rows[0].value("ACK").toString(), QStringLiteral("Ofis giderleri"));
    EXPECT_EQ(rows[1].value("GRUPADI").toString(), QStringLiteral("KİRA"));
    EXPECT_EQ(rows[1].value("ACK").toString(), QStringLiteral("Kira giderleri"));
}

TEST_F(ExpenseWindowsTest, GroupsTypedWithEnterAfterAStoredGroupGoOnNewRows)
{
    auto w = make<TGiderTanitFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableWidget* groups = w->groupGrid();
    gridtyping::clickCell(groups, groups->model()->index(groups->rowCount() - 1, 0));
    typeTwoGroups(*w);
    EXPECT_EQ(groups->currentRow(), 3) << "Enter moves on to a new row";
    const QList<QVariantMap> rows =
        db::Query::rows(t.tr(), QStringLiteral("select GRUPADI, ACK from GIDERGRP order by REFNO"));
    ASSERT_EQ(rows.size(), 3) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows[0].value("GRUPADI").toString(), QStringLiteral("GENEL"));
    EXPECT_EQ(rows[0].value("ACK").toString(), QString());
    EXPECT_EQ(rows[1].value("GRUPADI").toString(), QStringLiteral("OFİS"));
    EXPECT_EQ(rows[1].value("ACK").toString(), QStringLiteral("Ofis giderleri"));
    EXPECT_EQ(rows[2].value("GRUPADI").toString(), QStringLiteral("KİRA"));
    EXPECT_EQ(rows[2].value("ACK").toString(), QStringLiteral("Kira giderleri"));
}

// An item typed with a name that sorts before the stored ones keeps its row while its
// description is typed: the description is the new item's, not a stored item's.
TEST_F(ExpenseWindowsTest, ItemTypedBeforeTheStoredOnesKeepsItsDescription)
{
    auto w = make<TGiderTanitFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableWidget* items = w->itemGrid();
    gridtyping::clickCell(items, items->model()->index(items->rowCount() - 1, 0));
    gridtyping::typeKeys(items, QStringLiteral("AİDAT"));
    gridtyping::pressKey(items, Qt::Key_Return);
    gridtyping::typeKeys(items, QStringLiteral("Site"));
    gridtyping::pressKey(items, Qt::Key_Return);
    EXPECT_EQ(items->currentRow(), 3) << "Enter moves on to a new row";
    EXPECT_EQ(count("select count(*) from GIDERKALEM where KALEMADI = 'AİDAT' and ACK = 'Site'"),
              1);
    EXPECT_EQ(count("select count(*) from GIDERKALEM where ACK = 'Site'"), 1);
}

TEST_F(ExpenseWindowsTest, PaymentSlipDropsZeroRowsAndKeepsToItsPointOfSale)
{
    core::session().SalesPointRefNo = 7;
    gx::payment(t.tr(), g, rent, Day, 11, {}, 8); // another point's
    auto w = make<TGidOdFisFrm>();
    w->setDate(Day);
    EXPECT_TRUE(w->rows().isEmpty());
    w->setRow(0, rent, QStringLiteral("nakit"), 0);
    EXPECT_FALSE(w->postRow(0));
    EXPECT_EQ(box.last().Msg, QStringLiteral("ÖDEME TUTARI GİRİLMEDEN KAYIT YAPILAMAZ"));
    w->setRow(0, power, QStringLiteral("nakit"), 40);
    ASSERT_TRUE(w->postRow(0));
    EXPECT_EQ(
        count("select count(*) from GIDODEME where SANOKREFNO = 7 and GRUPREFNO = :G", {{"G", g}}),
        1);
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("40,00"));
    EXPECT_EQ(w->rows().size(), 1);

    // A restricted clerk neither changes nor deletes a stored row.
    core::session().EditRestricted = 1;
    core::session().DeleteRestricted = 1;
    w->setRow(0, power, QStringLiteral("nakit"), 45);
    EXPECT_FALSE(w->postRow(0));
    EXPECT_EQ(box.last().Msg, Restricted);
    EXPECT_FALSE(w->deleteRow(0));
    EXPECT_EQ(count("select ODTUTAR from GIDODEME where SANOKREFNO = 7"), 40);
}

TEST_F(ExpenseWindowsTest, StatementAndCashReportShowTheirFiguresAndPrint)
{
    gx::accrual(t.tr(), g, rent, Day.addDays(-4), 1000);
    gx::payment(t.tr(), g, rent, Day, 400);
    auto st = make<TGiderHrkFrm>();
    st->setRange(Day.addDays(-10), Day);
    st->chooseGroup(g);
    st->chooseItem(rent);
    EXPECT_EQ(st->grid()->rowCount(), 2);
    EXPECT_EQ(st->closingLabel()->text(), QStringLiteral("600,00 [A]"));
    Report report;
    QString error;
    ASSERT_TRUE(st->buildReport(report, &error)) << error.toStdString();
    EXPECT_FALSE(report.layout().isEmpty());

    finance::LedgerRow receipt =
        fin::row(supplier, Day, 0, 900, finance::LedgerKind::TahsilatMakbuzu);
    fin::post(t.tr(), receipt);
    t.tr().commitRetaining();
    TKasaRapFrm cash(t.tr(), {});
    cash.setRange(Day, Day);
    EXPECT_EQ(cash.grid()->rowCount(), 2);
    EXPECT_EQ(cash.positionMemo()->toPlainText(), QStringLiteral("500,00 TL"));
    Report cashReport;
    ASSERT_TRUE(cash.buildReport(cashReport, &error)) << error.toStdString();
    EXPECT_FALSE(cashReport.layout().isEmpty());
}

TEST_F(ExpenseWindowsTest, PersonnelScanFromAnotherStationArrivesThroughTheEvent)
{
    const int chair = personnelCountedOnAChair();
    t.tr().commitRetaining();
    gx::item(t.tr(), g, QStringLiteral("AYŞE"), QStringLiteral("900000000123"));

    auto w = make<TPerTakipFrm>();
    w->chooseProduct(chair);
    ASSERT_EQ(w->product(), chair);
    EXPECT_TRUE(w->rows().isEmpty());
    QTest::qWait(200); // the first delivery only reports the current counts

    db::Database station;
    station.attach(t.params());
    db::Transaction stationTr(station);
    expense::PersonnelProduction(stationTr).scan(QStringLiteral("900000000123"), g, Day, chair, 1);
    expense::PersonnelProduction(stationTr).scan(QStringLiteral("900000000123"), g, Day, chair, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w->rows().isEmpty() && w->rows()[0].MIKTAR == db::Decimal(2); }, 10000));

    // A scan here adds to what the other station stored.
    EXPECT_EQ(w->scan(QStringLiteral("900000000123"), 3).outcome,
              expense::ScanOutcome::PersonCounted);
    ASSERT_EQ(w->rows().size(), 1);
    EXPECT_EQ(w->rows()[0].MIKTAR, db::Decimal(5));
    EXPECT_EQ(w->scan(QStringLiteral("s1"), 1).outcome, expense::ScanOutcome::ProductChosen);
    w.reset(); // stops listening for its event only
}

// A clerk chose a person, clicked the count's cell, and another station's count arrived
// before the first key: the rows are read again, and what the clerk types still goes into
// the clicked cell, for the chosen person and in the empty row alike.
TEST_F(ExpenseWindowsTest, PersonnelCountTypedAfterAnotherStationsCountArrives)
{
    const int chair = personnelCountedOnAChair();
    const int ali = gx::item(t.tr(), g, QStringLiteral("ALİ"), QStringLiteral("900000000001"));
    gx::item(t.tr(), g, QStringLiteral("AYŞE"), QStringLiteral("900000000123"));
    gx::item(t.tr(), g, QStringLiteral("VELİ"), QStringLiteral("900000000456"));
    t.tr().commitRetaining();

    auto w = make<TPerTakipFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->chooseProduct(chair);
    QTableWidget* grid = w->grid();
    auto* person = qobject_cast<QComboBox*>(grid->cellWidget(0, 1));
    ASSERT_NE(person, nullptr);
    gridtyping::chooseInBox(person, QStringLiteral("AL"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->rows().size() == 1; }, 5000));
    QTest::qWait(300); // this station's own event is in and done

    db::Database station;
    station.attach(t.params());
    db::Transaction stationTr(station);
    const auto otherStationCounts = [&](const QString& barcode, int rows) {
        expense::PersonnelProduction(stationTr).scan(barcode, g, Day, chair, 1);
        stationTr.commitRetaining();
        return QTest::qWaitFor([&] { return w->rows().size() == rows; }, 10000);
    };
    const auto storedCount = [&](int person) {
        return db::Query::rows(t.tr(),
                               QStringLiteral("select MIKTAR from PERURETIM where PERREFNO = :P"),
                               {{"P", person}})
            .value(0)
            .value(QStringLiteral("MIKTAR"));
    };

    gridtyping::clickCell(grid, grid->model()->index(0, 2));
    ASSERT_TRUE(otherStationCounts(QStringLiteral("900000000123"), 2));
    gridtyping::typeKeys(grid, QStringLiteral("2,5"));
    gridtyping::pressKey(grid, Qt::Key_Return);
    t.tr().commitRetaining();
    EXPECT_EQ(db::Decimal::fromVariant(storedCount(ali)),
              *db::Decimal::parse(QStringLiteral("2,5")));

    // The empty row: the clicked cell stays the empty row, below the count that arrived.
    const int empty = grid->rowCount() - 1;
    ASSERT_EQ(empty, 2);
    gridtyping::clickCell(grid, grid->model()->index(empty, 2));
    ASSERT_TRUE(otherStationCounts(QStringLiteral("900000000456"), 3));
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 2);
}

// Clerk A types a person's count into its cell; while the cell is open, another station
// changes that count (its event arrives and leaves the open cell alone). A's Enter is refused
// naming the count, nothing is written, and the count stays in the cell as A typed it.
TEST_F(ExpenseWindowsTest, APersonnelCountAnotherClerkChangedMeanwhileKeepsTheClerksTyping)
{
    const int chair = personnelCountedOnAChair();
    gx::item(t.tr(), g, QStringLiteral("ALİ"), QStringLiteral("900000000001"));
    t.tr().commitRetaining();

    auto w = make<TPerTakipFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->chooseProduct(chair);
    QTableWidget* grid = w->grid();
    auto* person = qobject_cast<QComboBox*>(grid->cellWidget(0, 1));
    ASSERT_NE(person, nullptr);
    gridtyping::chooseInBox(person, QStringLiteral("AL"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->rows().size() == 1; }, 5000));
    QTest::qWait(300); // this station's own event is in and done

    gridtyping::clickCell(grid, grid->model()->index(0, 2));
    gridtyping::typeKeys(grid, QStringLiteral("7"));
    {
        db::Database station;
        station.attach(t.params());
        db::Transaction stationTr(station);
        expense::ProductionCount c = expense::PersonnelProduction(stationTr).counts(Day, chair)[0];
        c.MIKTAR = db::Decimal(5);
        expense::PersonnelProduction(stationTr).saveCount(c);
        stationTr.commit();
    }
    QTest::qWait(300); // the other station's event comes in while the cell is open
    box.clear();
    gridtyping::pressKey(grid, Qt::Key_Return);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, core::changedMeanwhileMessage(QStringLiteral("ALİ ÜRETİM SAYIMI")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("7"));
    t.tr().commitRetaining();
    EXPECT_EQ(count("select cast(MIKTAR as integer) from PERURETIM"), 5);
}

// Clerk A has the personnel barcodes on screen; clerk B changes a person's barcode on a
// connection of its own. A types another barcode into that person's cell: refused naming the
// person, B's barcode stays, and A's barcode stays in the cell as typed.
TEST_F(ExpenseWindowsTest, APersonsBarcodeAnotherClerkChangedMeanwhileKeepsTheClerksTyping)
{
    const int staff = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    db::Query::run(
        t.tr(), QStringLiteral("update or insert into AYARLAR (REFNO, PERGRPREFNO) values (1, :G)"),
        {{"G", staff}});
    const int ali = gx::item(t.tr(), staff, QStringLiteral("ALİ"), QStringLiteral("900000000001"));
    t.tr().commitRetaining();
    auto w = make<TPerBarkodFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(w->grid()->rowCount(), 2);
    {
        db::Database otherDb;
        otherDb.attach(t.params());
        db::Transaction other(otherDb);
        expense::ExpenseDefinitions definitions(other);
        expense::ExpenseItem item = definitions.item(ali);
        item.BARKOD = QStringLiteral("900000000009");
        definitions.saveItem(item);
        other.commit();
    }
    box.clear();
    gridtyping::typeIntoCell(w->grid(), w->grid()->model()->index(0, 1),
                             QStringLiteral("900000000002"));
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_EQ(box.calls().first().Msg,
              core::changedMeanwhileMessage(QStringLiteral("ALİ GİDER KALEMİ")));
    EXPECT_EQ(w->grid()->item(0, 1)->text(), QStringLiteral("900000000002"));
    t.tr().commitRetaining();
    EXPECT_EQ(count("select count(*) from GIDERKALEM where REFNO = :R and BARKOD = '900000000009'",
                    {{"R", ali}}),
              1);
}

TEST_F(ExpenseWindowsTest, EveryExpenseCommandHasAnOpener)
{
    registerExpenseWindows();
    for (const char* windowClass :
         {"TGiderTanitFrm", "TGiderAlacakFrm", "TGidOdFisFrm", "TGidBorcFrm", "TGiderHrkFrm",
          "TGidereVirmanFrm", "TKasaRapFrm", "TPerBarkodFrm", "TPerTakipFrm", "TPerCiroFrm"})
        EXPECT_TRUE(hasWindowOpener(QString::fromLatin1(windowClass))) << windowClass;
}

TEST_F(ExpenseWindowsTest, PersonnelBarcodesAreCheckedAsRowsArePosted)
{
    const int staff = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    db::Query::run(
        t.tr(), QStringLiteral("update or insert into AYARLAR (REFNO, PERGRPREFNO) values (1, :G)"),
        {{"G", staff}});
    t.tr().commitRetaining();
    gx::item(t.tr(), staff, QStringLiteral("ALİ"), QStringLiteral("900000000001"));
    auto w = make<TPerBarkodFrm>();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    w->setRow(1, QStringLiteral("VELİ"), QStringLiteral("12345"));
    EXPECT_EQ(box.last().Msg, QStringLiteral("BARKODUN 12 HANE OLMASI GEREKMEKTEDİR"));
    w->setRow(1, QStringLiteral("VELİ"), QStringLiteral("900000000001"));
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU BARKODLU PERSONEL VAR"));
    ASSERT_TRUE(w->generateBarcode(1));
    const QString code = w->grid()->item(1, 1)->text();
    EXPECT_EQ(code.size(), 12);
    EXPECT_EQ(count("select count(*) from GIDERKALEM where GREFNO = :G and BARKOD = :B",
                    {{"G", staff}, {"B", code}}),
              1);
}

// A posted row is written without a word; one the database refuses is told as the save's error
// and the grid keeps what the clerk typed; an untouched new row writes nothing.
TEST_F(ExpenseWindowsTest, PersonnelRowsTellOnlyARefusedWrite)
{
    const int staff = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    db::Query::run(
        t.tr(), QStringLiteral("update or insert into AYARLAR (REFNO, PERGRPREFNO) values (1, :G)"),
        {{"G", staff}});
    gx::item(t.tr(), staff, QStringLiteral("ALİ"), QStringLiteral("900000000001"));
    db::Query::run(t.tr(), QStringLiteral("CREATE EXCEPTION ROW_REFUSED 'row refused'"));
    db::Query::run(t.tr(), QStringLiteral("CREATE TRIGGER GIDERKALEM_REFUSED FOR GIDERKALEM BEFORE "
                                          "UPDATE AS BEGIN EXCEPTION ROW_REFUSED; END"));
    t.tr().commitRetaining();
    auto w = make<TPerBarkodFrm>();
    ASSERT_EQ(w->grid()->rowCount(), 2);

    box.clear();
    w->setRow(0, QStringLiteral("ALİ VELİ"), QStringLiteral("900000000001"));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("row refused")));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_EQ(w->grid()->item(0, 0)->text(), QStringLiteral("ALİ VELİ"));

    box.clear();
    w->setRow(1, QStringLiteral("VELİ"), QString());
    EXPECT_TRUE(box.calls().isEmpty());
    ASSERT_EQ(w->grid()->rowCount(), 3);
    w->setRow(2, QString(), QString());
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(w->grid()->rowCount(), 3);
    EXPECT_EQ(count("select count(*) from GIDERKALEM where GREFNO = :G", {{"G", staff}}), 2);
}

// The barcode window numbers the persons the expense definitions define: a clerk with its
// right but not the definitions' stores a stored person's barcode, and is told the missing
// right when typing a new person's name, of which nothing is stored.
TEST_F(ExpenseWindowsTest, ABarcodeClerkNumbersStoredPersonsAndDefinesNone)
{
    const int staff = gx::group(t.tr(), QStringLiteral("PERSONEL"));
    db::Query::run(
        t.tr(), QStringLiteral("update or insert into AYARLAR (REFNO, PERGRPREFNO) values (1, :G)"),
        {{"G", staff}});
    gx::item(t.tr(), staff, QStringLiteral("ALİ"));
    t.tr().commitRetaining();
    core::session().UserName = QStringLiteral("AYŞE");
    core::session().RightsList.fill(-1);
    core::session().RightsList[0] = 5;  // "Üretim Yönetimi"
    core::session().RightsList[1] = 54; // "Personel Barkod Tanıtım İşlemleri", not 44
    auto w = make<TPerBarkodFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(w->grid()->rowCount(), 2);

    box.clear();
    gridtyping::typeIntoCell(w->grid(), w->grid()->model()->index(0, 1),
                             QStringLiteral("900000000002"));
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(count("select count(*) from GIDERKALEM where KALEMADI = :N and BARKOD = :B",
                    {{"N", QStringLiteral("ALİ")}, {"B", QStringLiteral("900000000002")}}),
              1);

    gridtyping::typeIntoCell(w->grid(), w->grid()->model()->index(1, 0), QStringLiteral("VELİ"));
    // The refusal is told first (the row's own checks may follow it as the grid moves on).
    ASSERT_FALSE(box.calls().isEmpty());
    const QString told = box.calls().first().Msg;
    EXPECT_TRUE(told.startsWith(core::rightsMessage())) << told.toStdString();
    EXPECT_TRUE(told.endsWith(core::findCommand(QStringLiteral("GiderTanitFrm"))->caption))
        << told.toStdString();
    EXPECT_EQ(count("select count(*) from GIDERKALEM where GREFNO = :G", {{"G", staff}}), 1);
}

} // namespace

namespace {

// The voucher list offers the grid's two commands on its right-click menu; "Gruplama Alanı"
// shows the grid's grouping box and groups the vouchers, for example by account.
// The accrual list hands the slip chosen with Enter back to the window that opened it; Esc
// chooses none and the slip on screen stays.
TEST_F(ExpenseWindowsTest, AccrualListHandsTheChosenSlipBackToItsWindow)
{
    const int stored = gx::accrual(t.tr(), g, rent, Day, 100, QStringLiteral("EYLÜL"));
    auto w = make<TGiderAlacakFrm>();
    const auto pick = [&](Qt::Key key) {
        QTimer::singleShot(0, [key] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* list = qobject_cast<TGidAlaListFrm*>(modal);
            if (!list) {
                ADD_FAILURE() << "the accrual list is not open";
                if (modal)
                    modal->close();
                return;
            }
            list->setRange(Day, Day);
            list->grid()->setCurrentCell(0, 0);
            QTest::keyClick(list->grid(), key);
        });
        w->openList();
    };
    pick(Qt::Key_Escape);
    EXPECT_EQ(w->slip().REFNO, 0);
    pick(Qt::Key_Return);
    EXPECT_EQ(w->slip().REFNO, stored);
    pick(Qt::Key_Escape);
    EXPECT_EQ(w->slip().REFNO, stored);
    EXPECT_TRUE(box.texts().isEmpty());
}

// An accrual typed without an expense item is refused in Turkish before anything is written;
// with the item chosen the same slip is saved.
TEST_F(ExpenseWindowsTest, AnAccrualWithoutItsItemIsRefusedInTurkish)
{
    const int empty = gx::group(t.tr(), QStringLiteral("BOŞ GRUP")); // a group with no items
    auto w = make<TGiderAlacakFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* groups = w->findChild<QComboBox*>(QStringLiteral("GIDERGRPREFNO"));
    auto* items = w->findChild<QComboBox*>(QStringLiteral("GIDERREFNO"));
    groups->setCurrentIndex(groups->findData(empty));
    ASSERT_EQ(items->currentData().toInt(), 0);
    auto* amount = w->findChild<QLineEdit*>(QStringLiteral("TUTAR"));
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("40"));
    QPushButton* save = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Kaydet"))
            save = b;
    ASSERT_NE(save, nullptr);
    box.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(box.texts(), QStringList{QStringLiteral("GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ")});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from GIDERHRK")), 0);

    groups->setCurrentIndex(groups->findData(g));
    items->setCurrentIndex(items->findData(rent));
    box.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(box.texts(), QStringList{Saved});
    EXPECT_EQ(count(QStringLiteral("select count(*) from GIDERHRK where GIDERREFNO = :I and "
                                   "TUTAR = 40"),
                    {{QStringLiteral("I"), rent}}),
              1);
}

// The clerk's keys into the box that has the cursor, then Enter.
void typeAndEnter(const QString& text)
{
    gridtyping::typeKeys(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

QPushButton* buttonOf(QWidget* w, const QString& caption)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove(u'&') == caption)
            return b;
    return nullptr;
}

// An accrual typed with the keyboard alone, box after box with Enter from the date the window
// opens in: what is typed for each box lands in it (Enter had stayed in the list boxes, the
// period and the quantity, so the period took the amount, the text and the invoice number).
TEST_F(ExpenseWindowsTest, AnAccrualTypedBoxAfterBoxWithEnterIsStoredAsTyped)
{
    auto w = make<TGiderAlacakFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (const QString& typed :
         {QString(), QStringLiteral("G"), QStringLiteral("K"), QStringLiteral("EYLÜL"), QString(),
          QStringLiteral("2"), QStringLiteral("1250"), QStringLiteral("ARALIK KİRASI"),
          QStringLiteral("7750"), QStringLiteral("250")})
        typeAndEnter(typed);
    QPushButton* save = buttonOf(w.get(), QStringLiteral("Kaydet"));
    ASSERT_NE(save, nullptr);
    box.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(box.texts(), QStringList{Saved});
    const QList<QVariantMap> rows = db::Query::rows(
        t.tr(), QStringLiteral("select GIDERREFNO, DONEMI, MIKTAR, TUTAR, ACK, FATNO, KDV from "
                               "GIDERHRK"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& r = rows.first();
    EXPECT_EQ(r.value(QStringLiteral("GIDERREFNO")).toInt(), rent);
    EXPECT_EQ(r.value(QStringLiteral("DONEMI")).toString(), QStringLiteral("EYLÜL"));
    EXPECT_EQ(db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR"))), db::Decimal(2));
    EXPECT_EQ(db::Decimal::fromVariant(r.value(QStringLiteral("TUTAR"))), db::Decimal(1250));
    EXPECT_EQ(r.value(QStringLiteral("ACK")).toString(), QStringLiteral("ARALIK KİRASI"));
    EXPECT_EQ(r.value(QStringLiteral("FATNO")).toString(), QStringLiteral("7750"));
    EXPECT_EQ(db::Decimal::fromVariant(r.value(QStringLiteral("KDV"))), db::Decimal(250));
}

// The group and item the clerk chose stay chosen when the window is active again after another
// window (the stored slip's, none, had been put back, and the save refused for want of an
// item), and the save stores them.
TEST_F(ExpenseWindowsTest, TheChosenGroupAndItemStayWhenTheWindowIsActiveAgain)
{
    auto w = make<TGiderAlacakFrm>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->groupBox()->setFocus();
    typeAndEnter(QStringLiteral("G"));
    typeAndEnter(QStringLiteral("E")); // ELEKTRİK, not the group's first item
    ASSERT_EQ(w->itemBox()->currentData().toInt(), power);
    w->amountEdit()->setFocus();
    typeAndEnter(QStringLiteral("40"));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(w->groupBox()->currentData().toInt(), g);
    EXPECT_EQ(w->itemBox()->currentData().toInt(), power);

    box.clear();
    QTest::mouseClick(buttonOf(w.get(), QStringLiteral("Kaydet")), Qt::LeftButton);
    EXPECT_EQ(box.texts(), QStringList{Saved});
    EXPECT_EQ(count(QStringLiteral("select count(*) from GIDERHRK where GIDERREFNO = :I and "
                                   "TUTAR = 40"),
                    {{QStringLiteral("I"), power}}),
              1);
}

TEST_F(ExpenseWindowsTest, VoucherListOffersTheFilterRowAndTheGroupingBox)
{
    TGidVirListFrm list(t.tr());
    list.setRange(Day, Day);
    QStringList commands;
    for (QAction* a : list.actions())
        commands << a->text() + QStringLiteral(" ") + a->shortcut().toString();
    EXPECT_EQ(commands, (QStringList{QStringLiteral("Filtreleme Satırı Ctrl+F"),
                                     QStringLiteral("Gruplama Alanı Ctrl+G")}));
    EXPECT_EQ(list.contextMenuPolicy(), Qt::ActionsContextMenu);
    list.actions().at(1)->trigger();
    EXPECT_TRUE(list.grid()->isGroupBoxVisible());
    list.actions().at(0)->trigger();
    EXPECT_TRUE(list.grid()->isFilterRowVisible());
    EXPECT_TRUE(box.texts().isEmpty());
}

} // namespace
