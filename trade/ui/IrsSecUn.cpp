/*
 * Lists the waybills that WaybillMerge reports as uninvoiced for the opener's kind of document,
 * and lets the clerk hand one to the invoice window, merge several or undo a merge. The in-memory
 * table feeds the grid, and rows are turned back into WaybillRow values before WaybillMerge sees
 * them. Merging and undoing check permissions first, work through runSave and then read the list
 * again. The choice travels back as a key that the opener reads once the dialog has closed, so the
 * document is opened by the opener and not here.
 */
#include "trade/ui/IrsSecUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "trade/ui/IrsFatUn.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// An invalid date becomes a null value, so the cell holds nothing; rowAt reads that null back as
// an invalid QDate.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

TIrsSecFrm::TIrsSecFrm(db::Transaction& tr, trade::WindowKind docKind, QWidget* parent)
    : QDialog(parent), tr_(tr), docKind_(docKind)
{
    setObjectName(QStringLiteral("IrsSecFrm"));
    setWindowTitle(QStringLiteral("İrsaliye Seçimi"));
    setWindowFlags(windowFlags() | Qt::Tool);
    // The order of the fields added from here on is the order in which refresh fills each row, so
    // a field added or moved here must be added or moved there too.
    auto text = [this](const char* name, const char* label, int size) {
        IrsSec.addField(QString::fromLatin1(name), platform::MemFieldType::Text, size).label =
            QString::fromUtf8(label);
    };
    text("UNVANI", "Cari", 60);
    IrsSec.addField(QStringLiteral("IRTARIHI"), platform::MemFieldType::Date).label =
        QStringLiteral("Tarih");
    text("IRSERI", "Seri", 4);
    platform::MemField& no = IrsSec.addField(QStringLiteral("IRNO"), platform::MemFieldType::Float);
    no.label = QStringLiteral("No");
    no.displayFormat = QStringLiteral("0");
    IrsSec.addField(QStringLiteral("IRHRKTAR"), platform::MemFieldType::Date).label =
        QStringLiteral("Sevk-Kabul Tar.");
    text("TOPE", "T/P", 1);
    // The hidden fields are there for rowAt: the key, discount, account and type of a selected
    // waybill go to WaybillMerge without being read from the database again.
    IrsSec.addField(QStringLiteral("REFNO"), platform::MemFieldType::Integer).visible = false;
    IrsSec.addField(QStringLiteral("ISKONTO"), platform::MemFieldType::Float).visible = false;
    IrsSec.addField(QStringLiteral("CARIREFNO"), platform::MemFieldType::Integer).visible = false;
    IrsSec.addField(QStringLiteral("TIPI"), platform::MemFieldType::Text, 32).visible = false;

    auto* layout = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("IrsSecGrid"));
    grid_->setTable(&IrsSec);
    grid_->setReadOnly(true);
    // Extended selection lets several rows be marked at once, which mergeSelected depends on.
    grid_->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    auto* merge = new QPushButton(QStringLiteral("Seçili İrsaliyeleri Birleştir"), this);
    merge->setObjectName(QStringLiteral("MergeBtn"));
    undo_ = new QPushButton(QStringLiteral("Bu İrsaliyedeki Birleştirmeyi Geri Al"), this);
    undo_->setObjectName(QStringLiteral("UndoBtn"));
    undo_->setEnabled(false);
    buttons->addWidget(merge);
    buttons->addWidget(undo_);
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(760, 460);
    connect(merge, &QPushButton::clicked, this, &TIrsSecFrm::mergeSelected);
    connect(undo_, &QPushButton::clicked, this, &TIrsSecFrm::undoCurrent);
    connect(grid_, &DataGrid::rowActivated, this, &TIrsSecFrm::choose);
    connect(grid_, &DataGrid::currentRowChanged, this, &TIrsSecFrm::currentMoved);
}

// Returns a reference to one static function, so assigning to it changes how later selections are
// run for the whole process.
std::function<void(TIrsSecFrm&)>& TIrsSecFrm::runner()
{
    static std::function<void(TIrsSecFrm&)> run = [](TIrsSecFrm& w) { w.exec(); };
    return run;
}

void TIrsSecFrm::showEvent(QShowEvent* event)
{
    // The list is read on the first show only; showing the same dialog again keeps its rows.
    if (!shownOnce_) {
        shownOnce_ = true;
        refresh();
    }
    QDialog::showEvent(event);
}

void TIrsSecFrm::refresh(int currentRefNo)
{
    // Changing the table can move the grid's current row, and each move would query the merge
    // state against a half-filled list; the flag holds currentMoved back until the rows are in
    // place.
    reloading_ = true;
    QList<trade::WaybillRow> rows;
    try {
        // The rows are read before the table is emptied, so a failed read leaves the former list
        // standing.
        rows = trade::WaybillMerge(tr_).uninvoiced(docKind_);
    } catch (const db::DbError& e) {
        reloading_ = false;
        core::showError(e);
        return;
    }
    QVector<QVariantList> values;
    // Values are matched to fields by position: REFNO is seventh here because it is the seventh
    // field added in the constructor.
    for (const trade::WaybillRow& w : rows)
        values.append({w.UNVANI, dateValue(w.IRTARIHI), w.IRSERI, w.IRNO, dateValue(w.IRHRKTAR),
                       w.TOPE, w.REFNO, w.ISKONTO.toVariant(), w.CARIREFNO, w.TIPI});
    IrsSec.emptyTable();
    IrsSec.appendRows(values);
    reloading_ = false;
    // The cursor falls back to the first row when the key is 0 or no longer listed; a key found at
    // index 3 gives 3.
    int current = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].REFNO == currentRefNo)
            current = i;
    if (!rows.isEmpty())
        grid_->setCurrentRow(current);
    // Called directly because the moves made during the reload were ignored, and setting the same
    // row again need not signal a change.
    currentMoved(grid_->currentRow());
}

