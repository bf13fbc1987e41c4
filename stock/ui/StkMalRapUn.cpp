/*
 * Lists what each stock card cost to receive, what was issued and what is left at a date, with
 * totals below. The stock, method and date boxes lead to calculate(), which replaces rows_ as a
 * whole; grid, totals, report and spreadsheet are then derived from rows_ through filter_, so they
 * agree with each other. Changing the filter runs no new calculation. calculate() does nothing
 * until setDate() has accepted a valid date, which the first showEvent() supplies from the
 * session's work date.
 */
#include "stock/ui/StkMalRapUn.h"

#include "platform/DecimalText.h"

#include "core/MsgBox.h"
#include "core/ProgramFolder.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/XlsExport.h"
#include "core/ui/HelpHook.h"
#include "core/ui/ReportPreviewing.h"
#include "db/DbError.h"
#include "platform/MemTable.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/report/Report.h"
#include "stock/StockLookups.h"
#include "stock/ui/ProductionUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TStkMalRapFrm::TStkMalRapFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setWindowTitle(QStringLiteral("Stok Maliyet Raporu"));
    setObjectName(QStringLiteral("StkMalRapFrm"));
    setHelpContext(this, 1021);
    auto* subtitle = new QLabel(QStringLiteral("Stokların Giriş Değerleri Kullanılarak Şu Anki "
                                               "Stokların Maliyetlerinin Hesaplanması İşlemleri"),
                                this);
    stock_ = new QComboBox(this);
    stock_->setObjectName(QStringLiteral("StockBox"));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("MethodBox"));
    // The item index is cast straight to core::CostMethod in calculate() and back in setMethod(),
    // and goes to the report as MalTipi. The order here must therefore follow the enum: FIFO is 0,
    // the average is 1.
    method_->addItems({QStringLiteral("FİFO ( İlk Giren İlk Çıkar )"), QStringLiteral("ORTALAMA")});
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("DateBox"));
    setUpDateBox(date_);
    date_->setReadOnly(false);
    group_ = new QComboBox(this);
    brand_ = new QComboBox(this);
    filterButton_ = new QPushButton(QStringLiteral("Filtrele"), this);
    filterButton_->setObjectName(QStringLiteral("FilterButton"));

    // A failed read is shown and the window is still built. The lists after the failing one stay
    // unfilled: if the group names fail, group_ holds just its blank entry and brand_ has none.
    try {
        production::fillStockCombo(stock_, ProductionLists::stocks(tr_), true);
        // The blank entry at index 0 stands for no choice; setFilterChoices() falls back to it. It
        // has to be added before the names.
        group_->addItem(QString());
        group_->addItems(StockLookups::groupNames(tr_));
        brand_->addItem(QString());
        brand_->addItems(StockLookups::brandNames(tr_));
    } catch (const db::DbError& e) {
        core::showError(e);
    }

    // Column 0 is the name and columns 1 to 6 are the figures, in the order of the values array in
    // showRows(). A column moved here must be moved there too.
    grid_ = production::makeGrid(
        this, {QStringLiteral("Stok Adı"), QStringLiteral("T. Alınan Miktar"),
               QStringLiteral("T.Alış Maliyeti"), QStringLiteral("T.Çıkan Miktar"),
               QStringLiteral("T. Çıkan Maliyeti"), QStringLiteral("Kalan Miktar"),
               QStringLiteral("Kalan Maliyeti")});
    grid_->setObjectName(QStringLiteral("CostGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    totalIn_ = new QLabel(this);
    totalOut_ = new QLabel(this);
    totalLeft_ = new QLabel(this);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Stok"), this), 0, 0);
    boxes->addWidget(stock_, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Maliyet Yöntemi"), this), 0, 2);
    boxes->addWidget(method_, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral("Tarih"), this), 0, 4);
    boxes->addWidget(date_, 0, 5);
    boxes->addWidget(new QLabel(QStringLiteral("Grup"), this), 1, 0);
    boxes->addWidget(group_, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Marka"), this), 1, 2);
    boxes->addWidget(brand_, 1, 3);
    boxes->addWidget(filterButton_, 1, 5);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Toplam Alış Maliyeti"), this));
    totals->addWidget(totalIn_);
    totals->addWidget(new QLabel(QStringLiteral("Toplam Çıkan Maliyeti"), this));
    totals->addWidget(totalOut_);
    totals->addWidget(new QLabel(QStringLiteral("Kalan Maliyet"), this));
    totals->addWidget(totalLeft_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(subtitle);
    layout->addLayout(boxes);
    layout->addWidget(grid_);
    layout->addLayout(totals);
    layout->addWidget(new QLabel(QStringLiteral("F8 - Stok Maliyet Raporunu Yazdır"), this));
    resize(900, 560);

    auto* printAction = new QAction(QStringLiteral("Stok Maliyet Raporunu Yazdır"), this);
    printAction->setShortcut(Qt::Key_F8);
    auto* xlsAction = new QAction(QStringLiteral("Excel'e Gönder"), this);
    xlsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // With this policy the right-click menu is made of the grid's own actions, so an action added
    // to the dialog alone would be missing from it.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addAction(printAction);
    grid_->addAction(xlsAction);
    addAction(printAction);
    addAction(xlsAction);
    connect(printAction, &QAction::triggered, this, &TStkMalRapFrm::print);
    connect(xlsAction, &QAction::triggered, this, &TStkMalRapFrm::exportToSpreadsheet);

    // Connected after the boxes are filled, so filling them starts no calculation. The group and
    // brand boxes have no connection on purpose of use: their choice counts when the filter button
    // is pressed.
    connect(stock_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { calculate(); });
    connect(method_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { calculate(); });
    // A date picked by the user takes the same way as one set from code, because setDate() also
    // sets dateSet_.
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& d) { setDate(d); });
    connect(filterButton_, &QPushButton::clicked, this, &TStkMalRapFrm::toggleFilter);
}

void TStkMalRapFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The defaults are for the first showing. A window hidden and shown again keeps its stock,
    // method, date and rows.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The method comes before the date: while dateSet_ is false, an index change ends at once in
    // calculate(), and setDate() then runs the one calculation needed. A method chosen through
    // setMethod() before the first showing is replaced here.
    method_->setCurrentIndex(0);
    setDate(core::session().WorkDate);
}

