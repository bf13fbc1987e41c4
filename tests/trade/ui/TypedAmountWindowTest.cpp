// An amount the clerk types into "Tutar" of an invoice line is the line's amount, to the kuruş:
// the price it gives keeps the decimals the price column holds, so the stored line, the ledger
// row, the reopened document and its save again all give the typed amount back. Checked by
// typing into the real window and reading the database with exact rationals.
#include "trade/ui/IrsFatUn.h"

#include "core/Session.h"
#include "db/Query.h"
#include "platform/MemTableModel.h"
#include "support/ExactRational.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/LinePricing.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/TradeKinds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");

class TypedAmountWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSaleCollectionHandler({});
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        core::Session& s = core::session();
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        db::Transaction& tr = db.tr();
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 1);
        // Without VAT the ledger's debit is the lines' amount.
        const int kdv = trade_build::vatRate(tr, 0);
        trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        s.CompanySettings.DEFDEPO = depot;
        db.tr().commitRetaining();
    }
    void TearDown() override
    {
        setSaleCollectionHandler({});
        core::resetSession();
    }

    std::unique_ptr<TIrsFatFrm> window(bool quickSale = false)
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi, quickSale});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        w->resize(1200, 600);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    QAbstractItemView* grid(TIrsFatFrm& w)
    {
        return w.findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
    }
    db::Decimal cell(TIrsFatFrm& w, const char* field)
    {
        platform::MemTable* t = w.lines().table();
        return db::Decimal::fromVariant(t->valueAt(0, t->fieldIndex(QString::fromLatin1(field))));
    }
    // Clicks the cell of the first line, types over it and presses Enter, as a clerk does.
    void typeInto(TIrsFatFrm& w, const QString& field, const QString& text)
    {
        QAbstractItemView* g = grid(w);
        auto* model = static_cast<platform::MemTableModel*>(g->model());
        const QModelIndex index = model->index(0, model->columnOfField(field));
        ASSERT_TRUE(index.isValid()) << field.toStdString();
        gridtyping::clickCell(g, index);
        gridtyping::typeKeys(g, text);
        gridtyping::pressKey(g, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on the next turn of the loop
    }
    void typeHeader(TIrsFatFrm& w, double number)
    {
        auto* series = w.findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
        series->setFocus();
        series->selectAll();
        QTest::keyClicks(series, QStringLiteral("A"));
        QTest::keyClick(series, Qt::Key_Return);
        w.setNumber(number);
        w.setAccount(customer);
        w.setDepot(depot);
    }
    void save(TIrsFatFrm& w)
    {
        box.clear();
        w.findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
        QCoreApplication::processEvents();
    }
    // The stored line's quantity x price (the price as the column gives it back) to four
    // decimals, and the ledger row's debit, of the document.
    struct Stored
    {
        int refNo = 0;
        db::Decimal lineAmount;
        db::Decimal debit;
        int ledgerRows = 0;
    };
    Stored stored(double number)
    {
        Stored s;
        s.refNo = db::Query::scalar(db.tr(),
                                    QStringLiteral("SELECT REFNO FROM IRSFAT WHERE "
                                                   "FATSERI = 'A' AND FATNO = :N"),
                                    {{QStringLiteral("N"), number}})
                      .toInt();
        const auto lines = db::Query::rows(
            db.tr(), QStringLiteral("SELECT MIKTAR, BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R"),
            {{QStringLiteral("R"), s.refNo}});
        if (lines.size() == 1) {
            const mpq_class q =
                exact::ofDouble(lines[0].value(QStringLiteral("MIKTAR")).toDouble());
            const mpq_class p =
                exact::ofDouble(lines[0].value(QStringLiteral("BFIYAT")).toDouble());
            s.lineAmount = exact::roundedDecimal(q * p, 4);
        }
        const auto ledger = db::Query::rows(
            db.tr(), QStringLiteral("SELECT BORC FROM CARIHAREKET WHERE EVRAKREFNO = :R"),
            {{QStringLiteral("R"), s.refNo}});
        s.ledgerRows = static_cast<int>(ledger.size());
        if (!ledger.isEmpty())
            s.debit = db::Decimal::fromVariant(ledger[0].value(QStringLiteral("BORC")));
        return s;
    }

    // Types the line, saves, reopens and saves again; every figure is the typed amount (the
    // ledger's at the kuruş).
    void typedLineKeepsItsAmount(const QString& quantityText, const QString& amountText,
                                 const db::Decimal& amount, double number)
    {
        const db::Decimal kurus = exact::roundedDecimal(exact::of(amount), 2);
        {
            auto w = window();
            typeHeader(*w, number);
            typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
            typeInto(*w, QStringLiteral("MIKTAR"), quantityText);
            typeInto(*w, QStringLiteral("BTUTAR"), amountText);
            EXPECT_EQ(cell(*w, "BTUTAR"), amount) << box.texts().join('\n').toStdString();
            EXPECT_EQ(w->grandTotal(), kurus);
            save(*w);
            EXPECT_EQ(box.last().Msg, kSaved) << box.texts().join('\n').toStdString();
            w->close();
        }
        const Stored first = stored(number);
        EXPECT_EQ(first.lineAmount, amount);
        ASSERT_EQ(first.ledgerRows, 1);
        EXPECT_EQ(first.debit, kurus);

        auto w = window();
        w->openDocument(first.refNo);
        EXPECT_EQ(cell(*w, "BTUTAR"), amount);
        EXPECT_EQ(w->grandTotal(), kurus);
        // Opened and left, the amount cell changes nothing; saved again, nothing moves.
        typeInto(*w, QStringLiteral("BTUTAR"), amountText);
        EXPECT_EQ(cell(*w, "BTUTAR"), amount);
        save(*w);
        const Stored again = stored(number);
        EXPECT_EQ(again.lineAmount, amount);
        EXPECT_EQ(again.debit, kurus);
        w->close();
    }

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    int depot = 0, customer = 0;
};

