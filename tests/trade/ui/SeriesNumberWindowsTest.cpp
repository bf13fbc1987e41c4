// The finance and trade document windows enter their series and number boxes the same way
// (support/SeriesBoxCases.h).
#include "finance/LedgerKinds.h"
#include "finance/PortfolioKinds.h"
#include "finance/ui/CekGirisUn.h"
#include "finance/ui/DekontUn.h"
#include "finance/ui/MakbuzUn.h"
#include "stock/StockKinds.h"
#include "support/SeriesBoxCases.h"
#include "trade/Consignment.h"
#include "trade/ui/IrsFatUn.h"
#include "trade/ui/KonsinyeUn.h"
#include "trade/ui/SatSipUn.h"

using namespace seriesbox;

namespace {

// Puts seven finance and trade document windows through the same three checks of their series and
// number boxes. windowCases() holds one row per window, with the way to build it and the texts and
// box names that differ, and the instantiation at the end runs each check once per row. The steps
// themselves are inherited from WindowTest, so a new window needs just a new row here.
class SeriesNumberWindowsTest : public WindowTest
{
};

std::vector<WindowCase> windowCases()
{
    using finance::portfolio::Family;
    // The rows carry functions, not windows: nothing is built while the list is put together, and
    // a window is made when its function is called with a transaction.
    std::vector<WindowCase> cases;
    // The lambda names its return type because w is a pointer to the concrete window, which
    // prepare() needs, while the rows share one signature that returns a plain QWidget. The number
    // box is named EVRAKNO here, EvrakNo in the receipt and NumberEdit in the other five.
    cases.push_back({"DebitVoucher", finance::LedgerKind::BorcDekontu,
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         auto w = plain<TDekontFrm>(
                             tr, TDekontFrm::Options{finance::LedgerDocKind::BorcDekontu});
                         w->prepare();
                         return w;
                     },
                     box("EVRAKNO"), QStringLiteral("1"), "EVRAKNO", saving<TDekontFrm>()});
    cases.push_back({"CollectionReceipt", QStringLiteral("Tahsilat Makbuzu"),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         TMakbuzFrm::Options receipt;
                         receipt.docKind = finance::LedgerDocKind::TahsilatMakbuzu;
                         auto w = plain<TMakbuzFrm>(tr, receipt);
                         w->prepare();
                         return w;
                     },
                     box("EvrakNo"), QStringLiteral("1"), "EvrakNo", saving<TMakbuzFrm>()});
    // The kind text and the window title are both derived from the cheque family and the number 1,
    // so the two calls have to be changed together.
    cases.push_back({"ChequeBordereau",
                     finance::ledgerDocKindText(finance::portfolio::ledgerKind(Family::Cheque, 1)),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         // This row calls no prepare(); showing the window takes its place.
                         auto w = plain<TCekGirisFrm>(tr);
                         w->setWindowTitle(finance::portfolio::kindTitle(Family::Cheque, 1));
                         w->show(); // the default series is read when the window shows
                         return w;
                     },
                     box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TCekGirisFrm>()});
    cases.push_back({"ConsignmentEntry", stockkind::konsinyeGiris(),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         auto w = plain<TKonsinyeFrm>(tr, stock::DocKind::KonsinyeGiris);
                         w->prepare();
                         return w;
                     },
                     box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TKonsinyeFrm>()});
    // The order, the invoice and the waybill give one more text at the end, worded differently for
    // the order; the four rows above leave it at its default.
    cases.push_back({"SalesOrder", QStringLiteral("Satış Sipariş İşlemleri"),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         auto w = plain<TSatSipFrm>(tr, trade::order::kSales);
                         w->prepare(); // a sales order
                         return w;
                     },
                     box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TSatSipFrm>(),
                     QStringLiteral("Sipariş Seri -Sıra No")});
    // The first sales invoice and waybill of a series are number 1, as every document is.
    cases.push_back({"SalesInvoice", stockkind::satisFaturasi(),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         // The invoice and the waybill share one window class and differ in the
                         // document kind passed in the options, so each gets its own row to cover
                         // both kinds.
                         auto w = plain<TIrsFatFrm>(
                             tr, TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
                         w->prepare();
                         return w;
                     },
                     box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TIrsFatFrm>(),
                     QStringLiteral("Seri / No")});
    cases.push_back({"SalesWaybill", stockkind::satisIrsaliyesi(),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         auto w = plain<TIrsFatFrm>(
                             tr, TIrsFatFrm::Options{stock::DocKind::SatisIrsaliyesi});
                         w->prepare();
                         return w;
                     },
                     box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TIrsFatFrm>(),
                     QStringLiteral("Seri / No")});
    return cases;
}

} // namespace

TEST_P(SeriesNumberWindowsTest, EnteringTheEmptySeriesOfANewDocumentTakesTheDefaultAndANumber)
{
    // The body stays a single call, so a window that needs other treatment should get it through
    // its row and not through a branch here.
    enterTheEmptySeries();
}

TEST_P(SeriesNumberWindowsTest, TheSeriesTakesTurkishCapitalsAndTheNumberOnlyANumber)
{
    typeIntoTheBoxes();
}

TEST_P(SeriesNumberWindowsTest, ANumberTheDocumentCannotHoldIsRefusedWhereTyped)
{
    refuseANumberTheDocumentCannotHold();
}

// caseName supplies the suffix of each test's name. GoogleTest accepts letters, digits and
// underscores there and wants every name to be unique, which is why the rows are called
// DebitVoucher or SalesOrder, without spaces.
INSTANTIATE_TEST_SUITE_P(Windows, SeriesNumberWindowsTest, ::testing::ValuesIn(windowCases()),
                         caseName);