void TStkMalRapFrm::setStock(int stockRefNo)
{
    production::setComboKey(stock_, stockRefNo);
}

// Recalculates through the box's index signal, which Qt sends for a real change; setting the
// method already chosen calculates nothing.
void TStkMalRapFrm::setMethod(core::CostMethod method)
{
    method_->setCurrentIndex(static_cast<int>(method));
}

// Reached from the date box's signal and from code. An invalid date is ignored and leaves the last
// result standing; a valid one always calculates, even if it equals the date shown.
void TStkMalRapFrm::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // Must be set before calculate() below, which returns without it.
    dateSet_ = true;
    // When the box itself sent the date, both are equal and nothing is written back. When code
    // sent it, the signals are blocked, as dateChanged would otherwise enter setDate() a second
    // time and the costs would be calculated twice.
    if (date_->date() != date) {
        date_->blockSignals(true);
        date_->setDate(date);
        date_->blockSignals(false);
    }
    calculate();
}

// Takes stock, date and method from the boxes and replaces rows_. A database error and a refusal
// both end with rows_ empty and showRows() called, so figures of an earlier choice never stay
// beside the new one.
void TStkMalRapFrm::calculate()
{
    if (!dateSet_)
        return;
    // Qt stacks override cursors, so this one needs exactly one restore on either path. The
    // restore comes before the message boxes, which would otherwise open under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<core::Refusal> refused;
    try {
        // A cost too large to compute is refused in Turkish; the report then shows no rows.
        refused = core::refusalOf([&] {
            rows_ = stock::stockCosts(tr_, production::comboKey(stock_), date_->date(),
                                      static_cast<core::CostMethod>(method_->currentIndex()));
        });
    } catch (const db::DbError& e) {
        // An exception leaves the assignment to rows_ undone, so it still holds the previous
        // result and has to be cleared by hand.
        rows_.clear();
        QApplication::restoreOverrideCursor();
        core::showError(e);
        showRows();
        return;
    }
    QApplication::restoreOverrideCursor();
    // refusalOf() hands the refusal back as a value, so it can be shown after the cursor is
    // restored.
    if (refused) {
        rows_.clear();
        core::showRefusal(*refused);
    }
    showRows();
}

// Filters afresh on each call and copies the matches. rows_ keeps the full result, which is why
// removing the filter needs no database read.
QList<stock::StockCostRow> TStkMalRapFrm::visibleRows() const
{
    QList<stock::StockCostRow> out;
    for (const stock::StockCostRow& r : rows_)
        if (filter_.matches(r))
            out.append(r);
    return out;
}

