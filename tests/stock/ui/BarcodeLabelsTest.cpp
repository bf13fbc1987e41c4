/*
 * Checks the label code beneath the windows: printer runs, sheet rows, the stored layout and the
 * stock data that labels are made from. Printer tests give a layout, stocks and a count to
 * printOnLabelPrinter and compare the calls kept by a RecordingLabelPrinter, which can also be
 * told to fail at a given call. Sheet tests turn stocks into dataset rows and lay them out with
 * the shipped template. Store tests work on a temporary database, where prices and movements must
 * be written before stockRow can turn them into a price, a currency and a number of copies.
 */
#include "stock/BarcodeLabels.h"

#include "db/Query.h"
#include "platform/PplaLabelPrinter.h"
#include "platform/RecordingLabelPrinter.h"
#include "platform/report/ReportData.h"
#include "platform/ui/report/Report.h"
#include "stock/StockBuilders.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QDate kDay(2026, 12, 14);

// An empty currency stands for the base currency and is printed as TL.
stock::BarcodeLabelStock stockOf(int ref, const QString& name, const QString& barcode, double price,
                                 const QString& currency = {})
{
    stock::BarcodeLabelStock s;
    s.STKREFNO = ref;
    s.STOKADI = name;
    s.BARKOD = barcode;
    s.SFIYAT = db::Decimal::fromDouble(price);
    s.currency = currency;
    return s;
}

// Two labels side by side on a 100 mm row, every field on, written across.
stock::BarcodeLabelLayout everyField()
{
    // One label is 100 / 2 = 50 mm wide. The eight offsets are all different, so a mix-up of
    // fields or of x and y shows in the expected calls.
    stock::BarcodeLabelLayout l;
    l.BASLIK = QStringLiteral("MAĞAZA");
    l.BASLIKVAR = l.STOKADI = l.SATISFIYAT = l.BARKOD = 1;
    l.ETIKETEN = 100;
    l.ETIKETADET = 2;
    l.YON = 0;
    l.BASLIKX = 1;
    l.BASLIKY = 2;
    l.STKADIX = 5;
    l.STKADIY = 6;
    l.SATISFX = 3;
    l.SATISFY = 12;
    l.BARKODX = 4;
    l.BARKODY = 8;
    return l;
}

// A text call as the recorder writes it, with the font, size and style that stay the same
// throughout these tests. Here x and y are dots, 4 to the millimetre, while the layout holds
// millimetres.
QString text(int x, int y, int direction, const QString& id, const QString& value)
{
    // The last arg call fills id and value together, so a percent sign and digit inside a value
    // would not be taken for another place to fill.
    return QStringLiteral("A_Prn_Text_TrueType(%1, %2, 24, \"Times New Roman\", %3, 400, 0, 0, 0, "
                          "\"%4\", \"%5\", 1)")
        .arg(x)
        .arg(y)
        .arg(direction)
        .arg(id, value);
}

// The direction given to the printer is one more than the layout's YON: 1 for across, 2 for
// "Dikey".
QString barcode(int x, int y, int direction, const QString& data)
{
    return QStringLiteral("A_Prn_Barcode(%1, %2, %3, 'E', 2, 5, 30, 'b', 1, \"%4\")")
        .arg(x)
        .arg(y)
        .arg(direction)
        .arg(data);
}

// The four calls that frame a job: opening and darkness come before the fields, printing and
// closing after them.
const QString kOpen = QStringLiteral("A_CreatePrn(1, \"ppla.txt\")");
const QString kDark = QStringLiteral("A_Set_Darkness(12)");
const QString kOut = QStringLiteral("A_Print_Out(1, 1, 1, 1)");
const QString kClose = QStringLiteral("A_ClosePrn()");

} // namespace

