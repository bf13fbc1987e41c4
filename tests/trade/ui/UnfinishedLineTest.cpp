// Every grid of the menu windows that stores lines, typed with a good line and then a row that
// holds a quantity (or an amount) but not its stock (or its account, its product): the save
// refuses it naming the row, and nothing of the document is stored. Such a row had been left
// out and the save said it succeeded. A grid whose rows are not a document's lines is named
// with the reason it has no such row. The grids that store stock movements are typed with a row
// that holds its stock (and a price) but a quantity left at 0, refused the same way.
#include "core/UnfinishedLine.h"
#include "trade/ui/TypedGridCases.h"

#include <map>
#include <ostream>

using namespace typedgrid;

namespace {

// Query texts travel as plain literals and become QString only here; UTF-8 decoding keeps any
// Turkish letter in them intact.
QString sql(const char* text)
{
    return QString::fromUtf8(text);
}

// Joins the texts the message box recorded, one to a line, and is streamed into failing checks.
// The checks compare only the last message, so a message told before it would otherwise not be
// seen in the log.
std::string told(const GridRun& r)
{
    return r.menu.box.texts().join(u'\n').toStdString();
}

// The clerk saves with "Kaydet": refused with the row named, nothing stored.
void savedRefused(GridRun& r, int row, const char* lacking, const char* countSql)
{
    // A failed ASSERT leaves only the function it stands in, so a helper's caller goes on after
    // it. That is why the callers make this their last step.
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    // The expected text comes from core::unfinishedLineRefusal itself, so this pins the row and
    // the lacking field, not the wording. The row is the grid's index from 0: the second typed row
    // is 1.
    EXPECT_EQ(r.menu.box.last().Msg.toStdString(),
              core::unfinishedLineRefusal(row, QString::fromUtf8(lacking)).message.toStdString())
        << told(r);
    // The count has no filter, so it needs a table that is empty before the save. It also proves
    // that the complete row 0 was not stored alone: the refusal holds for the whole document.
    EXPECT_EQ(r.menu.stored(sql(countSql)), "0") << told(r);
}

// Types the document the three warehouse windows have in common; depotBoxes names the depot fields
// the window under test offers.
void warehouse(GridRun& r, const QStringList& depotBoxes)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    // With both boxes the source gets MERKEZ and the target ŞUBE, so a transfer has two different
    // depots. An entry passes TargetBox alone: the list's size is 1, the condition fails and the
    // target gets MERKEZ.
    for (const QString& box : depotBoxes)
        ASSERT_TRUE(r.clerk.choose(box, box == QLatin1String("TargetBox") && depotBoxes.size() > 1
                                            ? QStringLiteral("ŞUBE")
                                            : QStringLiteral("MERKEZ")));
    const QString grid = QStringLiteral("LineGrid");
    // Row 0 is complete, stock by barcode and a quantity with the decimal comma, so that the
    // refusal can only come from the row after it.
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2,5")));
    // Only the quantity is typed into row 1. The row is therefore not blank, yet has no stock to
    // post it to.
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Miktar"), QStringLiteral("3")));
    savedRefused(r, 1, "STOK", "select count(*) from STKHAREKET");
}
void warehouseEntry(GridRun& r)
{
    warehouse(r, {QStringLiteral("TargetBox")});
}
void warehouseExit(GridRun& r)
{
    warehouse(r, {QStringLiteral("SourceBox")});
}
void warehouseTransfer(GridRun& r)
{
    warehouse(r, {QStringLiteral("SourceBox"), QStringLiteral("TargetBox")});
}

// Serves the purchase, sales and quick sale windows alike, since the field, grid and column names
// typed here are the same in each. Series, number and account are filled so that the header gives
// the save no other cause to refuse.
void tradeDocument(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("1")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("KalemGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("B. Fiyat"), QStringLiteral("4")));
    // Row 1 gets a quantity and a price but no barcode, so the stock is the one thing it lacks.
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Miktar"), QStringLiteral("3")));
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("B. Fiyat"), QStringLiteral("5")));
    savedRefused(r, 1, "STOK", "select count(*) from STKHAREKET");
}

// Row 0 takes its amount in amountColumn and row 1 in secondColumn. A one-sided voucher passes the
// same column twice, the transfer voucher passes debit and then credit.
void voucher(GridRun& r, const QString& amountColumn, const QString& secondColumn)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, amountColumn, QStringLiteral("100,25")));
    // The row has a description and an amount but no account title, so the refusal must name CARİ
    // instead of STOK.
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Açıklama"), QStringLiteral("EKSİK")));
    // The amount equals row 0's. In the transfer voucher this gives 100,25 debit against 100,25
    // credit, so a difference between the sides cannot be what stops the save.
    ASSERT_TRUE(r.clerk.cell(grid, 1, secondColumn, QStringLiteral("100,25")));
    savedRefused(r, 1, "CARİ", "select count(*) from CARIHAREKET");
}
void debitVoucher(GridRun& r)
{
    voucher(r, QStringLiteral("Borç"), QStringLiteral("Borç"));
}
void creditVoucher(GridRun& r)
{
    voucher(r, QStringLiteral("Alacak"), QStringLiteral("Alacak"));
}
void transferVoucher(GridRun& r)
{
    voucher(r, QStringLiteral("Borç"), QStringLiteral("Alacak")); // balanced
}

