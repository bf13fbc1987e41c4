/*
 * Runs the barcode label window and its settings window against a temporary database, with message
 * boxes, label printer and preview replaced by recorders. SetUp commits two stocks from which the
 * expected values follow: ELMA with 2 on hand and no price row, and ARMUT with a price of 3.5 EUR
 * and nothing on hand. The label window tests type barcodes into the last grid row, set the counts
 * and print or build the sheet, then read the recorded calls, messages or pages. TearDown takes
 * back the process-wide settings, which would otherwise reach the next test.
 */
#include "stock/ui/BarkodAyarUn.h"
#include "stock/ui/BarkodBasUn.h"

#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/TypedNumber.h"
#include "db/Query.h"
#include "platform/RecordingLabelPrinter.h"
#include "platform/ui/report/Report.h"
#include "platform/ui/report/ReportRenderer.h"
#include "stock/StockBuilders.h"
#include "stock/StockKinds.h"
#include "support/DefaultLocale.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

class BarcodeLabelWindowTest : public ::testing::Test
{
protected:
    // Session, program folder and printer factory are global, so they are set before a test makes
    // its window. The sheet template is read from the program folder.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::setProgramFolder(builtProgramDir());
        db::Transaction& tr = db.tr();
        build::row(tr, QStringLiteral("DOVIZTIP"),
                   {{QStringLiteral("ADI"), QStringLiteral("TL")},
                    {QStringLiteral("KISALTMA"), QStringLiteral("TL")},
                    {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        // ARMUT's price row points at this currency, so a label saying TL would show that the
        // currency was not looked up.
        const int eur = build::row(tr, QStringLiteral("DOVIZTIP"),
                                   {{QStringLiteral("ADI"), QStringLiteral("EURO")},
                                    {QStringLiteral("KISALTMA"), QStringLiteral("EUR")},
                                    {QStringLiteral("AKTIF"), QStringLiteral("E")}});
        const int depot = build::depot(tr, QStringLiteral("A"));
        elma = build::stock(tr, QStringLiteral("ELMA"),
                            {{QStringLiteral("BARKOD"), QStringLiteral("8690000000011")}});
        armut = build::stock(tr, QStringLiteral("ARMUT"),
                             {{QStringLiteral("BARKOD"), QStringLiteral("ARM-42")}});
        build::row(tr, QStringLiteral("SFIYAT"),
                   {{QStringLiteral("STOKREFNO"), armut},
                    {QStringLiteral("SF1"), 3.5},
                    {QStringLiteral("DVZREFNO"), eur}});
        stock::StockMovementWriter w(tr);
        // Two ELMA enter the depot on the work date: the on-hand count in the grid and the source
        // of the copies taken from stock.
        w.rewriteDocument({1, stockkind::depoGiris(), QString(), 1, kDay},
                          {build::line(stockkind::in(), depot, 0, elma, 2)}, {});
        // Committed so that windows with a transaction of their own see the rows, and so that a
        // test can roll this transaction back without losing them.
        tr.commit();
        // A run owns the printer it gets and destroys it afterwards, so it is given a new Forward,
        // while the recording printer stays with the fixture.
        TBarkodBasFrm::setPrinterFactory(
            [this] { return std::unique_ptr<platform::LabelPrinter>(new Forward(printer)); });
    }
    void TearDown() override
    {
        // The factory holds this fixture's address, so it must be gone before the fixture is.
        TBarkodBasFrm::setPrinterFactory(nullptr);
        // The previews set by tests refer to their local variables, which have ended by now.
        setReportPrompts(previousPrompts);
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // Hands the calls to a recording printer the test keeps after the run.
    struct Forward : platform::LabelPrinter
    {
        // The parameter hides the member of the same name: the reference member is bound to the
        // caller's printer, and nothing is copied.
        explicit Forward(platform::RecordingLabelPrinter& r) : r(r) {}
        int A_CreatePrn(int s, const QString& f) override { return r.A_CreatePrn(s, f); }
        int A_Set_Darkness(int d) override { return r.A_Set_Darkness(d); }
        int A_Prn_Text_TrueType(int x, int y, int h, const QString& f, int d, int w, int i, int u,
                                int s, const QString& id, const QString& t, int m) override
        {
            return r.A_Prn_Text_TrueType(x, y, h, f, d, w, i, u, s, id, t, m);
        }
        int A_Prn_Barcode(int x, int y, int d, char t, int n, int w, int h, char m, int num,
                          const QString& data) override
        {
            return r.A_Prn_Barcode(x, y, d, t, n, w, h, m, num, data);
        }
        int A_Print_Out(int w, int h, int c, int a) override { return r.A_Print_Out(w, h, c, a); }
        int A_ClosePrn() override { return r.A_ClosePrn(); }
        platform::RecordingLabelPrinter& r;
    };

    void typeBarcode(TBarkodBasFrm& w, const QString& barcode)
    {
        // The last row is the one for typing. A barcode that is found fills it and a new typing
        // row follows, so calls one after another land on rows 0, 1, 2.
        const int row = w.grid()->rowCount() - 1;
        w.grid()->item(row, 0)->setText(barcode);
    }

    // Declared first, so it is in place before the other members are made and is taken back after
    // they are gone. The decimal comma in "3,50" and "1,5" belongs to this locale.
    DefaultLocale turkish{QLocale(QLocale::Turkish, QLocale::Turkey)}; // as the program runs
    TempDatabase db;
    ScriptedMessageBox box;
    // Read while the fixture is being built, before a test can put in prompts of its own.
    ReportPrompts previousPrompts = reportPrompts();
    int elma = 0;
    int armut = 0;
    platform::RecordingLabelPrinter printer; // every run's calls, one after another
};

TEST_F(BarcodeLabelWindowTest, TypedBarcodesFillRowsAndAnUnknownOneIsSaid)
{
    TBarkodBasFrm w(db.tr());
    typeBarcode(w, QStringLiteral("8690000000011"));
    typeBarcode(w, QStringLiteral("ARM-42"));
    ASSERT_EQ(w.grid()->rowCount(), 3); // two stocks and the typing row
    EXPECT_EQ(w.grid()->item(0, 1)->text(), QStringLiteral("ELMA"));
    EXPECT_EQ(w.grid()->item(0, 3)->text(), QStringLiteral("2")); // on hand
    EXPECT_EQ(w.grid()->item(1, 2)->text(), QStringLiteral("3,50"));
    EXPECT_EQ(w.grid()->item(1, 3)->text(), QStringLiteral("0")); // nothing on hand
    EXPECT_TRUE(box.calls().isEmpty());

    typeBarcode(w, QStringLiteral("YOK"));
    EXPECT_EQ(box.last().Msg, QStringLiteral("BU BARKODLU ÜRÜN BULUNAMADI"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("DİKKAT"));
    // The third grid row shows text but stands for no stock, so a print would still cover two.
    EXPECT_EQ(w.stocks().size(), 2);
    EXPECT_EQ(w.grid()->item(2, 0)->text(), QStringLiteral("YOK")); // the barcode stays
}

TEST_F(BarcodeLabelWindowTest, LabelPrinterRunsFromTheStoredLayoutWithTheCurrency)
{
    TBarkodBasFrm w(db.tr());
    // The copies now come from the typed count and not from the stock on hand.
    w.copiesFromStock()->setChecked(false);
    typeBarcode(w, QStringLiteral("ARM-42"));
    EXPECT_EQ(w.grid()->item(0, 3)->text(), QStringLiteral("0"));

    w.printOnLabelPrinter(); // no layout yet: no labels side by side
    EXPECT_EQ(box.last().Msg, QStringLiteral("Yanyana Etiket Sayısı 0 Olamaz"));
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(printer.calls.isEmpty());

    // The price alone, 2 mm across and 3 mm down on a 40 mm label. At 4 dots a millimetre these
    // become the 8 and 12 of the expected call.
    stock::BarcodeLabelLayout l;
    l.SATISFIYAT = 1;
    l.ETIKETEN = 40;
    l.ETIKETADET = 1;
    l.SATISFX = 2;
    l.SATISFY = 3;
    BarcodeLabels::saveLayout(db.tr(), l);
    box.clear();
    // Part of a copy counts as a whole one: 1,5 gives 2 jobs, hence two A_CreatePrn calls.
    w.copiesPerStock()->setText(QStringLiteral("1,5"));
    w.printOnLabelPrinter();
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(printer.calls.count(QStringLiteral("A_CreatePrn(1, \"ppla.txt\")")), 2);
    EXPECT_TRUE(printer.calls.contains(
        QStringLiteral("A_Prn_Text_TrueType(8, 12, 24, \"Times New Roman\", 1, 400, 0, 0, 0, "
                       "\"AC\", \"Fiyat : 3,5 EUR\", 1)")));

    // The recorder adds up the calls of both runs, so an unchanged size shows that the second one
    // sent nothing.
    const int before = printer.calls.size();
    w.copiesPerStock()->setText(QStringLiteral("0"));
    w.printOnLabelPrinter();
    EXPECT_EQ(box.last().Msg, stock::labelCopiesZeroMessage());
    EXPECT_EQ(printer.calls.size(), before);
}

TEST_F(BarcodeLabelWindowTest, SettingsWindowStoresTheLayoutInItsOwnUnitOfWork)
{
    {
        TBarkodAyarFrm s(db.tr());
        EXPECT_FALSE(s.flag(QStringLiteral("STOKADI"))->isChecked()); // a new row prints nothing
        s.edit(QStringLiteral("BASLIK"))->setText(QStringLiteral("ŞUBE"));
        s.edit(QStringLiteral("ETIKETEN"))->setText(QStringLiteral("100"));
        s.edit(QStringLiteral("ETIKETADET"))->setText(QStringLiteral("2"));
        s.edit(QStringLiteral("STKADIX"))->setText(QStringLiteral("5"));
        s.flag(QStringLiteral("STOKADI"))->setChecked(true);
        s.vertical()->setChecked(true);
        EXPECT_TRUE(s.save());
        EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
        // Changed after the first save: the second save has to update the same row. Inserting
        // again would make the row count below 2.
        s.edit(QStringLiteral("STKADIY"))->setText(QStringLiteral("3"));
        EXPECT_TRUE(s.save());
    }
    db.tr().rollback(); // the shared transaction held none of it
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("select count(*) from BARKODAYAR")).toInt(),
              1);
    const auto l = BarcodeLabels::readLayout(db.tr());
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->BASLIK, QStringLiteral("ŞUBE"));
    EXPECT_EQ(l->STOKADI, 1);
    EXPECT_EQ(l->YON, 1);
    EXPECT_EQ(l->STKADIX, 5);
    EXPECT_EQ(l->STKADIY, 3);
    // A window opened later must fill its fields from the stored row.
    TBarkodAyarFrm again(db.tr());
    EXPECT_EQ(again.edit(QStringLiteral("ETIKETADET"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(again.vertical()->isChecked());
}

// The sheet's barcodes are read back by a barcode reader from the rendered page, each label
// from its own place so that every column is read.
TEST_F(BarcodeLabelWindowTest, SheetLabelsStartLaterInColumnsAndTheirBarcodesDecode)
{
    // Decoding needs an outside program; where it is missing the test is skipped and does not
    // count as failed.
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (reader.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    TBarkodBasFrm w(db.tr());
    typeBarcode(w, QStringLiteral("8690000000011")); // 2 copies from stock
    typeBarcode(w, QStringLiteral("ARM-42"));        // at least 1
    // Places are counted from 1, so starting at 3 leaves two of them blank.
    w.startLabelNo()->setText(QStringLiteral("3"));
    Report report;
    QString error;
    ASSERT_TRUE(w.buildSheetReport(report, &error)) << error.toStdString();
    const ReportPages pages = report.layout(kDay);
    ASSERT_EQ(pages.size(), 1);
    // These point into pages, which is const and lives until the end of the test.
    QVector<const ReportItem*> symbols;
    for (const ReportItem& item : pages[0].items) {
        if (item.kind == ReportItem::Kind::Barcode)
            symbols << &item;
    }
    // Two blank places without a symbol, then the labels in the third column of the first
    // line and the first two of the second.
    ASSERT_EQ(symbols.size(), 5);
    // A blank place still has its barcode item, but one without bars; the labels therefore begin
    // at index 2.
    EXPECT_TRUE(symbols[0]->bars.isEmpty());
    EXPECT_TRUE(symbols[1]->bars.isEmpty());
    const QStringList expected{QStringLiteral("8690000000011"), QStringLiteral("8690000000011"),
                               QStringLiteral("ARM-42")};
    const QVector<QPointF> places{{2, 0}, {0, 1}, {1, 1}}; // column, line
    const qreal dpi = 300;
    const QImage page = ReportRenderer::pageImage(pages[0], dpi);
    QTemporaryDir dir;
    for (int i = 0; i < expected.size(); ++i) {
        const ReportItem& symbol = *symbols[2 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(symbol.text, expected[i]);
        EXPECT_NEAR(symbol.rect.left(), 7.25 + places[i].x() * 66 + 4, 1e-9);
        EXPECT_NEAR(symbol.rect.top(), 15.15 + places[i].y() * 38.1 + 7.5, 1e-9);
        // The symbol with the blank around it that a reader needs, cut from the page.
        const QRectF mm = symbol.rect.adjusted(-3, -2, 3, 2);
        // Pixels per millimetre: 300 / 25.4 is about 11.81, so the first symbol's left edge at
        // 143.25 mm falls near pixel 1692.
        const qreal k = dpi / 25.4;
        const QString png = dir.filePath(QStringLiteral("etiket%1.png").arg(i));
        ASSERT_TRUE(page.copy(QRectF(mm.topLeft() * k, mm.size() * k).toRect()).save(png));
        QProcess zbar;
        // With --raw the reader writes the bare data without the symbol type before it, so
        // trimming the line end is enough for the comparison.
        zbar.start(reader, {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
        if (!zbar.waitForFinished(20000)) {
            // kill() returns before the process has ended; the second wait collects it before FAIL
            // leaves the test.
            zbar.kill();
            zbar.waitForFinished();
            FAIL() << "zbarimg did not finish";
        }
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed().toStdString(),
                  expected[i].toStdString());
    }
}

// A count typed with keys that a run cannot take (more digits than a whole count holds) is
// refused where it was typed: the print tells which box did not take it and nothing is printed
// or previewed; the text stays for correction.
TEST_F(BarcodeLabelWindowTest, ACountThatDoesNotFitIsRefusedAndNothingIsPrinted)
{
    // A usable layout is stored, so that a refusal can come from the typed counts and not from a
    // missing label width or number.
    stock::BarcodeLabelLayout l;
    l.ETIKETEN = 40;
    l.ETIKETADET = 1;
    BarcodeLabels::saveLayout(db.tr(), l);
    int previews = 0;
    ReportPrompts prompts;
    prompts.preview = [&](const ReportPages&, QWidget*, const QString&) { ++previews; };
    setReportPrompts(prompts);
    TBarkodBasFrm w(db.tr());
    w.copiesFromStock()->setChecked(false);
    typeBarcode(w, QStringLiteral("ARM-42"));
    const QString tooLarge = QStringLiteral("99999999999999999999");
    for (QLineEdit* count : {w.copiesPerStock(), w.startLabelNo()}) {
        count->setFocus();
        // Ctrl+A selects the old text, which the keys then replace. Keys go through the limits the
        // box puts on a user's input, whereas setText would pass a validator by.
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(count, tooLarge);
        // If the box cut the digits short, the refusals below would be tested with another number.
        ASSERT_EQ(count->text(), tooLarge);
    }
    // Both boxes hold the long number, but the message names the copies alone: the start number
    // belongs to the sheets.
    w.printOnLabelPrinter();
    EXPECT_EQ(box.texts(), QStringList{core::typedNumberTooLargeMessage(
                               QStringLiteral("Her Stok İçin Basım Miktarı"))});
    EXPECT_TRUE(printer.calls.isEmpty());
    // With the copies corrected, the sheet print gets as far as the start number.
    QTest::keyClick(w.copiesPerStock(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.copiesPerStock(), QStringLiteral("1"));
    box.clear();
    w.printOnSheets();
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberTooLargeMessage(QStringLiteral("Başlangıç Etiket No"))});
    EXPECT_EQ(w.startLabelNo()->text(), tooLarge);
    // A position past any sheet is refused too: each position before it is a blank label.
    QTest::keyClick(w.startLabelNo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.startLabelNo(), QStringLiteral("1000"));
    box.clear();
    w.printOnSheets();
    EXPECT_EQ(box.texts(),
              QStringList{core::typedNumberTooLargeMessage(QStringLiteral("Başlangıç Etiket No"))});
    // Covers both sheet prints above, the one with the long number and the one with 1000.
    EXPECT_EQ(previews, 0);
}

TEST_F(BarcodeLabelWindowTest, SheetPrintPreviewsTheTemplate)
{
    int previews = 0;
    QStringList texts;
    ReportPrompts prompts;
    // Stands in for the preview window: counts the calls and keeps the first page's texts for the
    // checks after the print.
    prompts.preview = [&](const ReportPages& pages, QWidget*, const QString&) {
        ++previews;
        texts = pages.value(0).texts();
    };
    setReportPrompts(prompts);
    TBarkodBasFrm w(db.tr());
    // ARMUT has nothing on hand, yet it gets a label, since a sheet takes at least one of a stock.
    typeBarcode(w, QStringLiteral("ARM-42"));
    w.printOnSheets();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("ARMUT")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3,50")));
    EXPECT_TRUE(box.calls().isEmpty());
}

} // namespace
