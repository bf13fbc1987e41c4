/*
 * Tests report output from finding a template file, through laying out a report, to printing,
 * previewing and saving its pages. The lookup cases build a temporary program folder and compare
 * the path found with the one expected. The output tests share two pages laid out from an
 * in-memory template, and a fixture that swaps the user prompts for callbacks. Those callbacks
 * record calls and answer from fixture fields, so a test sets the fields before it calls the
 * renderer or preview. The prompts are global, so the fixture puts the earlier ones back.
 */
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/report/Report.h"
#include "platform/ui/report/ReportPreview.h"
#include "platform/ui/report/ReportRenderer.h"

#include "support/QStringPrinter.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    // Opening a file for writing does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed assertion here returns from this helper only; the calling test runs on and is still
    // marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct LookupCase
{
    const char* name;
    QStringList files; // under the program folder
    const char* asked;
    const char* found; // relative; empty when none
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(ReportLookup, FindsTheTemplateUnderTheProgramFolder)
{
    QTemporaryDir program;
    // The case with both FRF/a.frf and FRF/A.frf gets two files only on a case-sensitive file
    // system.
    for (const QString& f : GetParam().files)
        touch(program.filePath(f));
    const QString found = findReportTemplate(program.path(), QString::fromUtf8(GetParam().asked));
    const QString expected = QString::fromUtf8(GetParam().found);
    // An empty expectation must stay an empty string, since joining it to the folder would give
    // the folder's own path. The comparison is case-sensitive, so the result must carry the
    // spelling on disk: asking for DEPOHRK.frf has to return FRF/DepoHrk.FRF.
    EXPECT_EQ(found, expected.isEmpty() ? QString() : program.filePath(expected));
}

// A template is named by its file alone; the template folder is found by the finder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportLookup,
    ::testing::Values(
        LookupCase{
            "CaseIgnored", {QStringLiteral("FRF/DepoHrk.FRF")}, "DEPOHRK.frf", "FRF/DepoHrk.FRF"},
        LookupCase{"FolderCaseIgnored",
                   {QStringLiteral("frf/irsbakiye.fr3")},
                   "IrsBakiye.FR3",
                   "frf/irsbakiye.fr3"},
        LookupCase{"Fr3PreferredOverFrf",
                   {QStringLiteral("FRF/FATURA.FRF"), QStringLiteral("FRF/fatura.fr3")},
                   "FATURA.FRF",
                   "FRF/fatura.fr3"},
        LookupCase{
            "FrfWhenNoFr3", {QStringLiteral("FRF/FATURA.FRF")}, "FATURA.FR3", "FRF/FATURA.FRF"},
        LookupCase{"ExactSpellingFirst",
                   {QStringLiteral("FRF/a.frf"), QStringLiteral("FRF/A.frf")},
                   "A.frf",
                   "FRF/A.frf"},
        LookupCase{"OtherFilesAsNamed",
                   {QStringLiteral("FRF/stkciro.BMP")},
                   "STKCIRO.bmp",
                   "FRF/stkciro.BMP"},
        LookupCase{"MissingFile", {QStringLiteral("FRF/X.FRF")}, "Y.FRF", ""},
        LookupCase{"MissingFolder", {QStringLiteral("RAPOR/X.FRF")}, "X.FRF", ""},
        LookupCase{"NotInTheProgramFolderItself", {QStringLiteral("X.FRF")}, "X.FRF", ""},
        LookupCase{"ANameWithAFolderIsNoTemplate", {QStringLiteral("FRF/X.FRF")}, "FRF\\X.FRF", ""},
        LookupCase{"NoWayOutOfTheFolder", {QStringLiteral("X.FRF")}, "../X.FRF", ""},
        LookupCase{"AFolderIsNoTemplate", {QStringLiteral("FRF/X.FRF/Z")}, "X.FRF", ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(ShippedReports, TheWarehouseDocumentPrintsItsLinesAndTotal)
{
    Report report;
    ASSERT_TRUE(report.load(builtProgramDir(), QStringLiteral("DepoHrk.FRF")))
        << report.error().toStdString();
    ReportDataset lines({QStringLiteral("SATIRNO"), QStringLiteral("STOKADILOOK"),
                         QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                         QStringLiteral("BFIYAT"), QStringLiteral("TUTAR")});
    // Enough rows to spill over to a third page, with row 120 and the total both expected there.
    for (int i = 1; i <= 120; ++i)
        lines.appendRow(
            {i, QStringLiteral("STOK %1").arg(i), 2.5, QStringLiteral("ADET"), 1000.0, 2500.0});
    report.data().setDataset(QStringLiteral("Kalemler"), lines);
    report.data().setVariable(QStringLiteral("HareketTipi"), 0);
    // The total is handed in rather than summed here, and it agrees with the rows: 120 x 2500.00 =
    // 300000.00.
    report.data().setVariable(QStringLiteral("Toplam"), 300000.0);
    // A fixed date keeps the printed date line the same on every run.
    const ReportPages pages = report.layout(QDate(2026, 12, 14));
    // Stops the test on a wrong count, because the checks below index pages up to 2.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Tarih : 14.12.2026")));
    EXPECT_TRUE(pages[1].findText(QStringLiteral("Stok Adı"))); // the column header repeats
    EXPECT_TRUE(pages[0].findText(QStringLiteral("1.000,00")));
    EXPECT_TRUE(pages[0].findText(QStringLiteral("2,50")));
    EXPECT_TRUE(pages[2].findText(QStringLiteral("STOK 120")));
    EXPECT_TRUE(pages[2].findText(QStringLiteral("300.000,00")));
    EXPECT_TRUE(pages[2].findText(QStringLiteral("Sayfa 3 / 3")));

    // A failed load on a report that already loaded must return false and set the error, which
    // shows a relative path and not the real folder.
    EXPECT_FALSE(report.load(builtProgramDir(), QStringLiteral("YOK.FRF")));
    EXPECT_EQ(report.error(), QStringLiteral("RAPOR DOSYASI BULUNAMADI : .\\FRF\\YOK.FRF"));
}

ReportPages twoPages()
{
    ReportTemplate t;
    QString error;
    // The ASSERT macros cannot be used in a function that returns a value, so a parse failure is
    // recorded and the function goes on.
    EXPECT_TRUE(t.parse("<report page=\"A5\"><band kind=\"masterdata\" dataset=\"L\" "
                        "height=\"100\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">[L.\"A\"]</text>"
                        "<barcode type=\"CODE128\" x=\"0\" y=\"10\" w=\"50\" h=\"15\">[L.\"B\"]"
                        "</barcode></band></report>",
                        &error));
    ReportData data;
    ReportDataset ds({QStringLiteral("A"), QStringLiteral("B")});
    // The rows differ in text and barcode, so the two page images differ, which the preview test
    // relies on.
    ds.appendRow({QStringLiteral("BİR"), QStringLiteral("AB-1")});
    ds.appendRow({QStringLiteral("İKİ"), QStringLiteral("AB-2")});
    data.setDataset(QStringLiteral("L"), ds);
    return ReportLayout(t, data).run();
}

// Records what the output asked and answers from the test.
class ReportOutput : public ::testing::Test
{
protected:
    // The callbacks capture the fixture and read its fields when called, not now, so a test can
    // still change the answer, path or printer list afterwards.
    void SetUp() override
    {
        ReportPrompts p;
        p.confirm = [this](QWidget*, const QString& q) {
            questions << q;
            return answer;
        };
        p.pdfPath = [this](QWidget*) {
            ++pathAsks;
            return pdfPath;
        };
        p.message = [this](QWidget*, const QString& m) { messages << m; };
        // Returning false stands for a cancelled dialog, so the count shows that it was asked for
        // without anything being sent to a printer.
        p.printDialog = [this](QWidget*, QPrinter&) {
            ++dialogs;
            return false;
        };
        p.printers = [this] { return printers; };
        previous = setReportPrompts(p);
    }
    // The installed callbacks hold a pointer to this fixture, which is destroyed after the test,
    // so they must not stay in place.
    void TearDown() override { setReportPrompts(previous); }

    ReportPrompts previous;
    QStringList questions, messages, printers;
    bool answer = true;
    QString pdfPath;
    int pathAsks = 0, dialogs = 0;
    QTemporaryDir dir;
};

TEST_F(ReportOutput, PrintingWithNoPrinterSaysSoAndOffersAPdf)
{
    pdfPath = dir.filePath(QStringLiteral("belge.pdf"));
    EXPECT_TRUE(ReportRenderer::print(twoPages(), nullptr, false));
    EXPECT_EQ(questions, QStringList{QString::fromUtf8(kNoPrinterQuestion)});
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    // The clerk is told where the file went.
    EXPECT_EQ(messages, QStringList{QStringLiteral("PDF DOSYASI KAYDEDİLDİ : ") +
                                    QDir::toNativeSeparators(pdfPath)});

    // Declined: nothing is asked further, nothing is written, and the caller hears so.
    answer = false;
    // Removes the first call's file, so that a file found below could only come from the declined
    // call.
    QFile::remove(pdfPath);
    EXPECT_FALSE(ReportRenderer::print(twoPages(), nullptr, true));
    // The count runs over both calls: the one request belongs to the accepted print, so the
    // declined one added none.
    EXPECT_EQ(pathAsks, 1);
    EXPECT_FALSE(QFile::exists(pdfPath));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(ReportOutput, ACancelledPrintDialogPrintsNothingAndABadPdfPathIsReported)
{
    // With one printer listed, print goes to the dialog instead of the question about a PDF.
    printers = QStringList{QStringLiteral("Ofis")};
    EXPECT_FALSE(ReportRenderer::print(twoPages(), nullptr, true));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(questions.isEmpty());

    // The parent folders do not exist and are not created, so the file cannot be opened. Comparing
    // the whole message list also shows that the cancelled print above reported nothing.
    pdfPath = dir.filePath(QStringLiteral("yok/olmayan/klasor.pdf"));
    EXPECT_FALSE(ReportRenderer::savePdf(twoPages(), nullptr));
    EXPECT_EQ(messages, QStringList{QStringLiteral("PDF DOSYASI YAZILAMADI : ") + pdfPath});
}

TEST_F(ReportOutput, ThePreviewShowsOnePageAtATimeWithPrintAndPdf)
{
    ReportPreview preview(twoPages());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Baskı Önizleme"));
    ASSERT_TRUE(preview.findChild<QPushButton*>(QStringLiteral("Yazdir")));
    const QImage first = preview.pageView()->pixmap().toImage();
    EXPECT_FALSE(first.isNull());
    preview.findChild<QPushButton*>(QStringLiteral("SonrakiSayfa"))->click();
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_NE(preview.pageView()->pixmap().toImage(), first);
    // Page numbers start at 0, so 1 is the last of two pages and a further click must leave it
    // there.
    preview.findChild<QPushButton*>(QStringLiteral("SonrakiSayfa"))->click();
    EXPECT_EQ(preview.currentPage(), 1);

    pdfPath = dir.filePath(QStringLiteral("onizleme.pdf"));
    preview.findChild<QPushButton*>(QStringLiteral("Pdf"))->click();
    EXPECT_TRUE(QFile::exists(pdfPath));
}

TEST(ReportRendering, APageImageHasTheTextAndBarsInk)
{
    const ReportPages pages = twoPages();
    const QImage image = ReportRenderer::pageImage(pages[0], 72);
    // Dark pixels only where the text and the barcode are: the top 25 mm of a 148 mm page.
    int darkTop = 0, darkRest = 0;
    // Multiplying before dividing keeps the integer arithmetic from giving zero: an image 420 rows
    // high splits at 420 * 45 / 210 = 90. On an A5 page, 210 mm high, that is 45 mm down. The
    // barcode ends 10 + 15 = 25 mm into its band, which leaves 20 mm for the space above the band.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (y < image.height() * 45 / 210 ? darkTop : darkRest)++;
    EXPECT_GT(darkTop, 600); // the bars of a 50 x 12 mm Code 128 symbol
    EXPECT_EQ(darkRest, 0);
}

} // namespace
