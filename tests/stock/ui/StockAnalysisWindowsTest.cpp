// The stock analysis windows offscreen over one small fixture: what each window shows, marks,
// hides and prints, its charts drawn, and the openers registered for the menu.
#include "stock/ui/StockAnalysisWindows.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ReportPreviewing.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/Report.h"
#include "stock/StockKinds.h"
#include "stock/ui/StkEtkinlikRapUn.h"
#include "stock/ui/StkHrkCDUn.h"
#include "stock/ui/StkListRBUn.h"
#include "stock/ui/StkSFRapUn.h"
#include "stock/ui/TopStokAnalizUn.h"
#include "stock/ui/UrGrfUn.h"
#include "stock/ui/UrRapUn.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "stock/StockBuilders.h"
#include "stock/ui/AnalysisBoxes.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Falls after the first production result (10.03) and before the second (05.04); the monthly chart
// prints it in its title.
const QDate kDay(2026, 3, 20);

// A picture is drawn when it holds more than its background colour.
bool drawn(const QImage& image)
{
    // The top left pixel is taken as background, so the image must not be empty and that corner
    // must be free of drawing. Only every third pixel of every third row is looked at, which is
    // enough to find a chart but not meant for single dots.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

// MASA (group MOBİLYA): ordered 100 on 01.03, produced 60 on 10.03 and 40 on 05.04.
// Bought from TEDARİK 10 at 5.00 on 02.03, sold to MÜŞTERİ 4 at 12.00 on 03.03.
// Prices: SF1 20.00 in the base currency.
class StockAnalysisWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::setProgramFolder(builtProgramDir());
        db::Transaction& tr = db.tr();
        // Warehouse, group and stock come first, because result and trade below put their numbers
        // into the lines they write.
        depot = build::depot(tr, QStringLiteral("MERKEZ"));
        group = build::group(tr, QStringLiteral("MOBİLYA"));
        masa = build::stock(tr, QStringLiteral("MASA"), {{QStringLiteral("GRUPREFNO"), group}});
        // build::row returns the number of the new row, by which the order line and both
        // production results refer to the order.
        const int order = build::row(
            tr, QStringLiteral("URSEVK"),
            {{QStringLiteral("TARIH"), QDate(2026, 3, 1)}, {QStringLiteral("EVRAKNO"), 1}});
        build::row(tr, QStringLiteral("SEVKKALEM"),
                   {{QStringLiteral("URSEVKREFNO"), order},
                    {QStringLiteral("STKREFNO"), masa},
                    {QStringLiteral("MIKTAR"), 100}});
        result(QDate(2026, 3, 10), order, 60);
        result(QDate(2026, 4, 5), order, 40);
        const int supplier = build::row(tr, QStringLiteral("CARI"),
                                        {{QStringLiteral("UNVANI"), QStringLiteral("TEDARİK")}});
        const int customer = build::row(tr, QStringLiteral("CARI"),
                                        {{QStringLiteral("UNVANI"), QStringLiteral("MÜŞTERİ")}});
        trade(stockkind::alisFaturasi(), supplier, QDate(2026, 3, 2), stockkind::in(), 10, 5);
        trade(stockkind::satisFaturasi(), customer, QDate(2026, 3, 3), stockkind::out(), 4, 12);
        build::row(tr, QStringLiteral("SFIYAT"),
                   {{QStringLiteral("STOKREFNO"), masa}, {QStringLiteral("SF1"), 20.0}});
        tr.commit();
    }

    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    // Records a production result: a URSONUC row tied to the order through SEVKREFNO, and one
    // incoming movement that carries the number of that row as EVRAKREFNO. The row has to be
    // written first, as its number is known only then.
    void result(const QDate& date, int order, double qty)
    {
        stock::StockDocument d;
        d.EVRAKREFNO =
            build::row(db.tr(), QStringLiteral("URSONUC"),
                       {{QStringLiteral("EVRTARIHI"), date}, {QStringLiteral("SEVKREFNO"), order}});
        d.EVRAKTIPI = stockkind::uretimSonuc();
        d.EVRAKTARIHI = date;
        stock::StockMovementWriter(db.tr()).insertLines(
            d, {build::line(stockkind::in(), depot, 0, masa, qty)},
            stock::StockMovementWriter::Options{});
    }

    // Records an invoice with a single line in the same two steps, the IRSFAT row first and the
    // movement second. kind is the kind of the document and also goes into the row, tipi is the
    // direction of the line. The date is given to the movement alone.
    void trade(const QString& kind, int account, const QDate& date, const QString& tipi, double qty,
               double price)
    {
        stock::StockDocument d;
        d.EVRAKREFNO =
            build::row(db.tr(), QStringLiteral("IRSFAT"),
                       {{QStringLiteral("TIPI"), kind}, {QStringLiteral("CARIREFNO"), account}});
        d.EVRAKTIPI = kind;
        d.EVRAKTARIHI = date;
        // An incoming line names the warehouse as receiver, an outgoing one as giver; the other
        // side is 0.
        stock::StockMovementLine l = tipi == stockkind::in()
                                         ? build::line(tipi, depot, 0, masa, qty)
                                         : build::line(tipi, 0, depot, masa, qty);
        // The builder is given no price, so it is set on the line before writing; it is the price
        // of one unit.
        l.BFIYAT = db::Decimal::fromDouble(price);
        stock::StockMovementWriter(db.tr()).insertLines(d, {l},
                                                        stock::StockMovementWriter::Options{});
    }

    static QVariant cell(platform::MemTable& t, int row, const QString& field)
    {
        return t.valueAt(row, t.fieldIndex(field));
    }

    // Shares its name with the namespace db. Before :: the language looks only for namespaces,
    // types and templates, so db::Transaction inside the fixture still means the namespace, while
    // db.tr() means this member.
    TempDatabase db;
    ScriptedMessageBox box;
    int depot = 0, group = 0, masa = 0;
};