trade::WaybillRow TIrsSecFrm::rowAt(int row) const
{
    auto value = [this, row](const char* field) {
        return IrsSec.valueAt(row, IrsSec.fieldIndex(QString::fromLatin1(field)));
    };
    trade::WaybillRow w;
    w.REFNO = value("REFNO").toInt();
    w.TIPI = value("TIPI").toString();
    w.CARIREFNO = value("CARIREFNO").toInt();
    w.UNVANI = value("UNVANI").toString();
    w.IRTARIHI = value("IRTARIHI").toDate();
    w.IRSERI = value("IRSERI").toString();
    w.IRNO = value("IRNO");
    w.IRHRKTAR = value("IRHRKTAR").toDate();
    w.TOPE = value("TOPE").toString();
    w.ISKONTO = db::ExactDouble::fromVariant(value("ISKONTO"));
    return w;
}

void TIrsSecFrm::currentMoved(int row)
{
    if (reloading_)
        return;
    bool merged = false;
    if (row >= 0 && row < IrsSec.recordCount()) {
        // A failed query only leaves the undo button disabled; no message interrupts the clerk
        // while moving through the list.
        try {
            merged = trade::WaybillMerge(tr_).isMerged(rowAt(row).REFNO);
        } catch (const db::DbError&) {
            merged = false;
        }
    }
    undo_->setEnabled(merged);
}

void TIrsSecFrm::selectRows(const QList<int>& rows)
{
    QItemSelectionModel* selection = grid_->view()->selectionModel();
    selection->clearSelection();
    // The Rows flag widens the index in column 0 to the full row, which selectedRows needs to
    // report it.
    for (int row : rows)
        selection->select(grid_->view()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TIrsSecFrm::mergeSelected()
{
    QList<int> rows;
    for (const QModelIndex& i : grid_->view()->selectionModel()->selectedRows())
        rows.append(i.row());
    // The selection model gives rows in no promised order. Sorting makes the lowest one in the
    // grid the last: rows picked as 4, 1, 2 become 1, 2, 4, and row 4 is the merge target.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return;
    QList<trade::WaybillRow> selected;
    for (int row : rows)
        selected.append(rowAt(row));
    // A merge rewrites the last waybill and deletes the others.
    if (!core::allowSaveRecord(true) || !core::allowDeleteRecord(true))
        return;
    trade::WaybillMerge merge(tr_);
    // The refusal check runs before the question, so the clerk is not asked to confirm a merge
    // that would be turned down.
    if (!core::runSave(
            [&] {
                if (const auto refusal = merge.mergeRefusal(selected)) {
                    core::showRefusal(*refusal);
                    return false;
                }
                return true;
            },
            core::DoneMessage::Skip))
        return;
    if (core::ShowMsgBox(trade::WaybillMerge::mergeQuestion(), QStringLiteral("DİKKAT"), 0, 0,
                         core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    int target = 0;
    if (!core::runSave([&] { target = merge.merge(selected); }, core::DoneMessage::Skip)) {
        // After a failed merge the list is read again, with the cursor on the waybill that was to
        // be the target.
        refresh(selected.last().REFNO);
        return;
    }
    refresh(target);
    core::showSaveDone();
}

void TIrsSecFrm::undoCurrent()
{
    const int row = grid_->currentRow();
    if (row < 0 || !undo_->isEnabled())
        return;
    if (!core::allowSaveRecord(true) || !core::allowDeleteRecord(true))
        return;
    const int merged = rowAt(row).REFNO;
    // Kept outside the lambda so that a refusal can be told apart from a failed save: a failure
    // reloads the list, a refusal shows its reason and leaves the list as it is.
    std::optional<core::Refusal> refusal;
    if (!core::runSave(
            [&] {
                trade::WaybillMerge merge(tr_);
                refusal = merge.undoRefusal(merged);
                if (!refusal)
                    merge.undo(merged);
            },
            core::DoneMessage::Skip)) {
        refresh(merged);
        return;
    }
    if (refusal) {
        core::showRefusal(*refusal);
        return;
    }
    refresh();
    core::showSaveDone();
}

void TIrsSecFrm::choose(int row)
{
    if (row < 0 || row >= IrsSec.recordCount())
        return;
    // Set before the dialog closes, since the opener reads it right afterwards; closing in another
    // way leaves it 0.
    chosenRefNo_ = rowAt(row).REFNO;
    accept();
}

void openWaybillSelection(TIrsFatFrm& window, db::Transaction& tr)
{
    TIrsSecFrm selection(tr, window.docKind(), &window);
    TIrsSecFrm::runner()(selection);
    if (selection.chosenRefNo() <= 0)
        return;
    // Typed lines are not thrown away without asking; kept, the choice is given up instead.
    if (window.hasUnsavedLines() &&
        core::ShowMsgBox(
            QStringLiteral("SEÇİLEN İRSALİYE AÇILIRSA GİRDİĞİNİZ KAYDEDİLMEMİŞ KALEMLER "
                           "SİLİNECEK.\rİRSALİYEYİ AÇMAK İSTEDİĞİNİZE EMİN MİSİNİZ ?"),
            QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
            core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // Opening the waybill applies its own stored general discount.
    window.openDocument(selection.chosenRefNo());
}
