/*
 * Shows the financial movements and expense payments of a date range in two grouped, read-only
 * grids and prints both as one report. The constructor defines two in-memory tables, binds a grid
 * to each and sets the starting range. From then on, a change of either date or a call to
 * setRange() leads to reload(), which queries the database and replaces the contents of both
 * tables. The flag ready_ holds reloads back while dates are being set from code. Printing works
 * from the grids and reads nothing from the database itself.
 */
#include "finance/ui/FaaliyetUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/FormHeader.h"
#include "finance/FinancialActivity.h"
#include "finance/ui/FormParts.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"
#include "platform/ui/report/ReportRenderer.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shared by the header band, the printed title lines and the preview, so they can't drift apart;
// the window's own caption is a separate text.
const QString Title = QStringLiteral("Finansal Faaliyet Raporu");

// Adds one column with its caption and display format. Columns are filled by position in reload(),
// so the order of these calls matters as much as the names.
void field(platform::MemTable* t, const QString& name, platform::MemFieldType type, int size,
           const QString& label, const QString& format = {})
{
    platform::MemField& f = t->addField(name, type, size);
    f.label = label;
    f.displayFormat = format;
}

// Sets up what both grids share. The grouping is left to the constructor, since it names columns
// that differ between the two tables.
DataGrid* groupedGrid(platform::MemTable* table, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setTable(table);
    grid->setReadOnly(true);
    return grid;
}

} // namespace