// Does its own checks instead of calling savedRefused, because the stored count has to be bound to
// one stock.
void recipe(GridRun& r)
{
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("ProductBox"), QStringLiteral("KALEM")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("BatchEdit"), QStringLiteral("1")));
    const QString grid = QStringLiteral("LineGrid");
    // The stock is picked from the cell's list here, while the warehouse and trade grids get
    // theirs by a typed barcode.
    ASSERT_TRUE(r.clerk.chooseInCell(grid, 0, QStringLiteral("Stok"), QStringLiteral("VİDA")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Miktar"), QStringLiteral("3")));
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(r.menu.box.last().Msg, core::unfinishedLineRefusal(1, QStringLiteral("STOK")).message)
        << told(r);
    // Only the recipe rows of the product chosen in the header are counted, so recipes of other
    // stocks in the table would not disturb the result.
    EXPECT_EQ(r.menu.stored(sql("select count(*) from URUN where STOKREFNO = :S"),
                            {{QStringLiteral("S"), r.menu.rows.stock}}),
              "0");
}

// The key of a dispatch row is its product, so the refusal names ÜRÜN, and the lines are looked
// for in SEVKKALEM, not among the stock movements.
void productionDispatch(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    const QString grid = QStringLiteral("LineGrid");
    ASSERT_TRUE(r.clerk.chooseInCell(grid, 0, QStringLiteral("Ürün"), QStringLiteral("TABLA")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Üretilecek Miktar"), QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Üretilecek Miktar"), QStringLiteral("3")));
    savedRefused(r, 1, "ÜRÜN", "select count(*) from SEVKKALEM");
}

// Run under the case name NonStandardProduction. The rows are keyed by product as in the dispatch,
// but what they store is counted in STKHAREKET.
void standardProducts(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    const QString grid = QStringLiteral("ProductGrid");
    ASSERT_TRUE(r.clerk.chooseInCell(grid, 0, QStringLiteral("Ürün"), QStringLiteral("KALEM")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Üretim Miktarı"), QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Üretim Miktarı"), QStringLiteral("3")));
    savedRefused(r, 1, "ÜRÜN", "select count(*) from STKHAREKET");
}

