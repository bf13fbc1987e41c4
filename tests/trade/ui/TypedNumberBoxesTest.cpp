// A number typed into a window's box that does not fit its field is refused where it was typed,
// as a clerk meets it: typed with keys, Tab, then the save button. Leaving the box tells which
// box did not take it, in Turkish, and puts the focus back in it with the text as typed; the save
// tells it again and stores nothing, never 0 or the box's maximum with a success message.
#include "core/AmountOverflow.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "db/Query.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ui/GiderAlacakUn.h"
#include "finance/FinanceBuilders.h"
#include "finance/PosMachines.h"
#include "finance/ui/DetTahUn.h"
#include "finance/ui/HTahUn.h"
#include "finance/ui/KKTahsilatUn.h"
#include "platform/MemTableModel.h"
#include "stock/StockKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeKinds.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/TakSatisUn.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

const QDate kDay(2026, 3, 1);
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

enum class Window {
    ExpenseAccrual,     // "Gider Kalemleri Alacaklandırma Fişi"
    CardCollection,     // "Kredi Kartı Tahsilatı"
    InstalmentSale,     // "Taksitli Satış"
    DetailedCollection, // "Detaylı Tahsilat"
    SaleCollection      // the quick sale's collection
};

struct BoxCase
{
    const char* name;
    Window window;
    const char* box;     // the box's object name
    const char* caption; // as the clerk reads it beside the box
    const char* typed;
    const char* table; // where a save would store
    const char* save;  // the button that saves
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

const BoxCase kCases[] = {
    {"AccrualAmountOfSeventeenDigits", Window::ExpenseAccrual, "TUTAR", "Alacak Tutarı",
     "99999999999999999", "GIDERHRK", "&Kaydet"},
    {"AccrualAmountJustBeyondTheExactType", Window::ExpenseAccrual, "TUTAR", "Alacak Tutarı",
     "922337203685477,5808", "GIDERHRK", "&Kaydet"},
    {"AccrualAmountOfAThousandTrillion", Window::ExpenseAccrual, "TUTAR", "Alacak Tutarı",
     "1000000000000000", "GIDERHRK", "&Kaydet"},
    {"AccrualQuantityBeyondItsColumn", Window::ExpenseAccrual, "MIKTAR", "Miktar", "100000000",
     "GIDERHRK", "&Kaydet"},
    {"AccrualVatOfSeventeenDigits", Window::ExpenseAccrual, "KDV", "Fatura KDV'si",
     "99999999999999999", "GIDERHRK", "&Kaydet"},
    {"CardCollectionAmountOfSeventeenDigits", Window::CardCollection, "TUTAR", "Tahsilat Tutarı",
     "99999999999999999", "KKTAHSILAT", "&Kaydet"},
    {"CardCollectionAmountAboveTheOldMaximum", Window::CardCollection, "TUTAR", "Tahsilat Tutarı",
     "2000000000000000", "KKTAHSILAT", "&Kaydet"},
    {"InstalmentRateOfSeventeenDigits", Window::InstalmentSale, "VadeFarkiOrani",
     "Vade Farkı Oranı", "99999999999999999", "TAKSAT", "&Kaydet"},
    {"DetailedCollectionCashOfSeventeenDigits", Window::DetailedCollection, "NakitTutar",
     "Nakit Tutar", "99999999999999999", "CARIHAREKET", "Tahsil Et"},
    {"SaleCollectionCashOfSeventeenDigits", Window::SaleCollection, "NakitTutar", "Nakit Tutar",
     "99999999999999999", "CARIHAREKET", "Tahsil Et"},
};

QString textOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(box))
        return spin->cleanText();
    return QString();
}

bool inside(const QWidget* focus, const QWidget* box)
{
    for (; focus; focus = focus->parentWidget())
        if (focus == box)
            return true;
    return false;
}

