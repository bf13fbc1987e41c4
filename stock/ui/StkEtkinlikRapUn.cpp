/*
 * Puts four sales analyses on the tabs of one dialog: efficiency per stock, ABC classes, sales by
 * month, and turnover split by group or brand. Each run method reads its page's boxes, gets its
 * rows from the stock:: functions and stores them in a member. The first two fill memory tables
 * that grids display; the other two keep data from which drawMonthly and drawPie rebuild a chart
 * without another query. Rows go into the tables by position, so the field order set in the build
 * methods must match the run methods.
 */
#include "stock/ui/StkEtkinlikRapUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "stock/StockLookups.h"
#include "stock/ui/AnalysisBoxes.h"
#include "stock/ui/MonthlySeriesChart.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the amount columns, the percent texts and the month labels, so that they all show the
// same number of decimals.
const QString kAmount = QStringLiteral(",0.00");

// A missing value becomes a null cell instead of zero, so a figure that could not be worked out is
// not taken for a real 0.
QVariant optional(const std::optional<db::Decimal>& v)
{
    return v ? v->toVariant() : QVariant();
}

// Negative values are allowed because figures such as the profit fall below zero when cost exceeds
// sales.
void amountField(platform::MemTable& t, const QString& name, const QString& label)
{
    platform::MemField& f = t.addField(name, platform::MemFieldType::Float);
    f.label = label;
    f.displayFormat = kAmount;
    f.allowNegative = true;
}

// A ratio kept as a number in a hidden field and shown with its percent sign.
void percentField(platform::MemTable& t, const QString& name, const QString& label)
{
    platform::MemField& value = t.addField(name, platform::MemFieldType::Float);
    value.visible = false;
    // The index is taken right after the hidden field is added and before the shown one, so it
    // points at the number. For SATORANI, the seventh field of its table, it is 6, and the
    // calculated text takes 7.
    const int index = t.fieldCount() - 1;
    platform::MemField& shown = t.addCalculatedField(
        name + QStringLiteral("_"), platform::MemFieldType::Text,
        [index](const platform::MemRecord& r) -> QVariant {
            const QVariant v = r.value(index);
            // A null ratio stays blank; without this check the cell would show a formatted number
            // and a percent sign for a value that does not exist.
            if (v.isNull())
                return {};
            // The exact formatting is tried first, and the conversion to double is used only when
            // that gives no result.
            return platform::formatExactValue(v, kAmount, QLocale())
                       .value_or(platform::formatNumber(v.toDouble(), kAmount)) +
                   QLatin1Char('%');
        });
    shown.label = label;
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The order matters: the position in this list plus one is the month number that runAbc passes on,
// and setAbcPeriod relies on the same relation in reverse.
QStringList upperMonths()
{
    return {QStringLiteral("OCAK"),   QStringLiteral("ŞUBAT"),   QStringLiteral("MART"),
            QStringLiteral("NİSAN"),  QStringLiteral("MAYIS"),   QStringLiteral("HAZİRAN"),
            QStringLiteral("TEMMUZ"), QStringLiteral("AĞUSTOS"), QStringLiteral("EYLÜL"),
            QStringLiteral("EKİM"),   QStringLiteral("KASIM"),   QStringLiteral("ARALIK")};
}

// The table must already have its STOK, GRUPADI and MARKAADI fields, since columns are addressed
// by those names here. That is why the page builders declare the fields before they call this.
DataGrid* makeGrid(QWidget* parent, platform::MemTable* table, const QString& name)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setTable(table);
    grid->setReadOnly(true);
    grid->setColumnWidth(QStringLiteral("STOK"), 220);
    grid->setColumnVisible(QStringLiteral("GRUPADI"), false);
    grid->setColumnVisible(QStringLiteral("MARKAADI"), false);
    addGridToggleActions(parent, grid);
    return grid;
}

// A box emptied by the Delete key.
void clearableByDelete(QComboBox* box)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Delete), box);
    // The widget context limits the shortcut to the box that has the focus, so Delete clears one
    // criterion and not its neighbours. The box's first entry has to be the blank one for this to
    // empty it.
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, box, [box] { box->setCurrentIndex(0); });
}

} // namespace

