// The note bordereau windows offscreen: the note kinds and texts, a series of notes by month
// and by days with their numbers, the printed note with the amount in words (also in the PDF's
// text), the note picker's single hand-over and the list loading into the window that opened
// it.
#include "core/AmountToWords.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "finance/PortfolioBuilders.h"
#include "finance/ui/CekBrdListUn.h"
#include "finance/ui/CekSecUn.h"
#include "finance/ui/SenetGirisUn.h"
#include "finance/ui/SenetSiraliUn.h"
#include "platform/ui/report/Report.h"
#include "platform/ui/report/ReportRenderer.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace finance::portfolio;

namespace {

// The date of the bordereaux saved below and the one passed to the report layouts. It is fixed, so
// the results do not depend on the day the tests run.
const QDate Day(2027, 1, 10);
// The message for a note number that cannot be raised by one. It is kept here in full because the
// series test counts how often it appears.
const QString NotANumber = QStringLiteral("SENET NO ARTIRILABİLİR ÖZELLİKTE BİR NUMARA DEĞİL");

// Gives each test its own database with one customer, and a scripted message box that records what
// the windows tell the clerk, so nothing waits for an answer on the screen.
class NoteWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // Opens a note window of the given kind. The kind reaches the window only through its title,
    // so the title is set before prepare(). Deleting on close is switched off because the
    // unique_ptr owns the window, which would otherwise be deleted twice.
    std::unique_ptr<TSenetGirisFrm> window(int kind)
    {
        auto w = std::make_unique<TSenetGirisFrm>(t.tr());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowTitle(kindTitle(Family::Note, kind));
        w->prepare();
        return w;
    }
    // A typed note line in the window.
    static void typeNote(TCekGirisFrm& w, int row, const QString& due, const QString& number,
                         const QString& amount)
    {
        // The cells take text as a clerk types it: the date as 31/01/2027, the amount with a
        // decimal comma.
        w.typeCell(row, TCekGirisFrm::Column::Due, due);
        w.typeCell(row, TCekGirisFrm::Column::Number, number);
        w.typeCell(row, TCekGirisFrm::Column::Amount, amount);
        w.typeCell(row, TCekGirisFrm::Column::Debtor, QStringLiteral("BORÇLU"));
    }
    // Gives each line as "date number", for example "2027-02-28 8". A note without a number leaves
    // the space at the end, which the expected texts must include.
    QStringList dues(const TCekGirisFrm& w) const
    {
        QStringList out;
        // The const is cast away only to reach editor(); the lines are just read.
        for (const finance::BordereauLine& l : const_cast<TCekGirisFrm&>(w).editor().lines())
            out << l.data.VADTARIHI.toString(Qt::ISODate) + QLatin1Char(' ') + l.data.NUMBER;
        return out;
    }

    TempDatabase t;
    ScriptedMessageBox box;
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ"));
};

TEST_F(NoteWindowsTest, NoteKindsHaveTheirHeadingsColumnsAndLedgerKinds)
{
    const QString in =
        QStringLiteral("Senet Giriş İşlemi|Portföyümüze giriş yapan senetlerin işlenmesi işlemi");
    const QString out =
        QStringLiteral("Senet Çıkış İşlemi|Portföyümüzden çıkan senetlerin işlenmesi işlemi");
    // Kinds 1 to 4 bring notes in and carry the entry heading, the later ones take notes out. The
    // title that window() sets must lead back to the same kind.
    for (int kind = 1; kind <= KindCount; ++kind) {
        const auto w = window(kind);
        EXPECT_EQ(w->editor().family(), Family::Note);
        EXPECT_EQ(w->editor().kind(), kind);
        EXPECT_EQ(w->editor().ledgerKind(), ledgerKind(Family::Note, kind));
        EXPECT_EQ(w->headingText(), kind <= 4 ? in : out) << kind;
    }
    const auto w = window(5);
    QStringList headers;
    for (int c = 0; c < w->grid()->columnCount(); ++c)
        headers << w->grid()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join('|'), QStringLiteral("Vade|Senet No|Tutar|Tipi|Asıl Borçlu"));
}