TEST(BarcodeLabelRun, OneJobCallsEveryFieldOfEachLabelInTheOrderOfTheRow)
{
    platform::RecordingLabelPrinter p;
    // One copy means one job, and a job prints the whole row of labels, so a count of 1 gives two
    // labels with this layout.
    const stock::LabelRunResult r = BarcodeLabels::printOnLabelPrinter(
        p, everyField(), {stockOf(7, QStringLiteral("ELMA"), QStringLiteral("869001"), 12.5)}, 1);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.jobs, 1);
    // The second label starts one label width (50 mm) on: x + 200; y is not moved.
    const QStringList expected{
        kOpen,
        kDark,
        text(4, 8, 1, QStringLiteral("AA"), QStringLiteral("MAĞAZA")),
        text(20, 24, 1, QStringLiteral("AB"), QStringLiteral("ELMA")),
        barcode(16, 32, 1, QStringLiteral("869001")),
        text(12, 48, 1, QStringLiteral("AC"), QStringLiteral("Fiyat : 12,5 TL")),
        text(204, 8, 1, QStringLiteral("AA"), QStringLiteral("MAĞAZA")),
        text(220, 24, 1, QStringLiteral("AB"), QStringLiteral("ELMA")),
        barcode(216, 32, 1, QStringLiteral("869001")),
        text(212, 48, 1, QStringLiteral("AC"), QStringLiteral("Fiyat : 12,5 TL")),
        kOut,
        kClose};
    // The whole list is compared, so an extra call or a changed order fails as well as a wrong
    // coordinate.
    EXPECT_EQ(p.calls, expected);
}

TEST(BarcodeLabelRun, LabelOffsetIsRoundedAfterAddingAndDirectionFollowsTheSetting)
{
    stock::BarcodeLabelLayout l;
    l.STOKADI = 1;
    l.ETIKETEN = 100;
    l.ETIKETADET = 3; // 33.33 mm per label
    l.YON = 1;        // "Dikey"
    l.STKADIX = 5;
    l.STKADIY = 2;
    platform::RecordingLabelPrinter p;
    ASSERT_TRUE(
        BarcodeLabels::printOnLabelPrinter(p, l, {stockOf(1, QStringLiteral("A"), {}, 0)}, 1).ok);
    // A label is 100 / 3 mm or 133.33 dots wide: 20 + 133.33 = 153.33 gives 153 and 20 + 266.67 =
    // 286.67 gives 287. A width rounded to 133 before it is doubled would put the third label at
    // 286.
    const QStringList expected{kOpen,
                               kDark,
                               text(20, 8, 2, QStringLiteral("AB"), QStringLiteral("A")),
                               text(153, 8, 2, QStringLiteral("AB"), QStringLiteral("A")),
                               text(287, 8, 2, QStringLiteral("AB"), QStringLiteral("A")),
                               kOut,
                               kClose};
    EXPECT_EQ(p.calls, expected);
}

TEST(BarcodeLabelRun, EveryFlagOffGivesEmptyJobs)
{
    stock::BarcodeLabelLayout l;
    l.ETIKETEN = 50;
    l.ETIKETADET = 1;
    platform::RecordingLabelPrinter p;
    ASSERT_TRUE(
        BarcodeLabels::printOnLabelPrinter(p, l, {stockOf(1, QStringLiteral("A"), {}, 0)}, 1).ok);
    // With no field switched on the job is still opened, printed and closed, so the row comes out
    // blank.
    EXPECT_EQ(p.calls, (QStringList{kOpen, kDark, kOut, kClose}));
}

struct CopiesCase
{
    const char* name;
    double typed;
    int jobsPerStock;
};

// GoogleTest finds this through the argument's namespace, so it has to stand beside the type. A
// failing case is then shown by name and not as raw bytes.
void PrintTo(const CopiesCase& c, std::ostream* os)
{
    *os << c.name;
}

class BarcodeLabelCopies : public ::testing::TestWithParam<CopiesCase>
{
};