TEST_F(StockAnalysisWindowsTest, ProductionAnalysisShowsPiecesOnlyWithTheSettingAndMarksTheDetail)
{
    {
        // Built with the setting off. The second window is built only after EBA is set, since its
        // columns are checked straight after construction.
        TUrRapFrm w(db.tr());
        EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("TSEVKADET")));
    }
    core::session().CompanySettings.EBA = 1;
    TUrRapFrm w(db.tr());
    EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("TSEVKADET")));
    EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("TDONADET")));
    w.setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    w.setGroup(group);
    w.list();
    ASSERT_EQ(w.rows().recordCount(), 1);
    // 100 ordered less the 60 produced in March; the 40 of 05.04 lie outside the range, and
    // counting them would give 0.
    EXPECT_DOUBLE_EQ(cell(w.rows(), 0, QStringLiteral("FARKMIKTAR")).toDouble(), 40);
    EXPECT_EQ(w.printTitleLines(),
              (QStringList{QStringLiteral("Miktarsal Üretim Analizi"),
                           QStringLiteral("Tarih Aralığı :01.03.2026 - 31.03.2026"),
                           QStringLiteral("Stok Grubu : MOBİLYA")}));

    TUrRapDetayFrm::Options march;
    march.productRefNo = masa;
    march.from = QDate(2026, 3, 1);
    march.to = QDate(2026, 3, 31);
    TUrRapDetayFrm detail(db.tr(), march);
    detail.load();
    ASSERT_EQ(detail.rows().recordCount(), 1); // the result of the period with its order
    // An invalid colour leaves the cell unmarked: the result of 10.03 lies within the period.
    EXPECT_FALSE(detail.cellColour(0, 3).isValid());
    TUrRapDetayFrm::Options early = march;
    early.to = QDate(2026, 3, 5); // now the result lies after the period
    TUrRapDetayFrm earlyDetail(db.tr(), early);
    earlyDetail.load();
    ASSERT_EQ(earlyDetail.rows().recordCount(), 1); // the order, with its first result
    EXPECT_EQ(earlyDetail.cellColour(0, earlyDetail.rows().fieldIndex(QStringLiteral("DMIKTAR"))),
              QColor(Qt::yellow));
    EXPECT_EQ(earlyDetail.cellColour(0, earlyDetail.rows().fieldIndex(QStringLiteral("SMIKTAR"))),
              QColor(Qt::lightGray));
}

