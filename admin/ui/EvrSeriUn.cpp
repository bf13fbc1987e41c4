/*
 * Edits one company's series rows in a grid whose cells hold only display text, while rows_ holds
 * the record for each grid row at the same index. A cell edit reaches cellChanged through the
 * model, which turns the text into record values and makes that row pending. Leaving the row,
 * adding another or the post button then writes it through work_, and KaydetClick saves the work.
 * Code that moves the cursor or refills cells raises filling_ first, so the resulting signals are
 * not taken for user input. pending_ is an index into rows_, so it must be reset or shifted
 * whenever rows_ changes.
 */
#include "admin/ui/EvrSeriUn.h"

#include "core/DocumentSeries.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/StandardMessages.h"
#include "db/DbError.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterGrid.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <functional>

namespace ravon {

namespace {

const QString kDuplicate =
    QStringLiteral("BU EVRAK TİPİ İÇİN SERİ ATAMIŞTINIZ. BAŞKA BİR EVRAK TİPİ SEÇİNİZ");

// A cell chosen from a fixed list: nothing else can be typed.
class ListDelegate : public QStyledItemDelegate
{
public:
    // The items come from a function called each time an editor opens, so a list built from
    // points_ follows the company chosen at that moment.
    ListDelegate(std::function<QStringList()> items, QObject* parent)
        : QStyledItemDelegate(parent), items_(std::move(items))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(items_());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // findText gives -1 for text not in the list; qMax turns that into 0, so the box opens on
        // its first entry.
        box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
    }
    // Only the text goes into the model; the itemChanged signal this raises leads to cellChanged,
    // which finds the matching key.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    std::function<QStringList()> items_;
};

// The series cell: the column holds four characters, so no more can be typed.
class SeriesDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class picks the editor by the type of the cell's value, hence the cast before the
    // limit is set.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(4);
        return editor;
    }
};

// Push buttons in a QDialog are auto-default, so Enter pressed in a field could click one; that is
// turned off here.
QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TEvrSeriFrm::TEvrSeriFrm(db::Database& db, QWidget* parent) : QDialog(parent), work_(db)
{
    setObjectName(QStringLiteral("EvrSeriFrm"));
    setWindowTitle(QStringLiteral("Evrak Serileri Ayarları"));

    Firma = new EnterComboBox(this);
    Firma->setObjectName(QStringLiteral("Firma"));

    Model = new QStandardItemModel(0, 3, this);
    Model->setHorizontalHeaderLabels(
        {QStringLiteral("Satış Noktası"), QStringLiteral("Evrak Tipi"), QStringLiteral("Seri")});
    Grid = new EnterGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Model);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The blank first entry lets a row apply to the whole company: cellChanged stores it as
    // SANOKREFNO 0.
    Grid->setItemDelegateForColumn(PointColumn, new ListDelegate(
                                                    [this] {
                                                        QStringList names{QString()};
                                                        for (const SanokRow& p : points_)
                                                            names << p.SANOKADI;
                                                        return names;
                                                    },
                                                    Grid));
    Grid->setItemDelegateForColumn(KindColumn,
                                   new ListDelegate([] { return core::seriesKindTexts(); }, Grid));
    Grid->setItemDelegateForColumn(SeriesColumn, new SeriesDelegate(Grid));
    Grid->setColumnWidth(PointColumn, 180);
    Grid->setColumnWidth(KindColumn, 220);
    Grid->installEventFilter(this);

    AppendBtn = makeButton(QStringLiteral("+"), "AppendBtn", this);
    AppendBtn->setToolTip(QStringLiteral("Ekle"));
    DeleteBtn = makeButton(QStringLiteral("−"), "DeleteBtn", this);
    DeleteBtn->setToolTip(QStringLiteral("Sil"));
    PostBtn = makeButton(QStringLiteral("✓"), "PostBtn", this);
    PostBtn->setToolTip(QStringLiteral("Onayla"));
    CancelBtn = makeButton(QStringLiteral("✗"), "CancelBtn", this);
    CancelBtn->setToolTip(QStringLiteral("Vazgeç"));
    KaydetBtn = makeButton(QStringLiteral("&Kaydet"), "KaydetBtn", this);
    TamamBtn = makeButton(QStringLiteral("Tamam"), "TamamBtn", this);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Firma"), Firma);
    auto* navigator = new QHBoxLayout;
    for (QPushButton* b : {AppendBtn, DeleteBtn, PostBtn, CancelBtn})
        navigator->addWidget(b);
    navigator->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(KaydetBtn);
    buttons->addWidget(TamamBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(navigator);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    resize(620, 460);

    connect(Firma, &QComboBox::currentIndexChanged, this, &TEvrSeriFrm::companyChanged);
    connect(Model, &QStandardItemModel::itemChanged, this,
            [this](QStandardItem* item) { cellChanged(item->row(), item->column()); });
    // The selection model belongs to the model set above, so this must come after setModel;
    // setting another model would need a new connection.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                currentRowChanged(current.row(), previous.row());
            });
    connect(AppendBtn, &QPushButton::clicked, this, &TEvrSeriFrm::append);
    connect(DeleteBtn, &QPushButton::clicked, this, &TEvrSeriFrm::deleteRow);
    connect(PostBtn, &QPushButton::clicked, this, &TEvrSeriFrm::post);
    connect(CancelBtn, &QPushButton::clicked, this, &TEvrSeriFrm::cancel);
    connect(KaydetBtn, &QPushButton::clicked, this, &TEvrSeriFrm::KaydetClick);
    connect(TamamBtn, &QPushButton::clicked, this, &QDialog::accept);

    try {
        companies_ = work_.companies();
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Adding the first item to an empty combo box already selects it and emits the signal, which
    // filling_ suppresses. Setting index 0 afterwards then changes nothing and emits nothing, so
    // companyChanged is called directly to load the first company.
    filling_ = true;
    for (const SirketRow& company : companies_)
        Firma->addItem(company.UNVAN, company.REFNO);
    filling_ = false;
    Firma->setCurrentIndex(companies_.isEmpty() ? -1 : 0);
    companyChanged();
}

