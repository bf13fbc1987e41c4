// An amount or quantity of 17 digits typed into the grids of the vouchers, the expense transfer
// and the production documents is too large for an amount: it is told in Turkish where it was
// typed, the cell's editor opens again on the digits as typed, and the save asked while they
// wait for correction stores nothing. Corrected, the document saves the corrected figure. The
// grids had put the old figure back behind the message and saved it with success; the
// non-standard production's product grid threw the error out of its signal.
#include "core/AmountOverflow.h"
#include "trade/ui/TypedGridCases.h"

#include <QLineEdit>

using namespace typedgrid;

namespace {

const QString kSeventeenDigits = QStringLiteral("12345678901234567");
const char* const kSaved = "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI";

std::string told(const GridRun& r)
{
    return r.menu.box.texts().join(u'\n').toStdString();
}

void voucherLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("DÜZELTME")));
}

void expenseTransferLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("CARIREFNO"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("VirmanGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Gider Kalemi"), QStringLiteral("KIRA")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Açıklama"), QStringLiteral("ARALIK")));
}

void dispatchLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("LineGrid"), 0, QStringLiteral("Ürün"),
                                     QStringLiteral("TABLA")));
}

void producedLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Ürün"),
                                     QStringLiteral("KALEM")));
}

// The product's quantity first, then the material it used.
void materialLine(GridRun& r)
{
    producedLine(r);
    ASSERT_TRUE(r.clerk.cell(QStringLiteral("ProductGrid"), 0, QStringLiteral("Üretim Miktarı"),
                             QStringLiteral("1")));
    // Enter went on to the next product's row: a click on the product's unit shows its materials.
    QTableView* products = r.clerk.grid(QStringLiteral("ProductGrid"));
    gridtyping::clickCell(
        products, products->model()->index(0, r.clerk.column(products, QStringLiteral("Birim"))));
    Clerk::settle();
    ASSERT_TRUE(r.clerk.chooseInCell(QStringLiteral("MaterialGrid"), 0, QStringLiteral("Stok"),
                                     QStringLiteral("VİDA")));
}

struct TooLargeCase
{
    const char* name;
    const char* command;
    void (*typeDocument)(GridRun&); // the header and the line, up to its amount
    const char* grid;
    const char* caption; // the amount's column
    // What the window stores of the amount: no row while the digits wait, the corrected
    // figure once saved.
    const char* storedSql;
};

void PrintTo(const TooLargeCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<TooLargeCase>& tooLargeCases()
{
    static const std::vector<TooLargeCase> cases = {
        {"DebitVoucher", "BorcDekontFrm", voucherLine, "DekontGrid", "Borç",
         "select BORC from CARIHAREKET"},
        {"CreditVoucher", "AlacakDekontFrm", voucherLine, "DekontGrid", "Alacak",
         "select ALACAK from CARIHAREKET"},
        {"ExpenseTransfer", "GidereVirmanFrm", expenseTransferLine, "VirmanGrid", "Borç",
         "select ODTUTAR from GIDBORC"},
        {"ProductionDispatch", "UrSevkFrm", dispatchLine, "LineGrid", "Üretilecek Miktar",
         "select MIKTAR from SEVKKALEM"},
        {"NonStandardProduct", "StdDisUrFrm", producedLine, "ProductGrid", "Üretim Miktarı",
         "select MIKTAR from STKHAREKET where STOKREFNO = (select REFNO from STOK where "
         "STOKADI = 'KALEM')"},
        {"NonStandardMaterial", "StdDisUrFrm", materialLine, "MaterialGrid", "Tüketim Miktarı",
         "select MIKTAR from STKHAREKET where STOKREFNO = (select REFNO from STOK where "
         "STOKADI = 'VİDA')"},
    };
    return cases;
}

class TooLargeGridAmount : public ::testing::TestWithParam<TooLargeCase>
{
protected:
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

// The editor open in the grid, focused, or null.
QLineEdit* openEditor(const GridRun& r, const QString& grid)
{
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QTableView* view = r.clerk.grid(grid);
    return editor && view && view->viewport()->isAncestorOf(editor) ? editor : nullptr;
}

} // namespace

TEST_P(TooLargeGridAmount, IsToldKeptForCorrectionAndNeverStored)
{
    const TooLargeCase& c = GetParam();
    QWidget* w = menu.open(QString::fromLatin1(c.command));
    ASSERT_NE(w, nullptr) << c.command;
    GridRun r{menu, Clerk(w)};
    c.typeDocument(r);
    const QString grid = QString::fromLatin1(c.grid);
    const QString caption = QString::fromUtf8(c.caption);
    const QString tooLarge = core::amountOverflowMessage(caption);
    ASSERT_TRUE(r.clerk.cell(grid, 0, caption, QStringLiteral("2")));
    ASSERT_TRUE(menu.box.texts().isEmpty()) << told(r);

    ASSERT_TRUE(r.clerk.cell(grid, 0, caption, kSeventeenDigits));
    Clerk::settle();
    EXPECT_EQ(menu.box.texts(), QStringList{tooLarge});
    QLineEdit* editor = openEditor(r, grid);
    ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
    EXPECT_EQ(editor->text(), kSeventeenDigits);

    // The save while the digits wait tells them again and stores nothing, neither them nor the
    // figure the cell held before.
    menu.box.clear();
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    Clerk::settle();
    EXPECT_EQ(menu.box.texts(), QStringList{tooLarge});
    EXPECT_EQ(menu.stored(QString::fromUtf8(c.storedSql)), "(no row)") << told(r);
    editor = openEditor(r, grid);
    ASSERT_NE(editor, nullptr) << "the cell's editor is open again";
    EXPECT_EQ(editor->text(), kSeventeenDigits);

    // Corrected, the figure typed is the one stored.
    menu.box.clear();
    r.clerk.key(Qt::Key_A, Qt::ControlModifier);
    gridtyping::typeKeys(w, QStringLiteral("3"));
    r.clerk.key(Qt::Key_Return);
    Clerk::settle();
    ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    Clerk::settle();
    EXPECT_EQ(menu.box.texts().value(menu.box.texts().size() - 1).toStdString(), kSaved) << told(r);
    EXPECT_EQ(menu.stored(QString::fromUtf8(c.storedSql)), "3") << told(r);
}

INSTANTIATE_TEST_SUITE_P(Menu, TooLargeGridAmount, ::testing::ValuesIn(tooLargeCases()),
                         [](const ::testing::TestParamInfo<TooLargeCase>& info) {
                             return std::string(info.param.name);
                         });
