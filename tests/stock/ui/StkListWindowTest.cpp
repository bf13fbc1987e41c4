/*
 * Exercises the stock list, which serves both as a browser and as a picker that returns the chosen
 * stock. The fixture writes three stocks and two documents into a temporary database, and a
 * temporary directory serves as the program folder, so that layout files and exports of one test
 * do not reach another. Tests look controls and actions up by name, work them as a user would, and
 * mostly find rows by reference number. Commands that open a modal window block until it closes;
 * their checks therefore run from a timer set up beforehand.
 */
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridPrinter.h"
#include "stock/StockKinds.h"
#include "stock/ui/RBDurumUn.h"
#include "stock/ui/StkDetayUn.h"
#include "stock/ui/StkListUn.h"
#include "stock/ui/StokTanitUn.h"

#include "stock/StockBuilders.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TypeText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Both fixture documents bear this date, so a list as of the day before must show no stock.
const QDate kDay(2026, 6, 1);

// Triggers the command, hands the modal window it opens to check and closes that window.
// False when no window of that class was opened.
template <class Window> bool checkModal(QAction* command, const std::function<void(Window&)>& check)
{
    bool seen = false;
    QTimer timer; // goes with this call, so a command that opens nothing leaves no callback
    timer.setSingleShot(true);
    // Runs inside the event loop of the modal window, while trigger() below is still waiting. A
    // window of another class leaves seen false but is closed all the same, since trigger() would
    // otherwise not return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<Window*>(modal)) {
            seen = true;
            check(*w);
        }
        if (modal)
            modal->close();
    });
    timer.start(0);
    command->trigger();
    return seen;
}

class StkListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::session().UserName = QStringLiteral("ADMIN");
        core::setProgramFolder(folder.path());
        db::Transaction& tr = t.tr();
        a = build::depot(tr, QStringLiteral("ANA DEPO"));
        b = build::depot(tr, QStringLiteral("BAYİ"));
        const int adet = build::unit(tr, QStringLiteral("ADET"));
        kalem = build::stock(tr, QStringLiteral("KALEM"),
                             {{QStringLiteral("BIRIMREFNO"), adet},
                              {QStringLiteral("BARKOD"), QStringLiteral("869")}});
        kagit = build::stock(tr, QStringLiteral("KAĞIT"), {{QStringLiteral("BIRIMREFNO"), adet}});
        silgi = build::stock(tr, QStringLiteral("SİLGİ"));
        stock::StockMovementWriter w(tr);
        // After both documents KALEM stands at 12 - 5 = 7 in a and 5 in b, KAĞIT at 3 in b, and
        // SİLGİ has no movement at all.
        w.rewriteDocument({1, stockkind::depoGiris(), QString(), 1, kDay},
                          {build::line(stockkind::in(), a, 0, kalem, 12),
                           build::line(stockkind::in(), b, 0, kagit, 3)},
                          {});
        w.rewriteDocument({2, stockkind::depoSevk(), QString(), 2, kDay},
                          {build::line(stockkind::transfer(), b, a, kalem, 5)}, {});
        tr.commit();
    }

    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    static QVariant cell(TStkListFrm& w, int row, const QString& field)
    {
        return w.list().valueAt(row, w.list().fieldIndex(field));
    }

    // Looks the stock up by REFNO, so that a test need not know the sort order; -1 means the stock
    // is not in the list as it is filtered now.
    int rowOf(TStkListFrm& w, int refNo)
    {
        for (int r = 0; r < w.list().recordCount(); ++r) {
            if (cell(w, r, QStringLiteral("REFNO")).toInt() == refNo)
                return r;
        }
        return -1;
    }

    QTemporaryDir folder;
    TempDatabase t;
    ScriptedMessageBox box;
    int a = 0, b = 0, kalem = 0, kagit = 0, silgi = 0;
};

