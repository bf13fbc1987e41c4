/*
 * Lists card collections of a date range and lets the clerk pick or print them. A change in either
 * date box runs reload, which queries the collections and refills the in-memory table behind the
 * read-only grid. Activating a row runs choose, which keeps that row's number and accepts the
 * dialog; the caller reads the number from chosenRefNo after exec returns.
 */
#include "finance/ui/KKTahListUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "finance/ui/FormParts.h"
#include "platform/DecimalText.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridActions.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/GridPrinter.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TKKTahListFrm::TKKTahListFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("KKTahListFrm"));
    setWindowTitle(QStringLiteral("Tahsilat Listesi"));
    start_ = new EnterDateEdit(this);
    end_ = new EnterDateEdit(this);

    table_ = new platform::MemTable(this);
    // Hidden from the clerk, but choose reads the picked collection's number from this field, so
    // it must stay in the table.
    table_->addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    table_->addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    table_->addField(QStringLiteral("CARI"), platform::MemFieldType::Text, 50).label =
        QStringLiteral("Cari");
    table_->addField(QStringLiteral("TAHTIPI"), platform::MemFieldType::Text, 25).label =
        QStringLiteral("Taksit Miktarı");
    platform::MemField& tutar =
        table_->addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
    tutar.label = QStringLiteral("Tahsilat Tutarı");
    tutar.displayFormat = QStringLiteral(",0.00");
    table_->addField(QStringLiteral("ACK"), platform::MemFieldType::Text, 30).label =
        QStringLiteral("Açıklama");
    // The rate reads with its sign: "2,50 %".
    table_->addField(QStringLiteral("KOMORANI"), platform::MemFieldType::Text, 12).label =
        QStringLiteral("Kom. Oranı");
    platform::MemField& komisyon =
        table_->addField(QStringLiteral("KOMISYON"), platform::MemFieldType::Money);
    komisyon.label = QStringLiteral("Komisyon");
    komisyon.displayFormat = QStringLiteral(",0.00");
    table_->addField(QStringLiteral("SANOKREFNO"), platform::MemFieldType::Integer).visible = false;

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("KKTahListGrid"));
    grid_->setTable(table_);
    grid_->setReadOnly(true);
    grid_->addFooterSum(QStringLiteral("TUTAR"));
    grid_->addFooterSum(QStringLiteral("KOMISYON"));
    connect(grid_, &DataGrid::rowActivated, this, [this] { choose(); });
    connect(grid_, &DataGrid::escapePressed, this, &QDialog::reject);

    addGridToggleActions(this, grid_);
    auto* printAction = new QAction(QStringLiteral("Yazdır"), this);
    printAction->setObjectName(QStringLiteral("Yazdir"));
    printAction->setShortcut(Qt::Key_F8);
    printAction->setShortcutContext(Qt::WindowShortcut);
    connect(printAction, &QAction::triggered, this, &TKKTahListFrm::print);
    // The shortcut works only once a widget holds the action. Adding it to the dialog also places
    // it in the context menu, through the policy set next.
    addAction(printAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(start_);
    top->addWidget(end_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(
        makeStatusPanels({QStringLiteral("Ctrl+F - Filtreleme Satırı"),
                          QStringLiteral("Ctrl+G - Gruplama Alanı"), QStringLiteral("F8 - Yazdır")},
                         this));
    resize(820, 440);

    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("KKTahListFrm"), 0, start, end);
    setRange(start, end);
    // Connected once the default range is in place; from here on each date the clerk changes reads
    // the list again.
    connect(start_, &QDateEdit::dateChanged, this, &TKKTahListFrm::reload);
    connect(end_, &QDateEdit::dateChanged, this, &TKKTahListFrm::reload);
}

void TKKTahListFrm::setRange(const QDate& start, const QDate& end)
{
    // Without the blockers each setDate could start its own reload, the first one with the new
    // start and the old end. Blocked, both dates change silently and the single reload below sees
    // the whole range.
    const QSignalBlocker a(start_), b(end_);
    start_->setDate(start);
    end_->setDate(end);
    reload();
}

// The table is emptied only after the query has returned, so an invalid date or a database error
// leaves the earlier rows on screen.
void TKKTahListFrm::reload()
{
    if (!start_->date().isValid() || !end_->date().isValid())
        return;
    QList<finance::CardCollectionListRow> rows;
    try {
        // A clerk at a point of sale sees that point's collections only: the query says so,
        // not a filter the clerk could clear.
        rows = finance::CardCollectionPosting(tr_).list(start_->date(), end_->date(),
                                                        core::session().SalesPointRefNo);
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // One load for the whole list: a grouped grid builds its groups once, not once per row.
    QVector<QVariantList> values;
    // The values carry no field names: they must follow the order of the addField calls in the
    // constructor, from REFNO to SANOKREFNO. A field added or moved there has to be added or moved
    // here too.
    for (const finance::CardCollectionListRow& r : rows)
        values.append({r.collection.REFNO, r.collection.TARIH, r.UNVANI, r.collection.TAHTIPI,
                       r.collection.TUTAR.toVariant(), r.collection.ACK,
                       platform::formatFixed(r.collection.KOMORANI, 2) + QStringLiteral(" %"),
                       r.KOMISYON.toVariant(), r.collection.SANOKREFNO});
    table_->emptyTable();
    table_->appendRows(values);
    table_->first();
}

// With no usable row the value converts to 0 and the dialog stays open. chosen_ is set before
// accept, so a caller that sees Accepted finds a number above 0.
void TKKTahListFrm::choose()
{
    const int refNo = grid_->currentValue(QStringLiteral("REFNO")).toInt();
    if (refNo <= 0)
        return;
    chosen_ = refNo;
    accept();
}

// Prints from the grid rather than from the table, and heads the pages with the range now in the
// date boxes, written as day, month and four-digit year.
void TKKTahListFrm::print()
{
    GridPrinter printer(*grid_);
    printer.setTitleLines({QStringLiteral("KREDİ KARTI TAHSİLAT LİSTESİ"),
                           QStringLiteral("Tarih Aralığı : ") +
                               start_->date().toString(QStringLiteral("dd.MM.yyyy")) +
                               QStringLiteral(" - ") +
                               end_->date().toString(QStringLiteral("dd.MM.yyyy"))});
    printer.preview(this, windowTitle());
}
