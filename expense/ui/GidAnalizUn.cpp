/*
 * Shows expense analyses for a date range and for the working year, on three tabs. Queries go
 * through ExpenseAnalysis, their rows are copied into in-memory tables, and those tables feed the
 * grids, the charts and the printed reports alike. Changing a date, a tab or a choice starts the
 * matching compute method, as long as ready_ is set; while it is false the signals raised by
 * filling the window are ignored. The monthly table is shared by the first two tabs, so it holds
 * whichever of them was computed last. A failed query is told to the clerk and its results are
 * cleared.
 */
#include "expense/ui/GidAnalizUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/StandardMessages.h"
#include "core/ui/HelpHook.h"
#include "core/ui/PeriodWindow.h"
#include "core/ui/ReportPreviewing.h"
#include "expense/ui/ExpenseCharts.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/report/Report.h"

#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Title shared by the monthly bar charts of the first and second tabs, used both when they are
// built and when they are redrawn.
const QString Monthly = QStringLiteral("AYLARA GÖRE DAĞILIM");

// Builds a table of name, amount and share. The order in which the fields are added matters,
// because fillShares appends its rows by position.
platform::MemTable* sharesTable(const QString& nameField, const QString& nameLabel,
                                const QString& amountField, const QString& amountLabel,
                                const QString& shareField, const QString& shareLabel,
                                QObject* parent)
{
    auto* t = new platform::MemTable(parent);
    t->addField(nameField, platform::MemFieldType::Text, 50).label = nameLabel;
    platform::MemField& amount = t->addField(amountField, platform::MemFieldType::Float);
    amount.label = amountLabel;
    amount.displayFormat = QStringLiteral(",0.00");
    platform::MemField& share = t->addField(shareField, platform::MemFieldType::Float);
    share.label = shareLabel;
    share.displayFormat = QStringLiteral(",0.00");
    return t;
}

// The table must already have its fields, since the widths are set by field name: field 0 gets 260
// and the ones after it 140.
DataGrid* readOnlyGrid(platform::MemTable* table, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setTable(table);
    grid->setReadOnly(true);
    // Names are the widest column.
    grid->setColumnWidth(table->field(0).name, 260);
    for (int f = 1; f < table->fieldCount(); ++f)
        grid->setColumnWidth(table->field(f).name, 140);
    return grid;
}

// Turns two columns of a table into chart points, one per record in table order. An empty table
// gives an empty list, which is how the charts are cleared after a failed query.
ChartPoints pointsOf(const platform::MemTable* table, const QString& label, const QString& value)
{
    ChartPoints points;
    const int l = table->fieldIndex(label), v = table->fieldIndex(value);
    for (int r = 0; r < table->recordCount(); ++r)
        points << qMakePair(table->valueAt(r, l).toString(), table->valueAt(r, v).toDouble());
    return points;
}

// The two line charts share the tab's width: three letters of a month name are enough there.
ChartPoints shortMonths(ChartPoints points)
{
    // The list was passed by value, so shortening the labels leaves the table and the caller's
    // points as they were. A label such as Ocak becomes Oca, and one of three letters or fewer
    // stays whole.
    for (auto& p : points)
        p.first = p.first.left(3);
    return points;
}

// Text of a total with two decimals, used for the initial zero of the labels as well as for
// computed totals.
QString totalText(const db::Decimal& total)
{
    return platform::formatFixed(total, 2);
}

} // namespace

