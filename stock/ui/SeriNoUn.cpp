/*
 * Lets the user type or pick serial numbers for the rows of a document and writes them when the
 * window closes. load creates a SerialEntry, which owns the work rows; the grid mirrors them, and
 * typeSerial hands a typed or picked number to the entry, then shows what the entry holds. The OK
 * button, Escape and closing the window all lead to saveAndClose, which keeps the window open if
 * the save fails. load has to succeed before numbers can be entered, as without an entry typing is
 * ignored and closing writes nothing.
 */
#include "stock/ui/SeriNoUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "db/DbError.h"
#include "platform/ui/EnterTableWidget.h"
#include "stock/ui/SeriSecUn.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

TSeriNoFrm::TSeriNoFrm(db::Database& db, const QVector<stock::SerialSourceLine>& lines,
                       const Options& options, QWidget* parent)
    : QDialog(parent), db_(db), options_(options), lines_(lines)
{
    setWindowTitle(QStringLiteral("Ürün Seri Numaraları"));
    setObjectName(QStringLiteral("SeriNoFrm"));
    grid_ = new EnterTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("SeriGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Stok Adı"), QStringLiteral("Seri No")});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->setColumnWidth(1, 200);
    auto* ok = new QPushButton(QStringLiteral("&Tamam"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    auto* status = new QLabel(QStringLiteral("F11 - Seri No Seçimi"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status);
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(bottom);
    resize(520, 420);

    connect(ok, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also comes for cells filled by code; filling_ keeps those writes of showRows
        // and typeSerial from being taken for typing.
        if (!filling_ && item->column() == 1)
            typeSerial(item->row(), item->text());
    });
    auto* pick = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(pick, &QShortcut::activated, this, &TSeriNoFrm::pickSerial);
}

TSeriNoFrm::~TSeriNoFrm() = default;

std::function<void(TSeriNoFrm&)>& TSeriNoFrm::runner()
{
    // Returned by reference and kept for the life of the program: a function assigned here
    // replaces the modal exec for later callers too.
    static std::function<void(TSeriNoFrm&)> run = [](TSeriNoFrm& w) { w.exec(); };
    return run;
}

bool TSeriNoFrm::load()
{
    try {
        entry_ = std::make_unique<stock::SerialEntry>(db_, options_.docKind, options_.docRefNo,
                                                      options_.depotRefNo);
        entry_->open(lines_);
    } catch (const db::DbError& e) {
        core::showError(e);
        // A non-null entry_ means to the other methods that its rows are open, so one that failed
        // to open must not stay.
        entry_.reset();
        return false;
    }
    showRows();
    grid_->setCurrentCell(0, 1);
    return true;
}

void TSeriNoFrm::showRows()
{
    filling_ = true;
    const QVector<stock::SerialWorkRow>& rows = entry_->rows();
    grid_->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        auto* stock = new QTableWidgetItem(rows[i].STOK);
        stock->setFlags(stock->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(i, 0, stock);
        grid_->setItem(i, 1, new QTableWidgetItem(rows[i].SERINO));
    }
    filling_ = false;
}

void TSeriNoFrm::typeSerial(int row, const QString& number)
{
    if (!entry_)
        return;
    // A stored number emptied is a delete, typed over a change of a stored record.
    const bool stored = row < entry_->rows().size() && entry_->rows()[row].REFNO > 0 &&
                        entry_->rows()[row].SERINO != number.trimmed();
    // A new row or an unchanged number needs no check. For a stored A1, clearing the cell goes
    // through allowDeleteRecord and typing A2 through allowSaveRecord; A1 with a space after it is
    // no change, as the text is trimmed before comparing.
    const bool allowed = !stored || (number.trimmed().isEmpty() ? core::allowDeleteRecord(true)
                                                                : core::allowSaveRecord(true));
    try {
        // A refused row shows its stored number again below.
        const std::optional<core::Refusal> refusal =
            allowed ? entry_->setSerial(row, number) : std::nullopt;
        if (refusal)
            core::showRefusal(*refusal);
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // The cell takes the number from the entry whatever happened above, so one that was refused,
    // not allowed or failed gives way to the number still held.
    filling_ = true;
    if (QTableWidgetItem* item = grid_->item(row, 1))
        item->setText(entry_->rows()[row].SERINO);
    filling_ = false;
    grid_->setCurrentCell(row, 1);
}

bool TSeriNoFrm::saveAndClose()
{
    // Without an entry there is nothing to write, and after a finished save a second call must not
    // write again; both cases just close.
    if (!entry_ || saved_) {
        saved_ = true;
        done(Accepted);
        return true;
    }
    if (!core::runSave([&] { entry_->save(); }, core::DoneMessage::Skip)) {
        // Nothing was kept: the rows are read again so what is shown is what is stored.
        load();
        return false;
    }
    // Set before done, so that a closeEvent coming after it doesn't save a second time.
    saved_ = true;
    done(Accepted);
    return true;
}

void TSeriNoFrm::pickSerial()
{
    const int row = grid_->currentRow();
    // currentRow is -1 when no cell is current, and the index must fit the entry's rows, not just
    // the grid's.
    if (!entry_ || row < 0 || row >= entry_->rows().size())
        return;
    TSeriSecFrm picker(db_, entry_->rows()[row].STOKREFNO, this);
    picker.move(pos() + QPoint(200, 0));
    if (!picker.load() || picker.exec() != QDialog::Accepted)
        return;
    // A picked number takes the same way as a typed one, with the same checks and refusals.
    typeSerial(row, picker.chosenSerial());
}

void TSeriNoFrm::reject()
{
    // Escape closes as "Tamam" does: the typed numbers are written.
    saveAndClose();
}

void TSeriNoFrm::closeEvent(QCloseEvent* event)
{
    // A failed save has already been reported and the rows read again; ignoring the event keeps
    // the window open for another try.
    if (!saved_ && !saveAndClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
