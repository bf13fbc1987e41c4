// The document windows saved while a cell's editor is still open, by F2 where F2 saves and by a
// click on "Kaydet": what the editor holds is stored, for a new document and again for the
// stored one. F2 had saved a new invoice without the open cell ("KAYIT İŞLEMİ BAŞARIYLA
// TAMAMLANDI", the old quantity stored while the grid showed the new one) and a stored invoice
// not at all, without a word.
#include "core/TypedNumber.h"
#include "trade/ui/TypedGridCases.h"

#include <QLineEdit>

using namespace typedgrid;

namespace {

QString sql(const char* text)
{
    return QString::fromUtf8(text);
}

std::string told(const GridRun& r)
{
    return r.menu.box.texts().join(u'\n').toStdString();
}

// How the clerk saves.
enum class SaveKey { F2, Kaydet };

void save(GridRun& r, SaveKey key)
{
    if (key == SaveKey::F2)
        r.clerk.key(Qt::Key_F2);
    else
        ASSERT_TRUE(r.clerk.press(QStringLiteral("Kaydet")));
    Clerk::settle();
}

void tradeLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.type(QStringLiteral("NumberEdit"), QStringLiteral("1")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("AccountCombo"), QStringLiteral("ALICI")));
    const QString grid = QStringLiteral("KalemGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("B. Fiyat"), QStringLiteral("10")));
}

void warehouseLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("SeriesEdit"), QStringLiteral("A")));
    ASSERT_TRUE(r.clerk.choose(QStringLiteral("TargetBox"), QStringLiteral("MERKEZ")));
    const QString grid = QStringLiteral("LineGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Barkodu"), QStringLiteral("K1")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("2")));
}

void voucherLine(GridRun& r)
{
    ASSERT_TRUE(r.clerk.type(QStringLiteral("EVRAKSERI"), QStringLiteral("A")));
    const QString grid = QStringLiteral("DekontGrid");
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Cari Ünvanı"), QStringLiteral("ALICI")));
    ASSERT_TRUE(r.clerk.cell(grid, 0, QStringLiteral("Borç"), QStringLiteral("100")));
}

struct OpenEditorCase
{
    const char* name;
    const char* command;
    SaveKey key;
    void (*typeDocument)(GridRun&); // header and a first line, each cell left with Enter
    const char* grid;
    const char* caption; // the cell typed into last, its editor left open
    const char* storedSql;
};

void PrintTo(const OpenEditorCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const kQuantity = "select MIKTAR from STKHAREKET";

const std::vector<OpenEditorCase>& openEditorCases()
{
    static const std::vector<OpenEditorCase> cases = {
        {"SalesInvoiceF2", "SatFatFrm", SaveKey::F2, tradeLine, "KalemGrid", "Miktar", kQuantity},
        {"SalesInvoiceKaydet", "SatFatFrm", SaveKey::Kaydet, tradeLine, "KalemGrid", "Miktar",
         kQuantity},
        {"PurchaseInvoiceF2", "AlFatFrm", SaveKey::F2, tradeLine, "KalemGrid", "Miktar", kQuantity},
        {"SalesWaybillF2", "SatIrsFrm", SaveKey::F2, tradeLine, "KalemGrid", "Miktar", kQuantity},
        {"PurchaseWaybillKaydet", "AlIrsFrm", SaveKey::Kaydet, tradeLine, "KalemGrid", "Miktar",
         kQuantity},
        {"WarehouseEntryKaydet", "DepoGirisFrm", SaveKey::Kaydet, warehouseLine, "LineGrid",
         "Miktar", kQuantity},
        {"DebitVoucherKaydet", "BorcDekontFrm", SaveKey::Kaydet, voucherLine, "DekontGrid", "Borç",
         "select BORC from CARIHAREKET"},
    };
    return cases;
}

class OpenEditorSaves : public ::testing::TestWithParam<OpenEditorCase>
{
protected:
    void SetUp() override { menu.closer.start(); }
    MenuWindows menu;
};

} // namespace

TEST_P(OpenEditorSaves, WhatTheEditorHolds)
{
    const OpenEditorCase& c = GetParam();
    QWidget* w = menu.open(QString::fromLatin1(c.command));
    ASSERT_NE(w, nullptr) << c.command;
    GridRun r{menu, Clerk(w)};
    c.typeDocument(r);
    const QString grid = QString::fromLatin1(c.grid);
    const QString caption = QString::fromUtf8(c.caption);
    // New, then stored: each time the figure is typed and the editor left open.
    for (const char* typed : {"5", "7"}) {
        SCOPED_TRACE(typed);
        // The clerk comes back to the window (a sale's F2 went on to its collection).
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(r.clerk.cell(grid, 0, caption, QString::fromLatin1(typed), Qt::Key_unknown));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor && r.clerk.grid(grid)->viewport()->isAncestorOf(editor))
            << "the cell's editor is open";
        save(r, c.key);
        EXPECT_EQ(menu.stored(sql(c.storedSql)), typed) << told(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, OpenEditorSaves, ::testing::ValuesIn(openEditorCases()),
                         [](const ::testing::TestParamInfo<OpenEditorCase>& info) {
                             return std::string(info.param.name);
                         });

// A figure the open cell cannot take is told and kept for correction; F2 stores nothing.
TEST(OpenEditorRefused, F2StoresNothingWhileTheCellHoldsARefusedText)
{
    MenuWindows menu;
    menu.closer.start();
    QWidget* w = menu.open(QStringLiteral("SatFatFrm"));
    ASSERT_NE(w, nullptr);
    GridRun r{menu, Clerk(w)};
    tradeLine(r);
    const QString grid = QStringLiteral("KalemGrid");
    ASSERT_TRUE(
        r.clerk.cell(grid, 0, QStringLiteral("Miktar"), QStringLiteral("1.25"), Qt::Key_unknown));
    menu.box.clear();
    save(r, SaveKey::F2);
    EXPECT_EQ(menu.box.texts(),
              QStringList{core::typedNumberStrayPointMessage(QStringLiteral("Miktar"))});
    EXPECT_EQ(menu.stored(sql("select count(*) from STKHAREKET")), "0") << told(r);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell opens again on the text";
    EXPECT_EQ(editor->text(), QStringLiteral("1.25"));
}