TEST_P(BarcodeLabelCopies, CopiesRoundUpAndNothingPrintsBelowOne)
{
    // The layout has one label to a row, so copies, jobs and labels are the same number here.
    const CopiesCase c = GetParam();
    stock::BarcodeLabelLayout l;
    l.ETIKETEN = 50;
    l.ETIKETADET = 1;
    platform::RecordingLabelPrinter p;
    // The default stock in the middle stands for a grid row without a stock. It must be passed
    // over without ending the run, as B comes after it.
    const stock::LabelRunResult r = BarcodeLabels::printOnLabelPrinter(
        p, l,
        {stockOf(1, QStringLiteral("A"), {}, 0), stock::BarcodeLabelStock{},
         stockOf(2, QStringLiteral("B"), {}, 0)},
        c.typed);
    EXPECT_EQ(p.calls.count(kOpen), 2 * c.jobsPerStock); // the empty grid row prints nothing
    EXPECT_EQ(r.jobs, 2 * c.jobsPerStock);
    // A count of zero or below is an error with a message of its own, whereas 0.2 is rounded up to
    // one copy.
    if (c.jobsPerStock == 0) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, stock::labelCopiesZeroMessage());
    } else {
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.message.isEmpty());
    }
}

// The last argument builds the test names from the case names, which therefore have to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Counts, BarcodeLabelCopies,
    ::testing::Values(CopiesCase{"Three", 3, 3}, CopiesCase{"OneAndABit", 1.01, 2},
                      CopiesCase{"TwoAndAHalf", 2.5, 3}, CopiesCase{"Fraction", 0.2, 1},
                      CopiesCase{"Zero", 0, 0}, CopiesCase{"Negative", -2, 0}),
    [](const ::testing::TestParamInfo<CopiesCase>& i) { return std::string(i.param.name); });

TEST(BarcodeLabelRun, NoLabelsSideBySideStopsBeforeThePrinter)
{
    stock::BarcodeLabelLayout l = everyField();
    // The row width is shared out among this many labels, so 0 leaves no label width to work with.
    // The run is refused before the job is even opened.
    l.ETIKETADET = 0;
    platform::RecordingLabelPrinter p;
    const stock::LabelRunResult r =
        BarcodeLabels::printOnLabelPrinter(p, l, {stockOf(1, QStringLiteral("A"), {}, 0)}, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Yanyana Etiket Sayısı 0 Olamaz"));
    EXPECT_TRUE(p.calls.isEmpty());
}

struct FailureCase
{
    const char* name;
    int failAt; // the call that fails, counted over the whole run
    const char* call;
    int callsMade; // including the closing of the open job
    int jobsDone;
    const char* stock;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class BarcodeLabelFailure : public ::testing::TestWithParam<FailureCase>
{
};

// Two stocks of one job each, one label with the name: five calls a job.
TEST_P(BarcodeLabelFailure, FirstFailureClosesTheJobStopsAndNamesTheStock)
{
    const FailureCase c = GetParam();
    stock::BarcodeLabelLayout l;
    l.STOKADI = 1;
    l.ETIKETEN = 50;
    l.ETIKETADET = 1;
    platform::RecordingLabelPrinter p;
    // The count runs on from job to job: calls 1 to 5 belong to ELMA, 6 to 10 to ARMUT.
    p.failAt = c.failAt;
    p.failCode = -3;
    const stock::LabelRunResult r = BarcodeLabels::printOnLabelPrinter(
        p, l,
        {stockOf(1, QStringLiteral("ELMA"), {}, 0), stockOf(2, QStringLiteral("ARMUT"), {}, 0)}, 1);
    EXPECT_FALSE(r.ok);
    // A job counts as done once its closing has succeeded; if A_ClosePrn itself fails, the number
    // stays at 0.
    EXPECT_EQ(r.jobs, c.jobsDone);
    EXPECT_EQ(p.calls.size(), c.callsMade) << p.calls.join(QLatin1Char('\n')).toStdString();
    // A job that did not open is not closed.
    const bool openFailed = QString::fromLatin1(c.call) == QLatin1String("A_CreatePrn");
    EXPECT_EQ(p.calls.last(), openFailed ? kOpen : kClose);
    EXPECT_TRUE(r.message.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.stock))))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.call) + QStringLiteral(" : -3")))
        << r.message.toStdString();
}

