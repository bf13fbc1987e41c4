// A value whose line amount or document totals would not fit is refused in the cell it was
// typed into, in every kind of the waybill and invoice window: the clerk reads which field was
// not taken (in Turkish), the cell keeps its value, the totals stay, and a save stores the
// document as it was before the value, never the value or a stale total.
#include "trade/ui/IrsFatUn.h"

#include "core/AmountOverflow.h"
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "platform/MemTableModel.h"
#include "stock/StockKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/LinePricing.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/TradeKinds.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

namespace {

const QDate kDay(2026, 12, 14);

struct OverflowCase
{
    const char* name;
    const char* kind; // the window's kind
    bool quickSale;
    bool currency;        // the alternate currency in use at a rate of 1.000.000
    const char* quantity; // typed into "Miktar" first
    const char* price;    // typed into "B. Fiyat" next (empty: none)
    const char* caption;  // the cell the huge value is typed into
    const char* field;
    const char* typed;
};

void PrintTo(const OverflowCase& c, std::ostream* os)
{
    *os << c.name;
}

const OverflowCase kCases[] = {
    {"SalesInvoiceBarcodeInQuantity", "Satış Faturası", false, false, "1", "200", "Miktar",
     "MIKTAR", "8690504012345"},
    {"SalesInvoiceMillionAtBillion", "Satış Faturası", false, false, "1", "1000000000", "Miktar",
     "MIKTAR", "1000000"},
    {"SalesInvoiceTotalsBeyondTheRange", "Satış Faturası", false, false, "10", "", "B. Fiyat",
     "BFIYAT", "92.233.720.368.547,75"},
    {"SalesInvoiceCurrencyPriceAtAMillion", "Satış Faturası", false, true, "1", "", "Döviz B.Fiyat",
     "DVZTUTAR", "1000000000"},
    {"PurchaseInvoice", "Alış Faturası", false, false, "1", "200", "Miktar", "MIKTAR",
     "8690504012345"},
    {"SalesWaybill", "Satış İrsaliyesi", false, false, "1", "200", "Miktar", "MIKTAR",
     "8690504012345"},
    {"PurchaseWaybill", "Alış İrsaliyesi", false, false, "1", "200", "Miktar", "MIKTAR",
     "8690504012345"},
    {"QuickSale", "Satış Faturası", true, false, "1", "200", "Miktar", "MIKTAR", "8690504012345"},
    {"AmountTypedOverAQuantity", "Satış Faturası", false, false, "1", "200", "Tutar", "BTUTAR",
     "900.000.000.000.000"},
};

class LineOverflowWindowTest : public ::testing::TestWithParam<OverflowCase>
{
protected:
    void SetUp() override
    {
        // A quick sale's save hands over to the collection window when one is registered.
        setSaleCollectionHandler({});
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::Session& s = core::session();
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        db::Transaction& tr = db.tr();
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        customer = trade_build::account(tr, QStringLiteral("ALICI"), 1);
        const int kdv = trade_build::vatRate(tr, 18);
        stock = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv, kdv);
        s.CompanySettings.DEFDEPO = depot;
        s.CompanySettings.HSFATSERI = QStringLiteral("H");
        s.CompanySettings.HSCARIREFNO = customer;
        s.CompanySettings.HSDEPOREFNO = depot;
        s.CompanySettings.DVZKULLANIM = GetParam().currency ? 1 : 0;
        if (GetParam().currency) // the invoice's rate is stored for a currency that exists
            s.CompanySettings.ALTERDVZ = trade_build::currency(tr, QStringLiteral("USD"));
        db.tr().commitRetaining();
    }
    void TearDown() override
    {
        setSaleCollectionHandler({});
        core::resetSession();
    }

    db::Decimal cell(TIrsFatFrm& w, const char* field)
    {
        platform::MemTable* t = w.lines().table();
        return db::Decimal::fromVariant(t->valueAt(0, t->fieldIndex(QString::fromLatin1(field))));
    }
    // Types the text into the cell of the first line as a clerk does, ending with Enter.
    void typeInto(TIrsFatFrm& w, const QString& field, const QString& text)
    {
        auto* grid = w.findChild<QAbstractItemView*>(QStringLiteral("KalemGrid"));
        auto* model = static_cast<platform::MemTableModel*>(grid->model());
        const QModelIndex index = model->index(0, model->columnOfField(field));
        ASSERT_TRUE(index.isValid()) << field.toStdString();
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_NE(editor, nullptr) << field.toStdString();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on the next turn of the loop
    }
    int storedMovements()
    {
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET"))
            .toInt();
    }

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox box;
    int depot = 0, customer = 0, stock = 0;
};

} // namespace

TEST_P(LineOverflowWindowTest, ValueIsRefusedWhereTypedAndNeverStored)
{
    const OverflowCase& c = GetParam();
    auto w = std::make_unique<TIrsFatFrm>(
        db.tr(),
        TIrsFatFrm::Options{trade::windowKindOf(QString::fromUtf8(c.kind)).value(), c.quickSale});
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->prepare();
    w->resize(1200, 600);
    w->show();
    if (c.currency) {
        w->lines().context().settings.DVZKULLANIM = 1;
        w->setAlternateRate(db::Rate(1000000));
    }
    auto* series = w->findChild<QLineEdit*>(QStringLiteral("SeriesEdit"));
    series->setFocus();
    series->selectAll();
    QTest::keyClicks(series, QStringLiteral("A"));
    QTest::keyClick(series, Qt::Key_Return);
    w->setNumber(1.0);
    w->setAccount(customer);
    w->setDepot(depot);
    typeInto(*w, QStringLiteral("BARKODU"), QStringLiteral("k1"));
    typeInto(*w, QStringLiteral("MIKTAR"), QString::fromLatin1(c.quantity));
    if (*c.price)
        typeInto(*w, QStringLiteral("BFIYAT"), QString::fromLatin1(c.price));
    const db::Decimal quantity = cell(*w, "MIKTAR");
    const db::Decimal price = cell(*w, "BFIYAT");
    const db::Decimal total = w->grandTotal();
    ASSERT_EQ(quantity, D(c.quantity));
    box.clear();

    typeInto(*w, QString::fromLatin1(c.field), QString::fromUtf8(c.typed));

    // The message names the field in Turkish; nothing of an exception's English text.
    ASSERT_EQ(box.calls().size(), 1) << box.texts().join('\n').toStdString();
    EXPECT_EQ(box.last().Msg, core::amountOverflowMessage(QString::fromUtf8(c.caption)));
    EXPECT_FALSE(box.last().Msg.contains(QStringLiteral("range")));
    EXPECT_EQ(cell(*w, "MIKTAR"), quantity);
    EXPECT_EQ(cell(*w, "BFIYAT"), price);
    EXPECT_EQ(cell(*w, "BTUTAR"), trade::linepricing::lineAmount(price, quantity));
    EXPECT_EQ(w->grandTotal(), total);

    // The save stores the document as it stood before the refused value.
    box.clear();
    w->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->click();
    const QString quantities =
        db::Query::rows(db.tr(), QStringLiteral("SELECT MIKTAR FROM STKHAREKET"))
            .value(0)
            .value(QStringLiteral("MIKTAR"))
            .toString();
    EXPECT_EQ(storedMovements(), 1) << box.texts().join('\n').toStdString();
    EXPECT_EQ(db::Decimal::fromVariant(quantities), D(c.quantity));
    w->close();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LineOverflowWindowTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OverflowCase>& info) {
                             return std::string(info.param.name);
                         });