TEST_F(NoteWindowsTest, SeriesAddsNotesByMonthOrByDaysNumberedOneHigher)
{
    // In the monthly case each date is counted from the first note, not from the one before: 31
    // January gives 28 February and then 31 March again. Counted from February, the third would
    // fall on the 28th. With 15 days the steps run on across the month ends: 15 February, 2 March,
    // 17 March. A days value of "0" marks the case that does not use the days box.
    const struct
    {
        const char* name;
        const char* spacing;
        const char* days;
        QStringList expected;
    } cases[] = {
        {"same day each month from 31 January",
         "Her Ayın Aynı Günü",
         "0",
         {"2027-01-31 7", "2027-02-28 8", "2027-03-31 9", "2027-04-30 10"}},
        {"every 15 days",
         "Gün Aralıklı",
         "15",
         {"2027-01-31 7", "2027-02-15 8", "2027-03-02 9", "2027-03-17 10"}},
    };
    // Both cases save into the same database with the same numbers, so the count of notes 8, 9 and
    // 10 grows from 3 to 6. This counter gives the expected value.
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = window(5); // the exit window adds the notes to itself
        w->setAccount(customer);
        typeNote(*w, 0, QStringLiteral("31/01/2027"), QStringLiteral("7"), QStringLiteral("100"));
        ASSERT_EQ(w->editor().count(), 1);
        TSenetSirali dialog(w->editor(), 0, w.get());
        EXPECT_EQ(dialog.spacingBox()->currentText(), QStringLiteral("Her Ayın Aynı Günü"));
        EXPECT_FALSE(dialog.daysBox()->isEnabled());
        dialog.countBox()->setText(QStringLiteral("100000"));
        EXPECT_EQ(dialog.countBox()->text(), QStringLiteral("1000")); // at most four digits
        dialog.countBox()->setText(QStringLiteral("0"));
        EXPECT_FALSE(dialog.confirm()); // nothing happens, the dialog stays
        EXPECT_EQ(w->editor().count(), 1);
        dialog.spacingBox()->setCurrentText(QString::fromUtf8(c.spacing));
        // The days box can be used only when the spacing is by days.
        EXPECT_EQ(dialog.daysBox()->isEnabled(), QByteArray(c.days) != "0");
        dialog.daysBox()->setText(QString::fromLatin1(c.days));
        dialog.countBox()->setText(QStringLiteral("3"));
        EXPECT_TRUE(dialog.confirm());
        // A count of 3 leaves four lines, because the typed note stays the first and the count
        // covers only those after it.
        EXPECT_EQ(dues(*w), c.expected);
        // The added notes take over the amount and the debtor of the first. The type was not
        // typed; every line has "Firma Senedi".
        for (const finance::BordereauLine& l : w->editor().lines()) {
            EXPECT_EQ(l.data.TUTAR, 100);
            EXPECT_EQ(l.data.TYPE, QStringLiteral("Firma Senedi"));
            EXPECT_EQ(l.data.ASILBORCLU, QStringLiteral("BORÇLU"));
        }
        EXPECT_TRUE(w->save());
        // Note 7 is left out of the count, so only notes made by the series are counted.
        EXPECT_EQ(db::Query::scalar(t.tr(), QStringLiteral("select count(*) from SENETV2 where "
                                                           "SENETNO in ('8', '9', '10')"))
                      .toInt(),
                  3 * (saved + 1));
        ++saved;
    }
}

// A count above the largest series typed into the dialog is refused where it is typed: the
// clerk reads which box did not take it, and no note is added.
TEST_F(NoteWindowsTest, SeriesCountAboveTheLargestIsRefusedWhereTyped)
{
    const auto w = window(1);
    w->setAccount(customer);
    typeNote(*w, 0, QStringLiteral("31/01/2027"), QStringLiteral("7"), QStringLiteral("100"));
    ASSERT_EQ(w->editor().count(), 1);
    TSenetSirali dialog(w->editor(), 0, w.get());
    dialog.show();
    QLineEdit* count = dialog.countBox();
    count->setFocus();
    // Four digits fit into the box, so 1000 can be typed; it is refused only when the clerk
    // confirms.
    QTest::keyClicks(count, QStringLiteral("1000"));
    // Drops earlier messages, as the comparison below expects exactly one.
    box.clear();
    // The button is looked up by its text so that the click takes the same way as the clerk's.
    QPushButton* ok = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Tamam"))
            ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The message carries the label of the box, which tells the clerk where the number was
    // refused.
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberTooLargeMessage(QStringLiteral(
                               "Seçilen Senetten Sonra Oluşturulacak Senet Sayısı"))});
    EXPECT_EQ(count->text(), QStringLiteral("1000"));
    // 0 is QDialog's rejected result and also its value before any answer, so the dialog was not
    // accepted.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(w->editor().count(), 1);
}