// The order here matters: the tables come first because the pages hand them to their grids, then
// the date boxes and pages, and ready_ is set last, so no signal raised while building starts a
// query on a half-built window.
TGidAnalizFrm::TGidAnalizFrm(db::Transaction& tr, QWidget* parent)
    : QDialog(parent, Qt::Tool), tr_(tr)
{
    setObjectName(QStringLiteral("GidAnalizFrm"));
    setWindowTitle(QStringLiteral("Gider Analiz İşlemleri"));
    setHelpContext(this, 1077);

    giderTmp_ = sharesTable(QStringLiteral("GIDERGRUBU"), QStringLiteral("Gider Grubu"),
                            QStringLiteral("TUTARI"), QStringLiteral("Toplam Tutar"),
                            QStringLiteral("ORANI"), QStringLiteral("Top. Gidere Oranı"), this);
    grupGiderTmp_ =
        sharesTable(QStringLiteral("GIDKALEMI"), QStringLiteral("Gider Kalemi"),
                    QStringLiteral("TUTAR"), QStringLiteral("Top. Tutar"), QStringLiteral("ORAN"),
                    QStringLiteral("Grup Giderine Oranı"), this);
    // No grid of this window shows this table, so its fields carry no labels. It serves the two
    // monthly bar charts and the cumulative report.
    aylikGider_ = new platform::MemTable(this);
    aylikGider_->addField(QStringLiteral("AY"), platform::MemFieldType::Text, 9);
    aylikGider_->addField(QStringLiteral("AYTUTARI"), platform::MemFieldType::Float).displayFormat =
        QStringLiteral(",0.00");
    alacakTmp_ = new platform::MemTable(this);
    alacakTmp_->addField(QStringLiteral("AY"), platform::MemFieldType::Text, 9).label =
        QStringLiteral("Dönem");
    // The fields stand in the order month, quantity, payment, and computeItem fills its rows in
    // that same order.
    platform::MemField& quantity =
        alacakTmp_->addField(QStringLiteral("ALATUTAR"), platform::MemFieldType::Float);
    quantity.label = QStringLiteral("Miktar");
    quantity.displayFormat = QStringLiteral(",0.00");
    platform::MemField& paid =
        alacakTmp_->addField(QStringLiteral("ODTUTAR"), platform::MemFieldType::Float);
    paid.label = QStringLiteral("Ödeme");
    paid.displayFormat = QStringLiteral(",0.00");

    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    // Both boxes share one slot, since either end of the range changes the same results.
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        setUpDateBox(d);
        connect(d, &QDateEdit::dateChanged, this, &TGidAnalizFrm::dateChanged);
    }
    tabs_ = new QTabWidget(this);
    // The pages are added in the order of the Page enum, because tab indexes are compared with its
    // values and showPage passes them straight to the tab widget.
    tabs_->addTab(buildCumulativePage(), QStringLiteral("Kümilatif Gider Analizi"));
    tabs_->addTab(buildGroupPage(), QStringLiteral("Gider Grupları Analizi"));
    tabs_->addTab(buildItemPage(), QStringLiteral("Gider Kalemleri Analizi"));
    connect(tabs_, &QTabWidget::currentChanged, this, &TGidAnalizFrm::pageChanged);

    core::layOutPeriodWindow(
        this, QStringLiteral("Gider Analizi"),
        QStringLiteral("Gider Gruplarının veya Kalemlerinin Hareketleri ve Analizleri"), from_, to_,
        tabs_);
    resize(900, 680);
    // The default range is filled in while ready_ is still false, so date changes raised by it are
    // ignored. The explicit computeCumulative below then does the first query once, for the
    // finished range.
    core::showDefaultRange(QStringLiteral("GidAnalizFrm"), 1, from_, to_);
    ready_ = true;
    computeCumulative();
}

// Builds the first tab: the group grid with its total above an inner tab that holds the pie and
// the monthly bars.
QWidget* TGidAnalizFrm::buildCumulativePage()
{
    auto* page = new QWidget(this);
    cumGrid_ = readOnlyGrid(giderTmp_, page);
    cumTotal_ = new QLabel(totalText(0), page);
    cumTotal_->setObjectName(QStringLiteral("KumToplam"));
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    // The local button is also called print and hides the method of that name, hence the explicit
    // this.
    connect(print, &QPushButton::clicked, this, [this] { this->print(CumulativePrint); });
    pie_ = makeChartView(QString(), page);
    monthBars_ = makeChartView(Monthly, page);
    inner_ = new QTabWidget(page);
    inner_->addTab(pie_,
                   QStringLiteral("Seçili Aralıktaki Giderin Gider Gruplarına Göre Dağılımı"));
    inner_->addTab(monthBars_, QStringLiteral("Kümilatif Giderin Aylara Göre Dağılımı"));
    // The monthly bars are queried when their inner tab is opened, so the year query is not run
    // while only the pie is looked at. Index 1 is the second tab added above.
    connect(inner_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && ready_)
            computeMonthly();
    });
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Toplam Gider Miktarı"), page));
    totals->addWidget(cumTotal_);
    totals->addStretch(1);
    totals->addWidget(print);
    auto* l = new QVBoxLayout(page);
    l->addWidget(cumGrid_, 2);
    l->addLayout(totals);
    l->addWidget(inner_, 3);
    return page;
}