TEST_F(StockAnalysisWindowsTest, MonthlyProductionChartIsDrawn)
{
    TUrGrfFrm w(db.tr());
    w.resize(900, 600);
    w.list();
    // One row for each month of the year, counted from 0, so row 2 is March with the 60 of 10.03.
    ASSERT_EQ(w.rows().recordCount(), 12);
    EXPECT_DOUBLE_EQ(cell(w.rows(), 2, QStringLiteral("TOPMIK")).toDouble(), 60);
    // grab() renders the widget without it being shown, hence the explicit resize above.
    EXPECT_TRUE(drawn(w.chartView()->grab().toImage()));
    // Every redraw replaces the axes; the old ones must go, not pile up in the window.
    QList<QPointer<QAbstractAxis>> oldAxes;
    for (QAbstractAxis* axis : w.chartView()->chart()->axes())
        oldAxes << axis;
    // Without an axis to watch, the loop further down would pass without checking anything. A
    // QPointer turns null once its object is deleted, which is how the old axes are proven gone.
    ASSERT_FALSE(oldAxes.isEmpty());
    w.setDiagramType(1);
    w.setPiecesShown(true);
    EXPECT_TRUE(drawn(w.chartView()->grab().toImage()));
    for (const QPointer<QAbstractAxis>& axis : oldAxes)
        EXPECT_TRUE(axis.isNull());
    EXPECT_EQ(w.printTitleLines().value(0),
              QStringLiteral("Üretimin Aylara Göre Dağılımı          20.03.2026"));
}

TEST_F(StockAnalysisWindowsTest, StockAnalysesFillEachPage)
{
    TStkEtkinlikRapFrm w(db.tr());
    w.resize(1100, 680);
    w.setEfficiencyRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    w.runEfficiency();
    ASSERT_EQ(w.efficiency().recordCount(), 1);
    // Sold 4 for 48.00 at a cost of 5.00 each: profit 28.00, 140 % of the cost.
    EXPECT_DOUBLE_EQ(cell(w.efficiency(), 0, QStringLiteral("KAR")).toDouble(), 28);
    EXPECT_EQ(
        w.efficiency().displayTextAt(0, w.efficiency().fieldIndex(QStringLiteral("KARORAN_"))),
        QStringLiteral("140,00%"));
    EXPECT_EQ(w.efficiencyTitle(), QStringLiteral("Stok Etkinlik Analizi 01.03.2026 - 31.03.2026"));

    // Month 4 with a span of 1 looks at the one month before April, which is March, where the sale
    // of the fixture lies.
    w.setAbcPeriod(4, 1);
    w.runAbc();
    ASSERT_EQ(w.abc().recordCount(), 1);
    EXPECT_EQ(cell(w.abc(), 0, QStringLiteral("GRUP")).toString(), QStringLiteral("C"));
    EXPECT_EQ(w.abcTitle(), QStringLiteral("ABC Analizi NİSAN Ayından Önceki Son 1 Ay"));

    w.setSalesYear(2026);
    w.runMonthlySales();
    // Row 2 is March again: 4 x 12.00 = 48.00.
    EXPECT_DOUBLE_EQ(cell(w.monthly(), 2, QStringLiteral("SATTUT")).toDouble(), 48);
    EXPECT_EQ(w.monthlyChartTitle(), QStringLiteral("AYLARA GÖRE SATIŞ"));
    // The page of the chart is brought to the front before the picture is taken, since a page that
    // was never current may not have been laid out.
    w.pages()->setCurrentIndex(2);
    EXPECT_TRUE(drawn(w.monthlyView()->grab().toImage()));

    w.setSplitRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    w.runSplit();
    ASSERT_EQ(w.slices().size(), 1);
    EXPECT_EQ(w.slices()[0].label, QStringLiteral("MOBİLYA"));
    EXPECT_EQ(w.splitChartTitle(), QStringLiteral("Satış Cirosunun Stok Grubuna Göre Dağılımı "
                                                  "(01.03.2026 - 31.03.2026)"));
    // Switching the split refills the slices by itself; runSplit is not called again.
    w.setSplitByBrand(true);
    EXPECT_EQ(w.slices()[0].label, QString()); // MASA has no brand
    w.pages()->setCurrentIndex(3);
    EXPECT_TRUE(drawn(w.pieView()->grab().toImage()));
}

TEST_F(StockAnalysisWindowsTest, BulkAnalysesFillTheirReports)
{
    struct Case
    {
        TTopStokAnalizBase* window;
        const char* amount;
    };
    // Both windows are driven through their common base, so one loop covers them; only the amount
    // differs: 4 x 12 = 48 sold against 10 x 5 = 50 bought.
    TTopStokAnalizFrm sales(db.tr());
    TTopStkAlisAnFrm purchases(db.tr());
    for (const Case& c : {Case{&sales, "48,00"}, Case{&purchases, "50,00"}}) {
        c.window->setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
        Report report;
        QString error;
        ASSERT_TRUE(c.window->buildReport(report, &error)) << error.toStdString();
        const ReportPages pages = report.layout(kDay);
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(pages[0].findText(QStringLiteral("MASA")));
        EXPECT_TRUE(pages[0].findText(QString::fromUtf8(c.amount))) << c.amount;
    }
}