// The rows are loaded by the combo box's signal, so choosing the company that is already current
// reloads nothing and keeps a pending row.
bool TEvrSeriFrm::selectCompany(int refNo)
{
    const int index = Firma->findData(refNo);
    if (index < 0)
        return false;
    Firma->setCurrentIndex(index);
    return true;
}

int TEvrSeriFrm::companyRefNo() const
{
    return Firma->currentIndex() < 0 ? 0 : Firma->currentData().toInt();
}

// pending_ is cleared before reload because it points into the old company's rows_.
void TEvrSeriFrm::companyChanged()
{
    if (filling_)
        return;
    // An unposted row goes with the company it was typed for.
    pending_ = -1;
    pendingModified_ = false;
    reload();
}

// Reads rows and points again and rebuilds the grid, but leaves pending_ alone, so callers must
// settle it themselves. The points have to be loaded before fillGrid, which looks up their names.
void TEvrSeriFrm::reload()
{
    rows_.clear();
    points_.clear();
    if (companyRefNo() > 0) {
        try {
            rows_ = work_.seriesOf(companyRefNo());
            points_ = work_.pointsOf(companyRefNo());
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    // Without points of sale every row is a company-wide default.
    Grid->setColumnHidden(PointColumn, points_.isEmpty());
    fillGrid();
}

// Gives an empty name for 0 and for a key that is not among the loaded points.
QString TEvrSeriFrm::pointName(int refNo) const
{
    for (const SanokRow& p : points_)
        if (p.REFNO == refNo)
            return p.SANOKADI;
    return {};
}

// Rebuilds the model in the order of rows_, which keeps the two index for index, with the items in
// the order of the Column enum. Clearing the model moves the cursor, so filling_ also keeps
// currentRowChanged from posting.
void TEvrSeriFrm::fillGrid()
{
    filling_ = true;
    Model->setRowCount(0);
    for (const core::EvrSeriRow& row : rows_)
        Model->appendRow({new QStandardItem(pointName(row.SANOKREFNO)),
                          new QStandardItem(row.EVRTIPI), new QStandardItem(row.SERI)});
    filling_ = false;
}

// Converts the text into the record, then writes the record's value back so the cell shows what
// will be stored. That setText raises itemChanged again, and filling_ stops the recursion.
void TEvrSeriFrm::cellChanged(int row, int column)
{
    if (filling_ || row < 0 || row >= rows_.size())
        return;
    const QString text = Model->item(row, column)->text();
    core::EvrSeriRow& target = rows_[row];
    filling_ = true;
    switch (column) {
    case PointColumn: {
        // Starting from 0 makes a blank or unknown name a company-wide row; when two points share
        // a name, the first one is taken.
        target.SANOKREFNO = 0;
        for (const SanokRow& p : points_)
            if (p.SANOKADI == text) {
                target.SANOKREFNO = p.REFNO;
                break;
            }
        Model->item(row, column)->setText(pointName(target.SANOKREFNO));
        break;
    }
    case KindColumn:
        // Only a kind of the list; anything else leaves the cell as it was.
        if (core::seriesKindTexts().contains(text))
            target.EVRTIPI = text;
        Model->item(row, column)->setText(target.EVRTIPI);
        break;
    case SeriesColumn:
        target.SERI = core::seriesAsStored(text);
        Model->item(row, column)->setText(target.SERI);
        break;
    }
    filling_ = false;
    pending_ = row;
    pendingModified_ = true;
}

// With row 2 pending, moving to row 3 posts row 2, and if that fails the cursor returns to row 2.
// That move is made under filling_, as it would otherwise come back here as another row change.
// Moves between cells of one row post nothing.
void TEvrSeriFrm::currentRowChanged(int row, int previous)
{
    // Leaving a row posts it; a row that cannot be posted keeps the cursor.
    if (filling_ || row == previous || pending_ < 0 || pending_ != previous)
        return;
    if (!post()) {
        filling_ = true;
        Grid->setCurrentIndex(Model->index(previous, KindColumn));
        filling_ = false;
    }
}

bool TEvrSeriFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering an empty grid starts its first row.
    if (watched == Grid && event->type() == QEvent::FocusIn && rows_.isEmpty() &&
        companyRefNo() > 0)
        append();
    return QDialog::eventFilter(watched, event);
}

// Posts the pending row first and adds nothing if that fails, so two rows are not in edit
// together. The new row goes to the end of both rows_ and the model: with three rows listed it
// gets index 3.
void TEvrSeriFrm::append()
{
    if (companyRefNo() <= 0 || !post())
        return;
    core::EvrSeriRow row;
    row.FREFNO = companyRefNo();
    rows_.append(row);
    filling_ = true;
    Model->appendRow({new QStandardItem, new QStandardItem, new QStandardItem});
    filling_ = false;
    pending_ = static_cast<int>(rows_.size()) - 1;
    pendingModified_ = false;
    // The point column is hidden when the company has no points, so the cursor then starts on the
    // kind.
    const int first = Grid->isColumnHidden(PointColumn) ? KindColumn : PointColumn;
    filling_ = true;
    Grid->setCurrentIndex(Model->index(pending_, first));
    filling_ = false;
}

// pending_ is cleared only after the write returns; when it throws, the row stays pending with its
// typed values.
void TEvrSeriFrm::writePending()
{
    if (pending_ < 0)
        return;
    work_.post(rows_[pending_]);
    pending_ = -1;
    pendingModified_ = false;
}

// True means nothing is left in edit, which includes an untouched added row being dropped. After a
// refusal or database error the row is still pending, and callers must not move on.
bool TEvrSeriFrm::post()
{
    if (pending_ < 0)
        return true;
    if (!pendingModified_ && rows_[pending_].REFNO == 0) {
        cancel(); // an added row nothing was chosen in is dropped
        return true;
    }
    const int row = pending_;
    try {
        // Refused when another administrator changed or deleted the row since it was listed.
        return core::tellIfRefused([this] { writePending(); });
    } catch (const db::DbError& e) {
        if (isDuplicateSeries(e)) {
            core::ShowMsgBox(kDuplicate, QStringLiteral("DİKKAT"));
            focusKind(row);
        } else {
            core::showError(e);
        }
        return false;
    }
}

// The cursor moves under filling_ so that arriving here does not post the row. The focus event
// itself adds no row, since rows_ is not empty when there is a row to focus.
void TEvrSeriFrm::focusKind(int row)
{
    filling_ = true;
    Grid->setCurrentIndex(Model->index(row, KindColumn));
    filling_ = false;
    Grid->setFocus();
}

// REFNO 0 marks a row that was never posted, so it is simply removed. A posted row is read again
// from the database, and the cursor finds it by key because its index may have changed.
void TEvrSeriFrm::cancel()
{
    if (pending_ < 0)
        return;
    const int row = pending_;
    pending_ = -1;
    pendingModified_ = false;
    if (rows_[row].REFNO == 0) {
        rows_.removeAt(row);
        filling_ = true;
        Model->removeRow(row);
        filling_ = false;
        return;
    }
    // Back to the row as it was posted.
    const int refNo = rows_[row].REFNO;
    reload();
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].REFNO == refNo) {
            filling_ = true;
            Grid->setCurrentIndex(Model->index(i, KindColumn));
            filling_ = false;
        }
}