// Builds the second tab. Its group box is still empty here; computeGroup fills it each time the
// tab is computed.
QWidget* TGidAnalizFrm::buildGroupPage()
{
    auto* page = new QWidget(this);
    group_ = new QComboBox(page);
    group_->setObjectName(QStringLiteral("GiderGrubu"));
    // The guard matters because computeGroup itself refills this box through reloadGroups. Without
    // it, an index change raised by the refill would call computeGroup again from within itself.
    connect(group_, &QComboBox::currentIndexChanged, this, [this] {
        if (ready_)
            computeGroup();
    });
    groupTotal_ = new QLabel(totalText(0), page);
    groupGrid_ = readOnlyGrid(grupGiderTmp_, page);
    groupBars_ = makeChartView(Monthly, page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    connect(print, &QPushButton::clicked, this, [this] { this->print(GroupPrint); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Gider Grubu"), page));
    top->addWidget(group_, 1);
    top->addWidget(new QLabel(QStringLiteral("Toplam Gider Miktarı"), page));
    top->addWidget(groupTotal_);
    top->addStretch(1);
    top->addWidget(print);
    auto* l = new QVBoxLayout(page);
    l->addLayout(top);
    l->addWidget(groupGrid_, 2);
    l->addWidget(groupBars_, 3);
    return page;
}

// Builds the third tab, where choosing a group narrows the items and choosing an item computes its
// months.
QWidget* TGidAnalizFrm::buildItemPage()
{
    auto* page = new QWidget(this);
    itemGroup_ = new QComboBox(page);
    itemGroup_->setObjectName(QStringLiteral("KalemGrubu"));
    item_ = new QComboBox(page);
    item_->setObjectName(QStringLiteral("GiderKalemi"));
    connect(itemGroup_, &QComboBox::currentIndexChanged, this, [this] {
        if (!ready_)
            return;
        // ready_ stays true during this refill, so an index change it raises in the item box goes
        // on to computeItem, and the grid and charts follow the new list. The exception is caught
        // here so that it does not leave a Qt slot.
        try {
            fillKeyChoices(item_, expenseItemChoices(tr_, chosenKey(itemGroup_)), true);
        } catch (const std::exception& e) {
            failed(e);
        }
    });
    connect(item_, &QComboBox::currentIndexChanged, this, [this] {
        if (ready_)
            computeItem();
    });
    quantityLine_ = makeChartView(QStringLiteral("Tüketim Miktarı"), page);
    amountLine_ = makeChartView(QStringLiteral("Tüketim Tutarı"), page);
    itemGrid_ = readOnlyGrid(alacakTmp_, page);
    auto* print = new QPushButton(QStringLiteral("Yazdır"), page);
    connect(print, &QPushButton::clicked, this, [this] { this->print(ItemPrint); });
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Gider Grubu"), page));
    top->addWidget(itemGroup_, 1);
    top->addWidget(new QLabel(QStringLiteral("Gider Kalemi"), page));
    top->addWidget(item_, 1);
    top->addStretch(1);
    top->addWidget(print);
    auto* charts = new QHBoxLayout;
    charts->addWidget(quantityLine_);
    charts->addWidget(amountLine_);
    auto* l = new QVBoxLayout(page);
    l->addLayout(top);
    l->addLayout(charts, 3);
    l->addWidget(itemGrid_, 2);
    return page;
}

// Each end that really changes raises dateChanged, so the visible tab may be computed twice: first
// with the new start and the old end, then with both new.
void TGidAnalizFrm::setRange(const QDate& from, const QDate& to)
{
    from_->setDate(from);
    to_->setDate(to);
}

// Opening another tab computes it through pageChanged. Asking for the tab already shown does
// nothing, because Qt reports only a change of index.
void TGidAnalizFrm::showPage(Page page)
{
    tabs_->setCurrentIndex(page);
}

// Index 1 is the monthly chart, and switching to it runs the query through the handler connected
// in buildCumulativePage.
void TGidAnalizFrm::showMonthlyChart(bool monthly)
{
    inner_->setCurrentIndex(monthly ? 1 : 0);
}

void TGidAnalizFrm::chooseGroup(int group)
{
    chooseKey(group_, group);
}

void TGidAnalizFrm::chooseItemGroup(int group)
{
    chooseKey(itemGroup_, group);
}

void TGidAnalizFrm::chooseItem(int item)
{
    chooseKey(item_, item);
}

// Either box may hold no valid date, and the range queries are made only when both do.
bool TGidAnalizFrm::datesFilled() const
{
    return from_->date().isValid() && to_->date().isValid();
}

// Year used for the monthly figures, taken from the start of the period that core returns. A
// period starting on 1 January 2024 gives 2024, even when the boxes show dates of 2023.
int TGidAnalizFrm::workingYear() const
{
    // The months are those of the working year, whatever range is chosen.
    QDate start, end;
    core::GetPeriodDateRange(1, start, end);
    return start.year();
}

void TGidAnalizFrm::failed(const std::exception& e)
{
    core::showError(e);
}

// Recomputes just the visible tab. The third tab is left out because its figures depend on the
// working year and not on the range; a hidden first or second tab catches up in pageChanged when
// it is opened.
void TGidAnalizFrm::dateChanged()
{
    if (!ready_)
        return;
    if (tabs_->currentIndex() == Cumulative)
        computeCumulative();
    else if (tabs_->currentIndex() == Groups)
        computeGroup();
}

// Brings the opened tab up to date, since the dates may have changed while it was hidden. The
// third tab gets only its group list read again; its figures wait for a choice.
void TGidAnalizFrm::pageChanged(int page)
{
    if (!ready_)
        return;
    if (page == Cumulative) {
        computeCumulative();
    } else if (page == Groups) {
        computeGroup();
    } else {
        reloadGroups(itemGroup_);
    }
}

// Reads the expense groups again into the given box without setting off its change handler.
void TGidAnalizFrm::reloadGroups(QComboBox* box)
{
    // The earlier value is put back instead of a plain true, so a call made while the window is
    // not ready leaves it that way. The exception is caught in between, so the flag is restored
    // after a failure too.
    const bool wasReady = ready_;
    ready_ = false; // refilling keeps the choice; it is no choice of the clerk's
    try {
        fillKeyChoices(box, expenseGroupChoices(tr_), true);
    } catch (const std::exception& e) {
        failed(e);
    }
    ready_ = wasReady;
}

// Replaces the rows of a table built by sharesTable. The values must follow its field order of
// name, amount and share.
void TGidAnalizFrm::fillShares(platform::MemTable* table, const expense::ExpenseShares& shares)
{
    QVector<QVariantList> rows;
    for (const expense::ExpenseShareRow& r : shares.rows)
        rows << QVariantList{r.name, r.amount.toVariant(), r.share};
    table->emptyTable();
    table->appendRows(rows);
    // Puts the cursor on the first record, as it would otherwise depend on the rows just appended.
    table->first();
}

// Replaces the months in the table that the first two tabs share. Callers redraw their own chart
// afterwards, as nothing here does it.
void TGidAnalizFrm::fillMonths(const QList<expense::ExpenseMonth>& months)
{
    QVector<QVariantList> rows;
    for (const expense::ExpenseMonth& m : months)
        rows << QVariantList{m.month, m.amount.toVariant()};
    aylikGider_->emptyTable();
    aylikGider_->appendRows(rows);
}

// Computes the first tab for the range. With a date missing it returns at once and the previous
// results stay on view.
void TGidAnalizFrm::computeCumulative()
{
    if (!datesFilled())
        return;
    try {
        cumulative_ = expense::ExpenseAnalysis(tr_).byGroup(from_->date(), to_->date());
    } catch (const std::exception& e) {
        // Clearing the result before going on makes the grid, total and pie below show nothing, so
        // figures of an earlier range do not stand under the new dates in the title.
        cumulative_ = {};
        failed(e);
    }
    fillShares(giderTmp_, cumulative_);
    cumTotal_->setText(totalText(cumulative_.total));
    pie_->chart()->setTitle(from_->date().toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral("-") +
                            to_->date().toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" Arası Gider Dağılımı"));
    showPie(pie_, pointsOf(giderTmp_, QStringLiteral("GIDERGRUBU"), QStringLiteral("TUTARI")));
    // The monthly bars are refreshed only when they are the chart on view; otherwise opening their
    // tab does it.
    if (inner_->currentIndex() == 1)
        computeMonthly();
}

// Fills the shared monthly table with the spending of all groups in the working year and redraws
// the first tab's bars. The range decides only whether it runs, not which months are read.
void TGidAnalizFrm::computeMonthly()
{
    if (!datesFilled())
        return;
    try {
        fillMonths(expense::ExpenseAnalysis(tr_).byMonth(workingYear()));
    } catch (const std::exception& e) {
        aylikGider_->emptyTable();
        failed(e);
    }
    showBars(monthBars_, Monthly,
             pointsOf(aylikGider_, QStringLiteral("AY"), QStringLiteral("AYTUTARI")));
}

// Computes the second tab. Unlike computeCumulative, a missing date or group does not keep the old
// figures but empties the grid, total and chart.
void TGidAnalizFrm::computeGroup()
{
    reloadGroups(group_);
    // Emptied before the query, because the months are filled only when the group has rows in the
    // range. Otherwise the chart would keep the months of another group or of the first tab.
    aylikGider_->emptyTable();
    const int group = chosenKey(group_);
    if (group > 0 && datesFilled()) {
        try {
            // One analysis object serves both queries. If the second one fails, the shares already
            // read are dropped as well, so the grid and the chart are blank together.
            expense::ExpenseAnalysis analysis(tr_);
            groupShares_ = analysis.byItem(group, from_->date(), to_->date());
            if (!groupShares_.rows.isEmpty())
                fillMonths(analysis.byMonth(workingYear(), group));
        } catch (const std::exception& e) {
            groupShares_ = {};
            failed(e);
        }
    } else {
        groupShares_ = {};
    }
    fillShares(grupGiderTmp_, groupShares_);
    groupTotal_->setText(totalText(groupShares_.total));
    showBars(groupBars_, Monthly,
             pointsOf(aylikGider_, QStringLiteral("AY"), QStringLiteral("AYTUTARI")));
}

// Computes the third tab from the chosen item and the working year; the dates are not used.
void TGidAnalizFrm::computeItem()
{
    // If the query throws, this list is still empty, so the code below clears the grid and both
    // charts instead of leaving the previous item's figures.
    QVector<QVariantList> rows;
    try {
        for (const expense::ExpenseItemMonth& m :
             expense::ExpenseAnalysis(tr_).itemByMonth(chosenKey(item_), workingYear()))
            rows << QVariantList{m.month, m.quantity.toVariant(), m.expense.toVariant()};
    } catch (const std::exception& e) {
        failed(e);
    }
    alacakTmp_->emptyTable();
    alacakTmp_->appendRows(rows);
    showLine(quantityLine_, QString(),
             shortMonths(pointsOf(alacakTmp_, QStringLiteral("AY"), QStringLiteral("ALATUTAR"))));
    showLine(amountLine_, QStringLiteral("Ödemeler"),
             shortMonths(pointsOf(alacakTmp_, QStringLiteral("AY"), QStringLiteral("ODTUTAR"))));
}

// Fills one of the three templates from the tables and boxes as they stand. Apart from the months
// of the cumulative report nothing is queried again, so a group or item report prints what its tab
// last computed.
bool TGidAnalizFrm::buildReport(Printout which, Report& report, QString* error)
{
    // Indexed by Printout, so the names must keep the order of that enum: GroupPrint is 1 and
    // picks gidgrup.frf.
    static const char* const files[] = {"gidkumilatif.frf", "gidgrup.frf", "gidkalem.frf"};
    return buildFilledTemplate(
        report, QString::fromLatin1(files[which]),
        [&](Report& report) {
            ReportData& d = report.data();
            switch (which) {
            case CumulativePrint:
                // The monthly table may be empty, if the bars were never opened, or may hold the
                // months of one group from the second tab. It is therefore filled again for all
                // groups before it is printed.
                computeMonthly();
                d.setVariable(QStringLiteral("BasTarih"), from_->date());
                d.setVariable(QStringLiteral("SonTarih"), to_->date());
                d.setDataset(QStringLiteral("GiderTmp"), ReportDataset::fromMemTable(*giderTmp_));
                d.setDataset(QStringLiteral("AylikGider"),
                             ReportDataset::fromMemTable(*aylikGider_));
                // The chart gets the same points as the bars on screen, read from the table that
                // was just refilled.
                d.setChartSeries(
                    QStringLiteral("AylikGrafik"),
                    pointsOf(aylikGider_, QStringLiteral("AY"), QStringLiteral("AYTUTARI")));
                break;
            case GroupPrint:
                // Names reach the template as data, never as a piece of an expression.
                d.setVariable(QStringLiteral("GRUP"), group_->currentText());
                d.setVariable(QStringLiteral("BasTarih"), from_->date());
                d.setVariable(QStringLiteral("SonTarih"), to_->date());
                d.setDataset(QStringLiteral("GrupGiderTmp"),
                             ReportDataset::fromMemTable(*grupGiderTmp_));
                break;
            case ItemPrint:
                d.setVariable(QStringLiteral("GRUP"), itemGroup_->currentText());
                d.setVariable(QStringLiteral("KALEM"), item_->currentText());
                d.setDataset(QStringLiteral("AlacakTmp"), ReportDataset::fromMemTable(*alacakTmp_));
                break;
            }
        },
        error);
}

// Previews a report by handing over a callback that builds it. The callback captures the printout
// by value and goes through buildReport, which can also be called without a preview.
void TGidAnalizFrm::print(Printout which)
{
    previewBuiltReport(this, windowTitle(), [this, which](Report& report, QString* error) {
        return buildReport(which, report, error);
    });
}
