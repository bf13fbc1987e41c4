/*
 * Edits the rates of one document in two steps. Leaving a row or confirming the dialog lets
 * postRow copy the cells into rows_ and note the index in taken_, without touching the database;
 * closing then hands the noted rows to EvrakKuru::postRows together. An index means the same row
 * in the grid, in rows_ and in taken_, which holds because addRow only appends and no row is
 * removed or sorted.
 */
#include "trade/ui/EvrKurUn.h"

#include "core/MasterLookups.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

TEvrKurFrm::TEvrKurFrm(db::Transaction& tr, const QString& table, int refNo, QWidget* parent)
    : QDialog(parent), tr_(tr), table_(table), refNo_(refNo)
{
    setObjectName(QStringLiteral("EvrKurFrm"));
    setWindowTitle(QStringLiteral("Evrak Kur Bilgileri"));
    // Kept in front of its opener by being owned by it.
    setWindowFlags(windowFlags() | Qt::Tool);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(
        QStringLiteral("<b>Evrak Kur Bilgileri</b><br/><small>Evrak'a özel döviz kurları</small>"),
        this);
    layout->addWidget(title);
    grid_ = new EnterTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("EvrKurGrid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Para Birimi"), QStringLiteral("Kullanılacak Kur")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(
        1, new NumberItemDelegate(platform::NumberRule{false, db::Rate::Places}, grid_));
    layout->addWidget(grid_);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("TamamBtn"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &TEvrKurFrm::saveAndClose);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this); // "Kaydet ve Çık"
    connect(f2, &QShortcut::activated, this, &TEvrKurFrm::saveAndClose);
    auto* add = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    // A new row has key 0 until it is written. The cursor goes to its currency cell, which also
    // takes the row it came from through rowLeft.
    connect(add, &QShortcut::activated, this, [this] {
        addRow({0, table_, refNo_, 0, db::Rate()});
        grid_->setCurrentCell(grid_->rowCount() - 1, 0);
    });

    // The currencies must be loaded before the first addRow, which fills each row's box from them.
    for (const core::NamedKey& c : lookups::currenciesByAbbreviation(tr_))
        currencies_.append({c.refNo, c.name});
    for (const trade::EvrakKuruRow& r : trade::EvrakKuru::rows(tr_, table_, refNo_))
        addRow(r);
    if (grid_->rowCount() == 0)
        addRow({0, table_, refNo_, 0, db::Rate()});
    // Moving between the two columns of a row takes nothing; only a change of row does.
    // previousRow is -1 when no cell was current before.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (previousRow >= 0 && previousRow != row)
                    rowLeft(previousRow);
            });
}

// Appends to the grid and to rows_ together, so that both keep the same index.
void TEvrKurFrm::addRow(const trade::EvrakKuruRow& row)
{
    const int index = grid_->rowCount();
    grid_->insertRow(index);
    rows_.append(row);
    auto* combo = new QComboBox(grid_);
    combo->addItem(QString(), 0);
    for (const auto& c : currencies_)
        combo->addItem(c.second, c.first);
    // A currency that is not in the list gives -1 from findData, which qMax turns into 0, the
    // blank choice; postRow then treats the row as still waiting for a currency.
    combo->setCurrentIndex(qMax(0, combo->findData(row.DOVIZREFNO)));
    grid_->setCellWidget(index, 0, combo);
    grid_->setItem(
        index, 1,
        new QTableWidgetItem(row.KUR > db::Rate() ? platform::formatRate(row.KUR) : QString()));
}

// Copies the row's currency and rate into rows_ and notes the index for writing. True means the
// row is complete, even if nothing changed; false leaves rows_ and taken_ as they were.
bool TEvrKurFrm::postRow(int index)
{
    if (index < 0 || index >= rows_.size())
        return false;
    auto* combo = qobject_cast<QComboBox*>(grid_->cellWidget(index, 0));
    const int currency = combo ? combo->currentData().toInt() : 0;
    const QString text =
        grid_->item(index, 1) ? grid_->item(index, 1)->text().trimmed() : QString();
    // A row without a currency or a rate waits for them; a rate that does not fit is told.
    if (currency <= 0 || text.isEmpty())
        return false;
    const QTableWidgetItem* header = grid_->horizontalHeaderItem(1);
    const core::NumberField field{header ? header->text() : QString(),
                                  platform::NumberRule{false, db::Rate::Places}};
    if (!core::typedTextTaken(text, field, core::TypedKind::Rate))
        return false;
    const db::Rate rate = core::typedRate(text, field);
    trade::EvrakKuruRow& row = rows_[index];
    // An unchanged row is not noted, so walking through the stored rates writes nothing: a row
    // stored with 32.5 and read back as 32.5 ends here.
    if ((row.REFNO > 0 || taken_.contains(index)) && row.DOVIZREFNO == currency && row.KUR == rate)
        return true;
    row.DOVIZREFNO = currency;
    row.KUR = rate;
    row.EVRTABLO = table_;
    row.EVRREFNO = refNo_;
    taken_.insert(index);
    return true;
}

void TEvrKurFrm::writeTakenRows()
{
    if (taken_.isEmpty())
        return;
    // A QSet has no fixed order; sorted, the rows are written from top to bottom as the grid shows
    // them.
    QList<int> order = taken_.values();
    std::sort(order.begin(), order.end());
    // One noted row that already has a key is enough to treat the whole save as a change of stored
    // data; with new rows alone it is not.
    const bool changesStored =
        std::any_of(order.cbegin(), order.cend(), [this](int i) { return rows_.at(i).REFNO > 0; });
    if (!core::allowSaveRecord(changesStored))
        return;
    // The result is collected apart and replaces rows_ only after the save went through, so a
    // failed one leaves rows_ and taken_ untouched.
    QList<trade::EvrakKuruRow> written;
    if (!core::runSave([&] { written = trade::EvrakKuru::postRows(tr_, rows_, order); },
                       core::DoneMessage::Skip))
        return;
    rows_ = written;
    taken_.clear();
}

void TEvrKurFrm::rowLeft(int previousRow)
{
    postRow(previousRow);
}

void TEvrKurFrm::saveAndClose()
{
    // A valid edit still open is posted before the commit, not dropped; moving the cursor
    // commits an open cell editor into its item.
    const int row = grid_->currentRow();
    if (row >= 0) {
        // The move stays within the row, so rowLeft does not run and postRow has to be called
        // here. The other rows were taken when the cursor left them; without a current row each
        // one is tried below.
        grid_->setCurrentCell(row, grid_->currentColumn() == 0 ? 1 : 0);
        postRow(row);
    } else {
        for (int i = 0; i < rows_.size(); ++i)
            postRow(i);
    }
    accept();
}

// accept and reject both end here, so the rows already taken are written however the dialog is
// closed. closing_ keeps a second call from writing them again.
void TEvrKurFrm::done(int result)
{
    if (!closing_) {
        closing_ = true;
        writeTakenRows();
    }
    QDialog::done(result);
}
