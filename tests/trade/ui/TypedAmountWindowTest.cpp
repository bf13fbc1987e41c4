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

    std::unique_ptr<TIrsFatFrm> window()
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi, false});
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

} // namespace
