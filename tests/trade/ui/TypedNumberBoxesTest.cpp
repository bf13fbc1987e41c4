// A number typed into a window's box that does not fit its field is refused where it was typed,
// as a clerk meets it: typed with keys, Tab, then the save button. Leaving the box tells which
// box did not take it, in Turkish, and puts the focus back in it with the text as typed; the save
// tells it again and stores nothing, never 0 or the box's maximum with a success message.
#include "core/AmountOverflow.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "core/ui/TypedNumberBox.h"
#include "db/Query.h"
#include "expense/ExpenseBuilders.h"
#include "expense/ui/GiderAlacakUn.h"
#include "finance/FinanceBuilders.h"
#include "finance/PosMachines.h"
#include "finance/ui/DetTahUn.h"
#include "finance/ui/HTahUn.h"
#include "finance/ui/KKTahsilatUn.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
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
     "922337203685477,59", "GIDERHRK", "&Kaydet"},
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
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        return spin->text();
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
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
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
            preset.amount =
                db::Decimal(Q_INT64_C(900000000000000)); // any down payment typed is less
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
    box.answer(core::mrYes); // the typed document is left unsaved: the close asks
    w.close();
}

namespace {

// What the clerk types, step by step: each step replaces the box's text (an empty step clears it
// with Backspace), then Tab.
struct TypedTexts
{
    const char* name;
    QStringList steps;
};

const TypedTexts kTexts[] = {
    {"TooManyDigitsThenCleared", {"99999999999999999", ""}},
    {"TooManyDigitsThenABareComma", {"99999999999999999", ","}},
    {"SixteenSignificantDigits", {"12345678901234,56"}},
    {"SeventeenSignificantDigits", {"123456789012345,67"}},
    {"AThousandWithAPoint", {"1.250"}},
    {"AThousandWithAPointAndAFraction", {"1.250,5"}},
    {"PointsNotBetweenThousands", {"12.34.56"}},
    {"HalfAKurus", {"0,005"}},
    {"AMinusWhereNoneIsAllowed", {"-5"}},
    {"APointAfterZero", {"0.500"}},
    {"APointAfterZeros", {"00.250"}},
    {"AMinusAndAPointAfterZero", {"-0.500"}},
    {"ACommaInAWholeNumber", {"12,5"}},
};

// The text left by typing keys one by one into an emptied box: only a key that makes no
// number-shaped text (a second comma, a point after the comma, a minus not in front) is refused
// with a beep; a minus, a comma or a decimal the field does not take stays, for the box to tell
// (they had been dropped with a beep: "-5" kept as 5, "0,005" as 0,00). Written out here on its
// own, not through the program's reading.
QString keptKeys(const QString& typed)
{
    QString text;
    for (const QChar c : typed) {
        bool ok = c.isDigit() || c == u'.' || c == u',' || c == u'-';
        ok = ok && (c != u'-' || text.isEmpty());
        ok = ok && (c != u',' || !text.contains(u','));
        ok = ok && !(c == u'.' && text.contains(u','));
        if (ok)
            text += c;
    }
    return text;
}

// What a box's reading makes of a text, worked out here on its own: the number, or the refusal
// told (its message).
struct Reading
{
    std::optional<db::Decimal> number;
    QString refusal;
};

Reading expectedReading(const QString& text, const core::WatchedNumber& watched, const QWidget* box)
{
    const QString& caption = watched.field.caption;
    const auto refused = [](const QString& message) { return Reading{std::nullopt, message}; };
    const bool spin = qobject_cast<const QSpinBox*>(box) != nullptr;
    if (text.isEmpty()) {
        if (spin || !watched.field.emptyIsZero)
            return refused(core::typedNumberNotReadMessage(caption));
        return {db::Decimal(), QString()};
    }
    const bool minus = text.startsWith(u'-');
    if (minus && !watched.field.rule.allowNegative)
        return refused(core::typedNumberNegativeMessage(caption));
    const QString unsigned_ = minus ? text.mid(1) : text;
    const qsizetype comma = unsigned_.indexOf(u',');
    const QString whole = comma < 0 ? unsigned_ : unsigned_.left(comma);
    const QString fraction = comma < 0 ? QString() : unsigned_.mid(comma + 1);
    if (whole.contains(u'.')) {
        const QStringList groups = whole.split(u'.');
        // A first group of zeros is no thousands group: "0.500" could be a half.
        bool thousands = !groups.first().isEmpty() && groups.first().size() <= 3 &&
                         !groups.first().startsWith(u'0');
        for (qsizetype g = 1; g < groups.size(); ++g)
            thousands = thousands && groups.at(g).size() == 3;
        if (!thousands)
            return refused(core::typedNumberStrayPointMessage(caption));
    }
    QString digits = whole;
    digits.remove(u'.');
    if (digits.isEmpty() && fraction.isEmpty())
        return refused(core::typedNumberNotReadMessage(caption));
    const int typePlaces = watched.kind == core::TypedKind::Rate ? 6 : 4;
    int held = watched.kind == core::TypedKind::Whole ? 0 : typePlaces;
    if (watched.field.rule.decimals >= 0)
        held = std::min(held, watched.field.rule.decimals);
    if (fraction.size() > held)
        return refused(core::typedNumberDecimalsMessage(caption, held));
    const std::optional<db::Decimal> value =
        db::Decimal::fromCText((minus ? QStringLiteral("-") : QString()) +
                               (digits.isEmpty() ? QStringLiteral("0") : digits) +
                               (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction));
    const QString tooLarge = core::typedNumberTooLargeMessage(caption);
    if (!value)
        return refused(tooLarge);
    db::Decimal limit = db::Decimal::fromUnits(std::numeric_limits<qint64>::max());
    if (watched.field.wholeDigits > 0) {
        qint64 power = 1;
        for (int i = 0; i < watched.field.wholeDigits && power < Q_INT64_C(1000000000000000); ++i)
            power *= 10;
        limit = db::Decimal(power) - db::Decimal::fromUnits(1);
    }
    if (watched.kind == core::TypedKind::Whole)
        limit = std::min(limit, db::Decimal(std::numeric_limits<int>::max()));
    if (const auto* money = qobject_cast<const EnterDoubleEdit*>(box))
        limit = std::min(limit, money->maximum());
    if (const auto* count = qobject_cast<const QSpinBox*>(box))
        limit = std::min(limit, db::Decimal(count->maximum()));
    if (value->abs() > limit)
        return refused(tooLarge);
    return {value, QString()};
}

// The number a box holds, as its window's save reads it.
db::Decimal readBox(const QWidget* box, core::TypedKind kind)
{
    if (const auto* money = qobject_cast<const EnterDoubleEdit*>(box))
        return money->decimalValue();
    if (kind == core::TypedKind::Whole)
        return db::Decimal(core::typedWholeOf(box));
    if (kind == core::TypedKind::Rate)
        return db::Decimal::roundedFrom(core::typedRateOf(box));
    return core::typedNumberOf(box);
}

} // namespace