// In PrintOut, call 9 is the fourth of the second job. ELMA's job is done, the closing makes it 10
// calls, and the message names ARMUT. In OpenOfSecondJob call 6 fails and nothing follows, so 6
// calls remain.
INSTANTIATE_TEST_SUITE_P(
    Calls, BarcodeLabelFailure,
    ::testing::Values(FailureCase{"OpenOfSecondJob", 6, "A_CreatePrn", 6, 1, "ARMUT"},
                      FailureCase{"Darkness", 2, "A_Set_Darkness", 3, 0, "ELMA"},
                      FailureCase{"Text", 3, "A_Prn_Text_TrueType", 4, 0, "ELMA"},
                      FailureCase{"PrintOut", 9, "A_Print_Out", 10, 1, "ARMUT"},
                      FailureCase{"Close", 5, "A_ClosePrn", 5, 0, "ELMA"}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// A printer device that does not take the job stops the run within the time limit, with the
// Turkish text of what failed and the stock whose label was not printed.
TEST(BarcodeLabelRun, ADeviceThatDoesNotReadStopsTheRunNamingTheStock)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    // A FIFO that nobody opens for reading behaves like a printer that is switched off: a plain
    // blocking open for writing would wait for a reader without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(device).constData(), 0600), 0);
    platform::PplaLabelPrinter printer(device, 300);
    stock::BarcodeLabelLayout l;
    l.STOKADI = 1;
    l.ETIKETEN = 50;
    l.ETIKETADET = 1;
    const stock::LabelRunResult r = BarcodeLabels::printOnLabelPrinter(
        printer, l,
        {stockOf(1, QStringLiteral("ELMA"), {}, 0), stockOf(2, QStringLiteral("ARMUT"), {}, 0)}, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.jobs, 0);
    // The message names A_ClosePrn, so the calls before it went through without a reader and the
    // trouble came out at the closing. ELMA is named as the first stock, and ARMUT is not tried.
    EXPECT_EQ(r.message,
              QStringLiteral("Barkod Yazıcı Hatası: Yazıcı etiketleri zamanında almadı (kapalı ya "
                             "da bağlı değil) (A_ClosePrn : -5)\n\"ELMA\" Stoğunun Etiketi "
                             "Basılamadı. Basım Durduruldu."));
}

TEST(BarcodeLabelRun, PriceCarriesItsCurrencysAbbreviation)
{
    // A whole price is written without decimals, and the empty currency becomes TL.
    EXPECT_EQ(BarcodeLabels::priceText(95, {}), QStringLiteral("Fiyat : 95 TL"));
    // The decimal mark is a comma and thousands are not grouped.
    EXPECT_EQ(BarcodeLabels::priceText(db::Decimal::fromHundredths(123475), QStringLiteral("USD")),
              QStringLiteral("Fiyat : 1234,75 USD"));
}

TEST(BarcodeLabelSheet, BlankLabelsBeforeTheStartThenCopiesOfEachStock)
{
    stock::BarcodeLabelStock a = stockOf(1, QStringLiteral("ELMA"), QStringLiteral("869"), 5);
    // Two copies of ELMA and none for ARMUT, which still gets one row: a stock put on a sheet is
    // printed at least once.
    a.BASIMADET = 2;
    a.hasPriceRow = true;
    // SF counts from 0 but the columns from 1, so SF[1] is read back as SF2.
    a.SF[0] = 5;
    a.SF[1] = 6;
    stock::BarcodeLabelStock b =
        stockOf(2, QStringLiteral("ARMUT"), {}, 0); // no barcode, no copies
    const ReportDataset d = BarcodeLabels::sheetLabels({a, stock::BarcodeLabelStock{}, b}, 4);
    // Three blanks before start number 4, two ELMA and one ARMUT; the empty stock between them
    // adds no row.
    ASSERT_EQ(d.rowCount(), 3 + 2 + 1);
    for (int i = 0; i < 3; ++i) {
        // A blank place holds a single space in its text fields, not an empty or null value.
        EXPECT_EQ(d.value(i, QStringLiteral("STOKADI")).toString(), QStringLiteral(" "));
        EXPECT_EQ(d.value(i, QStringLiteral("BARKOD")).toString(), QStringLiteral(" "));
    }
    EXPECT_EQ(d.value(3, QStringLiteral("STOKADI")).toString(), QStringLiteral("ELMA"));
    EXPECT_EQ(d.value(4, QStringLiteral("BARKOD")).toString(), QStringLiteral("869"));
    EXPECT_DOUBLE_EQ(d.value(4, QStringLiteral("SF2")).toDouble(), 6);
    // A missing barcode is written as "0", unlike the space of a blank place, so the two can be
    // told apart.
    EXPECT_EQ(d.value(5, QStringLiteral("BARKOD")).toString(), QStringLiteral("0"));
    // Without a price row the price column is null and not 0.
    EXPECT_TRUE(d.value(5, QStringLiteral("SF1")).isNull());
}

// Where the first stock's label lands on the shipped A4 sheet (3 x 7 places, across then
// down) for a start number: the places before it stay empty.
struct SheetStartCase
{
    const char* name;
    int startNo;
    int pages;
    // Counted from 0, whereas startNo counts from 1.
    int page, column, line; // of the first of the stock's two labels
};

void PrintTo(const SheetStartCase& c, std::ostream* os)
{
    *os << c.name;
}

class BarcodeLabelSheetStart : public ::testing::TestWithParam<SheetStartCase>
{
};

TEST_P(BarcodeLabelSheetStart, StartNumberCountsPlacesAcrossThenDown)
{
    const SheetStartCase c = GetParam();
    Report report;
    // The real template is loaded, so a change to its label places or field positions has to be
    // matched by the numbers below.
    ASSERT_TRUE(report.load(builtProgramDir(), QStringLiteral("BarkodA4.Frf")))
        << report.error().toStdString();
    stock::BarcodeLabelStock a = stockOf(1, QStringLiteral("ELMA"), QStringLiteral("869"), 5);
    a.BASIMADET = 2;
    // The template takes its rows from a dataset of this name, which must be set before the layout
    // is made.
    report.data().setDataset(QStringLiteral("TmpA4"), BarcodeLabels::sheetLabels({a}, c.startNo));
    const ReportPages pages = report.layout(kDay);
    ASSERT_EQ(pages.size(), c.pages);
    const ReportItem* first = pages[c.page].findText(QStringLiteral("ELMA"));
    ASSERT_TRUE(first);
    // Labels of 63.5 x 38.1 mm, 2.5 mm apart, from 7.25 mm left and 15.15 mm down; the name is
    // 2 mm in and 1.5 mm down on its label.
    EXPECT_NEAR(first->rect.left(), 7.25 + c.column * 66 + 2, 1e-9);
    EXPECT_NEAR(first->rect.top(), 15.15 + c.line * 38.1 + 1.5, 1e-9);
    // Earlier places print nothing but blanks: no symbol, no name.
    int names = 0;
    for (const ReportPage& page : pages) {
        for (const ReportItem& item : page.items) {
            if (item.kind == ReportItem::Kind::Barcode) {
                // Both sides must agree: a blank text has no bars and a real barcode has some.
                EXPECT_EQ(item.bars.isEmpty(), item.text.trimmed().isEmpty());
            }
            if (item.text == QLatin1String("ELMA"))
                ++names;
        }
    }
    // Counted over the pages together, since start number 21 puts one label at the end of the
    // first page and the other on the second.
    EXPECT_EQ(names, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BarcodeLabelSheetStart,
    ::testing::Values(SheetStartCase{"First", 1, 1, 0, 0, 0},
                      SheetStartCase{"ThirdEndsTheFirstLine", 3, 1, 0, 2, 0},
                      SheetStartCase{"FourthOpensTheSecondLine", 4, 1, 0, 0, 1},
                      SheetStartCase{"LastOfTheSheetSpillsOntoTheNext", 21, 2, 0, 2, 6},
                      SheetStartCase{"BeyondTheSheet", 23, 2, 1, 1, 0}),
    [](const ::testing::TestParamInfo<SheetStartCase>& i) { return std::string(i.param.name); });

TEST(BarcodeLabelStore, LayoutIsInsertedOnceThenUpdated)
{
    TempDatabase db;
    // A new database has no layout row, and readLayout says so with an empty optional, not with a
    // layout of zeros.
    EXPECT_FALSE(BarcodeLabels::readLayout(db.tr()).has_value());
    stock::BarcodeLabelLayout l = everyField();
    BarcodeLabels::saveLayout(db.tr(), l);
    // The save writes the new row's key back into the caller's layout.
    EXPECT_GT(l.REFNO, 0);
    l.STKADIX = 9;
    l.YON = 1;
    BarcodeLabels::saveLayout(db.tr(), l);
    db.tr().rollback(); // nothing left pending: both saves were committed
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("select count(*) from BARKODAYAR")).toInt(),
              1);
    const auto read = BarcodeLabels::readLayout(db.tr());
    ASSERT_TRUE(read.has_value());
    // The key is still that of the first save, so the row was changed in place and not deleted and
    // written anew.
    EXPECT_EQ(read->REFNO, l.REFNO);
    EXPECT_EQ(read->BASLIK, QStringLiteral("MAĞAZA"));
    EXPECT_EQ(read->STKADIX, 9);
    EXPECT_EQ(read->YON, 1);
    EXPECT_EQ(read->ETIKETADET, 2);
}

