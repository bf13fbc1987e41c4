#include "stock/ui/SatFiyatUn.h"

#include "core/Session.h"
#include "core/StoredState.h"
#include "db/Database.h"
#include "db/Query.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "stock/SalePrices.h"
#include "stock/StockBuilders.h"
#include "stock/ui/FiyatGorUn.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

class SatFiyatWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        db::Transaction& tr = db.tr();
        // The base currency is the first active one; a rate typed for it does not count.
        tl = currency(QStringLiteral("TL"), 2);
        usd = currency(QStringLiteral("USD"), 30);
        eur = currency(QStringLiteral("EUR"), 32);
        db::Query::run(
            tr,
            QStringLiteral(
                "update or insert into AYARLAR (REFNO, SFKDVDAHIL, AFKDVDAHIL) VALUES (1, 0, 0)"));
        group = build::group(tr, QStringLiteral("KIRTASİYE"));
        pen = build::stock(tr, QStringLiteral("KALEM"), {{QStringLiteral("GRUPREFNO"), group}});
        paper = build::stock(tr, QStringLiteral("KAĞIT"));
        stock::SalePriceListRow r{pen, QStringLiteral("KALEM"), {}, group, 0, 0,
                                  usd, {32, 0, 0, 0},           {}};
        SalePrices::post(tr, r);
        tr.commit();
    }
    void TearDown() override { core::resetSession(); }
    int currency(const QString& abbr, double rate)
    {
        const int c = build::row(db.tr(), QStringLiteral("DOVIZTIP"),
                                 {{QStringLiteral("ADI"), abbr},
                                  {QStringLiteral("KISALTMA"), abbr},
                                  {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        db::Query::run(
            db.tr(),
            QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, :S)"),
            {{QStringLiteral("T"), kDay}, {QStringLiteral("D"), c}, {QStringLiteral("S"), rate}});
        return c;
    }
    int rowOf(TSatFiyatFrm& w, int stock)
    {
        platform::MemTable& t = w.list();
        for (int row = 0; row < t.recordCount(); ++row) {
            if (t.valueAt(row, t.fieldIndex(QStringLiteral("REFNO"))).toInt() == stock)
                return row;
        }
        return -1;
    }

    // Types a price into the stock's "Satış Fiyatı (n)" cell as the clerk does: a click on the
    // cell, the price with its decimal comma, Enter.
    void typePrice(TSatFiyatFrm& w, int stock, int index, const QString& price)
    {
        showWindow(w);
        QTableView* view = w.grid()->view();
        const int column = w.grid()->model()->columnOfField(QStringLiteral("FSF%1").arg(index));
        gridtyping::typeIntoCell(view, view->model()->index(rowOf(w, stock), column), price);
    }
    // A click on "&Kaydet", as the clerk saves.
    static void pressSave(TSatFiyatFrm& w)
    {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Kaydet")) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no &Kaydet button";
    }
    static void showWindow(TSatFiyatFrm& w)
    {
        if (w.isVisible())
            return;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    TempDatabase db;
    ScriptedMessageBox box;
    int tl = 0, usd = 0, eur = 0, group = 0, pen = 0, paper = 0;
};

} // namespace

// The price viewer run modally hands the double-clicked price, in the base currency, to the
// window that opened it; a zero price is still a choice, a close is none.
TEST_F(SatFiyatWindowTest, PriceViewerHandsTheChosenPriceToItsOpener)
{
    struct Case
    {
        const char* name;
        const char* field; // the price double-clicked; empty closes the viewer
        std::optional<db::Decimal> expected;
    };
    for (const Case& c :
         {Case{"Fiyat1", "Fiyat1", db::Decimal(960)}, Case{"Fiyat2", "Fiyat2", db::Decimal(0)},
          Case{"closed", "", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        QWidget opener;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* viewer = qobject_cast<TFiyatGorFrm*>(modal);
            if (!viewer) {
                ADD_FAILURE() << "no price viewer shown";
                if (modal)
                    modal->close();
                return;
            }
            EXPECT_EQ(viewer->parentWidget(), &opener);
            if (*c.field)
                QTest::mouseDClick(viewer->findChild<QLineEdit*>(QString::fromLatin1(c.field)),
                                   Qt::LeftButton);
            if (viewer->isVisible())
                viewer->close();
        });
        EXPECT_EQ(TFiyatGorFrm::askPrice(db.tr(), pen, &opener), c.expected);
    }
}

TEST_F(SatFiyatWindowTest, SaveWritesTheEditsWithTheSwitches)
{
    TSatFiyatFrm w(db.tr());
    EXPECT_EQ(w.currentCurrency(), usd);
    typePrice(w, paper, 2, QStringLiteral("7,50"));
    EXPECT_TRUE(w.changed());
    w.salesVatBox()->setChecked(true);
    w.save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_EQ(core::session().CompanySettings.SFKDVDAHIL, 1);
    db.tr().rollback();
    const auto stored = SalePrices::forStock(db.tr(), paper);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->SF[1], db::Decimal::fromHundredths(750));
    EXPECT_EQ(stored->DVZREFNO, usd);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT SFKDVDAHIL FROM AYARLAR")).toInt(),
              1);
}