TStkEtkinlikRapFrm::TStkEtkinlikRapFrm(db::Transaction& tr, QWidget* parent)
    : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("StkEtkinlikRapFrm"));
    setWindowTitle(QStringLiteral("Stok Analizleri"));
    auto* title = new QLabel(QStringLiteral("<b>Stok Analizleri</b><br>Stok Etkinlik Analizi, "
                                            "Pareto (ABC) Analizi"),
                             this);
    // The order of the tabs is fixed by pageShown, which recognises the pages by index: 1 is ABC,
    // 2 is monthly sales and 3 is the split. Moving or inserting a tab means changing those
    // numbers too.
    pages_ = new QTabWidget(this);
    pages_->addTab(buildEfficiencyPage(), QStringLiteral("Stok Etkinlik Analizi"));
    pages_->addTab(buildAbcPage(), QStringLiteral("ABC Analizi ( Pareto Prensibine Dayalı ..80 - "
                                                  "20.. )"));
    pages_->addTab(buildMonthlyPage(), QStringLiteral("Stokların Aylara Göre Satış Dağılımı"));
    pages_->addTab(buildSplitPage(), QStringLiteral("Satışların Grup ve Markaya Göre Dağılımı"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(pages_, 1);
    resize(1100, 680);
    // Connected after the tabs are in place, because adding the first tab to an empty QTabWidget
    // already emits currentChanged.
    connect(pages_, &QTabWidget::currentChanged, this, &TStkEtkinlikRapFrm::pageShown);
}

QWidget* TStkEtkinlikRapFrm::buildEfficiencyPage()
{
    auto* page = new QWidget(this);
    // These fields take 14 places, because each of the three ratios adds a hidden number and a
    // shown text. runEfficiency builds its rows in exactly this order, so a field added, removed
    // or moved here needs the same change there.
    Rapor.addField(QStringLiteral("GRUPADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Grup");
    Rapor.addField(QStringLiteral("MARKAADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Marka");
    Rapor.addField(QStringLiteral("STOK"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok");
    amountField(Rapor, QStringLiteral("SMIKTARI"), QStringLiteral("Sat. Miktarı"));
    amountField(Rapor, QStringLiteral("ORTSFIYAT"), QStringLiteral("Ort.Sat. Fiyatı"));
    amountField(Rapor, QStringLiteral("SATTUT"), QStringLiteral("Toplam Satış Tut."));
    percentField(Rapor, QStringLiteral("SATORANI"), QStringLiteral("Ciro Oranı (A)"));
    amountField(Rapor, QStringLiteral("MALIYET"), QStringLiteral("Sat. Mal Maliyeti"));
    amountField(Rapor, QStringLiteral("KAR"), QStringLiteral("Toplam Kar"));
    percentField(Rapor, QStringLiteral("KARORAN"), QStringLiteral("Kar Oranı (B)"));
    percentField(Rapor, QStringLiteral("ETKINLIK"), QStringLiteral("Etkinlik ( A x B )"));

    effFrom_ = analysis::dateBox(page, QStringLiteral("EffFromBox"));
    effTo_ = analysis::dateBox(page, QStringLiteral("EffToBox"));
    QDate from, to;
    // This page is the one visible at opening, so its default range is set while it is built. The
    // other pages get theirs in pageShown when first opened.
    core::GetDefaultDateRange(QStringLiteral("StkEtkinlik"), 1, from, to);
    setEfficiencyRange(from, to);
    auto* start = new QPushButton(QStringLiteral("&Analizi Başlat"), page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    effProgress_ = new QProgressBar(page);
    effStatus_ = new QLabel(page);
    effGrid_ = makeGrid(page, &Rapor, QStringLiteral("EfficiencyGrid"));

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), page));
    boxes->addWidget(effFrom_);
    boxes->addWidget(effTo_);
    boxes->addWidget(start);
    boxes->addWidget(print);
    boxes->addWidget(effProgress_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(boxes);
    layout->addWidget(effStatus_);
    layout->addWidget(effGrid_, 1);
    connect(start, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::runEfficiency);
    connect(print, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::printEfficiency);
    return page;
}

QWidget* TStkEtkinlikRapFrm::buildAbcPage()
{
    auto* page = new QWidget(this);
    abc_.addField(QStringLiteral("GRUPADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Grup");
    abc_.addField(QStringLiteral("MARKAADI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Marka");
    abc_.addField(QStringLiteral("STOK"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Stok");
    amountField(abc_, QStringLiteral("SMIKTARI"), QStringLiteral("Satış Miktarı"));
    amountField(abc_, QStringLiteral("AOSATIS"), QStringLiteral("Aylık Ort. Satış"));
    amountField(abc_, QStringLiteral("MALIYET"), QStringLiteral("Ort. Birim Maliyet"));
    amountField(abc_, QStringLiteral("AOSY"), QStringLiteral("Aylık Ort. Stok Yatırımı"));
    amountField(abc_, QStringLiteral("TYORANI"), QStringLiteral("Top. Yat. Oranı"));
    // The running total and its ratio are hidden but still take two places in the row, so runAbc
    // has to supply them between TYORANI and GRUP.
    abc_.addField(QStringLiteral("CUMULATIVE"), platform::MemFieldType::Float).visible = false;
    abc_.addField(QStringLiteral("CUMORAN"), platform::MemFieldType::Float).visible = false;
    abc_.addField(QStringLiteral("GRUP"), platform::MemFieldType::Text, 1).label =
        QStringLiteral("Sınıfı");

    abcMonth_ = new QComboBox(page);
    abcMonth_->setObjectName(QStringLiteral("AbcMonthBox"));
    abcMonth_->addItems(upperMonths());
    abcMonths_ = new EnterSpinBox(page);
    abcMonths_->setObjectName(QStringLiteral("AbcMonthsBox"));
    abcMonths_->setRange(1, 12);
    core::guardTypedNumber(abcMonths_, {QStringLiteral("Ay Sayısı"), platform::NumberRule::whole()},
                           core::TypedKind::Whole);
    auto* period = new QGroupBox(QStringLiteral("Analizin Yapılması İstenilen Dönem"), page);
    auto* periodRow = new QHBoxLayout(period);
    periodRow->addWidget(abcMonth_);
    periodRow->addWidget(new QLabel(QStringLiteral("ayından önceki son"), period));
    periodRow->addWidget(abcMonths_);
    periodRow->addWidget(new QLabel(QStringLiteral("ay."), period));
    auto* start = new QPushButton(QStringLiteral("&Analizi Başlat"), page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    abcProgress_ = new QProgressBar(page);
    abcStatus_ = new QLabel(page);
    abcGrid_ = makeGrid(page, &abc_, QStringLiteral("AbcGrid"));
    // makeGrid hides the group column for both grids; on this page it is shown again.
    abcGrid_->setColumnVisible(QStringLiteral("GRUPADI"), true);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(period);
    boxes->addWidget(start);
    boxes->addWidget(print);
    boxes->addWidget(abcProgress_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(boxes);
    layout->addWidget(abcStatus_);
    layout->addWidget(abcGrid_, 1);
    connect(start, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::runAbc);
    connect(print, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::printAbc);
    return page;
}

QWidget* TStkEtkinlikRapFrm::buildMonthlyPage()
{
    auto* page = new QWidget(this);
    // drawMonthly reads these three fields by number: 0 is the month name, 1 the quantity and 2
    // the amount.
    GrfTmp.addField(QStringLiteral("AY"), platform::MemFieldType::Text, 15);
    GrfTmp.addField(QStringLiteral("SATMIKTAR"), platform::MemFieldType::Float);
    GrfTmp.addField(QStringLiteral("SATTUT"), platform::MemFieldType::Float);
    year_ = new EnterSpinBox(page);
    year_->setObjectName(QStringLiteral("YearBox"));
    year_->setRange(1900, 2500);
    core::guardTypedNumber(year_, {QStringLiteral("Yıl"), platform::NumberRule::whole()},
                           core::TypedKind::Whole);
    group_ = new QComboBox(page);
    brand_ = new QComboBox(page);
    stock_ = new QComboBox(page);
    // The three lists share one try block, so a failure in one also leaves the boxes after it
    // unfilled. The error is shown and the rest of the page is still built.
    try {
        analysis::fillKeyedBox(group_, StockLookups::groups(tr_));
        analysis::fillKeyedBox(brand_, StockLookups::brands(tr_));
        analysis::fillKeyedBox(stock_, StockLookups::stockList(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    for (QComboBox* box : {group_, brand_, stock_})
        clearableByDelete(box);
    auto* criteria = new QGroupBox(QStringLiteral(" Analiz Kriterleri "), page);
    auto* grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("Grup"), criteria), 0, 0);
    grid->addWidget(group_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Marka"), criteria), 1, 0);
    grid->addWidget(brand_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Stok"), criteria), 2, 0);
    grid->addWidget(stock_, 2, 1);
    monthlyType_ = new QComboBox(page);
    monthlyType_->addItems({QStringLiteral("Sütun"), QStringLiteral("Çizgi")});
    monthlyQuantity_ = new QCheckBox(QStringLiteral("Satış Miktarı"), page);
    auto* start = new QPushButton(QStringLiteral("&Analizi Başlat"), page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    // The chart is created without a parent because the QChartView made from it below takes
    // ownership.
    monthlyChart_ = new QChart;
    monthlyChart_->setTitle(monthlyTitle_);
    monthlyView_ = new QChartView(monthlyChart_, page);
    monthlyView_->setRenderHint(QPainter::Antialiasing);
    auto* side = new QVBoxLayout;
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Yıl"), page));
    yearRow->addWidget(year_);
    side->addLayout(yearRow);
    side->addWidget(criteria);
    side->addWidget(monthlyType_);
    side->addWidget(monthlyQuantity_);
    side->addWidget(start);
    side->addWidget(print);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(side);
    layout->addWidget(monthlyView_, 1);
    connect(start, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::runMonthlySales);
    connect(print, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::printMonthly);
    // Changing the chart type or the quantity box only redraws the rows already in GrfTmp; the
    // database is read again only by the start button.
    connect(monthlyType_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { drawMonthly(); });
    connect(monthlyQuantity_, &QCheckBox::toggled, this, [this] { drawMonthly(); });
    return page;
}

QWidget* TStkEtkinlikRapFrm::buildSplitPage()
{
    auto* page = new QWidget(this);
    splitFrom_ = analysis::dateBox(page, QStringLiteral("SplitFromBox"));
    splitTo_ = analysis::dateBox(page, QStringLiteral("SplitToBox"));
    splitFrom_->setDate(QDate());
    auto* type = new QGroupBox(QStringLiteral(" Analiz Tipi "), page);
    auto* typeRow = new QVBoxLayout(type);
    // The ids given to the buttons carry meaning: 0 is by group and 1 is by brand. drawPie,
    // splitChartTitle and setSplitByBrand all depend on them.
    splitType_ = new QButtonGroup(this);
    auto* byGroup = new QRadioButton(QStringLiteral("Stok Grubuna Göre Dağılım"), type);
    auto* byBrand = new QRadioButton(QStringLiteral("Stok Markasına Göre Dağılım"), type);
    splitType_->addButton(byGroup, 0);
    splitType_->addButton(byBrand, 1);
    byGroup->setChecked(true);
    typeRow->addWidget(byGroup);
    typeRow->addWidget(byBrand);
    auto* start = new QPushButton(QStringLiteral("&Analizi Başlat"), page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    rotate_ = new QCheckBox(QStringLiteral("Döndür"), page);
    joinSmall_ = new QCheckBox(QStringLiteral("Ciroda %"), page);
    joinSmall_->setChecked(true);
    joinPercent_ = new EnterSpinBox(page);
    joinPercent_->setRange(0, 100);
    joinPercent_->setValue(2);
    core::guardTypedNumber(joinPercent_,
                           {QStringLiteral("Ciroda %"), platform::NumberRule::whole()},
                           core::TypedKind::Whole);
    pieHeight_ = new EnterSpinBox(page);
    pieHeight_->setObjectName(QStringLiteral("PieHeightBox"));
    // The value is in hundredths of the pie's relative size, so 30 adds 0.30 to pieBaseSize_ and
    // -50 takes 0.50 away.
    pieHeight_->setRange(-50, 30);
    core::guardTypedNumber(pieHeight_, {QStringLiteral("Yükseklik"), platform::NumberRule{true, 0}},
                           core::TypedKind::Whole);
    pieChart_ = new QChart;
    pieView_ = new QChartView(pieChart_, page);
    pieView_->setRenderHint(QPainter::Antialiasing);
    rotation_ = new QTimer(this);
    // Each tick turns the pie by 5 degrees, so a full turn takes 72 ticks, or 28.8 seconds.
    rotation_->setInterval(400);

    auto* side = new QVBoxLayout;
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), page));
    dates->addWidget(splitFrom_);
    dates->addWidget(splitTo_);
    side->addLayout(dates);
    side->addWidget(type);
    side->addWidget(start);
    side->addWidget(print);
    side->addWidget(rotate_);
    auto* joinRow = new QHBoxLayout;
    joinRow->addWidget(joinSmall_);
    joinRow->addWidget(joinPercent_);
    side->addLayout(joinRow);
    side->addWidget(new QLabel(QStringLiteral("'den küçükleri Diğer olarak birleştir."), page));
    side->addWidget(pieHeight_);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(side);
    layout->addWidget(pieView_, 1);

    // The signals are connected last, after the start values are set and the chart exists.
    // Connected earlier, ticking joinSmall_ or setting joinPercent_ would call drawPie before
    // pieChart_ had been created.
    connect(start, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::runSplit);
    connect(print, &QPushButton::clicked, this, &TStkEtkinlikRapFrm::printSplit);
    connect(splitType_, &QButtonGroup::idClicked, this, [this] { drawPie(); });
    connect(joinSmall_, &QCheckBox::toggled, this, [this] { drawPie(); });
    connect(joinPercent_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { drawPie(); });
    connect(rotate_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            rotation_->start();
        else
            rotation_->stop();
    });
    // pie_ stays null until the first drawPie, so the rotation may be switched on before there is
    // anything to turn.
    connect(rotation_, &QTimer::timeout, this, [this] {
        if (!pie_)
            return;
        // Start and end move together, which keeps the span at 360 degrees. A redraw makes a new
        // series with Qt's default angles, so the turning then begins again from zero.
        pie_->setPieStartAngle(pie_->pieStartAngle() + 5);
        pie_->setPieEndAngle(pie_->pieEndAngle() + 5);
    });
    // Resizes the existing series in place, which keeps its current angle; a call to drawPie would
    // reset it.
    connect(pieHeight_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (pie_)
            pie_->setPieSize(std::clamp(pieBaseSize_ + value / 100.0, 0.1, 1.0));
    });
    return page;
}

// Fills in a page's default values the first time it is opened. The shown flags are also set by
// the public setters, so values a caller gave beforehand are not overwritten, and neither is what
// the user typed when returning to a page.
void TStkEtkinlikRapFrm::pageShown(int index)
{
    if (index == 1 && !abcShown_) {
        abcShown_ = true;
        setAbcPeriod(core::session().WorkDate.month(), 12);
    } else if (index == 2 && !monthlyShown_) {
        monthlyShown_ = true;
        setSalesYear(core::session().WorkDate.year());
    } else if (index == 3 && !splitShown_) {
        splitShown_ = true;
        // The default range is filled in only while the start box still stands at its minimum
        // date.
        if (splitFrom_->date() == splitFrom_->minimumDate()) {
            QDate from, to;
            core::GetDefaultDateRange(QStringLiteral("StkEtkinlik1"), 1, from, to);
            setSplitRange(from, to);
        }
    }
}

void TStkEtkinlikRapFrm::setEfficiencyRange(const QDate& from, const QDate& to)
{
    effFrom_->setDate(from);
    effTo_->setDate(to);
}

// The month is 1 to 12 and the box index starts at 0, so March, passed as 3, selects index 2.
void TStkEtkinlikRapFrm::setAbcPeriod(int month, int months)
{
    // Marks the page as initialised, so that opening its tab later does not replace this period
    // with the work date's month and 12 months.
    abcShown_ = true;
    abcMonth_->setCurrentIndex(month - 1);
    abcMonths_->setValue(months);
}

void TStkEtkinlikRapFrm::setSalesYear(int year)
{
    monthlyShown_ = true;
    year_->setValue(year);
}

void TStkEtkinlikRapFrm::setSplitRange(const QDate& from, const QDate& to)
{
    splitShown_ = true;
    splitFrom_->setDate(from);
    splitTo_->setDate(to);
}

// Checking a button from code does not emit idClicked, so the pie has to be redrawn explicitly.
void TStkEtkinlikRapFrm::setSplitByBrand(bool byBrand)
{
    splitType_->button(byBrand ? 1 : 0)->setChecked(true);
    drawPie();
}

// The two setters trigger a redraw only when they change something; the last call draws the pie in
// every case.
void TStkEtkinlikRapFrm::setJoinPercent(bool on, int percent)
{
    joinPercent_->setValue(percent);
    joinSmall_->setChecked(on);
    drawPie();
}

// A run keeps the GUI thread busy from start to end, so an ordinary update of the label would wait
// until it is over. repaint draws the text at once.
void TStkEtkinlikRapFrm::status(QLabel* label, const QString& text)
{
    label->setText(text);
    label->repaint();
}

// Collects sales lines with cost, sales per stock and the stock list, and lets efficiencyRows
// combine them. The table is replaced only after every query has succeeded, so a database error
// leaves the previous result on screen. The progress marks 40 and 70 are fixed points between the
// steps, not measured times.
void TStkEtkinlikRapFrm::runEfficiency()
{
    const QDate from = effFrom_->date();
    const QDate to = effTo_->date();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    effProgress_->setValue(0);
    QList<stock::EfficiencyRow> rows;
    try {
        status(effStatus_, QStringLiteral("Satışlara ait stoklar tespit ediliyor."));
        const QList<stock::SalesLine> lines = stock::salesLinesWithCost(tr_, from, to);
        effProgress_->setValue(40);
        status(effStatus_, QStringLiteral("Stokların satış miktarı ve tutarları hesaplanıyor."));
        // Uses the same from and to as the cost lines above; sales and costs from different
        // periods would make profit and ratios meaningless.
        const QHash<int, stock::StockSales> sales = stock::salesByStock(tr_, from, to);
        effProgress_->setValue(70);
        status(effStatus_, QStringLiteral("Stokların satış oranları ve etkinliği hesaplanıyor..."));
        rows = stock::efficiencyRows(stock::stockListEntries(tr_), sales,
                                     stock::costSumsByStock(lines));
    } catch (const db::DbError& e) {
        // The override cursor is a stack, so each way out must restore it exactly once. Here that
        // happens before the message, which would otherwise appear under a wait cursor.
        QApplication::restoreOverrideCursor();
        effStatus_->clear();
        core::showError(e);
        return;
    }
    QVector<QVariantList> values;
    for (const stock::EfficiencyRow& r : rows)
        // Each ratio is followed by the place of its shown text, which is calculated.
        values.append({r.GRUPADI, r.MARKAADI, r.STOK, r.SMIKTARI.toVariant(),
                       r.ORTSFIYAT.toVariant(), r.SATTUT.toVariant(), optional(r.SATORANI),
                       QVariant(), optional(r.MALIYET), optional(r.KAR), optional(r.KARORAN),
                       QVariant(), optional(r.ETKINLIK), QVariant()});
    // Emptied first because the rows are appended; a second run would otherwise add its stocks
    // below those of the first.
    Rapor.emptyTable();
    Rapor.appendRows(values);
    effProgress_->setValue(100);
    effStatus_->clear();
    QApplication::restoreOverrideCursor();
}

// Works like runEfficiency, but the period comes from a month and a number of months instead of
// two dates.
void TStkEtkinlikRapFrm::runAbc()
{
    const int months = abcMonths_->value();
    QDate from, to;
    // Fills from and to. The box index is raised by one to give the month number, so MART at index
    // 2 is passed as 3.
    stock::abcPeriod(abcMonth_->currentIndex() + 1, months, core::session().WorkDate, from, to);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    abcProgress_->setValue(0);
    QList<stock::AbcRow> rows;
    try {
        status(abcStatus_, QStringLiteral("Stok listesi ve satış miktarları getiriliyor."));
        const QHash<int, stock::StockSales> sales = stock::salesByStock(tr_, from, to);
        const QList<stock::SalesLine> lines = stock::salesLinesWithCost(tr_, from, to);
        abcProgress_->setValue(50);
        status(abcStatus_, QStringLiteral("Stok rapor değerleri hesaplanıyor..."));
        const QList<stock::StockListEntry> stocks = stock::stockListEntries(tr_);
        abcProgress_->setValue(80);
        status(abcStatus_, QStringLiteral("Stoklar sınıflandırılıyor..."));
        // Takes the same month count that set the period; the two must agree, because the monthly
        // averages are spread over that many months.
        rows = stock::abcRows(stocks, sales, stock::costSumsByStock(lines), months);
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        abcStatus_->clear();
        core::showError(e);
        return;
    }
    // The order is that of the fields declared in buildAbcPage, including the two hidden ones.
    QVector<QVariantList> values;
    for (const stock::AbcRow& r : rows)
        values.append({r.GRUPADI, r.MARKAADI, r.STOK, r.SMIKTARI.toVariant(), r.AOSATIS.toVariant(),
                       r.MALIYET.toVariant(), r.AOSY.toVariant(), r.TYORANI.toVariant(),
                       r.CUMULATIVE.toVariant(), r.CUMORAN.toVariant(), r.GRUP});
    abc_.emptyTable();
    abc_.appendRows(values);
    abcProgress_->setValue(100);
    abcStatus_->clear();
    QApplication::restoreOverrideCursor();
}

// Reads the criteria from the boxes and collects the rows in a local list first. GrfTmp and the
// title change only after the query has succeeded, so on an error the old chart and its title
// still belong together.
void TStkEtkinlikRapFrm::runMonthlySales()
{
    stock::SalesCriteria criteria;
    criteria.group = analysis::boxName(group_);
    criteria.brand = analysis::boxName(brand_);
    criteria.stockRefNo = analysis::boxKey(stock_);
    criteria.stockName = analysis::boxName(stock_);
    QVector<QVariantList> values;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (const stock::MonthlySalesRow& r : stock::monthlySales(tr_, year_->value(), criteria))
            values.append({r.AY, r.SATMIKTAR.toVariant(), r.SATTUT.toVariant()});
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    GrfTmp.emptyTable();
    GrfTmp.appendRows(values);
    // The title is fixed at the time of the run, from the criteria really used. Changing a box
    // afterwards does not relabel a chart drawn from older data.
    monthlyTitle_ = QStringLiteral("AYLARA GÖRE SATIŞ") + criteria.titleSuffix();
    drawMonthly();
}

QString TStkEtkinlikRapFrm::monthlyChartTitle() const
{
    return monthlyChart_->title();
}

// Rebuilds the chart from GrfTmp, so it can run at any time; before the first run the table is
// empty and so are the lists.
void TStkEtkinlikRapFrm::drawMonthly()
{
    QStringList months;
    QVector<double> amounts, quantities;
    for (int i = 0; i < GrfTmp.recordCount(); ++i) {
        // The axis label carries the month's amount on a second line below its name, so the figure
        // can be read even when only the bars or the line are drawn.
        months << GrfTmp.valueAt(i, 0).toString() + QLatin1Char('\n') +
                      platform::formatNumber(GrfTmp.valueAt(i, 2).toDouble(), kAmount);
        quantities << GrfTmp.valueAt(i, 1).toDouble();
        amounts << GrfTmp.valueAt(i, 2).toDouble();
    }
    QList<MonthlySeries> series{{QStringLiteral("Ay Tutarı"), amounts}};
    if (monthlyQuantity_->isChecked())
        series.append({QStringLiteral("Satış Miktarı"), quantities});
    // Index 0 of the type box is the column form, so the last argument is true for columns and
    // false for a line.
    drawMonthlySeries(monthlyChart_, months, QString(), series, monthlyType_->currentIndex() == 0);
    // Set after the drawing, so that this title is the one that stands.
    monthlyChart_->setTitle(monthlyTitle_);
}

// Loads the split by group and the split by brand in one go, which lets the radio buttons switch
// between them without a new query.
void TStkEtkinlikRapFrm::runSplit()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        groupSlices_ = stock::turnoverSplit(tr_, splitFrom_->date(), splitTo_->date(), false);
        brandSlices_ = stock::turnoverSplit(tr_, splitFrom_->date(), splitTo_->date(), true);
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        core::showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The size goes back to neutral for the new result. Signals are blocked because the handler
    // would resize the old pie just before drawPie replaces it; drawPie reads the 0 itself.
    pieHeight_->blockSignals(true);
    pieHeight_->setValue(0);
    pieHeight_->blockSignals(false);
    drawPie();
}

QString TStkEtkinlikRapFrm::splitChartTitle() const
{
    const QString item = splitType_->checkedId() == 1
                             ? QStringLiteral("Stok Markasına Göre Dağılım")
                             : QStringLiteral("Stok Grubuna Göre Dağılım");
    // The added letter completes the Turkish ending, turning "Dağılım" into "Dağılımı" before the
    // dates in brackets.
    return QStringLiteral("Satış Cirosunun ") + item + QStringLiteral("ı (") +
           dateText(splitFrom_->date()) + QStringLiteral(" - ") + dateText(splitTo_->date()) +
           QLatin1Char(')');
}

// Builds a new series from the slices of the last run, so it serves every change of split type or
// joining. With no slices the loops do nothing and the pie is empty.
void TStkEtkinlikRapFrm::drawPie()
{
    const bool byBrand = splitType_->checkedId() == 1;
    // With the box unticked the threshold is zero instead of the percentage in the spin box.
    shownSlices_ = stock::joinSmallSlices(
        byBrand ? brandSlices_ : groupSlices_,
        joinSmall_->isChecked() ? db::Decimal(joinPercent_->value()) : db::Decimal());
    // This deletes the old series, which leaves pie_ pointing at a destroyed object. It must be
    // given the new one before control returns to the event loop, where the rotation timer uses
    // it.
    pieChart_->removeAllSeries();
    pie_ = new QPieSeries;
    // The total is summed in decimals over the slices after joining, and it has to be complete
    // before the second loop, which needs it for each share. With slices of 150 and 50 the total
    // is 200, so the shares are 75 and 25 percent.
    db::Decimal total;
    for (const stock::TurnoverSlice& s : shownSlices_)
        total += s.TOPTUT;
    for (const stock::TurnoverSlice& s : shownSlices_) {
        QPieSlice* slice = pie_->append(s.label, s.TOPTUT.toDouble()); // the drawn size only
        slice->setLabel(s.label + QStringLiteral(" ") +
                        platform::formatFixed(stock::sliceShare(s.TOPTUT, total), 2) +
                        QStringLiteral(" %"));
        slice->setLabelVisible(true);
    }
    // The relative size is kept between 0.1 and 1.0, so the pie neither vanishes nor outgrows the
    // chart. The height handler uses the same formula, and the two should stay alike.
    pie_->setPieSize(std::clamp(pieBaseSize_ + pieHeight_->value() / 100.0, 0.1, 1.0));
    pieChart_->addSeries(pie_);
    pieChart_->setTitle(splitChartTitle());
}

QString TStkEtkinlikRapFrm::efficiencyTitle() const
{
    return QStringLiteral("Stok Etkinlik Analizi ") + dateText(effFrom_->date()) +
           QStringLiteral(" - ") + dateText(effTo_->date());
}

QString TStkEtkinlikRapFrm::abcTitle() const
{
    return QStringLiteral("ABC Analizi ") + abcMonth_->currentText() +
           QStringLiteral(" Ayından Önceki Son ") + QString::number(abcMonths_->value()) +
           QStringLiteral(" Ay");
}

// Prints from the grid itself and not from the table; landscape gives its many columns more width.
void TStkEtkinlikRapFrm::printEfficiency()
{
    GridPrinter printer(*effGrid_);
    printer.setOrientation(QPageLayout::Landscape);
    printer.setTitleLines({efficiencyTitle()});
    printer.preview(this, windowTitle());
}

void TStkEtkinlikRapFrm::printAbc()
{
    GridPrinter printer(*abcGrid_);
    printer.setOrientation(QPageLayout::Landscape);
    printer.setTitleLines({abcTitle()});
    printer.preview(this, windowTitle());
}

// The chart pages have no grid to print, so a picture of the chart view is previewed under the
// chart's own title.
void TStkEtkinlikRapFrm::printMonthly()
{
    analysis::previewPicture(this, {monthlyChartTitle()}, analysis::chartPicture(monthlyView_));
}

void TStkEtkinlikRapFrm::printSplit()
{
    // The title is built again here instead of being read from the chart. Unlike printMonthly,
    // this call also names a report layout.
    analysis::previewPicture(this, {splitChartTitle()}, analysis::chartPicture(pieView_),
                             QStringLiteral("stokcirogrf.fr3"));
}