// The analysis reports' "Listele": a build that fails says why, a database error while
// building says "Hata :" and its text, and the wait cursor is gone either way.
TEST(AnalysisReportPreview, AFailedBuildOrADatabaseErrorIsToldAndTheCursorComesBack)
{
    struct Case
    {
        const char* name;
        std::function<bool(Report&, QString*)> build;
        const char* told;
    };
    const std::vector<Case> cases{
        {"BuildRefused",
         [](Report&, QString* error) {
             *error = QStringLiteral("Şablon bulunamadı");
             return false;
         },
         "Şablon bulunamadı"},
        {"DatabaseError",
         [](Report&, QString*) -> bool { throw db::DbError(QStringLiteral("bağlantı koptu")); },
         "Hata :bağlantı koptu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that the one message counted below belongs to it.
        ScriptedMessageBox box;
        QWidget owner;
        previewBuiltReport(&owner, owner.windowTitle(), c.build);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.last().Msg, QString::fromUtf8(c.told));
        EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
        // A null override cursor means that no cursor set during the build is left, on the path of
        // the exception as well.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(StockAnalysisWindowsTest, MovementsByAccountClearsChoicesAndPrintsThreeLevels)
{
    TStkHrkCDFrm w(db.tr());
    // Stock and group exclude each other: choosing one resets the other to 0. The report is
    // therefore built for the group, the last choice made.
    w.setGroup(group);
    w.setStock(masa);
    EXPECT_EQ(w.group(), 0);
    w.setGroup(group);
    EXPECT_EQ(w.stock(), 0);
    w.setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    Report report;
    QString error;
    ASSERT_TRUE(w.buildReport(report, &error)) << error.toStdString();
    // value(0) gives an empty page when the layout has none, so the checks below fail instead of
    // reading past the end.
    const QStringList texts = report.layout(kDay).value(0).texts();
    // indexOf gives -1 for a missing text. With stock at 0 or above, the two comparisons also
    // prove that both accounts were found, in the order stock, customer, supplier.
    const int stock = texts.indexOf(QStringLiteral("MASA"));
    const int customer = texts.indexOf(QStringLiteral("Cari : MÜŞTERİ"));
    const int supplier = texts.indexOf(QStringLiteral("Cari : TEDARİK"));
    ASSERT_GE(stock, 0);
    EXPECT_GT(customer, stock);
    EXPECT_GT(supplier, customer);
}

TEST_F(StockAnalysisWindowsTest, ValuationAtSalePricesAndTheColourSizeFilter)
{
    TStkSFRap w(db.tr());
    // Setting the date lists at once. The end of March leaves out the 40 produced on 05.04; with
    // them it would be 106 at 20.00, or 2.120,00.
    w.setDate(QDate(2026, 3, 31));
    // Bought 10, sold 4, produced 60: 66 at 20.00.
    ASSERT_EQ(w.rows().recordCount(), 1);
    EXPECT_DOUBLE_EQ(cell(w.rows(), 0, QStringLiteral("TUTAR")).toDouble(), 1320);
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("TUTAR")), QStringLiteral("1.320,00"));
    EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("SF1")));
    // Choosing another price list swaps the price column: SF1 goes, SF2 comes. SetUp stored no SF2
    // price for MASA, and that must not raise a message.
    w.setPriceList(2);
    EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("SF1")));
    EXPECT_TRUE(w.grid()->isColumnVisible(QStringLiteral("SF2")));
    EXPECT_TRUE(box.calls().isEmpty());

    // The colour/size list: MASA has no colour/size rows, so its only row has remainder 0
    // and the initial filter hides it.
    TStkListRB list(db.tr());
    list.list();
    EXPECT_EQ(list.rows().recordCount(), 0);
    // Lifting the filter takes effect without another call of list().
    list.setRemainderFilter(false);
    EXPECT_EQ(list.rows().recordCount(), 1);
}

TEST_F(StockAnalysisWindowsTest, MenuOpenersAreRegistered)
{
    registerStockAnalysisWindows();
    // These names are the keys by which the openers are looked up; only their registration is
    // checked, no window is opened.
    for (const char* name : {"TUrRapFrm", "TUrGrfFrm", "TStkEtkinlikRapFrm", "TTopStokAnalizFrm",
                             "TTopStkAlisAnFrm", "TStkHrkCDFrm", "TStkSFRap", "TStkListRB"})
        EXPECT_TRUE(hasWindowOpener(QLatin1String(name))) << name;
}

} // namespace
