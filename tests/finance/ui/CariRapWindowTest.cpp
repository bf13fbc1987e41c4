// The account analysis window over the hand-worked company: the accounts by title with the
// first one's documents under them, the footers, listing again when the date changes, the
// amount box, the print of the grid and the spreadsheet export.
#include "core/ProgramFolder.h"
#include "finance/AnalysisFixture.h"
#include "finance/ui/CariRapUn.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "support/ScriptedMessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes its company and database from the shared analysis fixture and adds a recording message box
// and a way to read one column of a table.
class CariRapWindowTest : public analysis::Fixture
{
protected:
    // Gives the texts as displayed, from the top row down, so a comparison checks the row order
    // and the number format such as "1.000,00" along with the values.
    static QStringList column(platform::MemTable& table, const QString& field)
    {
        QStringList out;
        const int f = table.fieldIndex(field);
        for (int row = 0; row < table.recordCount(); ++row)
            out << table.displayTextAt(row, f);
        return out;
    }

    ScriptedMessageBox box;
};

TEST_F(CariRapWindowTest, ListsAccountsByTitleWithTheFirstAccountsDocuments)
{
    TCariRapFrm w(t.tr());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cari Hesap Analizleri ve Raporları"));
    w.list();
    // This order fixes the row numbers used further down: BETA is row 1 and GAMA row 3.
    EXPECT_EQ(column(w.accounts(), QStringLiteral("UNVANI")),
              (QStringList{QStringLiteral("ALFA TİCARET"), QStringLiteral("BETA LTD"),
                           QStringLiteral("DELTA"), QStringLiteral("GAMA")}));
    // The balances carry no sign; the side is told by TIPI. BETA's 150,00 is a credit, and a
    // settled account shows 0,00 as Borç.
    EXPECT_EQ(column(w.accounts(), QStringLiteral("BAKIYE")),
              (QStringList{QStringLiteral("300,00"), QStringLiteral("150,00"),
                           QStringLiteral("1.000,00"), QStringLiteral("0,00")}));
    EXPECT_EQ(column(w.accounts(), QStringLiteral("TIPI")),
              (QStringList{QStringLiteral("Borç"), QStringLiteral("Alacak"), QStringLiteral("Borç"),
                           QStringLiteral("Borç")}));
    // The footer's balance is the difference of its two totals, 1.880 - 730 = 1.150. The rows give
    // the same: 300 - 150 + 1.000 + 0.
    EXPECT_EQ(w.accountFooterText(),
              QStringLiteral("Borç : 1.880,00   Alacak : 730,00   Bakiye : 1.150,00 Borç"));

    // The first account is open: its two invoices, the latest due first.
    EXPECT_EQ(column(w.documents(), QStringLiteral("BAKIYE")),
              (QStringList{QStringLiteral("200,00"), QStringLiteral("100,00")}));
    EXPECT_EQ(column(w.documents(), QStringLiteral("GUN")),
              (QStringList{QStringLiteral("0"), QStringLiteral("20")}));
    // Only the document that is 20 days late counts as overdue, so the total is 100,00 and not the
    // account's 300,00.
    EXPECT_EQ(w.documentFooterText(), QStringLiteral("Vadesi Geçmiş 100,00   Ort.Vade:31.03.2026"));

    // Moving to another account shows its documents.
    w.accountGrid()->setCurrentRow(1);
    EXPECT_EQ(column(w.documents(), QStringLiteral("EVRTIPI")),
              QStringList{QStringLiteral("Alış Faturası")});
    EXPECT_EQ(w.documentFooterText(), QStringLiteral("Vadesi Geçmiş 150,00   Ort.Vade:10.03.2026"));
    // A settled account has no documents and no average due date.
    w.accountGrid()->setCurrentRow(3);
    EXPECT_EQ(w.documents().recordCount(), 0);
    EXPECT_EQ(w.documentFooterText(), QStringLiteral("Vadesi Geçmiş 0,00"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(CariRapWindowTest, ChangingTheDateListsAgainAtOnce)
{
    TCariRapFrm w(t.tr());
    w.list();
    // No second call of list follows: the new date alone must refresh both tables. At that date
    // the first account is down from 300,00 to 100,00, with a single document 4 days late.
    w.setDate(analysis::Mar15);
    EXPECT_EQ(column(w.accounts(), QStringLiteral("BAKIYE")).first(), QStringLiteral("100,00"));
    EXPECT_EQ(column(w.documents(), QStringLiteral("GUN")), QStringList{QStringLiteral("4")});
}

TEST_F(CariRapWindowTest, TheAmountBoxServesOnlyBigOrSmall)
{
    TCariRapFrm w(t.tr());
    EXPECT_FALSE(w.amountEdit()->isEnabled());
    // The limit itself is included: of 300, 150, 1.000 and 0, the accounts with 300 and 1.000
    // remain, which gives the two rows below.
    w.setSize(finance::AccountAnalysisCriteria::Size::AtLeast, 300);
    EXPECT_TRUE(w.amountEdit()->isEnabled());
    EXPECT_EQ(w.criteria().amount, 300);
    w.list();
    EXPECT_EQ(w.accounts().recordCount(), 2);
    // Going back to any size must disable the box and leave it at zero, so the earlier 300 does
    // not stay on view.
    w.setSize(finance::AccountAnalysisCriteria::Size::Any, 0);
    EXPECT_FALSE(w.amountEdit()->isEnabled());
    EXPECT_EQ(w.amountEdit()->decimalValue(), db::Decimal());
}

TEST_F(CariRapWindowTest, PrintsTheGridAndExportsItToASpreadsheet)
{
    TCariRapFrm w(t.tr());
    w.list();
    QString caption;
    QVector<GridPrinter::Page> pages;
    // The handler stands in for the preview window: it keeps the caption and the pages, so the
    // test can look at them without anything being shown.
    auto previous =
        GridPrinter::setPreviewHandler([&](const GridPrinter& p, QWidget*, const QString& c) {
            caption = c;
            pages = p.paginate(40);
        });
    // The action is found by its object name, so renaming it in the window breaks this test. The
    // same goes for the export below.
    w.findChild<QAction*>(QStringLiteral("RaporuYazdir"))->trigger();
    // The handler refers to local variables of this test and is shared with other windows, so the
    // previous one goes back before anything can end the test early.
    GridPrinter::setPreviewHandler(previous);
    EXPECT_EQ(caption, QStringLiteral("Baskı Önizleme"));
    ASSERT_EQ(pages.size(), 1);
    // The printed headings are the captions the user reads, not the field names used above, such
    // as UNVANI and BAKIYE.
    EXPECT_EQ(pages[0].header,
              (QStringList{QStringLiteral("Cari"), QStringLiteral("Bakiye"),
                           QStringLiteral("Bakiye Tipi"), QStringLiteral("Yetkilisi"),
                           QStringLiteral("Telefon")}));
    ASSERT_EQ(pages[0].rows.size(), 4);
    EXPECT_EQ(pages[0].rows[0].first(), QStringLiteral("ALFA TİCARET"));

    QTemporaryDir folder;
    // The export writes into the program folder, so a temporary one keeps the spreadsheet out of
    // the real folder and lets it vanish with the test.
    core::setProgramFolder(folder.path());
    w.findChild<QAction*>(QStringLiteral("ExceleGonder"))->trigger();
    // The setting would outlive the test and point to a deleted folder, so it is taken back right
    // after the export and before the checks.
    core::setProgramFolder(QString());
    const QString base = QDir(folder.path()).filePath(QStringLiteral("CariRapor"));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".xls")));
    // The message shows the path with the platform's own separators, so the expected text has to
    // be converted in the same way.
    EXPECT_EQ(box.last().Msg, QStringLiteral("EXCEL'E GÖNDERME TAMAMLANDI : ") +
                                  QDir::toNativeSeparators(base) + QStringLiteral(".xls"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
}

} // namespace
