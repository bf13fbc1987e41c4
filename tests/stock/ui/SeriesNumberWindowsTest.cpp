// The stock document windows enter their series and number boxes the same way
// (support/SeriesBoxCases.h).
#include "stock/DepoHrkDocument.h"
#include "stock/ui/DepoHrkUn.h"
#include "stock/ui/StdDisUrUn.h"
#include "stock/ui/UrSevkUn.h"
#include "stock/ui/UrSonucUn.h"
#include "support/SeriesBoxCases.h"

using namespace seriesbox;

namespace {

// Runs one shared set of series and number box checks over four stock document windows.
// windowCases() describes each window by a name, its document kind, a factory and the ways to read
// its number and save it; the tests below only call the shared steps, once per case. A further
// window needs one more entry in that list and no new test.
class StockSeriesNumberWindowsTest : public WindowTest
{
};

std::vector<WindowCase> windowCases()
{
    std::vector<WindowCase> cases;
    cases.push_back({"WarehouseEntry", stock::docKindText(stock::DocKind::DepoGiris),
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         // The one window here that serves several document kinds, so it is given
                         // its kind and then prepared before use.
                         auto w = plain<TDepoHrkFrm>(
                             tr, TDepoHrkFrm::Options{stock::DocKind::DepoGiris});
                         w->prepare();
                         return w;
                     },
                     box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TDepoHrkFrm>()});
    cases.push_back(
        {"ProductionOrder", QStringLiteral("Üretime Sevk"),
         [](db::Transaction& tr) -> std::unique_ptr<QWidget> { return plain<TUrSevkFrm>(tr); },
         box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TUrSevkFrm>()});
    cases.push_back(
        {"ProductionResult", QStringLiteral("Üretim Sonuç Fişi"),
         [](db::Transaction& tr) -> std::unique_ptr<QWidget> { return plain<TUrSonucFrm>(tr); },
         [](QWidget* w) {
             // Reads the number from the document the window would save, not from the box. The
             // cast is unchecked and relies on the factory above building this type.
             return static_cast<TUrSonucFrm*>(w)->currentResult().header.EVRNO.toString();
         },
         QStringLiteral("1"), "NumberEdit", saving<TUrSonucFrm>()});
    cases.push_back(
        {"NonStandardProduction", QStringLiteral("Standart Dışı Üretim"),
         [](db::Transaction& tr) -> std::unique_ptr<QWidget> { return plain<TStdDisUrFrm>(tr); },
         box("NumberEdit"), QStringLiteral("1"), "NumberEdit", saving<TStdDisUrFrm>()});
    return cases;
}

} // namespace

TEST_P(StockSeriesNumberWindowsTest, EnteringTheEmptySeriesOfANewDocumentTakesTheDefaultAndANumber)
{
    enterTheEmptySeries();
}

TEST_P(StockSeriesNumberWindowsTest, TheSeriesTakesTurkishCapitalsAndTheNumberOnlyANumber)
{
    typeIntoTheBoxes();
}

TEST_P(StockSeriesNumberWindowsTest, ANumberTheDocumentCannotHoldIsRefusedWhereTyped)
{
    refuseANumberTheDocumentCannotHold();
}

// Every test above runs once for each of the four windows, and caseName supplies the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Windows, StockSeriesNumberWindowsTest, ::testing::ValuesIn(windowCases()),
                         caseName);