// Every watched number box of the windows (amounts, quantities, a rate, whole counts; line
// edits, amount boxes, spin boxes), found by walking each window's widgets, takes each text the
// one way the reading rule says: refused where it was typed with a Turkish message and the text
// kept, or read as exactly the number worked out here; what the box shows after it reads back as
// that number. A cleared box or one holding a bare comma never brings back a number it had.
TEST_F(TypedNumberBoxesTest, EveryNumberBoxReadsEachTextOneWay)
{
    int boxesTried = 0;
    for (const Window window :
         {Window::ExpenseAccrual, Window::CardCollection, Window::InstalmentSale,
          Window::DetailedCollection, Window::SaleCollection}) {
        const std::unique_ptr<QWidget> w = open(window);
        for (QWidget* field : w->findChildren<QWidget*>()) {
            const std::optional<core::WatchedNumber> watched = core::watchedNumber(field);
            if (!watched || !field->isVisible() || !field->isEnabled())
                continue;
            ++boxesTried;
            const QString original = textOf(field);
            for (const TypedTexts& texts : kTexts) {
                for (const QString& step : texts.steps) {
                    SCOPED_TRACE(watched->field.caption.toStdString() + " / " + texts.name + " / " +
                                 step.toStdString());
                    box.clear();
                    field->setFocus(Qt::TabFocusReason);
                    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
                        spin->selectAll();
                    else if (auto* line = qobject_cast<QLineEdit*>(field))
                        line->selectAll();
                    if (step.isEmpty())
                        QTest::keyClick(field, Qt::Key_Backspace);
                    // A key the box refuses leaves the text as it was: with a selection, the
                    // whole text of the step before.
                    const QString before = textOf(field);
                    QTest::keyClicks(field, step);
                    const QString kept = step.isEmpty() ? QString() : keptKeys(step);
                    const QString typed = kept.isEmpty() && !step.isEmpty() ? before : kept;
                    ASSERT_EQ(textOf(field), typed);
                    QTest::keyClick(field, Qt::Key_Tab);
                    QTest::qWait(20);
                    const Reading expected = expectedReading(typed, *watched, field);
                    if (expected.number) {
                        EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'\n').toStdString();
                        EXPECT_EQ(readBox(field, watched->kind), *expected.number);
                    } else {
                        EXPECT_EQ(box.texts(), QStringList{expected.refusal});
                        EXPECT_EQ(textOf(field), typed) << "the text stays for correction";
                        EXPECT_TRUE(inside(QApplication::focusWidget(), field));
                    }
                }
            }
            // The box left as it was: a refused text kept would be told again as the walk
            // leaves it for the next box.
            field->setFocus(Qt::TabFocusReason);
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
                spin->selectAll();
            else if (auto* line = qobject_cast<QLineEdit*>(field))
                line->selectAll();
            QTest::keyClicks(field, original);
            QTest::keyClick(field, Qt::Key_Tab);
            QTest::qWait(20);
            box.clear();
        }
        w->close();
    }
    EXPECT_GE(boxesTried, 9);
}

