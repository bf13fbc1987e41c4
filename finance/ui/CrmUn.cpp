/*
 * Shows the memos of one account in a grid and stores each change at once, without a save button
 * for the whole list. memos_ holds the rows as last stored, and grid row n always stands for
 * memos_[n]. Edits in a row go through storeRow(), while adding, deleting and changing the text
 * save first, then update memos_ and rebuild the grid with fill(). filling_ keeps changes made by
 * the code itself from being stored as if the clerk had typed them.
 */
#include "finance/ui/CrmUn.h"

#include "core/MsgBox.h"
#include "core/ui/FormHeader.h"
#include "core/ui/RefusalBoxes.h"
#include "db/DbError.h"
#include "finance/CariStore.h"
#include "finance/ui/FormParts.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order is that of the header labels, since the values serve as column indexes.
enum Column { Aktif, Tarih, Tipi, Aciklama };
}

TCrmFrm::TCrmFrm(db::Transaction& tr, int cariRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), cariRefNo_(cariRefNo)
{
    setObjectName(QStringLiteral("CrmFrm"));
    setWindowTitle(QStringLiteral("Cari Hafıza Kayıtları"));
    setModal(true);
    resize(640, 420);

    cari_ = new QLineEdit(this);
    cari_->setObjectName(QStringLiteral("Cari"));
    cari_->setReadOnly(true);
    // When no card is found the name box stays empty and the memos are still listed.
    if (const auto card = finance::CariStore::load(tr_, cariRefNo_))
        cari_->setText(card->UNVANI);

    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("CrmGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Aktif"), QStringLiteral("Tarih"),
                                      QStringLiteral("Tipi"), QStringLiteral("Açıklama")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The check box is the one item edited in the grid itself. Date and type are cell widgets with
    // their own signals, so other columns are ignored here.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == Aktif)
            storeRow(item->row());
    });
    // The cell shows just the first line of the memo, so the full text is edited in a dialog. The
    // ok flag separates Cancel from a text that was deliberately emptied.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != Aciklama)
            return;
        bool ok = false;
        const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("Açıklama"),
                                                            QString(), memos_.at(row).MEMO, &ok);
        if (ok)
            editMemoText(row, text);
    });

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Ekle"), this);
    add->setObjectName(QStringLiteral("EkleBtn"));
    auto* del = new QPushButton(QStringLiteral("&Sil"), this);
    del->setObjectName(QStringLiteral("SilBtn"));
    auto* close = new QPushButton(QStringLiteral("Tamam"), this);
    // Push buttons in a QDialog are auto-default, so without this an Enter meant for the grid
    // could press one of them.
    for (QPushButton* b : {add, del, close})
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TCrmFrm::appendMemo);
    connect(del, &QPushButton::clicked, this, &TCrmFrm::deleteCurrentMemo);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHeaderBand(
        QStringLiteral("Carilere Ait Hafıza Kayıtları"),
        QStringLiteral("Carilere ait hatırlatıcılar, önemli notlar gibi hafıza kayıtları"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cari"), cari_);
    body->addLayout(form);
    body->addWidget(grid_, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    reload();
}

// added_ is not cleared, so memos entered in this window still count as new after a fresh read.
void TCrmFrm::reload()
{
    memos_ = finance::CrmStore::memos(tr_, cariRefNo_);
    fill();
}

// The signal handlers capture their row number. Whenever a memo is inserted or removed the grid
// must be rebuilt here, or the rows below would store into the wrong memo.
void TCrmFrm::fill()
{
    filling_ = true;
    // Going through zero rows discards the old items and cell widgets together with the row
    // numbers they captured.
    grid_->setRowCount(0);
    grid_->setRowCount(memos_.size());
    for (int row = 0; row < memos_.size(); ++row) {
        const finance::CariMemo& m = memos_.at(row);
        auto* active = new QTableWidgetItem;
        active->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        active->setCheckState(m.AKTIF == 1 ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(row, Aktif, active);

        auto* date = new EnterDateEdit(grid_);
        date->setDate(m.TARIH);
        // Connected after setDate(), so the first value does not raise the signal. Later each
        // change of the date is a save of its own.
        connect(date, &QDateEdit::dateChanged, this, [this, row] { storeRow(row); });
        grid_->setCellWidget(row, Tarih, date);

        auto* type = new EnterComboBox(grid_);
        type->addItems(finance::CrmStore::memoTypes());
        // indexOf() gives -1 for a type not in the list; max() turns that into 0, and the first
        // type is shown.
        type->setCurrentIndex(std::max(0, int(finance::CrmStore::memoTypes().indexOf(m.MEMTIPI))));
        // activated is raised by the clerk's choice and not by setCurrentIndex(), unlike
        // currentIndexChanged.
        connect(type, &QComboBox::activated, this, [this, row] { storeRow(row); });
        grid_->setCellWidget(row, Tipi, type);

        auto* text = new QTableWidgetItem(m.MEMO.section(QLatin1Char('\n'), 0, 0));
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        text->setToolTip(m.MEMO);
        grid_->setItem(row, Aciklama, text);
    }
    filling_ = false;
}

// Works on a copy of the memo and overlays the three editable cells, so the text and the remaining
// fields keep their stored values.
void TCrmFrm::storeRow(int row)
{
    if (filling_ || row < 0 || row >= memos_.size())
        return;
    finance::CariMemo m = memos_.at(row);
    m.AKTIF = grid_->item(row, Aktif)->checkState() == Qt::Checked ? 1 : 0;
    m.TARIH = static_cast<QDateEdit*>(grid_->cellWidget(row, Tarih))->date();
    m.MEMTIPI = static_cast<QComboBox*>(grid_->cellWidget(row, Tipi))->currentText();
    // memos_[row] is replaced after the save has returned. If the save throws or is not allowed,
    // it still holds the stored values, and showStoredRow() can put them back into the row.
    core::saveGridRow(
        storedBefore(memos_.at(row)), [&] { showStoredRow(row); },
        [&] {
            finance::CrmStore::save(tr_, cariRefNo_, m);
            memos_[row] = m;
            return true;
        });
}

// Resets the values inside the existing widgets instead of rebuilding the grid. filling_ is needed
// because setCheckState() and setDate() raise the same signals as the clerk and would lead
// straight back into storeRow().
void TCrmFrm::showStoredRow(int row)
{
    const finance::CariMemo& m = memos_.at(row);
    filling_ = true;
    grid_->item(row, Aktif)->setCheckState(m.AKTIF == 1 ? Qt::Checked : Qt::Unchecked);
    static_cast<QDateEdit*>(grid_->cellWidget(row, Tarih))->setDate(m.TARIH);
    static_cast<QComboBox*>(grid_->cellWidget(row, Tipi))
        ->setCurrentIndex(std::max(0, int(finance::CrmStore::memoTypes().indexOf(m.MEMTIPI))));
    filling_ = false;
}

// The memo is stored before it appears, so a failed save leaves neither a row nor an entry in
// added_.
void TCrmFrm::appendMemo()
{
    finance::CariMemo m = finance::CrmStore::newMemo(cariRefNo_);
    if (!core::runSave([&] { finance::CrmStore::save(tr_, cariRefNo_, m); },
                       core::DoneMessage::Skip))
        return;
    // Marks the memo as this window's own, which makes storedBefore() answer false for it although
    // it has a REFNO by now.
    added_.insert(m.REFNO);
    // Every other memo moves down one row, hence the full fill() rather than a single inserted
    // row.
    memos_.prepend(m);
    fill();
    grid_->setCurrentCell(0, Aciklama);
}

void TCrmFrm::editMemoText(int row, const QString& text)
{
    if (row < 0 || row >= memos_.size())
        return;
    // The copy takes the new text; memos_ and the grid change after the save has succeeded, so a
    // refusal or an error leaves the old text standing.
    finance::CariMemo m = memos_.at(row);
    if (!core::allowSaveRecord(storedBefore(m)))
        return;
    m.MEMO = text;
    if (!core::runSave([&] { finance::CrmStore::save(tr_, cariRefNo_, m); },
                       core::DoneMessage::Skip))
        return;
    memos_[row] = m;
    fill();
}

void TCrmFrm::deleteCurrentMemo()
{
    // currentRow() is -1 when nothing is selected, which the range check below catches.
    const int row = grid_->currentRow();
    if (row < 0 || row >= memos_.size() || !core::allowDeleteRecord(memos_.at(row).REFNO > 0))
        return;
    if (core::ShowMsgBox(QStringLiteral("HAFIZA KAYDI SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // The loaded state goes along with the key, so the store can compare the record with what was
    // read. The row leaves memos_ after the deletion has succeeded.
    if (!core::runDelete(
            [&] { finance::CrmStore::remove(tr_, memos_.at(row).REFNO, memos_.at(row).loaded); },
            core::DoneMessage::Skip))
        return;
    memos_.removeAt(row);
    fill();
}