TEST(BarcodeLabelStore, StockRowReadsPriceCurrencyAndCopiesFromStock)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int tl = build::row(tr, QStringLiteral("DOVIZTIP"),
                              {{QStringLiteral("ADI"), QStringLiteral("TÜRK LİRASI")},
                               {QStringLiteral("KISALTMA"), QStringLiteral("TL")},
                               {QStringLiteral("AKTIF"), QStringLiteral("E")}});
    const int usd = build::row(tr, QStringLiteral("DOVIZTIP"),
                               {{QStringLiteral("ADI"), QStringLiteral("DOLAR")},
                                {QStringLiteral("KISALTMA"), QStringLiteral("USD")},
                                {QStringLiteral("AKTIF"), QStringLiteral("E")}});
    const int depot = build::depot(tr, QStringLiteral("A"));
    const int inUsd = build::stock(tr, QStringLiteral("ELMA"),
                                   {{QStringLiteral("BARKOD"), QStringLiteral("111")}});
    // ARMUT is priced in the base currency and goes below zero on hand, while KİRAZ has neither
    // price nor movement.
    const int inTl = build::stock(tr, QStringLiteral("ARMUT"));
    const int none = build::stock(tr, QStringLiteral("KİRAZ"));
    build::row(tr, QStringLiteral("SFIYAT"),
               {{QStringLiteral("STOKREFNO"), inUsd},
                {QStringLiteral("SF1"), 2.5},
                {QStringLiteral("SF2"), 3.0},
                {QStringLiteral("DVZREFNO"), usd}});
    build::row(tr, QStringLiteral("SFIYAT"),
               {{QStringLiteral("STOKREFNO"), inTl},
                {QStringLiteral("SF1"), 40.0},
                {QStringLiteral("DVZREFNO"), tl}});
    stock::StockMovementWriter w(tr);
    stock::StockMovementWriter::Options o;
    stock::StockDocument d{1, stockkind::depoGiris(), QString(), 1, kDay};
    w.rewriteDocument(d,
                      {build::line(stockkind::in(), depot, 0, inUsd, 7.8),
                       build::line(stockkind::in(), depot, 0, inTl, 2)},
                      o);
    // The issues are dated on the same day as the receipts, so a count up to kDay takes in both.
    stock::StockDocument out{2, stockkind::depoCikis(), QString(), 2, kDay};
    w.rewriteDocument(out,
                      {build::line(stockkind::out(), 0, depot, inUsd, 2.9),
                       build::line(stockkind::out(), 0, depot, inTl, 3)},
                      o);
    tr.commit();

    EXPECT_EQ(BarcodeLabels::stockByBarcode(tr, QStringLiteral("111")), inUsd);
    EXPECT_FALSE(BarcodeLabels::stockByBarcode(tr, QStringLiteral("999")).has_value());

    const auto e = BarcodeLabels::stockRow(tr, inUsd, true, kDay);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->BARKOD, QStringLiteral("111"));
    EXPECT_EQ(e->SFIYAT, db::Decimal::fromHundredths(250));
    EXPECT_EQ(e->currency, QStringLiteral("USD"));
    // Cutting the difference 7.8 - 2.9 = 4.9 instead would give 4.
    EXPECT_EQ(e->BASIMADET, 5); // 7 in, 2 out, each cut to a whole number first
    // With copies from stock switched off the count stays 0, although there is stock on hand.
    EXPECT_EQ(BarcodeLabels::stockRow(tr, inUsd, false, kDay)->BASIMADET, 0);
    // Movements after the given day are left out: a day earlier neither the receipt nor the issue
    // is there.
    EXPECT_EQ(BarcodeLabels::stockRow(tr, inUsd, true, kDay.addDays(-1))->BASIMADET, 0);

    const auto a = BarcodeLabels::stockRow(tr, inTl, true, kDay);
    EXPECT_TRUE(a->currency.isEmpty()); // the base currency prints as TL
    // The balance is 2 - 3 = -1, which is given as 0 and not as a negative count.
    EXPECT_EQ(a->BASIMADET, 0);         // nothing on hand
    const auto k = BarcodeLabels::stockRow(tr, none, true, kDay);
    // The flag tells a stock without a price from one priced at 0, as SFIYAT is 0 either way.
    EXPECT_FALSE(k->hasPriceRow);
    EXPECT_EQ(k->SFIYAT, 0);
    // An unknown stock gives no row at all, unlike KİRAZ, which is there without a price.
    EXPECT_FALSE(BarcodeLabels::stockRow(tr, 9999, true, kDay).has_value());
}