// A price cell is opened as in every typed grid: typing into the clicked cell, a double-click
// or F2; what was typed, with its decimal comma, is the stored price after "&Kaydet".
TEST_F(SatFiyatWindowTest, APriceIsTypedIntoTheCellHoweverItIsOpened)
{
    struct Case
    {
        const char* name;
        void (*open)(QTableView*, const QModelIndex&);
    };
    const Case cases[] = {
        {"click then typing",
         [](QTableView* v, const QModelIndex& i) { gridtyping::clickCell(v, i); }},
        {"double-click",
         [](QTableView* v, const QModelIndex& i) {
             gridtyping::clickCell(v, i);
             QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier,
                                v->visualRect(i).center());
         }},
        {"F2",
         [](QTableView* v, const QModelIndex& i) {
             gridtyping::clickCell(v, i);
             QTest::keyClick(v, Qt::Key_F2);
         }},
    };
    int price = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSatFiyatFrm w(db.tr());
        showWindow(w);
        QTableView* view = w.grid()->view();
        const QModelIndex cell = view->model()->index(
            rowOf(w, paper), w.grid()->model()->columnOfField(QStringLiteral("FSF1")));
        c.open(view, cell);
        // An opened editor holds the old text: the clerk selects it all and types over it.
        if (QApplication::focusWidget() != view)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        gridtyping::typeKeys(view, QStringLiteral("%1,5").arg(price));
        gridtyping::pressKey(view, Qt::Key_Return);
        EXPECT_TRUE(w.changed());
        w.save();
        EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
        db.tr().rollback();
        const auto stored = SalePrices::forStock(db.tr(), paper);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->SF[0], db::Decimal::fromHundredths(price * 100 + 50));
        ++price;
    }
}

// "&Kaydet" with nothing typed says that nothing was saved, not a success.
TEST_F(SatFiyatWindowTest, ASaveWithNothingChangedSaysSo)
{
    TSatFiyatFrm w(db.tr());
    w.save();
    EXPECT_EQ(box.last().Msg, QString::fromUtf8(TSatFiyatFrm::kNothingToSaveText));
    EXPECT_FALSE(box.texts().contains(QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI")));
}

TEST_F(SatFiyatWindowTest, CancelDropsTheEdits)
{
    TSatFiyatFrm w(db.tr());
    typePrice(w, pen, 1, QStringLiteral("99"));
    w.cancel();
    EXPECT_EQ(box.last().Msg, QStringLiteral("DEĞİŞİKLİKLERDEN VAZGEÇİLDİ"));
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 32);
}

TEST_F(SatFiyatWindowTest, CurrencyChangeConvertsOrIsRefusedUnderAFilter)
{
    TSatFiyatFrm w(db.tr());
    w.setGroupFilter(group);
    w.changeCurrency(eur);
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("GRUP VE MARKA SEÇİM KRİTERİNİ")));
    EXPECT_EQ(w.currentCurrency(), usd);

    w.setGroupFilter(0);
    box.answer(core::mrNo);
    w.changeCurrency(eur);
    EXPECT_EQ(w.currentCurrency(), usd);

    box.answer(core::mrYes);
    w.changeCurrency(eur);
    EXPECT_EQ(w.currentCurrency(), eur);
    w.save();
    const auto converted = SalePrices::forStock(db.tr(), pen);
    EXPECT_EQ(converted->SF[0], 30); // 32 x 30 / 32
    EXPECT_EQ(converted->DVZREFNO, eur);
}