void TStkMalRapFrm::showRows()
{
    const QList<stock::StockCostRow> rows = visibleRows();
    // Painting is held back while the cells are filled, and must be switched on again after the
    // loop or the grid would stay frozen.
    grid_->setUpdatesEnabled(false);
    grid_->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const stock::StockCostRow& r = rows[i];
        production::setCell(grid_, i, 0, r.STOK);
        const db::Decimal values[] = {r.TOPGIRMIK, r.TOPGIRMAL, r.TOPCIKMIK,
                                      r.TOPCIKMAL, r.TOPKALMIK, r.TOPKALMAL};
        // values[c] goes to column c + 1, since column 0 holds the name: values[0], TOPGIRMIK,
        // lands in column 1 and values[5], TOPKALMAL, in column 6.
        for (int c = 0; c < 6; ++c) {
            production::setCell(grid_, i, c + 1, platform::formatFixed(values[c], 2));
            // item() gives null for a cell without an item, so setCell() has to come first.
            grid_->item(i, c + 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    grid_->setUpdatesEnabled(true);
    // Summed from rows_ with the same filter, not from the cell texts, which are already cut to
    // two decimals.
    const stock::StockCostTotals t = totals();
    totalIn_->setText(platform::formatFixed(t.received, 2));
    totalOut_->setText(platform::formatFixed(t.issued, 2));
    totalLeft_->setText(platform::formatFixed(t.remaining(), 2));
}

void TStkMalRapFrm::setFilterChoices(const QString& group, const QString& brand)
{
    // findText() gives -1 for an unknown name, and max(0, -1) turns that into the blank entry.
    // Just the boxes change here; a filter already on keeps its names until toggleFilter() is
    // called.
    group_->setCurrentIndex(std::max(0, group_->findText(group)));
    brand_->setCurrentIndex(std::max(0, brand_->findText(brand)));
}

QString TStkMalRapFrm::filterCaption() const
{
    return filterButton_->text();
}

void TStkMalRapFrm::toggleFilter()
{
    // The filter compares the chosen names with the rows; no text is built from them.
    if (filterOn_) {
        filterOn_ = false;
        filter_ = stock::StockCostFilter{};
        filterButton_->setText(QStringLiteral("Filtrele"));
    } else {
        // The names are copied at this moment. Choosing another group while the filter is on has
        // no effect until it is switched off and on again.
        filter_.group = group_->currentText();
        filter_.brand = brand_->currentText();
        filterOn_ = true;
        filterButton_->setText(QStringLiteral("Filtreyi Kaldır"));
    }
    showRows();
}

// Fills the template from rows_ and the boxes without calculating again. The totals go in as
// variables and the filtered rows as the dataset Tmp.
bool TStkMalRapFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("StkMaliyet.FRF"),
        [&](Report& report) {
            const stock::StockCostTotals t = totals();
            report.data().setVariable(QStringLiteral("MalTipi"), method_->currentIndex());
            report.data().setVariable(QStringLiteral("Tarih"), date_->date());
            report.data().setVariable(QStringLiteral("GirMal"), t.received.toVariant());
            report.data().setVariable(QStringLiteral("CikMal"), t.issued.toVariant());
            report.data().setVariable(QStringLiteral("KalMal"), t.remaining().toVariant());
            // appendRow() below gives its values by position, so both lists must keep one order.
            // GRUP and MARKA are passed on here although the grid doesn't show them.
            ReportDataset tmp({QStringLiteral("STOK"), QStringLiteral("TOPGIRMIK"),
                               QStringLiteral("TOPGIRMAL"), QStringLiteral("TOPCIKMIK"),
                               QStringLiteral("TOPCIKMAL"), QStringLiteral("TOPKALMIK"),
                               QStringLiteral("TOPKALMAL"), QStringLiteral("GRUP"),
                               QStringLiteral("MARKA")});
            for (const stock::StockCostRow& r : visibleRows())
                tmp.appendRow({r.STOK, r.TOPGIRMIK.toDouble(), r.TOPGIRMAL.toDouble(),
                               r.TOPCIKMIK.toDouble(), r.TOPCIKMAL.toDouble(),
                               r.TOPKALMIK.toDouble(), r.TOPKALMAL.toDouble(), r.GRUP, r.MARKA});
            report.data().setDataset(QStringLiteral("Tmp"), tmp);
        },
        error);
}

void TStkMalRapFrm::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

// Copies the filtered rows into a memory table and exports that, so group and brand are included.
// The field order must match the value order in the row loop.
void TStkMalRapFrm::exportToSpreadsheet()
{
    platform::MemTable table;
    table.addField(QStringLiteral("STOK"), platform::MemFieldType::Text, 50);
    for (const char* f :
         {"TOPGIRMIK", "TOPGIRMAL", "TOPCIKMIK", "TOPCIKMAL", "TOPKALMIK", "TOPKALMAL"})
        table.addField(QLatin1String(f), platform::MemFieldType::Float);
    table.addField(QStringLiteral("GRUP"), platform::MemFieldType::Text, 50);
    table.addField(QStringLiteral("MARKA"), platform::MemFieldType::Text, 50);
    QVector<QVariantList> rows;
    for (const stock::StockCostRow& r : visibleRows())
        rows.append({r.STOK, r.TOPGIRMIK.toDouble(), r.TOPGIRMAL.toDouble(), r.TOPCIKMIK.toDouble(),
                     r.TOPCIKMAL.toDouble(), r.TOPKALMIK.toDouble(), r.TOPKALMAL.toDouble(), r.GRUP,
                     r.MARKA});
    table.appendRows(rows);
    const QString file = QDir(core::programFolder()).filePath(QStringLiteral("StokMaliyet.xls"));
    try {
        // The old file is removed under its full name, while the export gets the path without the
        // extension. If the export then fails, the earlier file is already gone.
        if (QFile::exists(file))
            QFile::remove(file);
        core::ExportDataSetToXls(
            table, QDir(core::programFolder()).filePath(QStringLiteral("StokMaliyet")));
    } catch (const std::exception& e) {
        core::showError(e);
    }
}