TFaaliyetFrm::TFaaliyetFrm(db::Transaction& tr, const KeyChoices& salesPoints, QWidget* parent)
    : QDialog(parent, Qt::Tool), tr_(tr)
{
    setObjectName(QStringLiteral("FaaliyetFrm"));
    setWindowTitle(QStringLiteral("Faaliyet Raporu"));
    // Kept by key so that reload() can turn each row's sales point number into a name without
    // another query.
    for (const auto& p : salesPoints)
        salesPointNames_.insert(p.first, p.second);

    // These eleven columns must stay in the order in which reload() builds its movement rows. A
    // column added or moved here without the same change there would put values under the wrong
    // captions.
    moves_ = new platform::MemTable(this);
    field(moves_, QStringLiteral("GRUP"), platform::MemFieldType::Text, 15, QStringLiteral("Grup"));
    field(moves_, QStringLiteral("ALTGRP"), platform::MemFieldType::Text, 25,
          QStringLiteral("Tipi"));
    field(moves_, QStringLiteral("EVRAKTIPI"), platform::MemFieldType::Text, 20,
          QStringLiteral("Evrak Tipi"));
    field(moves_, QStringLiteral("EVRAKTARIHI"), platform::MemFieldType::Date, 0,
          QStringLiteral("Evrak Tarihi"));
    field(moves_, QStringLiteral("EVRAKSERI"), platform::MemFieldType::Text, 4,
          QStringLiteral("Ev. Seri"));
    field(moves_, QStringLiteral("EVRAKNO"), platform::MemFieldType::Float, 0,
          QStringLiteral("Ev. No"), QStringLiteral("0"));
    field(moves_, QStringLiteral("BORC"), platform::MemFieldType::Float, 0, QStringLiteral("Borç"),
          QStringLiteral(",0.00"));
    field(moves_, QStringLiteral("ALACAK"), platform::MemFieldType::Float, 0,
          QStringLiteral("Alacak"), QStringLiteral(",0.00"));
    field(moves_, QStringLiteral("SUBE"), platform::MemFieldType::Text, 30, QStringLiteral("Şube"));
    field(moves_, QStringLiteral("ACK"), platform::MemFieldType::Text, 30,
          QStringLiteral("Açıklama"));
    field(moves_, QStringLiteral("UNVANI"), platform::MemFieldType::Text, 50,
          QStringLiteral("Cari"));

    // The same rule holds here: five columns, in the order of the expense rows in reload().
    expenses_ = new platform::MemTable(this);
    field(expenses_, QStringLiteral("GRUPADI"), platform::MemFieldType::Text, 50,
          QStringLiteral("Grup"));
    field(expenses_, QStringLiteral("KALEMADI"), platform::MemFieldType::Text, 50,
          QStringLiteral("Gid. Kalemi"));
    field(expenses_, QStringLiteral("ACK"), platform::MemFieldType::Text, 50,
          QStringLiteral("Açıklama"));
    field(expenses_, QStringLiteral("ODTUTAR"), platform::MemFieldType::Float, 0,
          QStringLiteral("Ödeme Tutarı"), QStringLiteral(",0.00"));
    field(expenses_, QStringLiteral("ODTARIHI"), platform::MemFieldType::Date, 0,
          QStringLiteral("Öd. Tarihi"));

    from_ = new EnterDateEdit(this);
    to_ = new EnterDateEdit(this);
    // The handler is connected before the starting dates are set, so it tests ready_ first;
    // otherwise the constructor's own setDate() calls would each start a query.
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        setUpDateBox(d);
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (ready_)
                reload();
        });
    }

    movesGrid_ = groupedGrid(moves_, this);
    movesGrid_->setObjectName(QStringLiteral("HareketGrid"));
    // The description and account name are loaded with every row but start hidden. fitToColumns()
    // leaves hidden columns out of its width.
    movesGrid_->setColumnVisible(QStringLiteral("ACK"), false);
    movesGrid_->setColumnVisible(QStringLiteral("UNVANI"), false);
    movesGrid_->addFooterSum(QStringLiteral("BORC"));
    movesGrid_->addFooterSum(QStringLiteral("ALACAK"));
    movesGrid_->setGroupFooters(platform::GroupedRowsModel::Footers::Always);
    movesGrid_->groupBy({QStringLiteral("GRUP"), QStringLiteral("ALTGRP")});
    // Dragging a column header to a new place also fits the window to the visible columns.
    connect(movesGrid_->view()->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { fitToColumns(); });

    expenseGrid_ = groupedGrid(expenses_, this);
    expenseGrid_->setObjectName(QStringLiteral("GiderGrid"));
    expenseGrid_->addFooterSum(QStringLiteral("ODTUTAR"));
    expenseGrid_->setGroupFooters(platform::GroupedRowsModel::Footers::Always);
    expenseGrid_->groupBy({QStringLiteral("GRUPADI"), QStringLiteral("KALEMADI")});

    auto* tabs = new QTabWidget(this);
    tabs->addTab(movesGrid_, QStringLiteral("Finansal Hareketler"));
    tabs->addTab(expenseGrid_, QStringLiteral("Gider Ödemeleri"));

    auto* printAction = new QAction(QStringLiteral("Raporu Yazdır"), this);
    printAction->setShortcut(Qt::Key_F8);
    connect(printAction, &QAction::triggered, this, &TFaaliyetFrm::print);
    // Adding the action to the window makes F8 work there without a button or menu bar, and the
    // context menu policy below offers the same action on a right click.
    addAction(printAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    range->addWidget(from_);
    range->addWidget(to_);
    range->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(
        Title, QStringLiteral("İstenilen Tarih Aralığındaki Finansal Hareketlere Bilgileri"),
        this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(range);
    body->addWidget(tabs, 1);
    layout->addLayout(body, 1);
    layout->addWidget(makeStatusPanels({QStringLiteral("F8 - Yazdır")}, this));
    resize(900, 640);

    // Both ends start at the session's work date before GetDefaultDateRange() is handed them, so
    // the range begins as that single day.
    QDate from = core::session().WorkDate, to = from;
    core::GetDefaultDateRange(QStringLiteral("FaaliyetFrm"), 0, from, to);
    from_->setDate(from);
    to_->setDate(to);
    // From here on the date boxes reload by themselves. The first load is called once by hand,
    // after both dates are in place.
    ready_ = true;
    reload();
}

// Sets both dates as one step. Going from 1-31 January to 1-28 February, the first setDate() alone
// would make the range 1 February to 31 January and query it; with ready_ off, only the finished
// range is loaded. The explicit reload() also covers dates equal to the present ones, for which
// dateChanged isn't emitted.
void TFaaliyetFrm::setRange(const QDate& from, const QDate& to)
{
    ready_ = false;
    from_->setDate(from);
    to_->setDate(to);
    ready_ = true;
    reload();
}

void TFaaliyetFrm::reload()
{
    // With an invalid date the grids keep the rows they already show.
    const QDate from = from_->date(), to = to_->date();
    if (!from.isValid() || !to.isValid())
        return;
    // Rows are gathered here first, and the tables are touched only after both queries have ended.
    // If the expense query throws, the error is shown, the movements already gathered are still
    // displayed and the expense grid comes out empty.
    QVector<QVariantList> moveRows, expenseRows;
    try {
        finance::FinancialActivity activity(tr_);
        // The values follow the column order set in the constructor. A sales point number missing
        // from salesPointNames_ gives an empty name, and the row is still shown.
        for (const finance::ActivityRow& r : activity.ledgerRows(from, to))
            moveRows << QVariantList{r.GRUP,
                                     r.ALTGRP,
                                     r.EVRAKTIPI,
                                     r.EVRAKTARIHI,
                                     r.EVRAKSERI,
                                     r.EVRAKNO,
                                     r.BORC.toVariant(),
                                     r.ALACAK.toVariant(),
                                     salesPointNames_.value(r.SANOKREFNO),
                                     r.ACK,
                                     r.UNVANI};
        for (const finance::ActivityExpensePayment& p : activity.expensePayments(from, to))
            expenseRows << QVariantList{p.GRUPADI, p.KALEMADI, p.ACK, p.ODTUTAR.toVariant(),
                                        p.ODTARIHI};
    } catch (const std::exception& e) {
        core::showError(e);
    }
    // Emptied before appending, because the new range replaces the old rows and must not add to
    // them.
    moves_->emptyTable();
    moves_->appendRows(moveRows);
    expenses_->emptyTable();
    expenses_->appendRows(expenseRows);
    // Only the expense groups are opened after a load; the movement groups get no such call here.
    expenseGrid_->expandAllGroups();
}

void TFaaliyetFrm::fitToColumns()
{
    int w = 0;
    // Hidden columns are skipped, so showing the description or account name makes the next fit
    // wider.
    for (const QString& f : movesGrid_->fieldsInViewOrder())
        if (movesGrid_->isColumnVisible(f))
            w += movesGrid_->columnWidth(f);
    // Past 901 pixels of columns the window is left as it is, which caps a fitted window at 901 +
    // 93 = 994 pixels wide.
    if (w > 901)
        return;
    // Beside the columns: the grid's frame and indicator, and the window's margins.
    const int target = w + 93;
    move(x() + (target < width() ? 93 : -93), y());
    resize(target, height());
    // Columns totalling 700 pixels give a window of 793 and a least grid width of 778. The expense
    // grid gets the same minimum although its own columns weren't measured, so both tabs fit the
    // same window.
    movesGrid_->setMinimumWidth(w + 78);
    expenseGrid_->setMinimumWidth(w + 78);
}

// Lays out both grids, whichever tab is in front, movements first. Each has its own printer with
// the same title, and the pages are joined into one list.
ReportPages TFaaliyetFrm::printPages() const
{
    ReportPages pages;
    for (const DataGrid* grid : {movesGrid_, expenseGrid_}) {
        GridPrinter printer(*grid);
        printer.setTitleLines({Title});
        printer.setFooter(QString(), QStringLiteral("[Date & Time Printed]"));
        pages += printer.layout();
    }
    return pages;
}

// The pages are laid out anew at each call, so the preview follows the grids as they stand at that
// moment.
void TFaaliyetFrm::print()
{
    ReportRenderer::preview(printPages(), this, Title);
}