TEST_F(NoteWindowsTest, SeriesWithoutANumberWarnsOnEveryNoteAndLeavesTheNumbersEmpty)
{
    const auto w = window(1);
    w->setAccount(customer);
    typeNote(*w, 0, QStringLiteral("10/02/2027"), QStringLiteral("A-1"), QStringLiteral("50"));
    // Calls the editor without the dialog. "A-1" ends in a digit but does not count as a number,
    // so the two notes are still added, 10 days apart, without numbers.
    EXPECT_EQ(w->editor().addSeries(0, 2, finance::BordereauEditor::SeriesSpacing::DayInterval, 10),
              2);
    // The editor shows nothing itself: it gathers its messages until takeTold() hands them over.
    // Without this step the scripted box would stay empty.
    core::showRefusals(w->editor().takeTold()); // as the series dialog tells them
    EXPECT_EQ(dues(*w),
              (QStringList{QStringLiteral("2027-02-10 A-1"), QStringLiteral("2027-02-20 "),
                           QStringLiteral("2027-03-02 ")}));
    // One message for each added note, not one for the whole series.
    EXPECT_EQ(box.texts().count(NotANumber), 2);

    // A line without its data cannot start a series.
    const auto empty = window(1);
    EXPECT_FALSE(empty->editor().canSequence(0));
    core::showRefusals(empty->editor().takeTold()); // as the window tells it
    EXPECT_EQ(box.last().Msg,
              QStringLiteral("BULUNDUĞUNUZ SATIRA AİT BİLGİLER DOLDURULMADAN SIRALI SENET "
                             "OLUŞTURULAMAZ"));
}