TEST_F(StkListWindowTest, ShowsTheColumnsWithQuantitiesForAllWarehouses)
{
    TStkListFrm w(t.tr());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stok Listesi"));
    DataGrid* grid = w.grid();
    QStringList shown;
    for (const QString& f : grid->fieldsInViewOrder()) {
        if (grid->isColumnVisible(f))
            shown << w.list().field(f).caption();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Barkod"), QStringLiteral("Stok Adı"),
                                  QStringLiteral("Giren Miktar"), QStringLiteral("Çıkan Miktar"),
                                  QStringLiteral("Kalan Miktar"), QStringLiteral("Birim")}));
    // This id is also the section name under which the layout file stores a column, as
    // LayoutIsStoredAppliedAndReset shows for STOKADI.
    EXPECT_EQ(grid->columnId(QStringLiteral("BAKADET")),
              QStringLiteral("cxGrid1DBTableView1BAKADET"));
    EXPECT_EQ(grid->emptyText(), QStringLiteral("<Gösterilecek Veri Yok>"));

    // The columns fill the grid's width, also in a wide window.
    w.resize(1400, 600);
    w.show();
    // The resize and the column stretch take effect as events are processed, so measuring before
    // this could still see the old widths.
    QCoreApplication::processEvents();
    QHeaderView* header = grid->view()->horizontalHeader();
    EXPECT_EQ(header->length(), grid->view()->viewport()->width());
    w.hide();

    ASSERT_EQ(w.list().recordCount(), 3);
    // Without a warehouse chosen a transfer counts on both sides: KALEM has 12 + 5 = 17 in, 5 out
    // and 12 left.
    const int r = rowOf(w, kalem);
    EXPECT_DOUBLE_EQ(cell(w, r, "GMIKTAR").toDouble(), 17);
    EXPECT_DOUBLE_EQ(cell(w, r, "CMIKTAR").toDouble(), 5);
    EXPECT_DOUBLE_EQ(cell(w, r, "BAKIYE").toDouble(), 12); // the transfer changes nothing
    EXPECT_EQ(cell(w, rowOf(w, silgi), "BAKIYE").toDouble(), 0);

    auto* warehouse = w.findChild<QComboBox*>(QStringLiteral("DepoLook"));
    // The box holds the reference number as item data; selecting b refilters at once, leaving the
    // 5 received by transfer.
    warehouse->setCurrentIndex(warehouse->findData(b));
    EXPECT_DOUBLE_EQ(cell(w, rowOf(w, kalem), "BAKIYE").toDouble(), 5);
    // 31.05.2026 lies before both documents: the row of KALEM must remain, with a balance of 0.
    w.findChild<QDateEdit*>(QStringLiteral("TarihEdit"))->setDate(kDay.addDays(-1));
    EXPECT_DOUBLE_EQ(cell(w, rowOf(w, kalem), "BAKIYE").toDouble(), 0);
}

TEST_F(StkListWindowTest, SearchBoxAndInStockBoxFilter)
{
    TStkListFrm w(t.tr());
    QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("AraEdit")), QStringLiteral("ka"));
    EXPECT_EQ(w.list().recordCount(), 2); // KALEM, KAĞIT
    w.findChild<QLineEdit*>(QStringLiteral("AraEdit"))->clear();
    EXPECT_EQ(w.list().recordCount(), 3);
    w.findChild<QCheckBox*>(QStringLiteral("StoktaOlanlar"))->setChecked(true);
    EXPECT_EQ(w.list().recordCount(), 2); // SİLGİ has nothing
}

TEST_F(StkListWindowTest, EnterPicksEscapeAndOtherClosesGiveNone)
{
    {
        TStkListFrm w(t.tr());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.grid()->setCurrentRow(rowOf(w, kagit));
        w.grid()->view()->setFocus();
        QTest::keyClick(w.grid()->view(), Qt::Key_Return);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.chosenStock(), kagit);
    }
    {
        TStkListFrm w(t.tr()); // a new picker has no pick of its own
        EXPECT_EQ(w.chosenStock(), std::nullopt);
        w.show();
        w.close();
        EXPECT_EQ(w.chosenStock(), std::nullopt);
    }
    {
        TStkListFrm w(t.tr());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // A row is current when Escape is pressed, so this shows that being current is not yet a
        // pick.
        w.grid()->setCurrentRow(0);
        QTest::keyClick(w.grid()->view(), Qt::Key_Escape);
        EXPECT_EQ(w.chosenStock(), std::nullopt);
        EXPECT_FALSE(w.isVisible());
    }
}