TEST_F(SatFiyatWindowTest, ClosingWithUnsavedChangesAsks)
{
    TSatFiyatFrm w(db.tr());
    typePrice(w, pen, 1, QStringLiteral("50"));
    QStringList closed;
    QObject::connect(&w, &TSatFiyatFrm::moduleClosed, [&closed](const QString& k) { closed << k; });
    box.answer(core::mrNo);
    w.reject();
    EXPECT_TRUE(closed.isEmpty());
    box.answer(core::mrYes);
    w.reject();
    EXPECT_EQ(closed, QStringList{QStringLiteral("SatFiyatFrm")});
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 32);
}

// The window's edits are its own: the shared company transaction holds none of them, so
// another window's rollback or commit between the edit and the clerk's choice changes nothing.
TEST_F(SatFiyatWindowTest, AnotherWindowsRollbackBeforeSaveLosesNothing)
{
    TSatFiyatFrm w(db.tr());
    typePrice(w, paper, 2, QStringLiteral("7,50")); // a stock without a price row yet
    typePrice(w, pen, 1, QStringLiteral("40"));
    db.tr().rollbackRetaining(); // another window's save failed
    w.save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    EXPECT_FALSE(w.changed());
    db.tr().rollback();
    const auto paperPrices = SalePrices::forStock(db.tr(), paper);
    ASSERT_TRUE(paperPrices.has_value());
    EXPECT_EQ(paperPrices->SF[1], db::Decimal::fromHundredths(750));
    EXPECT_EQ(paperPrices->DVZREFNO, usd);
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 40);

    // The new price row's key is in the list: a second edit updates it, no second row.
    typePrice(w, paper, 2, QStringLiteral("8"));
    w.save();
    db.tr().rollback();
    EXPECT_EQ(db::Query::scalar(db.tr(),
                                QStringLiteral("SELECT COUNT(*) FROM SFIYAT WHERE "
                                               "STOKREFNO = :S"),
                                {{QStringLiteral("S"), paper}})
                  .toInt(),
              1);
    EXPECT_EQ(SalePrices::forStock(db.tr(), paper)->SF[1], 8);
}

TEST_F(SatFiyatWindowTest, AnotherWindowsCommitBeforeCancelKeepsTheOldPrices)
{
    TSatFiyatFrm w(db.tr());
    typePrice(w, pen, 1, QStringLiteral("99"));
    typePrice(w, paper, 1, QStringLiteral("5"));
    box.answer(core::mrYes);
    w.changeCurrency(eur);
    db.tr().commitRetaining(); // another window saved
    w.cancel();
    EXPECT_EQ(box.last().Msg, QStringLiteral("DEĞİŞİKLİKLERDEN VAZGEÇİLDİ"));
    EXPECT_EQ(w.currentCurrency(), usd);
    EXPECT_FALSE(w.changed());
    db.tr().rollback();
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 32);
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->DVZREFNO, usd);
    EXPECT_FALSE(SalePrices::forStock(db.tr(), paper).has_value());
    const platform::MemTable& t = w.list();
    EXPECT_EQ(t.valueAt(rowOf(w, pen), t.fieldIndex(QStringLiteral("FSF1"))).toDouble(), 32);
}

// Converting from or to the base currency takes 1 for it, not a rate typed for it, and warns
// about no missing rate.
TEST_F(SatFiyatWindowTest, BaseCurrencyConvertsAtOne)
{
    stock::SalePriceListRow r{paper, QStringLiteral("KAĞIT"), {}, 0, 0, 0, tl, {60, 0, 0, 0}, {}};
    SalePrices::post(db.tr(), r);
    db.tr().commitRetaining();
    TSatFiyatFrm w(db.tr());
    box.answer(core::mrYes);
    w.changeCurrency(usd);
    EXPECT_EQ(box.calls().size(), 1) << box.texts().join('\n').toStdString(); // the question only
    w.save();
    db.tr().rollback();
    EXPECT_EQ(SalePrices::forStock(db.tr(), paper)->SF[0], 2); // 60 x 1 / 30
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 32);

    box.answer(core::mrYes);
    w.changeCurrency(tl);
    w.save();
    db.tr().rollback();
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->SF[0], 960); // 32 x 30 / 1
    EXPECT_EQ(SalePrices::forStock(db.tr(), pen)->DVZREFNO, tl);
}