// One grid and the typing that leaves a row of it unfinished. The name links the tables:
// typedOnItsGrid finds the window by it, and it also becomes the last part of the test's name.
struct UnfinishedLineCase
{
    const char* name; // the typed grid's case (TypedGridCases)
    // A plain function pointer, so helpers that take further arguments need a small wrapper such
    // as warehouseEntry or debitVoucher.
    void (*run)(GridRun&);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnfinishedLineCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const UnfinishedLineCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<UnfinishedLineCase>& unfinishedLineCases()
{
    // Built on the first call and kept, so the suite's instantiation and the table test below read
    // the same list. A new line grid belongs either here or in withoutUnfinishedLines, never in
    // both.
    static const std::vector<UnfinishedLineCase> cases = {
        {"WarehouseEntry", warehouseEntry},
        {"WarehouseExit", warehouseExit},
        {"WarehouseTransfer", warehouseTransfer},
        {"PurchaseWaybill", tradeDocument},
        {"PurchaseInvoice", tradeDocument},
        {"SalesWaybill", tradeDocument},
        {"SalesInvoice", tradeDocument},
        {"QuickSale", tradeDocument},
        {"DebitVoucher", debitVoucher},
        {"CreditVoucher", creditVoucher},
        {"TransferVoucher", transferVoucher},
        {"ProductRecipe", recipe},
        {"ProductionDispatch", productionDispatch},
        {"NonStandardProduction", standardProducts},
    };
    return cases;
}

// The typed grids with no row that holds a value without its key, and why.
const std::map<std::string, const char*>& withoutUnfinishedLines()
{
    // The reasons several grids share are written once. They are literals, so the pointers held in
    // the map stay valid for the whole run.
    static const char* const kDefinition =
        "its rows are definitions: a row is what was typed into it, stored as the cell is left";
    static const char* const kNeedsItem =
        "a line is stored as it is left: one without its expense item is refused there ("
        "\"GİDER KALEMİ SEÇİLMEDEN KAYIT YAPILAMAZ\") with the cursor on it";
    static const char* const kInstrument =
        "a line is the cheque or note typed into it: every typed line is stored as typed";
    // The keys are std::string so that a lookup by a grid's const char* name compares the
    // characters and not the addresses.
    static const std::map<std::string, const char*> grids = {
        {"ExpenseGroups", kDefinition},
        {"ExpenseItems", kDefinition},
        {"VatRates", kDefinition},
        {"Units", kDefinition},
        {"Colours", kDefinition},
        {"SizeTypes", kDefinition},
        {"WebGroups", kDefinition},
        {"WebAccounts", kDefinition},
        {"AccountTypes", kDefinition},
        {"PersonnelBarcodes", kDefinition},
        {"AlternativeUnits", "a unit row is added with Insert for a unit chosen in it: it has no "
                             "row without its unit"},
        {"SalePrices", "its rows are the stocks themselves: a price is typed on its stock's row"},
        {"ChequeEntry", kInstrument},
        {"NoteEntry", kInstrument},
        {"ChequeExit", kInstrument},
        {"NoteExit", kInstrument},
        {"ExpenseDebits", kNeedsItem},
        {"ExpensePayments", kNeedsItem},
        {"ExpenseTransfer", "a line without its expense item is refused by the voucher's save "
                            "(finance/ExpenseChoice)"},
        {"PersonnelOutput", "a count is stored once its row names a person; a row without one "
                            "waits for it and nothing is said saved"},
    };
    return grids;
}

// GoogleTest builds a new fixture for each case, so every case has its own MenuWindows and nothing
// typed in one reaches the next.
class UnfinishedLines : public ::testing::TestWithParam<UnfinishedLineCase>
{
protected:
    // Runs before the test body, hence before any window is opened. LinesWithoutQuantity inherits
    // it and must call it too if it ever gets a SetUp of its own.
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

// A line whose stock (and price) the clerk typed but whose quantity was left at 0: the save
// refuses it naming the row, and stores nothing. Such a line had been left out of the stored
// document, which was said to be saved.
void savedRefusedWithoutQuantity(GridRun& r, int row)
{
    // The counterpart of savedRefused. It takes no count query, because each caller's document
    // would be stored as rows of STKHAREKET.
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    EXPECT_EQ(r.menu.box.last().Msg.toStdString(),
              core::noQuantityLineRefusal(row).message.toStdString())
        << told(r);
    // Row 0 has its quantity and is still not stored: one row without a quantity holds back the
    // whole document.
    EXPECT_EQ(r.menu.stored(sql("select count(*) from STKHAREKET")), "0") << told(r);
}

// Mirrors warehouse with the gap on the other side: row 1 has its stock, and its Miktar cell is
// never typed.
void warehouseWithoutQuantity(GridRun& r, const QStringList& depotBoxes)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    for (const QString& box : depotBoxes)
        ASSERT_TRUE(r.clerk.choose(box, box == QLatin1String("TargetBox") && depotBoxes.size() > 1
                                            ? QStringLiteral("ŞUBE")
                                            : QStringLiteral("MERKEZ")));
    const QString grid = QStringLiteral("LineGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2,5")));
    // A barcode other than row 0's, so the row cannot be taken for a repetition of the first line.
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Barkodu"), QStringLiteral("V1")));
    savedRefusedWithoutQuantity(r, 1);
}
void warehouseEntryWithoutQuantity(GridRun& r)
{
    warehouseWithoutQuantity(r, {QStringLiteral("TargetBox")});
}
void warehouseExitWithoutQuantity(GridRun& r)
{
    warehouseWithoutQuantity(r, {QStringLiteral("SourceBox")});
}
void warehouseTransferWithoutQuantity(GridRun& r)
{
    warehouseWithoutQuantity(r, {QStringLiteral("SourceBox"), QStringLiteral("TargetBox")});
}

// The header and row 0 are typed as in tradeDocument, so the two tests differ only in what row 1
// lacks.
void tradeDocumentWithoutQuantity(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("1")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("KalemGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("B. Fiyat"), QStringLiteral("4")));
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("Barkodu"), QStringLiteral("V1")));
    // With the price typed as well, the quantity is the only value of the row still missing.
    ASSERT_TRUE(r.clerk.cell(grid, 1, QStringLiteral("B. Fiyat"), QStringLiteral("5")));
    savedRefusedWithoutQuantity(r, 1);
}