// "Bordro Yazdır" (F8) that cannot build its report tells why in the standard box under
// "Dikkat": a missing template in the clerk's words with its path, a database error as "Hata :"
// and the engine's words (never the bare text); nothing is previewed.
TEST_F(NoteWindowsTest, APrintThatFailsIsToldInTheStandardBox)
{
    // One way for the print to fail, with the exact text the clerk must read.
    struct Case
    {
        const char* name;
        bool templates;    // the program folder holds the shipped templates
        bool databaseGone; // the connection is lost before the print
        QString told;
    };
    const QList<Case> cases{
        {"MissingTemplate", false, false,
         QStringLiteral("RAPOR DOSYASI BULUNAMADI : .\\FRF\\SenetBordro.fr3")},
        {"DatabaseError", true, true, QStringLiteral("Hata :Veritabanı bağlı değil")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = window(1);
        w->setAccount(customer);
        typeNote(*w, 0, QStringLiteral("31/03/2027"), QStringLiteral("1"), QStringLiteral("100"));
        // An empty folder stands in for a program folder without templates.
        QTemporaryDir empty;
        core::setProgramFolder(c.templates ? builtProgramDir() : empty.path());
        int previews = 0;
        ReportPrompts prompts;
        // Counts previews instead of showing them; the count must stay 0.
        prompts.preview = [&](const ReportPages&, QWidget*, const QString&) { ++previews; };
        const ReportPrompts previous = setReportPrompts(prompts);
        // F8 is sent as a real key press, so the window has to be shown and active first.
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        box.clear();
        // The transaction is ended before the connection is dropped. It is attached again right
        // after the key press, so that the database is back for what follows.
        if (c.databaseGone) {
            t.tr().commit();
            t.db().detach();
        }
        QTest::keyClick(w->grid(), Qt::Key_F8);
        if (c.databaseGone)
            t.db().reattach();
        // The prompts and the program folder are shared by the whole program. They are put back
        // before the checks, since a failing ASSERT leaves the test at once.
        setReportPrompts(previous);
        core::setProgramFolder(QString());
        EXPECT_EQ(previews, 0);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.last().Msg, c.told);
        EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
        // No wait cursor may be left behind when the print fails.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(NoteWindowsTest, PrintedNoteCarriesTheAmountInWordsAndExportsToPdf)
{
    const auto w = window(1);
    w->setAccount(customer);
    typeNote(*w, 0, QStringLiteral("31/03/2027"), QStringLiteral("1"), QStringLiteral("1250,75"));
    typeNote(*w, 1, QStringLiteral("30/04/2027"), QStringLiteral("2"), QStringLiteral("300"));
    // Both reports are built while the folder is set. It is cleared before the ASSERTs, which
    // could otherwise leave it set for the next test.
    core::setProgramFolder(builtProgramDir());
    Report report;
    QString error;
    const bool built = w->buildNoteReport(report, &error);
    Report bordereau;
    const bool bordereauBuilt = w->buildReport(bordereau, &error);
    core::setProgramFolder(QString());
    ASSERT_TRUE(built) << error.toStdString();
    ASSERT_TRUE(bordereauBuilt) << error.toStdString();

    const ReportPages pages = report.layout(Day);
    ASSERT_FALSE(pages.isEmpty());
    const QStringList text = pages.first().texts();
    // The part before the comma is written in words as TL and the rest as KR: 1250,75 ends in "TL
    // YETMİŞBEŞ KR". A round amount such as 300 still prints "SIFIR KR".
    EXPECT_TRUE(text.contains(QStringLiteral("Yalnız : ") + core::AmountToWords(1250) +
                              QStringLiteral(" TL YETMİŞBEŞ KR")))
        << text.join('\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Yalnız : ") + core::AmountToWords(300) +
                              QStringLiteral(" TL SIFIR KR")));
    EXPECT_TRUE(text.contains(QStringLiteral("Borçlu : MÜŞTERİ")));
    // Building the report must not change the note itself.
    EXPECT_EQ(w->editor().lines()[0].data.TUTAR, fin::dec("1250.75")); // print fields only

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("senet.pdf"));
    ASSERT_TRUE(report.exportPdf(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    // The words are in the PDF's text, as a reader extracts them.
    const QString extractor = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(extractor.isEmpty()) << "pdftotext (poppler-utils) is needed";
    QProcess extract;
    // The "-" makes pdftotext write to its standard output, which is read below, instead of to a
    // file.
    extract.start(extractor, {path, QStringLiteral("-")});
    if (!extract.waitForFinished(20000)) {
        extract.kill(); // SIGKILL: never leave it running
        extract.waitForFinished(2000);
        FAIL() << "pdftotext did not finish";
    }
    // simplified() turns line breaks and runs of spaces into single spaces, so a sentence that
    // wraps in the PDF is still found.
    const QString pdfText = QString::fromUtf8(extract.readAllStandardOutput()).simplified();
    EXPECT_TRUE(pdfText.contains(QStringLiteral("Yalnız : ") + core::AmountToWords(1250) +
                                 QStringLiteral(" TL YETMİŞBEŞ KR")))
        << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(core::AmountToWords(300) + QStringLiteral(" TL SIFIR KR")));

    const QStringList lines = bordereau.layout(Day).first().texts();
    EXPECT_TRUE(lines.contains(QStringLiteral("Senet Giriş Bordrosu")));
    // The total of the bordereau: 1250,75 + 300 = 1550,75.
    EXPECT_TRUE(lines.contains(QStringLiteral("1.550,75")));
}

// The note list run from a note bordereau window (F10) hands the double-clicked note to that
// window; a close hands none.
TEST_F(NoteWindowsTest, PickedNoteReachesTheBordereauThatOpenedThePicker)
{
    // Saves an entry bordereau with two notes, so that the exit window has something to pick from.
    finance::Bordereau b = pf::bordereau(Family::Note, 1, customer, Day, "A", 1);
    pf::typed(b, pf::instrument("1", 100, Day.addMonths(1)));
    pf::typed(b, pf::instrument("2", 200, Day.addMonths(1)));
    finance::BordereauPosting(t.tr(), Family::Note).save(b);
    for (const bool picks : {true, false}) {
        SCOPED_TRACE(picks ? "double-click" : "closed");
        const auto w = window(5);
        int expected = 0;
        // Has to be set up before pickCheques(), which does not return while the list is open. The
        // timer fires inside that wait and plays the clerk. The variables it captures by reference
        // live until the call is over.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* picker = qobject_cast<TCekSecFrm*>(modal);
            if (!picker) {
                ADD_FAILURE() << "no note list shown";
                // Another window in the list's place is closed as well, or the test would wait for
                // ever.
                if (modal)
                    modal->close();
                return;
            }
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Senet Listesi"));
            // Both notes fall due one month after Day, inside this range.
            picker->setRange(Day, Day.addMonths(2));
            if (picks) {
                // The key is read before the row is taken, because taking it may close the list.
                expected = picker->cheques()[1].REFNO;
                picker->takeRow(1);
            }
            // Ends the wait in the case without a pick, and also if taking the row left the list
            // open.
            if (picker->isVisible())
                picker->close();
        });
        w->pickCheques();
        ASSERT_EQ(w->editor().count(), picks ? 1 : 0);
        if (picks) {
            EXPECT_EQ(w->editor().lines()[0].data.REFNO, expected);
        }
    }
}

