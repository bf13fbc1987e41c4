// The discount boxes under an invoice's lines, typed as a clerk types them: what the clerk typed
// is the discount stored and debited, whether the box is left with Tab, saved from with F2 while
// it is still open, or saved from with Kaydet; a text the box cannot take is told, kept and
// refuses the save. With VAT-included prices a typed discount amount is the amount off the
// VAT-included total, and the total is the typed price x quantity rounded once. Each stored
// debit is compared with a figure worked out by hand.
#include "trade/ui/IrsFatUn.h"

#include "core/Session.h"
#include "core/TypedNumber.h"
#include "db/Query.h"
#include "platform/MemTableModel.h"
#include "support/GridTyping.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/TradeKinds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QDate kDay(2026, 12, 14);
const QString kSaved = QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI");
const QString kPercentBox = QStringLiteral("CurrencyEdit5");
const QString kAmountBox = QStringLiteral("CurrencyEdit2");

class TotalsBoxesTyped : public ::testing::Test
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
        // Without VAT the debit is the net; at 20 % the VAT-included cases.
        const int kdv0 = trade_build::vatRate(tr, 0);
        trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K0"), kdv0, kdv0);
        const int kdv20 = trade_build::vatRate(tr, 20);
        trade_build::stock(tr, QStringLiteral("SİLGİ"), QStringLiteral("K20"), kdv20, kdv20);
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
    // Clicks the cell of the line, types over it and presses Enter, as a clerk does.
    void typeInto(TIrsFatFrm& w, int row, const QString& field, const QString& text)
    {
        auto* g = w.findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
        auto* model = static_cast<platform::MemTableModel*>(g->model());
        const QModelIndex index = model->index(row, model->columnOfField(field));
        ASSERT_TRUE(index.isValid()) << field.toStdString();
        gridtyping::clickCell(g, index);
        gridtyping::typeKeys(g, text);
        gridtyping::pressKey(g, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void typeLine(TIrsFatFrm& w, int row, const QString& code, const QString& quantity,
                  const QString& price)
    {
        typeInto(w, row, QStringLiteral("BARKODU"), code);
        typeInto(w, row, QStringLiteral("MIKTAR"), quantity);
        typeInto(w, row, QStringLiteral("BFIYAT"), price);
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
    static QLineEdit* boxOf(TIrsFatFrm& w, const QString& name)
    {
        return w.findChild<QLineEdit*>(name);
    }
    // A click into the box, its text selected as Ctrl+A does, the keys; then the key given
    // (none for Qt::Key_unknown), into whatever has the focus.
    static void typeBox(TIrsFatFrm& w, const QString& name, const QString& text, Qt::Key then)
    {
        QLineEdit* box = boxOf(w, name);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        if (then != Qt::Key_unknown)
            QTest::keyClick(gridtyping::focused(box), then);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }
    void pressKaydet(TIrsFatFrm& w)
    {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("KaydetBtn")), Qt::LeftButton);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    // The stored invoice's discount percentage and its ledger row's debit.
    struct Stored
    {
        int invoices = 0;
        double percent = 0;
        std::optional<db::Decimal> debit;
    };
    Stored stored()
    {
        Stored s;
        db.tr().commitRetaining();
        const auto invoices =
            db::Query::rows(db.tr(), QStringLiteral("SELECT REFNO, ISKONTO FROM IRSFAT"));
        s.invoices = static_cast<int>(invoices.size());
        if (invoices.size() != 1)
            return s;
        s.percent = invoices[0].value(QStringLiteral("ISKONTO")).toDouble();
        const auto ledger = db::Query::rows(
            db.tr(), QStringLiteral("SELECT BORC FROM CARIHAREKET WHERE EVRAKREFNO = :R"),
            {{QStringLiteral("R"), invoices[0].value(QStringLiteral("REFNO"))}});
        if (ledger.size() == 1)
            s.debit = db::Decimal::fromVariant(ledger[0].value(QStringLiteral("BORC")));
        return s;
    }

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    int depot = 0, customer = 0;
};

struct OpenBoxCase
{
    const char* name;
    bool quickSale;
    const char* box;
    const char* text;
};

// 1 x 1.000,00 without VAT, the discount typed and F2 pressed with the box still open: 10 % is
// stored and 900,00 debited, and the collection asks for 900,00 (before: nothing off, 1.000,00
// debited and asked for while the window showed 900,00).
TEST_F(TotalsBoxesTyped, ADiscountStillOpenWhenF2IsPressedIsStoredAndCollected)
{
    const OpenBoxCase cases[] = {
        {"amount, invoice", false, "CurrencyEdit2", "100"},
        {"percent, invoice", false, "CurrencyEdit5", "10"},
        {"amount, quick sale", true, "CurrencyEdit2", "100"},
        {"percent, quick sale", true, "CurrencyEdit5", "10"},
    };
    int number = 1;
    for (const OpenBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM CARIHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM STKHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM IRSFAT"));
        db.tr().commitRetaining();
        std::optional<db::Decimal> collected;
        setSaleCollectionHandler([&](const SaleCollection& sale) { collected = sale.amount; });
        auto w = window(c.quickSale);
        typeHeader(*w, number++);
        typeLine(*w, 0, QStringLiteral("k0"), QStringLiteral("1"), QStringLiteral("1000"));
        box.clear();
        typeBox(*w, QString::fromLatin1(c.box), QString::fromLatin1(c.text), Qt::Key_F2);
        const Stored s = stored();
        ASSERT_EQ(s.invoices, 1) << box.texts().join('\n').toStdString();
        EXPECT_EQ(s.percent, 10.0);
        EXPECT_EQ(s.debit, D("900")) << box.texts().join('\n').toStdString();
        EXPECT_EQ(collected, D("900"));
        setSaleCollectionHandler({});
        box.answer(core::mrYes);
        w->close();
        box.dropUnusedAnswers();
    }
}

struct RefusedCase
{
    const char* box;
    const char* text;
    Qt::Key save; // F2, or Kaydet for Qt::Key_unknown
};

// A text the box cannot take (a stray point, a decimal more than it holds, more digits than any
// amount) is told, stays in the box and refuses the save by F2 and by Kaydet: nothing is stored.
// Before, "1.25" and "0.500" saved without a discount and "100,12345" saved after its refusal.
TEST_F(TotalsBoxesTyped, ATextTheBoxRefusesIsKeptAndRefusesTheSave)
{
    const RefusedCase cases[] = {
        {"CurrencyEdit2", "1.25", Qt::Key_unknown},
        {"CurrencyEdit2", "1.25", Qt::Key_F2},
        {"CurrencyEdit5", "0.500", Qt::Key_unknown},
        {"CurrencyEdit5", "0.500", Qt::Key_F2},
        {"CurrencyEdit2", "100,12345", Qt::Key_unknown},
        {"CurrencyEdit2", "100,12345", Qt::Key_F2},
        {"CurrencyEdit5", "12,345678", Qt::Key_unknown},
        {"CurrencyEdit5", "12,345678", Qt::Key_F2},
        {"CurrencyEdit2", "12345678901234567", Qt::Key_unknown},
        {"CurrencyEdit2", "12345678901234567", Qt::Key_F2},
    };
    auto w = window();
    typeHeader(*w, 1);
    typeLine(*w, 0, QStringLiteral("k0"), QStringLiteral("1"), QStringLiteral("1000"));
    for (const RefusedCase& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(std::string(c.box) + " \"" + c.text +
                     (c.save == Qt::Key_F2 ? "\" F2" : "\" Kaydet"));
        box.clear();
        typeBox(*w, QString::fromLatin1(c.box), text, c.save);
        if (c.save == Qt::Key_unknown)
            pressKaydet(*w);
        EXPECT_EQ(stored().invoices, 0) << box.texts().join('\n').toStdString();
        EXPECT_FALSE(box.texts().contains(kSaved));
        EXPECT_FALSE(box.texts().isEmpty()); // told
        EXPECT_EQ(boxOf(*w, QString::fromLatin1(c.box))->text(), text);
        // Put right, the next save goes on.
        typeBox(*w, QString::fromLatin1(c.box), QStringLiteral("0"), Qt::Key_Tab);
    }
    box.clear();
    pressKaydet(*w);
    const Stored s = stored();
    EXPECT_EQ(s.invoices, 1) << box.texts().join('\n').toStdString();
    EXPECT_EQ(s.debit, D("1000"));
    w->close();
}

// 1 x 12,3457, "3" typed into the percent box, then the amount box (showing 0,3704) entered and
// left with Tab: the percentage stays 3, stored so; with a second line of 1 x 10.000 the debit is
// 10.012,3457 less 3 % (300,3704) = 9.711,9753, to 9.711,98. Before, the amount box gave back
// its 0,3704 and the percentage became 3,00023: 9.711,95.
TEST_F(TotalsBoxesTyped, TabbingThroughTheAmountBoxKeepsATypedPercentage)
{
    auto w = window();
    typeHeader(*w, 1);
    typeLine(*w, 0, QStringLiteral("k0"), QStringLiteral("1"), QStringLiteral("12,3457"));
    typeBox(*w, kPercentBox, QStringLiteral("3"), Qt::Key_Tab);
    QLineEdit* amount = boxOf(*w, kAmountBox);
    QTest::mouseClick(amount, Qt::LeftButton, Qt::NoModifier, QPoint(4, amount->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), amount);
    QTest::keyClick(amount, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxOf(*w, kPercentBox)->text(), QStringLiteral("3,00"));
    typeLine(*w, 1, QStringLiteral("k0"), QStringLiteral("1"), QStringLiteral("10000"));
    box.clear();
    pressKaydet(*w);
    const Stored s = stored();
    ASSERT_EQ(s.invoices, 1) << box.texts().join('\n').toStdString();
    EXPECT_EQ(s.percent, 3.0);
    EXPECT_EQ(s.debit, D("9711.98"));
    w->close();
}

struct VatIncludedDiscount
{
    const char* price;  // typed, VAT included, 20 %
    const char* amount; // typed into "İskonto" twice
    const char* debit;  // by hand: the price less the amount
    double percent;     // stored; 0 = the test of the percentage is the debit alone
};

// With VAT-included prices a discount amount is the amount off the VAT-included total, the first
// time and every time: 1 x 1.200 (1.000 + 200 VAT) less 120 is 1.080 (10 %), typed twice (before,
// the second time read 120 off the net: 12 %, 1.056); 9.876.543,21 less 12.345,67 is
// 9.864.197,54 (before, 12.345,69 came off).
TEST_F(TotalsBoxesTyped, WithVatIncludedPricesADiscountAmountComesOffTheTotal)
{
    core::session().CompanySettings.SFKDVDAHIL = 1;
    const VatIncludedDiscount cases[] = {
        {"1200", "120", "1080", 10.0},
        {"9.876.543,21", "12.345,67", "9864197.54", 0},
    };
    int number = 1;
    for (const VatIncludedDiscount& c : cases) {
        SCOPED_TRACE(c.price);
        auto w = window();
        typeHeader(*w, number);
        typeLine(*w, 0, QStringLiteral("k20"), QStringLiteral("1"), QString::fromUtf8(c.price));
        for (int time = 0; time < 2; ++time) {
            typeBox(*w, kAmountBox, QString::fromUtf8(c.amount), Qt::Key_Tab);
            EXPECT_EQ(w->grandTotal(), D(c.debit)) << "typed " << time + 1 << " times";
        }
        box.clear();
        pressKaydet(*w);
        const Stored s = stored();
        ASSERT_EQ(s.invoices, 1) << box.texts().join('\n').toStdString();
        if (c.percent != 0) {
            EXPECT_EQ(s.percent, c.percent);
        }
        EXPECT_EQ(s.debit, D(c.debit));
        w->close();
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM CARIHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM STKHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM IRSFAT"));
        db.tr().commitRetaining();
        ++number;
    }
}

struct VatIncludedPrice
{
    const char* price; // typed, VAT included, 20 %
    const char* vat;   // shown: the total less the net rounded
    const char* debit; // the typed price
};

// A typed VAT-included price is debited as typed: 1,23 at 20 % is a net of 1,025 (shown 1,03),
// VAT 0,20 and debit 1,23; 9.876.543,21 is 8.230.452,675 net (8.230.452,68), VAT 1.646.090,53,
// debit 9.876.543,21. Before, the net and the VAT were rounded apart: 1,24 and 9.876.543,22.
TEST_F(TotalsBoxesTyped, AVatIncludedPriceIsDebitedAsTyped)
{
    core::session().CompanySettings.SFKDVDAHIL = 1;
    const VatIncludedPrice cases[] = {
        {"1,23", "0.2", "1.23"},
        {"9.876.543,21", "1646090.53", "9876543.21"},
    };
    int number = 1;
    for (const VatIncludedPrice& c : cases) {
        SCOPED_TRACE(c.price);
        auto w = window();
        typeHeader(*w, number++);
        typeLine(*w, 0, QStringLiteral("k20"), QStringLiteral("1"), QString::fromUtf8(c.price));
        EXPECT_EQ(w->totals().vat(), D(c.vat));
        box.clear();
        pressKaydet(*w);
        const Stored s = stored();
        ASSERT_EQ(s.invoices, 1) << box.texts().join('\n').toStdString();
        EXPECT_EQ(s.debit, D(c.debit));
        w->close();
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM CARIHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM STKHAREKET"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM IRSFAT"));
        db.tr().commitRetaining();
    }
}

} // namespace
