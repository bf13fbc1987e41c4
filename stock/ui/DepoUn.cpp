/*
 * Keeps the warehouse list, the three fields that edit one warehouse, and the box for the
 * company's default warehouse. Two edits live side by side. A typed row is tracked by editing_ and
 * refNo_ and stored by saveWarehouse, while a chosen default is tracked by defaultChanged_ and
 * stored only by confirmAndClose. After a row is saved or deleted, showCurrent fills the fields
 * from the grid's row and fillDefaults rebuilds the box from the same list.
 */
#include "stock/ui/DepoUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "stock/ui/ReferenceEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TDepoFrm::TDepoFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setObjectName(QStringLiteral("DepoFrm"));
    setWindowTitle(QStringLiteral("Depo Tanımları"));
    resize(560, 460);
    list_ = new ReferenceList(
        tr, stock::ReferenceTable::warehouses(),
        {QStringLiteral("Depo"), QStringLiteral("Adres"), QStringLiteral("Telefon")}, this);
    DataGrid* grid = list_->makeBrowseGrid(this);
    grid->setObjectName(QStringLiteral("DepoGrid"));
    grid_ = grid;
    name_ = new EnterLineEdit;
    name_->setObjectName(QStringLiteral("DEPOADI"));
    name_->setUpperCase(true);
    name_->setMaxLength(25);
    address_ = new EnterLineEdit;
    address_->setObjectName(QStringLiteral("ADRES"));
    address_->setMaxLength(50);
    phone_ = new EnterLineEdit;
    phone_->setObjectName(QStringLiteral("TEL"));
    phone_->setMaxLength(11);
    default_ = new QComboBox;
    default_->setObjectName(QStringLiteral("DEFDEPO"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Depo"), name_);
    form->addRow(QStringLiteral("Adres"), address_);
    form->addRow(QStringLiteral("Telefon"), phone_);
    form->addRow(QStringLiteral("Varsayılan Depo"), default_);

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const QString& caption, const QString& name, auto slot) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    // appendWarehouse empties the fields without asking, so the question about unsaved typing has
    // to come first, here.
    addButton(QStringLiteral("&Ekle"), QStringLiteral("EkleBtn"), [this] {
        if (core::mayClearTyping(this))
            appendWarehouse();
    });
    addButton(QStringLiteral("&Sil"), QStringLiteral("SilBtn"), &TDepoFrm::removeWarehouse);
    addButton(QStringLiteral("&Kaydet"), QStringLiteral("KaydetBtn"), &TDepoFrm::saveWarehouse);
    buttons->addStretch();
    addButton(QStringLiteral("&Tamam"), QStringLiteral("TamamBtn"), &TDepoFrm::confirmAndClose);

    auto* hide = makeHideRequestButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hide, 0, Qt::AlignRight);
    layout->addWidget(grid, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(grid, &DataGrid::currentRowChanged, this, &TDepoFrm::rowChosen);
    // textEdited fires for typing but not for setText, so showCurrent can fill the fields without
    // marking them as edited.
    for (EnterLineEdit* e : {name_, address_, phone_})
        connect(e, &QLineEdit::textEdited, this, [this] { editing_ = true; });
    fillDefaults();
    connect(default_, &QComboBox::currentIndexChanged, this, [this] { defaultChanged_ = true; });
    showCurrent();
}

TDepoFrm::~TDepoFrm() = default;

// Rebuilds the box from the list's rows, keeping a choice the clerk has not stored yet; otherwise
// the stored default is selected.
void TDepoFrm::fillDefaults()
{
    const QVariantMap settings = stock::CompanySettingsStore(tr_).row();
    const int stored = settings.value(QStringLiteral("DEFDEPO")).toInt();
    // Once the clerk has chosen, the state read earlier is kept. Reading it again here would take
    // in another clerk's change, and the later update could no longer notice it.
    if (!defaultChanged_)
        defaultLoaded_ = stock::CompanySettingsStore::stateOf(
            settings, {QStringLiteral("DEFDEPO")}, QStringLiteral("VARSAYILAN DEPO AYARI"));
    // Read before clear(), which would lose the clerk's choice.
    const int current = defaultChanged_ ? default_->currentData().toInt() : stored;
    // Refilling moves the current index; with signals on, that would set defaultChanged_ as if the
    // clerk had chosen.
    default_->blockSignals(true);
    default_->clear();
    // The empty entry with 0 stands for no default. It is also the fallback: if warehouse 7 is
    // wanted but not listed, findData gives -1 and index 0 is selected.
    default_->addItem(QString(), 0);
    for (const QVariantMap& r : list_->store().rows())
        default_->addItem(r.value(QStringLiteral("DEPOADI")).toString(),
                          r.value(QStringLiteral("REFNO")).toInt());
    const int at = default_->findData(current);
    default_->setCurrentIndex(at >= 0 ? at : 0);
    default_->blockSignals(false);
}

