// Invoice printing: the amount in words, the VAT breakdown, the window's "Yazdır" with the
// customer's balance, the refusal of an unsaved invoice, and the quick sale printed on saving
// (to a PDF where no printer is installed).
#include "trade/InvoicePrint.h"
#include "core/CompanySettings.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "platform/ui/report/ReportRenderer.h"
#include "stock/StockKinds.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"
#include "trade/TradeBuilders.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/IrsFatUn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks invoice printing in two layers: functions that turn a total into words and lines into VAT
// rows, and a real TIrsFatFrm window whose report goes into captured prompts instead of a screen
// or a printer. The fixture fills a temporary database, the session and the company settings, then
// installs prompts that collect pages and messages and hand out a PDF path; the tests read what
// was collected. Session, program folder and prompts are shared by the whole process, so SetUp
// replaces them and TearDown puts them back. The window tests work on the same three-line invoice
// with a grand total of 185.80.
const QDate kDay(2026, 12, 14);

// The name becomes the end of the test's name, so it must be unique within the table and made of
// letters and digits that GoogleTest accepts.
struct WordsCase
{
    const char* name;
    double total;
    const char* words;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WordsCase& c, std::ostream* os)
{
    *os << c.name;
}

class InvoiceWords : public ::testing::TestWithParam<WordsCase>
{
};

TEST_P(InvoiceWords, WholeUnitsThenTheHundredthsThenTheBaseCurrency)
{
    EXPECT_EQ(trade::invoiceAmountInWords(db::Decimal::fromDouble(GetParam().total),
                                          QStringLiteral("TL")),
              QString::fromUtf8(GetParam().words));
}

