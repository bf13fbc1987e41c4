// The expense document windows enter their series and number boxes as every document window
// does (support/SeriesBoxCases.h).
#include "expense/ui/GidereVirmanUn.h"
#include "finance/LedgerKinds.h"
#include "support/SeriesBoxCases.h"

using namespace seriesbox;

namespace {

class ExpenseSeriesNumberWindowsTest : public WindowTest
{
};

// The list is built while googletest registers the tests, before a fixture or its transaction
// exists, so an entry holds a function that makes the window later instead of a finished window.
std::vector<WindowCase> windowCases()
{
    std::vector<WindowCase> cases;
    cases.push_back({"TransferToExpenseVoucher", finance::LedgerKind::GidereVirmanDek,
                     [](db::Transaction& tr) -> std::unique_ptr<QWidget> {
                         return plain<TGidereVirmanFrm>(tr);
                     },
                     box("EVRAKNO"), QStringLiteral("1"), "EVRAKNO", saving<TGidereVirmanFrm>()});
    return cases;
}

} // namespace

TEST_P(ExpenseSeriesNumberWindowsTest, ANumberTheDocumentCannotHoldIsRefusedWhereTyped)
{
    refuseANumberTheDocumentCannotHold();
}

// Each entry of windowCases() becomes a test of its own, named by caseName; those names must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Windows, ExpenseSeriesNumberWindowsTest,
                         ::testing::ValuesIn(windowCases()), caseName);