class TypedNumberBoxesTest : public ::testing::TestWithParam<BoxCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().WorkDate = kDay;
        core::session().UserName = QStringLiteral("ADMIN");
        db::Transaction& tr = db.tr();
        trade_build::currency(tr, QStringLiteral("TL"));
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 0);
        const int bank =
            fin::cari(tr, QStringLiteral("ZİRAAT"), fin::cariType(tr, QStringLiteral("BANKA")));
        finance::PosStore(tr).save(finance::PosMachine{0, QStringLiteral("POS"), bank, 2, 0},
                                   finance::defaultPosRates(0));
        group = gx::group(tr, QStringLiteral("OFİS"));
        item = gx::item(tr, group, QStringLiteral("KİRA"));
        const int kdv = trade_build::vatRate(tr, 0);
        const int stock =
            trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        invoice = trade_build::header(tr, {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                           {QStringLiteral("CARIREFNO"), customer},
                                           {QStringLiteral("FATTARIHI"), kDay},
                                           {QStringLiteral("FATSERI"), QStringLiteral("A")},
                                           {QStringLiteral("FATNO"), 12},
                                           {QStringLiteral("DEPOREFNO"), depot},
                                           {QStringLiteral("TOPE"), QStringLiteral("P")}});
        trade_build::line(tr, invoice, stockkind::satisFaturasi(), kDay, stock, 10, 100, 0);
        tr.commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    // The window as the clerk has it before typing the value: everything else of a document
    // that would save is in place.
    std::unique_ptr<QWidget> open(Window window)
    {
        std::unique_ptr<QWidget> w;
        switch (window) {
        case Window::ExpenseAccrual: {
            w = std::make_unique<TGiderAlacakFrm>(db.tr());
            break;
        }
        case Window::CardCollection: {
            auto c = std::make_unique<TKKTahsilatFrm>(db.tr());
            c->prepare();
            c->setAccount(customer);
            w = std::move(c);
            break;
        }
        case Window::InstalmentSale: {
            auto s = std::make_unique<TTakSatisFrm>(db.tr());
            TTakSatisFrm::InvoicePreset preset;
            preset.cariRefNo = customer;
            preset.refNo = invoice;
            preset.series = QStringLiteral("A");
            preset.number = QStringLiteral("12");
            preset.amount = db::Decimal(1000);
            s->presetInvoice(preset);
            s->applyInvoicePreset();
            w = std::move(s);
            break;
        }
        case Window::DetailedCollection:
            w = std::make_unique<TDetTahFrm>(db.tr(), TDetTahFrm::Options{customer, false},
                                             nullptr);
            break;
        case Window::SaleCollection: {
            THTahFrm::Options sale;
            sale.cariRefNo = customer;
            sale.docSeries = QStringLiteral("A");
            sale.docNo = QStringLiteral("12");
            sale.amount = db::Decimal(1000);
            auto h = std::make_unique<THTahFrm>(db.tr(), sale, nullptr);
            h->prepare();
            w = std::move(h);
            break;
        }
        }
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        if (window == Window::ExpenseAccrual) {
            // The group and the item chosen, once the window is up (it fills its lists on
            // activation).
            auto* groups = w->findChild<QComboBox*>(QStringLiteral("GIDERGRPREFNO"));
            groups->setCurrentIndex(groups->findData(group));
            auto* items = w->findChild<QComboBox*>(QStringLiteral("GIDERREFNO"));
            items->setCurrentIndex(items->findData(item));
            EXPECT_EQ(items->currentData().toInt(), item);
        }
        if (window == Window::InstalmentSale) {
            // Two instalments, and the plan built, as the clerk does before the rate.
            typeInto(w->findChild<QWidget*>(QStringLiteral("TaksitSayisi")), QStringLiteral("2"));
            press(w.get(), QStringLiteral("&Ödeme Planını Oluştur"));
        }
        box.clear();
        return w;
    }
    // Keys into the box, the box's text replaced, then Tab; the event loop runs on as between a
    // clerk's keys.
    void typeInto(QWidget* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::TabFocusReason);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
            spin->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::qWait(20);
    }
    void press(QWidget* w, const QString& caption)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == caption && b->isVisible()) {
                b->click();
                QTest::qWait(20);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    int stored(const char* table)
    {
        return db::Query::scalar(db.tr(), QStringLiteral("select count(*) from ") +
                                              QString::fromLatin1(table))
            .toInt();
    }

    TempDatabase db;
    ScriptedMessageBox box;
    int depot = 0, customer = 0, group = 0, item = 0, invoice = 0;
};

} // namespace

TEST_P(TypedNumberBoxesTest, ABoxRefusesWhatItsFieldCannotHoldWhereItWasTyped)
{
    const BoxCase& c = GetParam();
    const std::unique_ptr<QWidget> w = open(c.window);
    QWidget* field = w->findChild<QWidget*>(QString::fromLatin1(c.box));
    const QString typed = QString::fromUtf8(c.typed);
    const QString told = core::typedNumberTooLargeMessage(QString::fromUtf8(c.caption));
    const int before = stored(c.table);

    typeInto(field, typed);
    ASSERT_EQ(box.texts(), QStringList{told});
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_TRUE(inside(QApplication::focusWidget(), field)) << "the focus is back in the box";
    EXPECT_EQ(textOf(field), typed) << "the text stays for correction";

    box.clear();
    press(w.get(), QString::fromUtf8(c.save));
    EXPECT_EQ(box.texts(), QStringList{told});
    EXPECT_EQ(stored(c.table), before) << "nothing is stored";
    EXPECT_EQ(textOf(field), typed);
    w->close();
}