// The modal run hands the pick to the window that opened it; a cancel hands none.
TEST_F(StkListWindowTest, PickStockHandsThePickToItsOpener)
{
    struct Case
    {
        const char* name;
        Qt::Key key; // Qt::Key_Return picks the current row, Qt::Key_Escape cancels
        bool picked;
    };
    for (const Case& c :
         {Case{"Enter", Qt::Key_Return, true}, Case{"Esc", Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.name);
        QWidget opener;
        // The list loads while it is built, which runs the event loop: wait for it to be shown.
        QTimer poll;
        // Counts the polls of the current case: at 10 ms each, more than 500 means about five
        // seconds without a stock list, after which the test fails with a message and stops
        // polling.
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = qobject_cast<TStkListFrm*>(QApplication::activeModalWidget());
            if (!w) {
                if (++tries > 500) {
                    poll.stop();
                    ADD_FAILURE() << "no stock list shown";
                }
                return;
            }
            // Stopped before anything else, as the key and the close may process events and would
            // let the timer call this again.
            poll.stop();
            EXPECT_EQ(w->parentWidget(), &opener);
            w->grid()->setCurrentRow(rowOf(*w, kagit));
            QTest::keyClick(w->grid()->view(), c.key);
            // If the key left the window open, pickStock would keep waiting; closing it lets the
            // comparison below report the failure instead.
            if (w->isVisible())
                w->close();
        });
        poll.start(10);
        const std::optional<int> stock = TStkListFrm::pickStock(t.tr(), &opener);
        EXPECT_EQ(stock, c.picked ? std::optional<int>(kagit) : std::nullopt);
    }
}

// Enter in the search box picks the stock when what was typed leaves exactly one; with more,
// it moves on to the next box and the picker stays open.
TEST_F(StkListWindowTest, EnterInTheSearchBoxPicksTheOnlyMatch)
{
    TStkListFrm w(t.tr());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* search = w.findChild<QLineEdit*>(QStringLiteral("AraEdit"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ka"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.chosenStock(), std::nullopt);
    // The first Enter moved the focus on, so the box has to get it back before more is typed.
    search->setFocus();
    // QTest::keyClicks passes each character through Latin-1, which has no ğ, so this letter needs
    // the helper. Of the three names only KAĞIT contains it, and one row remains.
    typeText(search, QStringLiteral("ğ"));
    ASSERT_EQ(w.list().recordCount(), 1);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.chosenStock(), kagit);
}

TEST_F(StkListWindowTest, SalesPointOpensOnItsQuickSaleWarehouse)
{
    // Both settings have to stand before the window is built, as the warehouse is chosen without
    // any further call; the 5 of KALEM shows that the list was filtered by it too.
    core::session().SalesPointRefNo = 4;
    core::session().CompanySettings.HSDEPOREFNO = b;
    TStkListFrm w(t.tr());
    auto* warehouse = w.findChild<QComboBox*>(QStringLiteral("DepoLook"));
    EXPECT_EQ(warehouse->currentData().toInt(), b);
    EXPECT_DOUBLE_EQ(cell(w, rowOf(w, kalem), "BAKIYE").toDouble(), 5);
}

TEST_F(StkListWindowTest, NewStockNeedsTheStockCardRight)
{
    core::session().UserName = QStringLiteral("AYŞE");
    TStkListFrm w(t.tr());
    w.action(QStringLiteral("YeniStok"))->trigger();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Caption, QStringLiteral("GÜVENLİK UYARISI"));
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU MODÜLÜ KULLANMA YETKİNİZ YOKTUR ! LÜTFEN SİSTEM "
                                             "YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ."));
    // The ledger window is not in this version: that is what is said, not a missing right.
    box.clear();
    // Holds as long as no ledger opener is registered; one left over from another test would
    // change the outcome.
    w.action(QStringLiteral("StokHareketKarti"))->trigger();
    EXPECT_EQ(box.texts(),
              QStringList{QStringLiteral("BU MODÜL PROGRAMIN BU SÜRÜMÜNDE HENÜZ BULUNMUYOR.")});
}