// Quantity 3, "100,00" typed: the line, the ledger and the reopened document give 100,00 (a
// price of 33,3333 gave 99,9999).
TEST_F(TypedAmountWindowTest, AmountOverThreePiecesIsKeptToTheKurus)
{
    typedLineKeepsItsAmount(QStringLiteral("3"), QStringLiteral("100,00"), D("100"), 1);
}

// Generated lines typed as a clerk does: quantities with fractions, amounts ending in half a
// kuruş, amounts of many digits the column still holds over their quantity.
TEST_F(TypedAmountWindowTest, GeneratedAmountsAreKeptAfterSaveAndReload)
{
    QRandomGenerator rng(9091);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    int typed = 0;
    for (int i = 0; typed < 12 && i < 200; ++i) {
        const int shape = i % 3;
        const db::Decimal quantity =
            exact::randomDecimal(rng, shape == 2 ? 99999 : 9999999, shape == 2 ? 1 : 3) +
            db::Decimal::fromUnits(1000);
        db::Decimal amount =
            exact::randomDecimal(rng, shape == 2 ? 99999999999 : 9999999999, 2) + D("0.01");
        if (shape == 1) // half a kuruş
            amount = db::Decimal::fromScaled(amount.scaled(2) * 10 + 5, 3);
        // Only what the column can keep over the quantity (the window refuses the rest).
        if (!trade::linepricing::priceOfAmount(amount, quantity))
            continue;
        SCOPED_TRACE(amount.toCText().toStdString() + " over " + quantity.toCText().toStdString());
        const QString quantityText = quantity.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
        const QString amountText = amount.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
        typedLineKeepsItsAmount(quantityText, amountText, amount, 10 + i);
        ++typed;
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(typed, 12);
}

// An amount no price the column holds gives back over the quantity is refused where typed:
// the clerk is told and the line keeps its amount.
TEST_F(TypedAmountWindowTest, AnAmountTheColumnCannotKeepIsRefusedWhereTyped)
{
    auto w = window();
    typeHeader(*w, 1);
    typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
    typeInto(*w, QStringLiteral("MIKTAR"), QStringLiteral("3"));
    typeInto(*w, QStringLiteral("BTUTAR"), QStringLiteral("30"));
    box.clear();
    typeInto(*w, QStringLiteral("BTUTAR"), QStringLiteral("900.000.000.000,01"));
    EXPECT_EQ(box.last().Msg, trade::linepricing::amountUnkeepableMessage());
    EXPECT_EQ(cell(*w, "BTUTAR"), D("30"));
    EXPECT_EQ(cell(*w, "BFIYAT"), D("10"));
    box.answer(core::mrYes); // the typed document is left unsaved: the close asks
    w->close();
}

} // namespace