// A single-digit hundredth is read with its zero: 1234.05 ends in SIFIRBEŞ, while 1234.50 ends in
// ELLİ and not in BEŞ. Whole totals drop NOKTA altogether, and a total below one starts with it.
// The sum 0.1 + 0.91 stays a double on purpose: if it lands a hair under 1.01, cutting instead of
// rounding would lose the hundredth.
INSTANTIATE_TEST_SUITE_P(
    Totals, InvoiceWords,
    ::testing::Values(WordsCase{"Whole", 100, "Y/YÜZTL"},
                      WordsCase{"OneDigitHundredths", 1234.05,
                                "Y/BİNİKİYÜZOTUZDÖRTNOKTASIFIRBEŞTL"},
                      WordsCase{"TwoDigitHundredths", 1234.50, "Y/BİNİKİYÜZOTUZDÖRTNOKTAELLİTL"},
                      WordsCase{"AHundredthComputedJustBelow", 0.1 + 0.91, "Y/BİRNOKTASIFIRBİRTL"},
                      WordsCase{"NinetyNineHundredths", 2.99, "Y/İKİNOKTADOKSANDOKUZTL"},
                      WordsCase{"OnlyHundredths", 0.5, "Y/NOKTAELLİTL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InvoiceVat, RatesInTheOrderTheyFirstAppearReducedByTheDiscount)
{
    // Each entry is amount, rate and VAT. The two 18 % lines stand apart with the 8 % line between
    // them, so they must be merged by rate and not by being neighbours: 100 + 200 = 300 and 18 +
    // 36 = 54.
    const QList<trade::TotalsLine> lines{{100, 18, 18}, {50, 8, 4}, {200, 18, 36}};
    const QList<trade::InvoiceVatRow> plain = trade::invoiceVatBreakdown(lines, 0, P("10"));
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[0].ORAN, 18);
    EXPECT_EQ(plain[0].MATRAH, D("300"));
    EXPECT_EQ(plain[0].TUTAR, D("54"));
    EXPECT_EQ(plain[1].ORAN, 8);
    // A discount of 35 on the subtotal of 350 is 10 %, taken from every rate alike: 300 becomes
    // 270, 54 becomes 48.6 and 50 becomes 45. The call above passes the same third argument with
    // an amount of 0 and is not reduced.
    const QList<trade::InvoiceVatRow> discounted = trade::invoiceVatBreakdown(lines, 35, P("10"));
    EXPECT_EQ(discounted[0].MATRAH, D("270"));
    EXPECT_EQ(discounted[0].TUTAR, D("48.6"));
    EXPECT_EQ(discounted[1].MATRAH, D("45"));
    EXPECT_EQ(trade::invoiceVatDetail(discounted),
              QStringLiteral("%18 KDV Matrahı=270,00 KDV Tutarı=48,60\n"
                             "%8 KDV Matrahı=45,00 KDV Tutarı=3,60"));
}

class InvoicePrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::Session& s = core::session();
        s.WorkDate = kDay;
        s.FirmRefNo = 1;
        s.ParamsFaturadaCariBakiye = QStringLiteral("Evet");
        // Makes a quick sale print as it is saved. An ordinary invoice saved with the same switch
        // shows nothing until its print button is pressed.
        s.ParamsKayittaYaz = QStringLiteral("Evet");
        core::setProgramFolder(builtProgramDir());
        db::Transaction& tr = db.tr();
        trade_build::currency(tr, QStringLiteral("TL"));
        depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
        customer = trade_build::account(tr, QStringLiteral("ALICI TİCARET"), 0);
        const int kdv18 = trade_build::vatRate(tr, 18);
        const int kdv8 = trade_build::vatRate(tr, 8);
        pen = trade_build::stock(tr, QStringLiteral("KALEM"), QStringLiteral("K1"), kdv18, kdv18);
        book = trade_build::stock(tr, QStringLiteral("KİTAP"), QStringLiteral("K2"), kdv8, kdv8);
        s.CompanySettings.DEFDEPO = depot;
        // The quick sale takes its account, warehouse and series from these settings, which is why
        // the quick-sale test can save without typing a series.
        s.CompanySettings.HSCARIREFNO = customer;
        s.CompanySettings.HSDEPOREFNO = depot;
        s.CompanySettings.HSFATSERI = QStringLiteral("H");
        ReportPrompts prompts;
        prompts.preview = [this](const ReportPages& pages, QWidget*, const QString&) {
            shown.append(pages);
        };
        // An empty printer list sends direct printing down the PDF road, where pdfPath supplies
        // the target file without a dialog.
        prompts.printers = [] { return QStringList(); };
        prompts.confirm = [](QWidget*, const QString&) { return true; };
        prompts.pdfPath = [this](QWidget*) { return pdf; };
        prompts.message = [this](QWidget*, const QString& m) { reportMessages << m; };
        previousPrompts = setReportPrompts(prompts);
        // These tests save without the collection window; a test that registered the
        // program's windows earlier in this process may have left its hook behind.
        setSaleCollectionHandler({});
    }
    void TearDown() override
    {
        // The installed prompts hold a pointer to this fixture, so they must be gone before it is
        // destroyed; a later print in the same process would otherwise call into a dead object.
        setReportPrompts(previousPrompts);
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // Builds the invoice the tests share, not yet saved. Its lines give 100 + 30 + 30 = 160 before
    // VAT, with 130 at 18 % and 30 at 8 %.
    std::unique_ptr<TIrsFatFrm> invoice(bool quick = false)
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi, quick});
        // The returned unique_ptr owns the window. If closing it also deleted it, the pointer
        // would delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        w->setAccount(customer);
        // Two lines at 18 % around one at 8 %: 2 x 50, 1 x 30, 3 x 10.
        const struct
        {
            int stock;
            double qty, price;
        } lines[] = {{pen, 2, 50}, {book, 1, 30}, {pen, 3, 10}};
        int row = 0;
        for (const auto& l : lines) {
            // A prepared window already has its first line, so lines are appended from the second
            // one on; appending for row 0 too would leave an empty line behind.
            if (row > 0)
                w->lines().appendLine();
            w->lines().chooseStock(row, l.stock);
            w->lines().setQuantity(row, db::Decimal::fromDouble(l.qty));
            w->lines().typePrice(row, db::Decimal::fromDouble(l.price));
            w->lines().postLine(row);
            ++row;
        }
        w->RecalcDocumentDiscount();
        return w;
    }

    TempDatabase db;
    ScriptedMessageBox box;
    ReportPrompts previousPrompts;
    QList<ReportPages> shown;
    // Must stay declared before pdf, whose initializer asks it for the path. The folder and the
    // PDF in it are removed with the fixture.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("fatura.pdf"));
    QStringList reportMessages;
    int depot = 0, customer = 0, pen = 0, book = 0;
};