TEST_F(StkListWindowTest, ModalWindowsOpenOnTheSelectedStock)
{
    build::row(t.tr(), QStringLiteral("STOKDETAY"),
               {{QStringLiteral("STOKREFNO"), kagit}, {QStringLiteral("OZELLIK"), "A4 80 g"}});
    t.tr().commit();
    TStkListFrm w(t.tr());
    w.show();
    auto* warehouse = w.findChild<QComboBox*>(QStringLiteral("DepoLook"));
    // The colour and size balance takes its warehouse from this box, so b must come back as its
    // depotRefNo below.
    warehouse->setCurrentIndex(warehouse->findData(b));
    w.grid()->setCurrentRow(rowOf(w, kagit));

    EXPECT_TRUE(
        checkModal<TStkDetayFrm>(w.action(QStringLiteral("StokDetay")), [&](TStkDetayFrm& detail) {
            EXPECT_EQ(detail.stockRefNo(), kagit);
            EXPECT_EQ(detail.features()->toPlainText(), QStringLiteral("A4 80 g"));
        }));
    EXPECT_TRUE(
        checkModal<TRBDurumFrm>(w.action(QStringLiteral("RenkBeden")), [&](TRBDurumFrm& balance) {
            EXPECT_EQ(balance.stockRefNo(), kagit);
            EXPECT_EQ(balance.stockName(), QStringLiteral("KAĞIT"));
            EXPECT_EQ(balance.depotRefNo(), b);
        }));
    // Checked before the card is opened, since saving there adds a message of its own.
    EXPECT_TRUE(box.calls().isEmpty());

    // "Yeni Stok Ekle" opens an empty card that cannot be hidden; a stock saved there is in the
    // list once the card closes.
    EXPECT_TRUE(
        checkModal<TStokTanitFrm>(w.action(QStringLiteral("YeniStok")), [&](TStokTanitFrm& card) {
            EXPECT_TRUE(card.fromPicker());
            EXPECT_EQ(card.state(), TStokTanitFrm::CardState::Empty);
            EXPECT_FALSE(card.findChild<QToolButton*>(QStringLiteral("HideButton"))->isVisible());
            // The order a user would follow: start a new record, name it, save it. The save
            // confirms with a message, which the scripted box takes, so the callback does not wait
            // for an answer.
            card.appendCard();
            card.findChild<QLineEdit*>(QStringLiteral("STOKADI"))
                ->setText(QStringLiteral("CETVEL"));
            card.saveCard();
        }));
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    // The three stocks of SetUp plus CETVEL; nothing here reloads the list, so the command must do
    // it when the card closes.
    EXPECT_EQ(w.list().recordCount(), 4);
}

