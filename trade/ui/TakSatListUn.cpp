/*
 * Lists the saved instalment sales of a date range and hands the chosen one back to the opener.
 * prepare() sets the default range, reads the sales and then connects the date fields, so the
 * constructor alone reads nothing. reload() keeps the full records in rows_ and copies the visible
 * values into table_, where a hidden INDEX leads from a table row back to its record. choose()
 * follows that index, copies the record to chosen_ and closes the dialog.
 */
#include "trade/ui/TakSatListUn.h"

#include "core/DateRange.h"
#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TTakSatListFrm::TTakSatListFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("TakSatListFrm"));
    setWindowTitle(QStringLiteral("Taksitli Satışlar Listesi"));
    start_ = new EnterDateEdit(this);
    start_->setCalendarPopup(true);
    end_ = new EnterDateEdit(this);
    end_->setCalendarPopup(true);
    table_ = new platform::MemTable(this);
    // Holds the position of the sale in rows_. choose() goes by this value and does not assume
    // that the row number is the same.
    table_->addField(QStringLiteral("INDEX"), platform::MemFieldType::Integer).visible = false;
    table_->addField(QStringLiteral("TARIH"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    table_->addField(QStringLiteral("UNVANI"), platform::MemFieldType::Text, 60).label =
        QStringLiteral("Cari Ünvanı");
    table_->addField(QStringLiteral("FATSERI"), platform::MemFieldType::Text, 4).label =
        QStringLiteral("Fat. Seri");
    table_->addField(QStringLiteral("FATNO"), platform::MemFieldType::Text, 20).label =
        QStringLiteral("Fat. No");
    platform::MemField& tutar =
        table_->addField(QStringLiteral("TUTAR"), platform::MemFieldType::Money);
    tutar.label = QStringLiteral("Tutar");
    tutar.displayFormat = QStringLiteral(",0.00");
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("TakSatListGrid"));
    grid_->setTable(table_);
    grid_->setReadOnly(true);
    connect(grid_, &DataGrid::rowActivated, this, &TTakSatListFrm::choose);
    // Escape in the grid closes the dialog as rejected, and chosen_ is left untouched.
    connect(grid_, &DataGrid::escapePressed, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tarih Aralığı"), this));
    top->addWidget(start_);
    top->addWidget(end_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    resize(760, 420);
}

void TTakSatListFrm::prepare()
{
    QDate start, end;
    core::GetDefaultDateRange(QStringLiteral("TakSatListFrm"), 0, start, end);
    setRange(start, end);
    // The unique connection lets prepare() run again for another showing without a date change
    // then starting two reads. Qt supports this check for member functions but not for lambdas, so
    // the slot has to stay a method.
    connect(start_, &QDateEdit::dateChanged, this, &TTakSatListFrm::reload, Qt::UniqueConnection);
    connect(end_, &QDateEdit::dateChanged, this, &TTakSatListFrm::reload, Qt::UniqueConnection);
}

void TTakSatListFrm::setRange(const QDate& start, const QDate& end)
{
    // Blocked so that a new range causes one reload(), not one for each date field that changes.
    const QSignalBlocker a(start_), b(end_);
    start_->setDate(start);
    end_->setDate(end);
    reload();
}

void TTakSatListFrm::reload()
{
    // Both dates must be valid; otherwise the sales already shown remain.
    if (!start_->date().isValid() || !end_->date().isValid())
        return;
    try {
        rows_ = finance::InstalmentStore(tr_).sales(start_->date(), end_->date());
    } catch (const db::DbError& e) {
        core::showError(e);
        // Leaves before the table is touched. rows_ is assigned only when the read succeeds, so
        // the old records and the old INDEX values still belong together.
        return;
    }
    // The INDEX values fit only the rows_ they were made from, so the table is always refilled
    // completely. For three sales they run 0, 1, 2.
    table_->emptyTable();
    for (int i = 0; i < rows_.size(); ++i) {
        const finance::InstalmentSaleListRow& r = rows_.at(i);
        // Each sale is one record, begun with append() and completed with post() once all its
        // fields are set.
        table_->append();
        table_->setValue(QStringLiteral("INDEX"), i);
        table_->setValue(QStringLiteral("TARIH"), r.sale.TARIH);
        table_->setValue(QStringLiteral("UNVANI"), r.UNVANI);
        table_->setValue(QStringLiteral("FATSERI"), r.FATSERI);
        table_->setValue(QStringLiteral("FATNO"), r.FATNO);
        table_->setValue(QStringLiteral("TUTAR"), r.sale.TUTAR.toVariant());
        table_->post();
    }
    // Returns to the first sale after the loop has appended the last one.
    table_->first();
}

void TTakSatListFrm::choose(int row)
{
    // Checks the grid row against the table first; the index found there is then checked against
    // rows_ separately, before either is used.
    if (row < 0 || row >= table_->recordCount())
        return;
    const int index = table_->valueAt(row, table_->fieldIndex(QStringLiteral("INDEX"))).toInt();
    if (index < 0 || index >= rows_.size())
        return;
    // A copy, not a reference, so the chosen sale stays valid even if rows_ is read again. It is
    // set before accept(), as the opener looks at it after the dialog has closed.
    chosen_ = rows_.at(index);
    accept();
}