TEST_F(InvoicePrintTest, YazdirShowsLinesVatByRateWordsAndTheBalance)
{
    auto w = invoice();
    w->setSeries(QStringLiteral("A"));
    w->setNumber(12.0);
    w->save();
    ASSERT_GT(w->header().REFNO, 0);
    ASSERT_EQ(w->grandTotal(), D("185.8")); // 160 + 23.40 + 2.40
    // Drops what the save said, so the check after the click speaks of printing alone.
    box.clear();
    w->findChild<QPushButton*>(QStringLiteral("YazdirBtn"))->click();
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(shown.size(), 1);
    // First page of the first preview. The list's contains matches a whole printed text, so a
    // label and its value have to be one piece on the page; the joined string serves the failure
    // message.
    const QStringList texts = shown[0][0].texts();
    const QString all = texts.join(QLatin1Char('|'));
    for (const QString& expected : {QStringLiteral("KALEM"), QStringLiteral("KİTAP"),
                                    QStringLiteral("ALICI TİCARET"), QStringLiteral("185,80"),
                                    QStringLiteral("%18 KDV Matrahı=130,00 KDV Tutarı=23,40\n"
                                                   "%8 KDV Matrahı=30,00 KDV Tutarı=2,40"),
                                    QStringLiteral("Yalnız : Y/YÜZSEKSENBEŞNOKTASEKSENTL"),
                                    QStringLiteral("Cari Bakiye : 185,80 BORÇ")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                              << all.toStdString();
}

// The rate and the alternate total are printed only for a company that uses currencies;
// otherwise their lines stay empty instead of showing zeros.
TEST_F(InvoicePrintTest, CurrencyLinesAreEmptyForACompanyWithoutCurrencies)
{
    // Both settings run through a fresh window, and shown is emptied each time because the preview
    // prompt only ever appends. The grand total is checked in both rounds to prove that a page was
    // really filled.
    for (const int inUse : {0, 1}) {
        SCOPED_TRACE(inUse);
        core::session().CompanySettings.DVZKULLANIM = inUse;
        shown.clear();
        auto w = invoice();
        ASSERT_TRUE(w->printInvoice());
        ASSERT_EQ(shown.size(), 1);
        const QString all = shown[0][0].texts().join(QLatin1Char('|'));
        EXPECT_EQ(all.contains(QStringLiteral("Kur :")), inUse == 1) << all.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("Alt. Döviz Toplam :")), inUse == 1)
            << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("185,80"))) << all.toStdString();
    }
}

TEST_F(InvoicePrintTest, AnUnsavedInvoiceIsRefusedWhenTheCompanySaysSo)
{
    core::session().CompanySettings.KAYDETMEDENYAZMA = 1;
    auto w = invoice();
    EXPECT_FALSE(w->printInvoice());
    EXPECT_EQ(box.last().Msg, QStringLiteral("FATURAYI YAZDIRMADAN ÖNCE KAYDETMENİZ GEREKİYOR"));
    EXPECT_TRUE(shown.isEmpty());

    // A document of another day asks first; "No" prints nothing.
    core::session().CompanySettings.KAYDETMEDENYAZMA = 0;
    // The window took the earlier work date when it was prepared. Moving the session one day on is
    // therefore enough to make it a document of another day.
    core::session().WorkDate = kDay.addDays(1);
    box.answer(core::mrNo);
    EXPECT_FALSE(w->printInvoice());
    EXPECT_EQ(
        box.last().Msg,
        QStringLiteral("GÜNÜN TARİHİNDEN FARKLI BİR EVRAK YAZDIRIYORSUNUZ! EMİN MİSİNİZ ?   "));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(InvoicePrintTest, TheQuickSalePrintsOnSavingToAPdfWithoutAPrinter)
{
    auto w = invoice(true);
    w->save();
    ASSERT_TRUE(QFile::exists(pdf));
    // An existing file could still be empty; the size check asks for some real content even where
    // pdftotext is not installed.
    EXPECT_GT(QFile(pdf).size(), 1000);
    EXPECT_EQ(reportMessages, QStringList{QStringLiteral("PDF DOSYASI KAYDEDİLDİ : ") +
                                          QDir::toNativeSeparators(pdf)});
    EXPECT_TRUE(shown.isEmpty()); // straight to the printer, no preview
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return; // the page model is checked above; the text check needs the tool
    QProcess p;
    // The dash makes pdftotext write to standard output, so no second file has to be read and
    // removed.
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("KALEM"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("%8 KDV Matrahı=30,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Y/YÜZSEKSENBEŞNOKTASEKSENTL"))) << text.toStdString();

    // With the switch off the save prints nothing.
    QFile::remove(pdf);
    // The first PDF was removed just above; left in place, it would make the check below fail
    // although nothing was printed.
    core::session().ParamsKayittaYaz = QStringLiteral("Hayır");
    auto again = invoice(true);
    again->save();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