void TEvrSeriFrm::deleteRow()
{
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rows_.size())
        return;
    // There is nothing to delete in the database for an added row, so it is made the pending one
    // and cancel removes it.
    if (rows_[row].REFNO == 0) {
        pending_ = row;
        cancel();
        return;
    }
    try {
        // The state the row was loaded with goes along with its key, and a refusal leaves the row
        // in the grid.
        if (!core::tellIfRefused([&] { work_.remove(rows_[row].REFNO, rows_[row].loaded); }))
            return;
    } catch (const db::DbError& e) {
        core::showError(e);
        return;
    }
    // Rows below the deleted one move up: with row 4 pending, deleting row 2 makes it row 3.
    if (pending_ == row) {
        pending_ = -1;
        pendingModified_ = false;
    } else if (pending_ > row) {
        --pending_;
    }
    rows_.removeAt(row);
    filling_ = true;
    Model->removeRow(row);
    filling_ = false;
}

// Saves the work together with the pending row, if there is one. The typed values are copied
// beforehand, because on failure reload replaces rows_ with what the database holds.
void TEvrSeriFrm::KaydetClick()
{
    if (pending_ >= 0 && !pendingModified_ && rows_[pending_].REFNO == 0)
        cancel();
    const int failedRow = pending_;
    const core::EvrSeriRow typed = failedRow >= 0 ? rows_[failedRow] : core::EvrSeriRow();
    bool refused = false;
    if (!core::runSave([&] {
            // Refusals are caught here to note that one happened, then thrown again for runSave to
            // report. Database errors pass through to runSave, after the duplicate message where
            // it applies.
            const std::optional<core::Refusal> refusal = core::refusalOf([&] {
                try {
                    work_.save(failedRow >= 0 ? &rows_[failedRow] : nullptr);
                    pending_ = -1;
                    pendingModified_ = false;
                } catch (const db::DbError& e) {
                    if (isDuplicateSeries(e))
                        core::ShowMsgBox(kDuplicate, QStringLiteral("DİKKAT"));
                    throw;
                }
            });
            if (refusal) {
                refused = true;
                throw core::RefusalError(*refusal); // told by runSave under its own caption
            }
        })) {
        // The scope rolled back everything since the last save: show the rows as stored and
        // keep the failed row in edit, as typed.
        reload();
        int row = -1;
        for (int i = 0; i < rows_.size(); ++i)
            if (typed.REFNO != 0 && rows_[i].REFNO == typed.REFNO)
                row = i;
        // The key is missing when the row was new, or when it had been posted since the last save
        // and the rollback undid that. It goes back in as a new row, without key or loaded state,
        // so that posting does not look for a stored row.
        if (row < 0) {
            core::EvrSeriRow again = typed;
            again.REFNO = 0;
            again.loaded = {};
            rows_.append(again);
            row = static_cast<int>(rows_.size()) - 1;
        } else {
            // A row refused as changed meanwhile keeps the state it was typed over, so saving
            // it again is refused too; after any other failure it is written over the row as
            // stored now (what this window posted since its last save was rolled back).
            const core::StoredState stored = rows_[row].loaded;
            rows_[row] = typed;
            if (!refused)
                rows_[row].loaded = stored;
        }
        // reload has already filled the grid, but from the stored values, so it is filled again to
        // show the typed ones.
        fillGrid();
        pending_ = row;
        // Without this, post would take an added row for an untouched one and drop what was typed.
        pendingModified_ = true;
        focusKind(row);
    }
}

// Accepting, rejecting and the window's close button all end here, so the work is finished however
// the dialog is closed.
void TEvrSeriFrm::done(int result)
{
    endWork();
    QDialog::done(result);
}

void TEvrSeriFrm::endWork()
{
    // Posted rows stay, as they would when the program ends; an unposted one is dropped.
    core::runSave([this] { work_.finish(); }, core::DoneMessage::Skip);
}

} // namespace ravon