namespace {

// An amount typed on a row without its quantity and price (a new row, with or without its
// stock) is refused where typed with the Turkish message, never dropped behind silence; the
// cell opens again on the text for correction.
TEST_F(TypedAmountWindowTest, AnAmountOnARowWithoutQuantityOrPriceIsRefusedWhereTyped)
{
    for (const bool withStock : {false, true}) {
        SCOPED_TRACE(withStock ? "with its stock" : "a new row");
        auto w = window();
        typeHeader(*w, 1);
        if (withStock) {
            typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
            typeInto(*w, QStringLiteral("MIKTAR"), QStringLiteral("0"));
        }
        box.clear();
        typeInto(*w, QStringLiteral("BTUTAR"), QStringLiteral("12,5"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(box.calls().isEmpty()) << "nothing told";
        EXPECT_EQ(box.calls().first().Msg, trade::linepricing::amountRefusedMessage());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell is not open again";
        EXPECT_EQ(editor->text(), QStringLiteral("12,5"));
        QTest::keyClick(editor, Qt::Key_Escape);
        box.answer(core::mrYes);
        w->close();
    }
}

// An amount typed on a new row that has its quantity or its price but no stock yet is kept: the
// price (or quantity) it gives is the line's, and the amount cell shows what was typed, never
// nothing; the stock chosen after keeps it. 12,5 over 12,5 pieces at 12,5 is a price of 1;
// 10 at a price of 4 is 2,5 pieces.
TEST_F(TypedAmountWindowTest, AnAmountOnARowWithoutItsStockYetIsKeptAndShown)
{
    struct Case
    {
        const char* quantity; // typed first, or nullptr
        const char* price;    // typed next, or nullptr
        const char* amount;
        const char* keptQuantity;
        const char* keptPrice;
        const char* keptAmount;
    } cases[] = {
        {"12,5", "12,5", "12,5", "12.5", "1", "12.5"},
        {nullptr, "4", "10", "2.5", "4", "10"},
        {"3", nullptr, "100", "3", "33.33333", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        auto w = window();
        typeHeader(*w, 1);
        if (c.quantity)
            typeInto(*w, QStringLiteral("MIKTAR"), QString::fromLatin1(c.quantity));
        if (c.price)
            typeInto(*w, QStringLiteral("BFIYAT"), QString::fromLatin1(c.price));
        box.clear();
        typeInto(*w, QStringLiteral("BTUTAR"), QString::fromLatin1(c.amount));
        EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join('\n').toStdString();
        EXPECT_EQ(cell(*w, "MIKTAR"), D(c.keptQuantity));
        EXPECT_EQ(cell(*w, "BTUTAR"), D(c.keptAmount));
        auto* model = static_cast<platform::MemTableModel*>(grid(*w)->model());
        const QString shown =
            model->index(0, model->columnOfField(QStringLiteral("BTUTAR"))).data().toString();
        EXPECT_FALSE(shown.isEmpty()) << "the amount cell shows nothing";
        const platform::MemTable* t = w->lines().table();
        EXPECT_EQ(
            db::ExactDouble::fromVariant(t->valueAt(0, t->fieldIndex(QStringLiteral("BFIYAT")))),
            *db::ExactDouble::fromCText(QString::fromLatin1(c.keptPrice)));
        // The stock chosen afterwards keeps the line's amount.
        typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
        EXPECT_EQ(cell(*w, "BTUTAR"), D(c.keptAmount));
        EXPECT_EQ(w->grandTotal(), D(c.keptAmount));
        box.answer(core::mrYes);
        w->close();
    }
}

// With sales prices VAT included, an amount typed is the line's amount with its VAT: the line
// keeps the amount without it (amount x 100 / 118, rounded once to four decimals) to the last
// decimal, in the invoice and in the quick sale, over quantities below 1 and with fractions;
// the invoice stores it so. Before, the price taken from the amount was rounded again to four
// decimals when its VAT was taken out, and the line's amount moved.
TEST_F(TypedAmountWindowTest, AnAmountTypedWithItsVatKeepsItsAmountWithoutIt)
{
    const int kdv18 = trade_build::vatRate(db.tr(), 18);
    trade_build::stock(db.tr(), QStringLiteral("SİLGİ"), QStringLiteral("K18"), kdv18, kdv18);
    db.tr().commitRetaining();
    core::session().CompanySettings.SFKDVDAHIL = 1;
    QRandomGenerator rng(9095);
    int typed = 0;
    int moved = 0; // lines whose price at four decimals would not give the amount
    for (int i = 0; typed < 8 && i < 100; ++i) {
        const bool quickSale = i % 2 == 1;
        const db::Decimal quantity =
            i < 2 ? D("0.015") : exact::randomDecimal(rng, 999999, 3) + db::Decimal::fromUnits(10);
        const db::Decimal amount =
            i < 2 ? D("215.26") : exact::randomDecimal(rng, 99999999, 2) + D("0.01");
        const mpq_class net =
            exact::scaled(exact::roundHalfUp(exact::of(amount) * 100 / 118, 4), 4);
        if (!trade::linepricing::priceOfAmount(exact::roundedDecimal(net, 4), quantity))
            continue;
        SCOPED_TRACE(amount.toCText().toStdString() + " over " + quantity.toCText().toStdString() +
                     (quickSale ? " quick sale" : " invoice"));
        if (exact::roundedDecimal(exact::of(quantity) * exact::of(exact::roundedDecimal(
                                                            net / exact::of(quantity), 4)),
                                  4) != exact::roundedDecimal(net, 4))
            ++moved;
        auto w = window(quickSale);
        if (!quickSale)
            typeHeader(*w, 100 + i);
        typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k18"));
        typeInto(*w, QStringLiteral("MIKTAR"),
                 quantity.toCText().replace(QLatin1Char('.'), QLatin1Char(',')));
        typeInto(*w, QStringLiteral("BTUTAR"),
                 amount.toCText().replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_EQ(cell(*w, "BTUTAR"), exact::roundedDecimal(net, 4))
            << box.texts().join('\n').toStdString();
        platform::MemTable* t = w->lines().table();
        const mpq_class price =
            exact::ofDouble(t->valueAt(0, t->fieldIndex(QStringLiteral("BFIYAT"))).toDouble());
        EXPECT_EQ(exact::roundedDecimal(exact::of(quantity) * price, 4),
                  exact::roundedDecimal(net, 4));
        if (!quickSale) {
            save(*w);
            EXPECT_EQ(box.last().Msg, kSaved) << box.texts().join('\n').toStdString();
            EXPECT_EQ(stored(100 + i).lineAmount, exact::roundedDecimal(net, 4));
        } else {
            box.answer(core::mrYes); // the typed sale is left unsaved: the close asks
        }
        w->close();
        ++typed;
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(typed, 8);
    EXPECT_GT(moved, 0);
}

// A price derived from a typed amount is shown as it is stored (100,00 over 3 pieces is
// 33,33333, not 33,3333), and its cell given what it shows changes nothing: no refusal of a
// decimal too many, the same price and amount, stored so.
TEST_F(TypedAmountWindowTest, ALongerPriceIsShownAsStoredAndLeftAsItIs)
{
    auto w = window();
    typeHeader(*w, 1);
    typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
    typeInto(*w, QStringLiteral("MIKTAR"), QStringLiteral("3"));
    typeInto(*w, QStringLiteral("BTUTAR"), QStringLiteral("100"));
    QAbstractItemView* g = grid(*w);
    auto* model = static_cast<platform::MemTableModel*>(g->model());
    const QModelIndex price = model->index(0, model->columnOfField(QStringLiteral("BFIYAT")));
    EXPECT_EQ(model->data(price, Qt::DisplayRole).toString(), QStringLiteral("33,33333"));
    // The clerk types the price over with what the cell shows.
    box.clear();
    typeInto(*w, QStringLiteral("BFIYAT"), QStringLiteral("33,33333"));
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join('\n').toStdString();
    EXPECT_EQ(model->data(price, Qt::DisplayRole).toString(), QStringLiteral("33,33333"));
    EXPECT_EQ(cell(*w, "BTUTAR"), D("100"));
    save(*w);
    EXPECT_EQ(box.last().Msg, kSaved) << box.texts().join('\n').toStdString();
    EXPECT_EQ(stored(1).lineAmount, D("100"));
    const double storedPrice =
        db::Query::scalar(db.tr(), QStringLiteral("SELECT BFIYAT FROM STKHAREKET"), {}).toDouble();
    EXPECT_EQ(exact::ofDouble(storedPrice), exact::scaled(3333333, 5));
    w->close();
}

// An amount typed over a price without a quantity: the quantity of four decimals that gives the
// amount back (1 at 0,3 is 3,3333), or, when none does (1 at 3), the Turkish refusal where typed
// with the text kept in the cell and nothing changed.
TEST_F(TypedAmountWindowTest, AnAmountOverAPriceGivesAQuantityThatKeepsItOrIsRefused)
{
    auto w = window();
    typeHeader(*w, 1);
    typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
    typeInto(*w, QStringLiteral("MIKTAR"), QStringLiteral("0"));
    typeInto(*w, QStringLiteral("BFIYAT"), QStringLiteral("0,3"));
    typeInto(*w, QStringLiteral("BTUTAR"), QStringLiteral("1"));
    EXPECT_EQ(cell(*w, "MIKTAR"), D("3.3333")) << box.texts().join('\n').toStdString();
    EXPECT_EQ(cell(*w, "BTUTAR"), D("1"));

    typeInto(*w, QStringLiteral("MIKTAR"), QStringLiteral("0"));
    typeInto(*w, QStringLiteral("BFIYAT"), QStringLiteral("3"));
    box.clear();
    typeInto(*w, QStringLiteral("BTUTAR"), QStringLiteral("1"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(box.calls().isEmpty()) << "nothing told";
    EXPECT_EQ(box.calls().first().Msg, trade::linepricing::amountUnkeepableByPriceMessage());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell is not open again";
    EXPECT_EQ(editor->text(), QStringLiteral("1"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(cell(*w, "MIKTAR"), D("0"));
    EXPECT_EQ(cell(*w, "BFIYAT"), D("3"));
    box.answer(core::mrYes);
    w->close();
}

} // namespace