TEST_F(StkListWindowTest, LayoutIsStoredAppliedAndReset)
{
    // Measured before a layout file exists, as the width to which the reset must lead back at the
    // end.
    int designedWidth = 0;
    {
        TStkListFrm fresh(t.tr());
        fresh.show();
        designedWidth = fresh.width();
    }
    {
        TStkListFrm w(t.tr());
        w.resize(950, 500);
        w.grid()->setColumnVisible(QStringLiteral("BAKADET"), true);
        w.grid()->setColumnWidth(QStringLiteral("STOKADI"), 321);
        w.grid()->setColumnIndex(QStringLiteral("BAKIYE"), 0);
        w.grid()->setFilterRowVisible(true);
        // Writes the layout while the window is still open; the changes above cover window size,
        // column visibility, width and position, and the filter row.
        w.action(QStringLiteral("ListeSakla"))->trigger();
    }
    EXPECT_EQ(core::session().StockListWidth, 950);
    QFile ini(folder.filePath(QStringLiteral("StkList.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Sections are named by column id and lines end with CR LF. The index value is left open in
    // the comparison.
    EXPECT_TRUE(
        text.contains("[cxGrid1DBTableView1STOKADI]\r\nVisible=True\r\nWidth=321\r\nIndex="));
    EXPECT_TRUE(text.contains("[Filtre Sat\xfdr\xfd]\r\nFiltre=True")); // code page 1254
    QFile cp(folder.filePath(QStringLiteral("CFG/CP.INI")));
    ASSERT_TRUE(cp.open(QIODevice::ReadOnly));
    // The length is given because the literal contains a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(cp.readAll(), QByteArray("\x01\x00\xb6\x03", 4));

    {
        // A second window must take the layout up while being built: columns and filter row are
        // checked before show(), the width after it.
        TStkListFrm w(t.tr());
        EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("BAKADET")));
        EXPECT_EQ(w.grid()->columnWidth(QStringLiteral("STOKADI")), 321);
        EXPECT_EQ(w.grid()->fieldsInViewOrder().first(), QStringLiteral("BAKIYE"));
        EXPECT_TRUE(w.grid()->isFilterRowVisible());
        EXPECT_TRUE(w.action(QStringLiteral("FiltreSatiri"))->isChecked());
        w.show();
        // The stored width, cut to the screen when the screen is narrower.
        if (w.screen()->availableGeometry().width() >= 950)
            EXPECT_EQ(w.width(), 950);
        else
            EXPECT_LT(w.width(), 950);
        // Deletes both files and clears the stored width, but tells the user that the original
        // returns at the next opening; that is why a third window is built below to check the
        // defaults.
        w.action(QStringLiteral("ListeOrjinal"))->trigger();
    }
    EXPECT_EQ(box.last().Msg, QStringLiteral("LİSTENİN BİR SONRAKİ AÇILIŞINDA ORJİNALE DÖNÜLECEK"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("StkList.INI"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("CFG/CP.INI"))));
    EXPECT_EQ(core::session().StockListWidth, 0);

    TStkListFrm w(t.tr());
    EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("BAKADET")));
    EXPECT_EQ(w.grid()->fieldsInViewOrder().first(), QStringLiteral("BARKOD"));
    EXPECT_FALSE(w.grid()->isFilterRowVisible());
    w.show();
    EXPECT_EQ(w.width(), designedWidth);
}

TEST_F(StkListWindowTest, ExportAndPrint)
{
    TStkListFrm w(t.tr());
    // The file goes to the program folder, here the temporary one, under a fixed name, and the
    // message must give its full path.
    w.action(QStringLiteral("ExceleGonder"))->trigger();
    const QString base = folder.filePath(QStringLiteral("StokListesi"));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".xls")));
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("EXCEL'E GÖNDERME TAMAMLANDI : ") + base + QStringLiteral(".xls"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));

    QString caption;
    QVector<GridPrinter::Page> pages;
    // The handler outlives this call and its captures are locals, so the previous one is restored
    // right after printing, ahead of the assertion that may leave the test early.
    auto previous =
        GridPrinter::setPreviewHandler([&](const GridPrinter& p, QWidget*, const QString& c) {
            caption = c;
            pages = p.paginate(50);
        });
    w.action(QStringLiteral("Yazdir"))->trigger();
    GridPrinter::setPreviewHandler(previous);
    EXPECT_EQ(caption, QStringLiteral("Baskı Önizleme"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].titleLines, QStringList{QStringLiteral("STOK ENVANTER LİSTESİ")});
    EXPECT_EQ(pages[0].rows.size(), 3);
    EXPECT_TRUE(pages[0].footerRight.startsWith(QStringLiteral("Sayfa 1")));
}

} // namespace