namespace {

// Copies from stock take each sum at the decimal it stands for before cutting it to a whole
// number: ten receipts of 0.1 are 1 (their binary sum 0.9999999999999999 would cut to 0).
struct CopiesFromStockCase
{
    const char* name;
    QVector<double> in;
    QVector<double> out;
    int copies;
};

void PrintTo(const CopiesFromStockCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopiesFromStock : public ::testing::TestWithParam<CopiesFromStockCase>
{
};

} // namespace

TEST_P(CopiesFromStock, CutsTheExactSums)
{
    const CopiesFromStockCase& c = GetParam();
    // A new database for each case, so the sums hold this case's lines and no others.
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int depot = build::depot(tr, QStringLiteral("A"));
    // This variable has the name of the namespace. stock:: below still means the namespace,
    // because a name before :: is looked up among namespaces and types, not variables.
    const int stock = build::stock(tr, QStringLiteral("ELMA"));
    QVector<stock::StockMovementLine> in, out;
    for (double q : c.in)
        in << build::line(stockkind::in(), depot, 0, stock, q);
    for (double q : c.out)
        out << build::line(stockkind::out(), 0, depot, stock, q);
    stock::StockMovementWriter w(tr);
    // Receipts and issues go in as two documents with their own numbers, since rewriting the same
    // document would replace its lines. An empty list simply adds nothing to its sum.
    w.rewriteDocument({1, stockkind::depoGiris(), QString(), 1, kDay}, in, {});
    w.rewriteDocument({2, stockkind::depoCikis(), QString(), 2, kDay}, out, {});
    tr.commit();
    EXPECT_EQ(BarcodeLabels::stockRow(tr, stock, true, kDay)->BASIMADET, c.copies);
}

// QVector<double>(10, 0.1) needs the round brackets: it means ten values of 0.1, where braces
// would make the two values 10 and 0.1. TenTenthsOutAreOne checks the issue side: 5 - 1 = 4, while
// a sum cut to 0 would leave 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesFromStock,
    ::testing::Values(CopiesFromStockCase{"TenTenthsInAreOne", QVector<double>(10, 0.1), {}, 1},
                      CopiesFromStockCase{"TenTenthsOutAreOne", {5}, QVector<double>(10, 0.1), 4},
                      CopiesFromStockCase{"SevenTenthsAndThreeTenths", {0.7, 0.1, 0.1, 0.1}, {}, 1},
                      CopiesFromStockCase{"EachSumCutFirst", {7.8}, {2.9}, 5}),
    [](const ::testing::TestParamInfo<CopiesFromStockCase>& info) {
        return std::string(info.param.name);
    });