// A non-standard production's second product chosen and its quantity left empty: the store
// refuses the row and the window tells it. Such a line had been stored as a movement of 0.
void nonStandardProductWithoutQuantity(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    const QString grid = QStringLiteral("ProductGrid");
    ASSERT_TRUE(r.clerk.chooseInCell(grid, 0, QStringLiteral("Ürün"), QStringLiteral("KALEM")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Üretim Miktarı"), QStringLiteral("2,5")));
    ASSERT_TRUE(r.clerk.chooseInCell(grid, 1, QStringLiteral("Ürün"), QStringLiteral("TABLA")));
    savedRefusedWithoutQuantity(r, 1);
}

// The grids that store stock movements only for lines with a quantity; the order window's grid,
// shown modally, is typed in OrderEditorTest.TheOrderGridRefusesALineLeftWithoutItsQuantity.
const std::vector<UnfinishedLineCase>& noQuantityCases()
{
    // Names may repeat those of unfinishedLineCases, because the two tables feed different suites.
    // Within one table each name must be unique.
    static const std::vector<UnfinishedLineCase> cases = {
        {"WarehouseEntry", warehouseEntryWithoutQuantity},
        {"WarehouseExit", warehouseExitWithoutQuantity},
        {"WarehouseTransfer", warehouseTransferWithoutQuantity},
        {"PurchaseWaybill", tradeDocumentWithoutQuantity},
        {"PurchaseInvoice", tradeDocumentWithoutQuantity},
        {"SalesWaybill", tradeDocumentWithoutQuantity},
        {"SalesInvoice", tradeDocumentWithoutQuantity},
        {"NonStandardProduction", nonStandardProductWithoutQuantity},
    };
    return cases;
}

// Adds nothing to its base; it exists to give these cases a suite name of their own, so that they
// are instantiated from their own table.
class LinesWithoutQuantity : public UnfinishedLines
{
};

// The case typed into its grid's window, opened from the menu.
void typedOnItsGrid(MenuWindows& menu, const UnfinishedLineCase& c)
{
    // The names are C strings, so one side is made a std::string to compare the text and not the
    // pointers.
    const TypedGridCase* grid = nullptr;
    for (const TypedGridCase& g : typedGridCases())
        if (std::string(g.name) == c.name)
            grid = &g;
    // A case name that matches no typed grid ends here with a message, before the pointer is used
    // for the menu command.
    ASSERT_NE(grid, nullptr) << c.name << " is no typed grid";
    QWidget* w = menu.open(QString::fromLatin1(grid->command));
    ASSERT_NE(w, nullptr) << grid->command;
    GridRun run{menu, Clerk(w)};
    // A fatal failure inside the case returns only to this point. Nothing may follow that relies
    // on the typing having succeeded.
    c.run(run);
}

} // namespace

TEST_P(LinesWithoutQuantity, AreRefusedAtTheSaveNamingTheRow)
{
    typedOnItsGrid(menu, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Menu, LinesWithoutQuantity, ::testing::ValuesIn(noQuantityCases()),
                         [](const ::testing::TestParamInfo<UnfinishedLineCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so a
                             // case name must have no spaces or hyphens. The full name reads
                             // Menu/LinesWithoutQuantity.AreRefusedAtTheSaveNamingTheRow/WarehouseEntry.
                             return std::string(info.param.name);
                         });

TEST_P(UnfinishedLines, AreRefusedAtTheSaveNamingTheRow)
{
    typedOnItsGrid(menu, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Menu, UnfinishedLines, ::testing::ValuesIn(unfinishedLineCases()),
                         [](const ::testing::TestParamInfo<UnfinishedLineCase>& info) {
                             return std::string(info.param.name);
                         });

// Every typed grid of the menu is typed with an unfinished row, or named with the reason it has
// none; the order window's grid, shown modally, is typed in
// OrderEditorTest.TheOrderGridStopsOnTheAmountAndDropsNoTypedLine.
TEST(UnfinishedLinesTable, NamesEveryTypedGrid)
{
    // Faults are gathered and checked once at the end, so a single run reports every grid that is
    // out of step.
    QStringList faults;
    for (const TypedGridCase& g : typedGridCases()) {
        bool typed = false;
        for (const UnfinishedLineCase& c : unfinishedLineCases())
            typed = typed || std::string(c.name) == g.name;
        const bool named = withoutUnfinishedLines().count(g.name) > 0;
        // Exactly one of the two must be true. Both true means a grid is typed and also excused;
        // both false means a new grid was added to typedGridCases and forgotten here.
        if (typed == named)
            faults << QString::fromLatin1(g.name) +
                          (typed ? QStringLiteral(": typed and named as without such rows")
                                 : QStringLiteral(": neither typed nor named"));
        else if (named)
            std::printf("[ without ] %s: %s\n", g.name, withoutUnfinishedLines().at(g.name));
    }
    // The opposite direction: an excuse for a grid that typedGridCases no longer has. A stale name
    // in the typed cases needs no check here, since typedOnItsGrid fails on it.
    for (const auto& [name, reason] : withoutUnfinishedLines()) {
        bool found = false;
        for (const TypedGridCase& g : typedGridCases())
            found = found || name == g.name;
        if (!found)
            faults << QString::fromStdString(name) + QStringLiteral(": no typed grid");
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
