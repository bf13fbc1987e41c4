// Every document window with a series and number box enters them the same way: entering the
// empty series box of a new document fills in the default series of its kind and proposes the
// next number of that series.
#include "core/DocumentSeries.h"
#include "core/Session.h"
#include "core/ui/SeriesNumberEdits.h"
#include "db/Query.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioKinds.h"
#include "finance/ui/CekGirisUn.h"
#include "finance/ui/DekontUn.h"
#include "finance/ui/MakbuzUn.h"
#include "stock/DepoHrkDocument.h"
#include "stock/StockKinds.h"
#include "stock/ui/DepoHrkUn.h"
#include "stock/ui/StdDisUrUn.h"
#include "stock/ui/UrSevkUn.h"
#include "stock/ui/UrSonucUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"
#include "trade/OrderStore.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/KonsinyeUn.h"
#include "trade/ui/SatSipUn.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Make = std::function<std::unique_ptr<QWidget>(Transaction&)>;
using Number = std::function<QString(QWidget*)>;

struct WindowCase
{
    const char* name;
    QString kind; // the EVRSERI kind text of the window's default series
    Make make;
    Number number;
    QString proposed; // the number shown after the default series went in
};

template <class W> std::unique_ptr<W> plain(Transaction& tr)
{
    auto w = std::make_unique<W>(tr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    return w;
}

template <class W> std::unique_ptr<QWidget> ofKind(Transaction& tr, const QString& kind)
{
    auto w = plain<W>(tr);
    w->DocKind = kind;
    w->prepare();
    return w;
}

Number box(const char* objectName)
{
    return [objectName](QWidget* w) {
        return w->findChild<QLineEdit*>(QString::fromLatin1(objectName))->text();
    };
}

QList<WindowCase> windowCases()
{
    using portfolio::Family;
    return {
        {"DebitVoucher", LedgerKind::BorcDekontu,
         [](Transaction& tr) { return ofKind<TDekontFrm>(tr, LedgerKind::BorcDekontu); },
         box("EVRAKNO"), QStringLiteral("1")},
        {"CollectionReceipt", QStringLiteral("Tahsilat Makbuzu"),
         [](Transaction& tr) { return ofKind<TMakbuzFrm>(tr, QStringLiteral("Tahsilat Makbuzu")); },
         box("EvrakNo"), QStringLiteral("1")},
        {"ChequeBordereau", portfolio::ledgerKind(Family::Cheque, 1),
         [](Transaction& tr) -> std::unique_ptr<QWidget> {
             auto w = plain<TCekGirisFrm>(tr);
             w->setWindowTitle(portfolio::kindTitle(Family::Cheque, 1));
             w->show(); // the default series is read when the window shows
             return w;
         },
         box("NumberEdit"), QStringLiteral("1")},
        {"WarehouseEntry", depohrk::kindText(depohrk::Kind::Entry),
         [](Transaction& tr) {
             return ofKind<TDepoHrkFrm>(tr, depohrk::kindText(depohrk::Kind::Entry));
         },
         box("NumberEdit"), QStringLiteral("1")},
        {"ProductionOrder", QStringLiteral("Üretime Sevk"),
         [](Transaction& tr) -> std::unique_ptr<QWidget> { return plain<TUrSevkFrm>(tr); },
         box("NumberEdit"), QStringLiteral("1")},
        {"ProductionResult", QStringLiteral("Üretim Sonuç Fişi"),
         [](Transaction& tr) -> std::unique_ptr<QWidget> { return plain<TUrSonucFrm>(tr); },
         [](QWidget* w) { return static_cast<TUrSonucFrm*>(w)->currentResult().EVRNO.toString(); },
         QStringLiteral("1")},
        {"NonStandardProduction", QStringLiteral("Standart Dışı Üretim"),
         [](Transaction& tr) -> std::unique_ptr<QWidget> { return plain<TStdDisUrFrm>(tr); },
         box("NumberEdit"), QStringLiteral("1")},
        {"ConsignmentEntry", Consignment::entryKind(),
         [](Transaction& tr) { return ofKind<TKonsinyeFrm>(tr, Consignment::entryKind()); },
         box("NumberEdit"), QStringLiteral("1")},
        {"SalesOrder", QStringLiteral("Satış Sipariş İşlemleri"),
         [](Transaction& tr) -> std::unique_ptr<QWidget> {
             auto w = plain<TSatSipFrm>(tr);
             w->OrderType = order::kSales;
             w->prepare();
             return w;
         },
         box("NumberEdit"), QStringLiteral("1")},
        // The first sales invoice number of a series is left to the clerk.
        {"SalesInvoice", stockkind::satisFaturasi(),
         [](Transaction& tr) { return ofKind<TIrsFatFrm>(tr, stockkind::satisFaturasi()); },
         box("NumberEdit"), QString()},
    };
}

class SeriesNumberWindowsTest : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override
    {
        resetSession();
        session().FirmRefNo = 1;
        Query::run(sys.tr(),
                   QStringLiteral("INSERT INTO EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) "
                                  "VALUES (1, 1, :K, 'TR')"),
                   {{QStringLiteral("K"), GetParam().kind}});
        EvrSeri().open(sys.tr(), 1, 0);
    }
    void TearDown() override
    {
        EvrSeri().close();
        resetSession();
    }

    TempDatabase db;
    TempDatabase sys{QStringLiteral("SABSYS.GDB")};
    ScriptedMessageBox messages;
};

} // namespace

TEST_P(SeriesNumberWindowsTest, EnteringTheEmptySeriesOfANewDocumentTakesTheDefaultAndANumber)
{
    const WindowCase& c = GetParam();
    std::unique_ptr<QWidget> w = c.make(db.tr());
    auto* numbering = w->findChild<SeriesNumberEdits*>();
    ASSERT_NE(numbering, nullptr);
    QLineEdit* series = numbering->seriesEdit();
    ASSERT_TRUE(series->text().isEmpty());
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(series, &in);
    EXPECT_EQ(series->text(), QStringLiteral("TR"));
    EXPECT_EQ(c.number(w.get()), c.proposed);
    EXPECT_TRUE(messages.calls().isEmpty()) << messages.texts().join('\n').toStdString();
    // Entered again, the box keeps what it shows.
    series->setText(QStringLiteral("X"));
    QCoreApplication::sendEvent(series, &in);
    EXPECT_EQ(series->text(), QStringLiteral("X"));
}

INSTANTIATE_TEST_SUITE_P(Windows, SeriesNumberWindowsTest, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });
