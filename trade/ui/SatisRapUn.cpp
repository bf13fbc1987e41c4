/*
 * Builds the sales and purchase report dialogs: invoices of a date range in a grid, a year's
 * amounts by month in a chart and, for sales, a cost and profit list. The shared base window makes
 * the first two tabs, and the sales window appends the third and overrides pageShown to serve it.
 * Showing the window or changing the tab leads to pageShown, which supplies default dates on a
 * first visit and starts the reading. Results go from the trade functions into a MemTable or
 * months_, which feed the grid, the chart and the printouts. Database errors are shown in a
 * message, and the list concerned is left empty.
 */
#include "trade/ui/SatisRapUn.h"

#include "core/CurrencyRates.h"
#include "core/DateRange.h"
#include "core/MasterLookups.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/dmUn.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/report/Report.h"
#include "trade/SalesProfit.h"
#include "trade/ui/MonthlyChart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using trade::salesreports::Side;

// Day first, with leading zeros: 5 March 2024 gives "05.03.2024". An invalid date gives an empty
// string.
QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The hourglass while a list is read; restored however the read ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
    // restore a second time and take off a cursor set by somebody else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The field is held by reference, so the label and format land on the table's own field and not on
// a copy. The format shows two decimals with grouped thousands.
platform::MemField& moneyField(platform::MemTable* t, const QString& name, const QString& label)
{
    platform::MemField& f = t->addField(name, platform::MemFieldType::Money);
    f.label = label;
    f.displayFormat = QStringLiteral(",0.00");
    return f;
}

QPushButton* printButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("Yazdır"), parent);
    b->setObjectName(name);
    return b;
}

// The returned row has no parent yet; the page builders add their remaining widgets to it and then
// hand it to the page's layout, which takes ownership.
QHBoxLayout* dateRow(QWidget* parent, EnterDateEdit* start, EnterDateEdit* end)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), parent));
    row->addWidget(start);
    row->addWidget(end);
    return row;
}

} // namespace

// ---- shared pages ------------------------------------------------------------------------

TTradeRapFrm::TTradeRapFrm(db::Transaction& tr, Side side, QWidget* parent)
    : QDialog(parent), tr_(tr), side_(side)
{
    const bool sales = side_ == Side::Sales;
    // The names are read once per window and looked up by key for each invoice row later. A failed
    // read is reported but does not stop the window from opening; the invoices then show without
    // sales point names.
    if (sales && core::session().SalesPointsExist == 1 && core::dm) {
        try {
            for (const QVariantMap& r : core::dm->Sanok.rows(
                     {{QStringLiteral("REFNO"), QStringLiteral("%")},
                      {QStringLiteral("SREFNO"), QString::number(core::session().FirmRefNo)}}))
                salesPoints_.insert(r.value(QStringLiteral("REFNO")).toInt(),
                                    r.value(QStringLiteral("SANOKADI")).toString());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    // The tabs must be added in the order of the page constants, because currentPage returns the
    // tab index and pageShown compares it with PeriodPage and MonthlyPage.
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(buildPeriodPage(), sales ? QStringLiteral("Dönemsel Satış Raporu")
                                            : QStringLiteral("Dönemsel Satınalma Raporu"));
    pages_->addTab(buildMonthlyPage(), sales ? QStringLiteral("Satışların Aylara Göre Dağılımı")
                                             : QStringLiteral("Satınalmanın Aylara Göre Dağılımı"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeaderBand(
        sales ? QStringLiteral("Satış İncelemeleri") : QStringLiteral("Satınalma İncelemeleri"),
        sales ? QStringLiteral("Satış İşlemlerinin Dönemsel Olarak Raporlanması, Aylara Göre "
                               "Dağılım ve Kazanç Analizi")
              : QStringLiteral("Satınalma İşlemlerinin Dönemsel Olarak Raporlanması ve Aylara "
                               "Göre Dağılımı"),
        this));
    layout->addWidget(pages_, 1);
    resize(1200, 700);
    // Connected after the tabs are in, because adding the first one already changes the current
    // index. While the window is hidden a tab change reads nothing; showEvent then loads whichever
    // page is current.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (isVisible())
            pageShown(page);
    });
}

QWidget* TTradeRapFrm::buildPeriodPage()
{
    const bool sales = side_ == Side::Sales;
    auto* page = new QWidget(this);
    start_ = new EnterDateEdit(page);
    start_->setObjectName(QStringLiteral("PeriodStart"));
    end_ = new EnterDateEdit(page);
    end_->setObjectName(QStringLiteral("PeriodEnd"));

    // reloadInvoices fills these fields by position, so a field added, removed or moved here needs
    // the same change in the value list there.
    invoices_ = new platform::MemTable(this);
    invoices_->addField(QStringLiteral("EVRAKTIPI"), platform::MemFieldType::Text, 20).label =
        QStringLiteral("Evrak Tipi");
    invoices_->addField(QStringLiteral("TARIHI"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarihi");
    invoices_->addField(QStringLiteral("CARI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Cari");
    invoices_->addField(QStringLiteral("EVRAKSERI"), platform::MemFieldType::Text, 4).label =
        QStringLiteral("Evrak Seri");
    platform::MemField& no =
        invoices_->addField(QStringLiteral("EVRAKNO"), platform::MemFieldType::Float);
    no.label = QStringLiteral("Evrak No");
    // The document number is stored as a float; this format keeps decimals off the screen.
    no.displayFormat = QStringLiteral("0");
    moneyField(invoices_, QStringLiteral("TUTAR"), QStringLiteral("Tutar"));
    moneyField(invoices_, QStringLiteral("KDV"), QStringLiteral("KDV"));
    moneyField(invoices_, QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam"));
    platform::MemField& point =
        invoices_->addField(QStringLiteral("SANOK"), platform::MemFieldType::Text, 50);
    point.label = QStringLiteral("Satış Noktası");
    // Follows the condition under which the constructor loads the names, so the column does not
    // stand empty for purchases or for a firm without sales points.
    point.visible = sales && core::session().SalesPointsExist == 1;
    // One per document, so the footer's sum is the number of documents.
    invoices_->addField(QStringLiteral("ADET"), platform::MemFieldType::Integer).visible = false;
    invoices_->addField(QStringLiteral("EVRAKREFNO"), platform::MemFieldType::Integer).visible =
        false;

    invoiceGrid_ = new DataGrid(page);
    invoiceGrid_->setObjectName(QStringLiteral("InvoiceGrid"));
    invoiceGrid_->setTable(invoices_);
    invoiceGrid_->setReadOnly(true);
    // ADET is hidden, so its sum is placed under the visible EVRAKTIPI column. With 12 documents
    // listed, twelve ones add up to "12 Adet Evrak".
    invoiceGrid_->addFooterSum(QStringLiteral("ADET"), QStringLiteral(",0 Adet Evrak"),
                               QStringLiteral("EVRAKTIPI"));
    for (const char* f : {"TUTAR", "KDV", "GENELTOPLAM"})
        invoiceGrid_->addFooterSum(QLatin1String(f));
    invoiceGrid_->setGroupFooterFormat(QStringLiteral("TUTAR"),
                                       sales ? QStringLiteral("Toplam Satış Tutarı = ,0.00")
                                             : QStringLiteral("Satın Alma Tutarı = ,0.00"));
    // Room for the group sums' text ("Toplam Satış Tutarı = 1.234,56") and for account names.
    invoiceGrid_->setColumnWidth(QStringLiteral("CARI"), 230);
    invoiceGrid_->setColumnWidth(QStringLiteral("TUTAR"), 220);
    invoiceGrid_->markDesignedLayout();
    invoiceGrid_->setGroupBoxVisible(true);
    addGridToggleActions(this, invoiceGrid_);

    auto* print = printButton(page, QStringLiteral("PrintInvoices"));
    connect(print, &QPushButton::clicked, this, &TTradeRapFrm::printInvoices);
    auto* top = dateRow(page, start_, end_);
    top->addStretch();
    top->addWidget(print);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(invoiceGrid_, 1);

    // Either date rereads the list as soon as it changes. Code that sets both dates should go
    // through setPeriod, which reads once.
    connect(start_, &QDateEdit::dateChanged, this, &TTradeRapFrm::reloadInvoices);
    connect(end_, &QDateEdit::dateChanged, this, &TTradeRapFrm::reloadInvoices);
    return page;
}

QWidget* TTradeRapFrm::buildMonthlyPage()
{
    const bool sales = side_ == Side::Sales;
    auto* page = new QWidget(this);
    year_ = new EnterSpinBox(page);
    year_->setObjectName(QStringLiteral("YearBox"));
    // The range has to come before the value: a spin box starts with 0 to 99 and would cut a year
    // such as 2024 down to 99.
    year_->setRange(1900, 2500);
    core::guardTypedNumber(year_, {QStringLiteral("Yıl"), platform::NumberRule::whole()},
                           core::TypedKind::Whole);
    // The year of the session's work date is preferred, with today's year as the fallback. It is
    // set before the signal is connected, so building the page does not start a read.
    year_->setValue(core::session().WorkDate.isValid() ? core::session().WorkDate.year()
                                                       : QDate::currentDate().year());
    chart_ = new MonthlyChart(page);
    chart_->setObjectName(QStringLiteral("MonthlyChart"));
    chart_->setTitle(sales ? QStringLiteral("AYLARA GÖRE SATIŞ")
                           : QStringLiteral("AYLARA GÖRE SATINALMA"));
    yearTotal_ = new QLabel(page);
    yearTotal_->setObjectName(QStringLiteral("YearTotal"));
    yearTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    yearTotal_->setMinimumWidth(140);
    yearTotal_->setFrameShape(QFrame::Panel);
    yearTotal_->setFrameShadow(QFrame::Sunken);
    auto* print = printButton(page, QStringLiteral("PrintChart"));
    connect(print, &QPushButton::clicked, this, &TTradeRapFrm::printChart);

    auto* top = new QHBoxLayout;
    top->addWidget(year_);
    top->addWidget(new QLabel(sales ? QStringLiteral("Yılı KDV Dahil Tutarlar İle Toplam Satış")
                                    : QStringLiteral("Yılı KDV Dahil Tutarlar İle Toplam "
                                                     "Satınalma"),
                              page));
    top->addWidget(yearTotal_);
    top->addStretch();
    top->addWidget(print);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(chart_, 1);
    // A year changed while another tab is in front is not read at once; pageShown rebuilds the
    // months when the monthly tab is next shown.
    connect(year_, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (currentPage() == MonthlyPage)
            rebuildMonths();
    });
    return page;
}

// Covers the page that is current when the window appears, since the tab signal is ignored while
// the window is hidden. The call is virtual, so the sales window's profit page is served too.
void TTradeRapFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    pageShown(currentPage());
}

// Makes sure the page is loaded by one pageShown call. In a visible window the tab signal makes
// that call; in a hidden one, or when the page is already current, no signal does it, so it is
// made here.
void TTradeRapFrm::showPage(int page)
{
    if (pages_->currentIndex() != page) {
        pages_->setCurrentIndex(page);
        if (isVisible())
            return; // the tab's change has shown it
    }
    pageShown(page);
}

int TTradeRapFrm::currentPage() const
{
    return pages_->currentIndex();
}

// The period page gets its default dates on the first visit only. Later visits keep the list,
// except that an empty sales list is read again, which also retries after a failed read. The
// monthly page is read on each visit.
void TTradeRapFrm::pageShown(int page)
{
    if (page == PeriodPage) {
        if (!periodShown_) {
            periodShown_ = true;
            QDate start, end;
            // The stored default range is looked up under the window's name, so sales and
            // purchases each have their own. The profit page uses a third name, "SatisRapFrm1".
            core::GetDefaultDateRange(side_ == Side::Sales ? QStringLiteral("SatisRapFrm")
                                                           : QStringLiteral("SatinalmaRapFrm"),
                                      0, start, end);
            setPeriod(start, end);
        } else if (side_ == Side::Sales && invoices_->totalRecordCount() == 0) {
            reloadInvoices();
        }
    } else if (page == MonthlyPage) {
        rebuildMonths();
    }
}

void TTradeRapFrm::setPeriod(const QDate& start, const QDate& end)
{
    // Set here as well as in pageShown, so a period given before the window is first shown is not
    // replaced by the default range.
    periodShown_ = true;
    {
        // Without the blockers each setDate would start its own read, the first one with the new
        // start and the old end. The block ends before the single reload below.
        const QSignalBlocker a(start_), b(end_);
        start_->setDate(start);
        end_->setDate(end);
    }
    reloadInvoices();
}

QDate TTradeRapFrm::periodStart() const
{
    return start_->date();
}

QDate TTradeRapFrm::periodEnd() const
{
    return end_->date();
}

// An unknown key gives an empty name.
QString TTradeRapFrm::salesPointName(int refNo) const
{
    return salesPoints_.value(refNo);
}

void TTradeRapFrm::reloadInvoices()
{
    // With an invalid date the list stays as it was.
    if (!start_->date().isValid() || !end_->date().isValid())
        return;
    QList<trade::salesreports::InvoiceRow> rows;
    try {
        // The cursor object lives inside the try block, so it is gone before the handler runs and
        // the error message appears with the normal cursor.
        WaitCursor wait;
        rows = trade::salesreports::periodInvoices(tr_, side_, start_->date(), end_->date());
    } catch (const db::DbError& e) {
        // The old rows belong to the previous dates; leaving them would show them under the new
        // range.
        invoices_->emptyTable();
        core::showError(e);
        return;
    }
    QVector<QVariantList> values;
    values.reserve(rows.size());
    // The values stand in the order of the addField calls in buildPeriodPage. The constant 1 is
    // ADET, the footer's document counter, and an invoice without a sales point gets a null name,
    // which leaves the cell blank.
    for (const trade::salesreports::InvoiceRow& r : rows)
        values.append({r.EVRAKTIPI, r.TARIHI, r.CARI, r.EVRAKSERI, r.EVRAKNO, r.TUTAR.toVariant(),
                       r.KDV.toVariant(), r.GENELTOPLAM.toVariant(),
                       r.SANOKREFNO > 0 ? QVariant(salesPointName(r.SANOKREFNO)) : QVariant(), 1,
                       r.EVRAKREFNO});
    // appendRows adds to what is there, so the table is emptied first. This happens only after the
    // read has succeeded and the rows are complete.
    invoices_->emptyTable();
    invoices_->appendRows(values);
    invoices_->first();
}

// The second line reads, for March 2024, "Tarih Aralığı : 01.03.2024 - 31.03.2024". The dates come
// from the boxes, not from the rows.
QStringList TTradeRapFrm::invoicePrintTitle() const
{
    return {side_ == Side::Sales ? QStringLiteral("DÖNEMSEL SATIŞ RAPORU")
                                 : QStringLiteral("DÖNEMSEL SATINALMA RAPORU"),
            QStringLiteral("Tarih Aralığı : ") + dateText(start_->date()) + QStringLiteral(" - ") +
                dateText(end_->date())};
}

void TTradeRapFrm::printInvoices()
{
    GridPrinter printer(*invoiceGrid_);
    printer.setTitleLines(invoicePrintTitle());
    printer.setOrientation(QPageLayout::Landscape);
    printer.preview(this, windowTitle());
}

// Goes through the spin box, so the year is held within 1900 to 2500, and the chart is reread only
// if the value really changes while the monthly page is current.
void TTradeRapFrm::setYear(int year)
{
    year_->setValue(year);
}

int TTradeRapFrm::year() const
{
    return year_->value();
}

// months_ is the one source for the chart, the total label and the printed report. On a failed
// read it is cleared and still passed on, so the previous year's bars and total do not stay beside
// the new year.
void TTradeRapFrm::rebuildMonths()
{
    try {
        WaitCursor wait;
        months_ = trade::salesreports::monthlyDistribution(tr_, side_, year_->value());
    } catch (const db::DbError& e) {
        months_.clear();
        core::showError(e);
    }
    chart_->setMonths(months_);
    yearTotal_->setText(
        platform::formatNumber(trade::salesreports::yearTotal(months_), QStringLiteral(",0.00")));
}

QString TTradeRapFrm::yearTotalText() const
{
    return yearTotal_->text();
}

QString TTradeRapFrm::chartPrintTitle() const
{
    return QString::number(year_->value()) + (side_ == Side::Sales
                                                  ? QStringLiteral(" YILI SATIŞ GRAFİĞİ")
                                                  : QStringLiteral(" YILI SATINALMA GRAFİĞİ"));
}

// Fills the template from months_ without reading the database, so rebuildMonths must have run for
// the year in the box before this is called.
bool TTradeRapFrm::buildChartReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("AyDagilim.FRF"),
        [&](Report& report) {
            // The template finds its data by these names: Baslik, Toplam, tmp with its columns AY
            // and AYTUTARI, and Grafik. Renaming one here means changing AyDagilim.FRF as well.
            report.data().setVariable(QStringLiteral("Baslik"), chartPrintTitle());
            report.data().setVariable(QStringLiteral("Toplam"),
                                      trade::salesreports::yearTotal(months_).toDouble());
            ReportDataset tmp({QStringLiteral("AY"), QStringLiteral("AYTUTARI")});
            // The same months are handed over twice, as dataset rows for the printed table and as
            // name and value pairs for the chart.
            QVector<QPair<QString, double>> series;
            for (const trade::salesreports::MonthAmount& m : months_) {
                tmp.appendRow({m.AY, m.AYTUTARI.toDouble()});
                series.append({m.AY, m.AYTUTARI.toDouble()});
            }
            report.data().setDataset(QStringLiteral("tmp"), tmp);
            report.data().setChartSeries(QStringLiteral("Grafik"), series);
        },
        error);
}

void TTradeRapFrm::printChart()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildChartReport(report, error);
    });
}

// ---- the sales window's profit page ------------------------------------------------------

TSatisRapFrm::TSatisRapFrm(db::Transaction& tr, QWidget* parent)
    : TTradeRapFrm(tr, Side::Sales, parent)
{
    setObjectName(QStringLiteral("SatisRapFrm"));
    setWindowTitle(QStringLiteral("Satış Raporları ve Analizleri"));
    setHelpContext(this, 1040);
    // Appended after the base's two tabs, so its index has to be that of ProfitPage. The base
    // constructor has finished by now, and adding a further tab does not change the current one.
    pages_->addTab(buildProfitPage(), QStringLiteral("Satışların Maliyeti ve Kazanç Analizi"));
}

QWidget* TSatisRapFrm::buildProfitPage()
{
    auto* page = new QWidget(this);
    profitStart_ = new EnterDateEdit(page);
    profitStart_->setObjectName(QStringLiteral("ProfitStart"));
    profitEnd_ = new EnterDateEdit(page);
    profitEnd_->setObjectName(QStringLiteral("ProfitEnd"));
    method_ = new QComboBox(page);
    method_->setObjectName(QStringLiteral("MethodBox"));
    // The item order must follow the values of core::CostMethod, because setMethod and method cast
    // directly between the enum and the box's index.
    method_->addItems({QStringLiteral("FİFO ( İlk Giren İlk Çıkar )"), QStringLiteral("ORTALAMA")});
    currency_ = new QComboBox(page);
    currency_->setObjectName(QStringLiteral("CurrencyBox"));

    // calculateProfit fills these seven fields by position, so their order here and the value list
    // there must change together.
    karTmp_ = new platform::MemTable(this);
    karTmp_->addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    karTmp_->addField(QStringLiteral("FATSERI"), platform::MemFieldType::Text, 4).label =
        QStringLiteral("Fatura Seri");
    platform::MemField& no =
        karTmp_->addField(QStringLiteral("FATNO"), platform::MemFieldType::Float);
    no.label = QStringLiteral("Fatura No");
    no.displayFormat = QStringLiteral("0");
    karTmp_->addField(QStringLiteral("CARI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Cari");
    moneyField(karTmp_, QStringLiteral("TUTAR"), QStringLiteral("Fatura Tutarı"));
    moneyField(karTmp_, QStringLiteral("MALIYET"), QStringLiteral("Satılan Mal Maliyeti"));
    moneyField(karTmp_, QStringLiteral("KAZANC"), QStringLiteral("Kazanç"));

    profitGrid_ = new DataGrid(page);
    profitGrid_->setObjectName(QStringLiteral("ProfitGrid"));
    profitGrid_->setTable(karTmp_);
    profitGrid_->setReadOnly(true);
    for (const char* f : {"TUTAR", "MALIYET", "KAZANC"}) {
        profitGrid_->addFooterSum(QLatin1String(f));
        profitGrid_->setColumnWidth(QLatin1String(f), 150);
    }
    profitGrid_->setColumnWidth(QStringLiteral("CARI"), 230);
    profitGrid_->markDesignedLayout();

    auto* print = printButton(page, QStringLiteral("PrintProfit"));
    connect(print, &QPushButton::clicked, this, &TSatisRapFrm::printProfit);
    auto* top = dateRow(page, profitStart_, profitEnd_);
    top->addWidget(new QLabel(QStringLiteral("Maliyet Hesap Tipi"), page));
    top->addWidget(method_);
    top->addWidget(new QLabel(QStringLiteral("Para Birimi"), page));
    top->addWidget(currency_);
    top->addStretch();
    top->addWidget(print);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(profitGrid_, 1);

    // The dates and the method recalculate directly, while the currency goes through
    // currencyChanged, which may have to reset the method first. Until profitShown_ is set,
    // calculateProfit returns at once, so these signals do no work before the page is used.
    connect(profitStart_, &QDateEdit::dateChanged, this, &TSatisRapFrm::calculateProfit);
    connect(profitEnd_, &QDateEdit::dateChanged, this, &TSatisRapFrm::calculateProfit);
    connect(method_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TSatisRapFrm::calculateProfit);
    connect(currency_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TSatisRapFrm::currencyChanged);
    return page;
}

// The profit page is calculated by itself only on its first visit. Coming back to it keeps the
// existing result; after that, a change of dates, method or currency starts a new run.
void TSatisRapFrm::pageShown(int page)
{
    if (page != ProfitPage) {
        TTradeRapFrm::pageShown(page);
        return;
    }
    if (profitShown_)
        return;
    // Has to be set before setProfitRange, which would otherwise load the currencies a second
    // time, and before calculateProfit, which refuses to run without it.
    profitShown_ = true;
    loadCurrencies();
    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("SatisRapFrm1"), 0, start, end);
    setProfitRange(start, end);
}

void TSatisRapFrm::loadCurrencies()
{
    // Clearing and filling the box changes its index; unblocked, that would call currencyChanged
    // and start a calculation on a half-filled list.
    const QSignalBlocker block(currency_);
    currency_->clear();
    try {
        // Zero means the base currency has not been read yet; once found it is kept for the life
        // of the window.
        if (baseCurrency_ == 0)
            baseCurrency_ = core::baseCurrency(tr_);
        for (const core::NamedKey& c : lookups::currenciesByKey(tr_))
            currency_->addItem(c.name, c.refNo);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // findData gives -1 when the base currency is not in the list, and max turns that into 0, the
    // first entry. A base currency in third place gives index 2.
    currency_->setCurrentIndex(std::max(0, currency_->findData(baseCurrency_)));
    // Repeats the rule of currencyChanged, whose signal is blocked here. The test for 0 keeps the
    // method available when the list is empty and no currency is selected.
    method_->setEnabled(currency() == baseCurrency_ || currency() == 0);
}

// May be called before the page has been visited: it loads the currencies itself and marks the
// page as shown, so the first visit does not overwrite these dates with the defaults. Both dates
// change under blocked signals, giving one calculation instead of two.
void TSatisRapFrm::setProfitRange(const QDate& start, const QDate& end)
{
    if (!profitShown_) {
        profitShown_ = true;
        loadCurrencies();
    }
    {
        const QSignalBlocker a(profitStart_), b(profitEnd_);
        profitStart_->setDate(start);
        profitEnd_->setDate(end);
    }
    calculateProfit();
}

// The box's change signal does the recalculation, so choosing the method already selected does not
// start one.
void TSatisRapFrm::setMethod(core::CostMethod method)
{
    method_->setCurrentIndex(static_cast<int>(method));
}

core::CostMethod TSatisRapFrm::method() const
{
    return static_cast<core::CostMethod>(method_->currentIndex());
}

bool TSatisRapFrm::methodEnabled() const
{
    return method_->isEnabled();
}

// Returns false and leaves the selection alone when the currency is not in the list. The list is
// loaded first if needed, since searching an unfilled box would find nothing. A real change
// recalculates through currencyChanged.
bool TSatisRapFrm::setCurrency(int refNo)
{
    if (!profitShown_) {
        profitShown_ = true;
        loadCurrencies();
    }
    const int index = currency_->findData(refNo);
    if (index < 0)
        return false;
    currency_->setCurrentIndex(index);
    return true;
}

// Gives 0 when nothing is selected, as with an empty list.
int TSatisRapFrm::currency() const
{
    return currency_->currentData().toInt();
}

// A currency other than the base one is calculated by FIFO only, so the method is set back and its
// box locked. Going back to the base currency unlocks the box but does not bring back the earlier
// choice.
void TSatisRapFrm::currencyChanged()
{
    const bool base = currency() == baseCurrency_;
    if (!base) {
        // Changing the method would itself start a calculation; blocked, a switch from the average
        // method to a foreign currency runs once, at the end of this function.
        const QSignalBlocker block(method_);
        method_->setCurrentIndex(static_cast<int>(core::CostMethod::Fifo));
    }
    method_->setEnabled(base);
    calculateProfit();
}

void TSatisRapFrm::calculateProfit()
{
    // Events are processed during a run, so a call can arrive while one is still going. It is
    // dropped, not queued, because a nested run would fill the same table.
    if (calculating_ || !profitShown_ || !profitStart_->date().isValid() ||
        !profitEnd_->date().isValid())
        return;
    // Every way out below must clear this flag again; an early return added in between would stop
    // the page from ever calculating again.
    calculating_ = true;
    trade::SalesProfitRequest request;
    request.start = profitStart_->date();
    request.end = profitEnd_->date();
    request.method = method();
    request.baseCurrency = baseCurrency_;
    request.currency = currency();
    trade::SalesProfitHooks hooks;
    hooks.warn = [](const QString& text, const QString& caption) {
        core::ShowMsgBox(text, caption);
    };
    // The window repaints between invoices but takes no input until the run ends.
    hooks.afterInvoice = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    QList<trade::SalesProfitRow> rows;
    bool failed = false;
    try {
        WaitCursor wait;
        rows = trade::computeSalesProfit(tr_, request, hooks);
    } catch (const db::DbError& e) {
        failed = true;
        core::showError(e);
    }
    // The whole result goes into KarTmp in one load: the grid is not redrawn row by row.
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const trade::SalesProfitRow& r : rows)
        values.append({r.TARIH, r.FATSERI, r.FATNO, r.CARI, r.TUTAR.toVariant(),
                       r.MALIYET.toVariant(), r.KAZANC.toVariant()});
    // Emptied after a failed run too, so figures for the earlier dates, method or currency do not
    // stay under the new settings.
    karTmp_->emptyTable();
    if (!failed)
        karTmp_->appendRows(values);
    karTmp_->first();
    calculating_ = false;
}

// The second and third lines name the range, the currency and the cost method as the boxes show
// them, because the amounts mean little without them.
QStringList TSatisRapFrm::profitPrintTitle() const
{
    return {QStringLiteral("SATIŞLARIN MALİYETİ VE KAZANÇ ANALİZİ"),
            QStringLiteral("Tarih Aralığı : ") + dateText(profitStart_->date()) +
                QStringLiteral(" - ") + dateText(profitEnd_->date()) +
                QStringLiteral("    Para Birimi : ") + currency_->currentText(),
            QStringLiteral("Satılan Mal Maliyeti Hesap Tipi : ") + method_->currentText()};
}

void TSatisRapFrm::printProfit()
{
    GridPrinter printer(*profitGrid_);
    printer.setTitleLines(profitPrintTitle());
    printer.preview(this, windowTitle());
}

// ---- the purchase window -----------------------------------------------------------------

TSatinalmaRapFrm::TSatinalmaRapFrm(db::Transaction& tr, QWidget* parent)
    : TTradeRapFrm(tr, Side::Purchase, parent)
{
    // The purchase window adds no tab of its own, so the base's pageShown serves it unchanged.
    setObjectName(QStringLiteral("SatinalmaRapFrm"));
    setWindowTitle(QStringLiteral("Satınalma Raporları ve Analizleri"));
}

// Must run before these windows are opened by name or the income statement asks for sales profit,
// since both go through what is registered here.
void registerSalesReportWindows()
{
    // core::dm is tested when the window is opened, not at registration, so registering early is
    // fine. Without it the opener returns null and no window is made.
    registerWindowOpener(QStringLiteral("TSatisRapFrm"), [](const core::MainCommand&) -> QWidget* {
        return core::dm ? new TSatisRapFrm(core::dm->KondTR) : nullptr;
    });
    registerWindowOpener(QStringLiteral("TSatinalmaRapFrm"),
                         [](const core::MainCommand&) -> QWidget* {
                             return core::dm ? new TSatinalmaRapFrm(core::dm->KondTR) : nullptr;
                         });
    // The income statement takes its sales figures from the same calculation.
    finance::setSalesProfitCalculator(
        [](db::Transaction& tr, const finance::SalesProfitQuery& query) {
            // Only the warning hook is set; the repainting between invoices belongs to the profit
            // page.
            trade::SalesProfitHooks hooks;
            hooks.warn = [](const QString& text, const QString& caption) {
                core::ShowMsgBox(text, caption);
            };
            const trade::SalesProfitTotals t =
                trade::salesProfitFigures(tr, query.from, query.to, query.method, hooks);
            // The sums are passed by position: amount, cost, profit. A change in the member order
            // of SalesProfitSums would silently swap the figures.
            return finance::SalesProfitSums{t.amount, t.cost, t.profit};
        });
}