// The card collection's amount box, after a number it refused, cleared or holding a bare comma:
// it never brings back a number it had. The comma is refused where it was typed and at the save;
// nothing is stored. A point typed between thousands is the thousand the box shows afterwards.
TEST_F(TypedNumberBoxesTest, ACardCollectionStoresOnlyTheAmountTyped)
{
    const std::unique_ptr<QWidget> w = open(Window::CardCollection);
    QWidget* amount = w->findChild<QWidget*>(QStringLiteral("TUTAR"));
    const QString caption = QStringLiteral("Tahsilat Tutarı");
    typeInto(amount, QStringLiteral("99999999999999999"));
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberTooLargeMessage(caption)});

    box.clear();
    typeInto(amount, QStringLiteral(","));
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberNotReadMessage(caption)});
    EXPECT_EQ(textOf(amount), QStringLiteral(","));
    box.clear();
    press(w.get(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberNotReadMessage(caption)});
    EXPECT_EQ(stored("KKTAHSILAT"), 0);

    box.clear();
    amount->setFocus(Qt::TabFocusReason);
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(amount, Qt::Key_Backspace);
    QTest::keyClick(amount, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(textOf(amount), QString()) << "no number of the box's own comes back";
    press(w.get(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(stored("KKTAHSILAT"), 0) << box.texts().join(u'|').toStdString();

    box.clear();
    typeInto(amount, QStringLiteral("1.250"));
    EXPECT_EQ(textOf(amount), QStringLiteral("1.250,00"));
    press(w.get(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    EXPECT_EQ(db::Query::scalar(db.tr(),
                                QStringLiteral("select cast(TUTAR as varchar(30)) from KKTAHSILAT"))
                  .toString(),
              QStringLiteral("1250.00"));
}

// The expense accrual's boxes read "1.250" as the thousand the program shows and refuse a third
// decimal, which no column of theirs holds, where it was typed, the text kept: it had been
// dropped with a beep and the KDV stored as 0 with success. "0.500" is no 500.
TEST_F(TypedNumberBoxesTest, AnAccrualReadsAPointAsThousandsAndRefusesAThirdDecimal)
{
    int refusedKeys = 0;
    setRefusedInputHandler([&] { ++refusedKeys; });
    const std::unique_ptr<QWidget> w = open(Window::ExpenseAccrual);
    QWidget* quantity = w->findChild<QWidget*>(QStringLiteral("MIKTAR"));
    QWidget* vat = w->findChild<QWidget*>(QStringLiteral("KDV"));
    QWidget* amount = w->findChild<QWidget*>(QStringLiteral("TUTAR"));
    typeInto(quantity, QStringLiteral("0,005"));
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberDecimalsMessage(QStringLiteral("Miktar"), 2)});
    EXPECT_EQ(textOf(quantity), QStringLiteral("0,005"));
    box.clear();
    typeInto(quantity, QStringLiteral("2"));
    typeInto(amount, QStringLiteral("0.750"));
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberStrayPointMessage(QStringLiteral("Alacak Tutarı"))});
    EXPECT_EQ(textOf(amount), QStringLiteral("0.750"));
    box.clear();
    typeInto(amount, QStringLiteral("1.250"));
    typeInto(vat, QStringLiteral("0,005"));
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberDecimalsMessage(QStringLiteral("Fatura KDV'si"), 2)});
    EXPECT_EQ(textOf(vat), QStringLiteral("0,005"));
    box.clear();
    press(w.get(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberDecimalsMessage(QStringLiteral("Fatura KDV'si"), 2)});
    EXPECT_EQ(stored("GIDERHRK"), 0) << "nothing stored while a box holds a refused text";
    EXPECT_EQ(refusedKeys, 0) << "nothing dropped behind a beep";
    box.clear();
    typeInto(vat, QStringLiteral("0"));
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
    press(w.get(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(box.texts(), QStringList{kSaved});
    const QList<QVariantMap> rows = db::Query::rows(
        db.tr(), QStringLiteral("select cast(MIKTAR as varchar(30)) as MIKTAR, cast(TUTAR as "
                                "varchar(30)) as TUTAR, cast(KDV as varchar(30)) as KDV "
                                "from GIDERHRK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("MIKTAR")).toString(), QStringLiteral("2.00"));
    EXPECT_EQ(rows[0].value(QStringLiteral("TUTAR")).toString(), QStringLiteral("1250.00"));
    EXPECT_EQ(rows[0].value(QStringLiteral("KDV")).toString(), QStringLiteral("0.00"));
    setRefusedInputHandler({});
}