void TDepoFrm::rowChosen(int row)
{
    // Putting the cursor back calls this method again; without the flag, showCurrent would run and
    // overwrite the typing just kept.
    if (goingBack_)
        return;
    // Only the clerk's own move in the list asks: the list read again after a save or a
    // delete moves the cursor too.
    const bool byClerk = grid_->isAncestorOf(QApplication::focusWidget());
    if (byClerk && row != shownRow_ && shownRow_ >= 0 && !core::mayLoadOverTyping(this)) {
        goingBack_ = true;
        grid_->setCurrentRow(shownRow_);
        goingBack_ = false;
        return;
    }
    showCurrent();
}

// Makes the grid's current row the one being edited. Without a REFNO, toInt gives 0, which the
// other methods treat as a row not yet stored.
void TDepoFrm::showCurrent()
{
    shownRow_ = grid_->currentRow();
    const QVariantMap row = list_->currentRow();
    refNo_ = row.value(QStringLiteral("REFNO")).toInt();
    name_->setText(row.value(QStringLiteral("DEPOADI")).toString());
    address_->setText(row.value(QStringLiteral("ADRES")).toString());
    phone_->setText(row.value(QStringLiteral("TEL")).toString());
    editing_ = false;
}

// setText sends no textEdited, so editing_ is set by hand. refNo_ is untouched: a save afterwards
// writes to the row shown, or adds one if appendWarehouse came first.
void TDepoFrm::setFields(const QString& name, const QString& address, const QString& phone)
{
    name_->setText(name);
    address_->setText(address);
    phone_->setText(phone);
    editing_ = true;
}

// Nothing is stored yet. refNo_ 0 marks the fields as a new warehouse while the grid's cursor
// stays on the old row.
void TDepoFrm::appendWarehouse()
{
    refNo_ = 0;
    name_->clear();
    address_->clear();
    phone_->clear();
    editing_ = true;
    name_->setFocus();
    core::typingStored(this);
}

void TDepoFrm::saveWarehouse()
{
    if (!editing_)
        return;
    if (!core::allowSaveRecord(refNo_ > 0)) {
        showCurrent(); // the stored row shows again as it is
        return;
    }
    // Kept apart from refNo_, because the reload below can move the cursor, and rowChosen then
    // sets refNo_ from whichever row it lands on.
    int refNo = 0;
    if (!core::runSave(
            [&] {
                refNo = list_->store().save({{QStringLiteral("REFNO"), refNo_},
                                             {QStringLiteral("DEPOADI"), name_->text().trimmed()},
                                             {QStringLiteral("ADRES"), address_->text()},
                                             {QStringLiteral("TEL"), phone_->text()}},
                                            list_->loadedState(refNo_));
            },
            core::DoneMessage::Skip))
        return; // refused (another clerk changed or deleted the row meanwhile): the typing stays
    list_->reload();
    // A new warehouse has its number only after the save, so the cursor is placed by the number
    // the store returned.
    list_->rows().locate(QStringLiteral("REFNO"), refNo);
    showCurrent();
    fillDefaults();
    core::typingStored(this);
    core::showSaveDone();
}

void TDepoFrm::removeWarehouse()
{
    // While a row is being typed, "&Sil" drops the typing: a new row goes, a stored one shows
    // again as stored and is then deleted as asked.
    const bool newRow = editing_ && refNo_ <= 0;
    // newRow has to be worked out before this call. With a new warehouse typed while the cursor is
    // on number 5, showCurrent changes refNo_ from 0 to 5, and number 5 would be deleted.
    if (editing_)
        showCurrent();
    if (newRow || refNo_ <= 0)
        return;
    if (!list_->removeRow(refNo_))
        return;
    showCurrent();
    fillDefaults();
    core::showDeleteDone();
}

// Stores only the default warehouse, not a row still being typed. A refused or failed save leaves
// the window open.
void TDepoFrm::confirmAndClose()
{
    if (defaultChanged_ && !core::allowSaveRecord(true)) { // the settings row stays as stored
        // Cleared first, so that fillDefaults selects the stored default again instead of keeping
        // the choice.
        defaultChanged_ = false;
        fillDefaults();
        return;
    }
    if (defaultChanged_) {
        if (!core::runSave(
                [&] {
                    // Only DEFDEPO is written; the program's copy follows.
                    const int chosen = default_->currentData().toInt();
                    // The empty entry's 0 is written as a null value, not as warehouse number 0.
                    stock::CompanySettingsStore(tr_).update(
                        {{QStringLiteral("DEFDEPO"), chosen > 0 ? QVariant(chosen) : QVariant()}},
                        defaultLoaded_, &defaultLoaded_);
                },
                core::DoneMessage::Skip))
            return;
        defaultChanged_ = false;
    }
    close();
}