INSTANTIATE_TEST_SUITE_P(WindowsBoxesAndTexts, TypedNumberBoxesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             return std::string(info.param.name);
                         });

// The same accrual with an amount that fits is stored as typed, so the refusals above are the
// boxes' and not a save that could not have succeeded.
TEST_F(TypedNumberBoxesTest, AnAccrualWhoseNumbersFitIsStoredAsTyped)
{
    const std::unique_ptr<QWidget> w = open(Window::ExpenseAccrual);
    typeInto(w->findChild<QWidget*>(QStringLiteral("MIKTAR")), QStringLiteral("9999999,99"));
    typeInto(w->findChild<QWidget*>(QStringLiteral("TUTAR")), QStringLiteral("922337203685477,58"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'\n').toStdString();
    press(w.get(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    const QList<QVariantMap> rows = db::Query::rows(
        db.tr(),
        QStringLiteral("select MIKTAR, cast(TUTAR as varchar(30)) as TUTAR from GIDERHRK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(db::Decimal::fromVariant(rows[0].value(QStringLiteral("MIKTAR"))),
              *db::Decimal::fromCText(QStringLiteral("9999999.99")));
    EXPECT_EQ(rows[0].value(QStringLiteral("TUTAR")).toString(),
              QStringLiteral("922337203685477.58"));
}

// In the invoice, a line's VAT rate beyond its column (NUMERIC(9,2)) and a general discount
// whose percentage cannot be computed are told in Turkish where they were typed; the line and
// the totals keep their values (no engine overflow at the save, no English exception text).
TEST_F(TypedNumberBoxesTest, AnInvoiceRefusesAVatRateAndADiscountItCannotHold)
{
    core::session().CompanySettings.DEFDEPO = depot;
    TIrsFatFrm w(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.resize(1200, 600);
    w.show();
    auto* series = w.findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
    series->setFocus();
    series->selectAll();
    QTest::keyClicks(series, QStringLiteral("A"));
    QTest::keyClick(series, Qt::Key_Return);
    w.setNumber(1.0);
    w.setAccount(customer);
    w.setDepot(depot);
    auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    auto* model = static_cast<platform::MemTableModel*>(grid->model());
    const auto typeCell = [&](const QString& field, const QString& text) {
        const QModelIndex index = model->index(0, model->columnOfField(field));
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_NE(editor, nullptr) << field.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    typeCell(QStringLiteral("BARKODU"), QStringLiteral("k1"));
    typeCell(QStringLiteral("MIKTAR"), QStringLiteral("1"));
    typeCell(QStringLiteral("BFIYAT"), QStringLiteral("200"));
    platform::MemTable* t = w.lines().table();
    const auto vat = [t] {
        return db::Decimal::fromVariant(t->valueAt(0, t->fieldIndex(QStringLiteral("KDVORAN"))));
    };
    const db::Decimal vatBefore = vat();
    const db::Decimal total = w.grandTotal();
    ASSERT_EQ(total, db::Decimal(200));
    box.clear();

    // "+" in the price cell opens the line's VAT rate.
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, model->columnOfField(QStringLiteral("BFIYAT"))));
    QTest::keyClicks(grid, QStringLiteral("+"));
    QTest::qWait(20);
    auto* rate = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(rate, nullptr);
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("10000000000000"));
    QTest::keyClick(rate, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberTooLargeMessage(QStringLiteral("Oran"))});
    EXPECT_EQ(vat(), vatBefore);
    EXPECT_EQ(rate->text(), QStringLiteral("10000000000000")) << "the text stays for correction";
    EXPECT_TRUE(rate->hasFocus());
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("8"));
    QTest::keyClick(rate, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(vat(), db::Decimal(8));

    box.clear();
    auto* discount = w.findChild<QLineEdit*>(QStringLiteral("CurrencyEdit2"));
    const db::Decimal withVat = w.grandTotal();
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("900000000000000"));
    QTest::keyClick(discount, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(box.texts(), QStringList{core::amountOverflowMessage(QStringLiteral("İskonto"))});
    EXPECT_EQ(w.grandTotal(), withVat);
    w.close();
}