TEST_F(NoteWindowsTest, PickerTakesOneNoteAndTheListLoadsIntoItsWindow)
{
    finance::Bordereau b = pf::bordereau(Family::Note, 1, customer, Day, "A", 1);
    pf::typed(b, pf::instrument("1", 100, Day.addMonths(1)));
    pf::typed(b, pf::instrument("2", 200, Day.addMonths(1)));
    const int entry = finance::BordereauPosting(t.tr(), Family::Note).save(b);

    TCekSecFrm picker(t.tr(), 5, 0, nullptr, Family::Note);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Senet Listesi"));
    picker.setRange(Day, Day.addMonths(2));
    ASSERT_EQ(picker.grid()->rowCount(), 2);
    EXPECT_EQ(picker.grid()->item(0, 2)->text(), QStringLiteral("100,00"));
    // A note is taken with its row, not through the selection, so this call has to refuse.
    EXPECT_FALSE(picker.takeSelection()); // no "Tamam" for notes
    picker.takeRow(1);
    // The test stops here if no note was picked, because the value is dereferenced below.
    ASSERT_EQ(picker.pickedNote(), picker.cheques()[1].REFNO);
    // The list of picked cheques stays empty: a note is handed over through pickedNote() alone.
    EXPECT_TRUE(picker.pickedCheques().isEmpty());

    // Picking a note that is a line already adds nothing.
    const auto out = window(5);
    // The first pick adds the note as a line. The second finds its key there, adds nothing and
    // leaves a message.
    ASSERT_TRUE(out->editor().pick({*picker.pickedNote()}));
    EXPECT_FALSE(out->editor().pick({*picker.pickedNote()}));
    core::showRefusals(out->editor().takeTold()); // as the window tells it
    EXPECT_EQ(box.last().Msg, QStringLiteral("Bu Senet Zaten Aktarıldı"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    EXPECT_EQ(out->editor().count(), 1);

    // The list opened from the entry window loads into it.
    const auto w = window(1);
    // The list knows the window only through this callback, which gets the key of the chosen
    // bordereau. The window is declared first and so outlives the list that refers to it.
    TCekBrdListFrm list(
        t.tr(), w->editor().title(), [&](int refNo) { w->loadBordereau(refNo); }, w.get(),
        Family::Note);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Senet Bordrosu Listesi"));
    list.setRange(Day, Day);
    ASSERT_EQ(list.grid()->rowCount(), 1);
    // The amount column shows the sum of the bordereau, 100 + 200.
    EXPECT_EQ(list.grid()->item(0, 4)->text(), QStringLiteral("300,00"));
    list.choose(0);
    // The window now holds the stored bordereau under the key that save() returned, with both its
    // notes.
    EXPECT_EQ(w->editor().header().REFNO, entry);
    EXPECT_EQ(w->editor().count(), 2);
}

} // namespace