// Two clerks on one company database (a second attachment for B): A's window lists the prices,
// B changes a price row meanwhile through the posting and saves; A types a price into that
// stock's cell and clicks "&Kaydet". A is refused in the box, nothing of A's is written, the stored
// prices are B's and A's typing stays in the cell. After "&Vazgeç" (the list read again), A's
// saves one after another go through.
TEST_F(SatFiyatWindowTest, APriceRowAnotherClerkChangedMeanwhileIsNotWrittenOver)
{
    struct Case
    {
        const char* name;
        bool onPen; // the stock with a price row (KALEM) or the one without (KAĞIT)
        std::function<void(db::Transaction&)> bSaves;
        const char* storedAfterB; // SF1 of the stock's first price row
    };
    auto bPrices = [](int stock, int price) {
        return [stock, price](db::Transaction& tr) {
            QList<stock::SalePriceListRow> rows;
            for (stock::SalePriceListRow r : SalePrices::list(tr))
                if (r.REFNO == stock) {
                    r.FSF[0] = db::Decimal(price);
                    rows.append(r);
                }
            stock::VatSwitches switches;
            SalePrices::saveEdits(tr, rows, switches, false, false);
        };
    };
    const Case cases[] = {
        {"B changes the price", true, bPrices(pen, 35), "35"},
        {"B gives the stock its first price", false, bPrices(paper, 6), "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int stock = c.onPen ? pen : paper;
        const QString name = c.onPen ? QStringLiteral("KALEM") : QStringLiteral("KAĞIT");
        auto stored = [&] {
            db::Transaction fresh(db.db());
            const QString text =
                db::Query::scalar(fresh,
                                  QStringLiteral("SELECT CAST(SF1 AS INTEGER) FROM SFLIST WHERE "
                                                 "REFNO = :S"),
                                  {{QStringLiteral("S"), stock}})
                    .toString();
            fresh.commit();
            return text;
        };
        {
            // Each case starts from KALEM at 32 and KAĞIT without a price row.
            db::Transaction reset(db.db());
            db::Query::run(reset, QStringLiteral("DELETE FROM SFIYAT"));
            stock::SalePriceListRow r{pen, QStringLiteral("KALEM"), {}, group, 0, 0,
                                      usd, {32, 0, 0, 0},           {}};
            SalePrices::post(reset, r);
            reset.commit();
        }
        TSatFiyatFrm w(db.tr());
        {
            db::Database otherDb;
            otherDb.attach(db.params());
            db::Transaction other(otherDb);
            c.bSaves(other);
        }
        ASSERT_EQ(stored(), QString::fromLatin1(c.storedAfterB));

        typePrice(w, stock, 1, QStringLiteral("40"));
        pressSave(w);
        EXPECT_EQ(box.last().Msg, core::changedMeanwhileMessage(name + QStringLiteral(" SATIŞ "
                                                                                      "FİYATI")));
        EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
        EXPECT_EQ(stored(), QString::fromLatin1(c.storedAfterB));
        EXPECT_TRUE(w.changed());
        const platform::MemTable& t = w.list();
        EXPECT_EQ(db::Decimal::fromVariant(
                      t.valueAt(rowOf(w, stock), t.fieldIndex(QStringLiteral("FSF1")))),
                  db::Decimal(40));

        // Read again, A's own saves follow one another.
        w.cancel();
        for (const char* price : {"41", "42"}) {
            typePrice(w, stock, 1, QString::fromLatin1(price));
            pressSave(w);
            EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
            EXPECT_EQ(stored(), QString::fromLatin1(price));
        }
        w.close();
        db.tr().commit();
    }
}
