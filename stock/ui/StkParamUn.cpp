/*
 * Edits the stock reference lists and the working-mode switches of the company. Brands and groups
 * go through NamedReferencePanel, where the list's current row fills two fields and saveRow()
 * stores them, reloads the list and shows the row again; the other four lists are edited in their
 * grids. The switches are different: they are read once when the window is built and written as a
 * set in closeEvent(), if they differ from what was shown. Both ways hand over the state read
 * earlier, so that a change made meanwhile by another clerk is refused.
 */
#include "stock/ui/StkParamUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterEdits.h"
#include "stock/ui/ReferenceEditor.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// One class serves brands and groups; the table gives the name column and the texts give captions
// and messages. The prefix makes the object names distinct: Marka yields MarkaGrid, MarkaEdit,
// MarkaAckEdit and MarkaEkle.
NamedReferencePanel::NamedReferencePanel(db::Transaction& tr, const stock::ReferenceTable& table,
                                         const Texts& texts, QWidget* parent)
    : QWidget(parent), nameColumn_(table.nameColumn), texts_(texts)
{
    list_ = new ReferenceList(tr, table, {texts.nameCaption, QStringLiteral("Açıklama")}, this);
    // Created without a parent, like the fields and buttons below; adding them to the layouts
    // gives them to the box and the box to this panel.
    auto* box = new QGroupBox(texts.title);
    DataGrid* grid = list_->makeBrowseGrid(box);
    grid->setObjectName(texts.prefix + QStringLiteral("Grid"));
    name_ = new EnterLineEdit;
    name_->setObjectName(texts.prefix + QStringLiteral("Edit"));
    name_->setUpperCase(true);
    name_->setMaxLength(50);
    note_ = new EnterLineEdit;
    note_->setObjectName(texts.prefix + QStringLiteral("AckEdit"));
    note_->setMaxLength(50);
    auto* form = new QFormLayout;
    form->addRow(texts.nameCaption, name_);
    form->addRow(QStringLiteral("Açıklama"), note_);
    auto* buttons = new QHBoxLayout;
    // Takes the slot as a member pointer, so the three buttons differ just in caption, object name
    // and method.
    auto addButton = [&](const QString& caption, const QString& name,
                         void (NamedReferencePanel::*slot)()) {
        auto* b = new QPushButton(caption);
        b->setObjectName(texts.prefix + name);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    addButton(texts.add, QStringLiteral("Ekle"), &NamedReferencePanel::appendRow);
    addButton(texts.remove, QStringLiteral("Sil"), &NamedReferencePanel::removeRow);
    addButton(texts.save, QStringLiteral("Kaydet"), &NamedReferencePanel::saveRow);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(grid, 1);
    inner->addLayout(form);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    connect(grid, &DataGrid::currentRowChanged, this, &NamedReferencePanel::showCurrent);
    // textEdited comes from typing and not from setText(), so showCurrent() can fill the fields
    // without marking them as edited.
    connect(name_, &QLineEdit::textEdited, this, [this] { editing_ = true; });
    connect(note_, &QLineEdit::textEdited, this, [this] { editing_ = true; });
    // The list may have a current row before the signal was connected, so the first fill is done
    // by hand.
    showCurrent();
}

NamedReferencePanel::~NamedReferencePanel() = default;

// Makes fields, refNo_ and editing_ agree with the list's current row, dropping whatever was
// typed. If the row map has no REFNO, refNo_ becomes 0 and the fields empty; editing_ is false
// then, so saveRow() does nothing.
void NamedReferencePanel::showCurrent()
{
    const QVariantMap row = list_->currentRow();
    refNo_ = row.value(QStringLiteral("REFNO")).toInt();
    name_->setText(row.value(nameColumn_).toString());
    note_->setText(row.value(QStringLiteral("ACK")).toString());
    editing_ = false;
}

// setText() doesn't send textEdited, so the flag is set by hand; without it saveRow() would return
// at once.
void NamedReferencePanel::setName(const QString& name)
{
    name_->setText(name);
    editing_ = true;
}

void NamedReferencePanel::setNote(const QString& note)
{
    note_->setText(note);
    editing_ = true;
}

// Adds nothing to the list yet: refNo_ 0 marks the row as new until saveRow() stores it. editing_
// is set before a key is pressed, so that saving at once reaches the empty-name message and
// removeRow() knows there is a new row to drop.
void NamedReferencePanel::appendRow()
{
    refNo_ = 0;
    name_->clear();
    note_->clear();
    editing_ = true;
    name_->setFocus();
}

// A save can end in four ways: no permission drops the typing, a failed or refused write keeps it,
// a duplicate or empty name drops it after a message, and success reloads the list.
void NamedReferencePanel::saveRow()
{
    if (!editing_)
        return;
    // The argument tells a change of a stored row (true) from a new one (false).
    if (!core::allowSaveRecord(refNo_ > 0)) {
        showCurrent(); // the stored row shows again as it is
        return;
    }
    // The name loses its outer blanks before it is stored and compared; the note is stored as
    // typed.
    QVariantMap row{{QStringLiteral("REFNO"), refNo_},
                    {nameColumn_, name_->text().trimmed()},
                    {QStringLiteral("ACK"), note_->text()}};
    stock::NamedSaveResult result;
    // A row another clerk changed or deleted since the list read it is refused: the typing
    // stays for the clerk to copy.
    if (!core::runSave(
            [&] {
                result = stock::saveNamedRow(list_->store(), row, nameColumn_,
                                             list_->loadedState(refNo_));
            },
            core::DoneMessage::Skip))
        return;
    // result has a meaning just after runSave() returned true. Whatever is neither Saved nor
    // Duplicate gets the empty-name message, so a further result value would need its own branch.
    if (result != stock::NamedSaveResult::Saved) {
        core::ShowMsgBox(result == stock::NamedSaveResult::Duplicate ? texts_.duplicate
                                                                     : texts_.empty,
                         QStringLiteral("DİKKAT"));
        showCurrent(); // the new or changed row is dropped
        return;
    }
    // Taken from row, as refNo_ is still 0 after a new row. It is kept in a local because a row
    // change during the reload would run showCurrent() and overwrite refNo_.
    const int refNo = row.value(QStringLiteral("REFNO")).toInt();
    list_->reload();
    // The reloaded list may stand on another row, so the stored one is looked up before
    // showCurrent() fills the fields from it.
    list_->rows().locate(QStringLiteral("REFNO"), refNo);
    showCurrent();
    core::typingStored(window()); // the row is stored as it is left
}

void NamedReferencePanel::removeRow()
{
    // While a row is being typed, "Sil" drops the typing: a new row goes, a stored one shows
    // again as stored and is then deleted as asked.
    const bool newRow = editing_ && refNo_ <= 0;
    // newRow has to be worked out before this call, which resets both members it reads. Example:
    // the list stands on row 7 and a new row is begun, so refNo_ is 0; showCurrent() brings back
    // 7, and without newRow the code below would delete row 7.
    if (editing_)
        showCurrent();
    if (newRow || refNo_ <= 0)
        return;
    if (!list_->removeRow(refNo_))
        return;
    showCurrent();
}

TStkParamFrm::TStkParamFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setObjectName(QStringLiteral("StkParamFrm"));
    setWindowTitle(QStringLiteral("Stok Parametreleri"));
    resize(760, 560);
    // The texts are filled by position: title, name caption, add, remove, save, duplicate, empty,
    // prefix. All are QString, so a swapped pair would still compile.
    brands_ = new NamedReferencePanel(
        tr, stock::ReferenceTable::brands(),
        {QStringLiteral(" Marka Tanımları "), QStringLiteral("Marka"), QStringLiteral("&Ekle"),
         QStringLiteral("&Sil"), QStringLiteral("&Kaydet"),
         QStringLiteral("BU MARKA ZATEN TANIMLANMIŞ"),
         QStringLiteral("MARKA GİRMEDEN KAYIT YAPILAMAZ"), QStringLiteral("Marka")});
    groups_ = new NamedReferencePanel(
        tr, stock::ReferenceTable::groups(),
        {QStringLiteral("Grup Tanımları "), QStringLiteral("Grup"), QStringLiteral("Ek&le"),
         QStringLiteral("S&il"), QStringLiteral("K&aydet"),
         QStringLiteral("BU GRUP ZATEN TANIMLANMIŞ"),
         QStringLiteral("GRUP GİRMEDEN KAYIT YAPILAMAZ"), QStringLiteral("Grup")});
    // Wraps a list that is edited in its grid, with no fields or buttons. The box has no parent
    // until a page layout takes it.
    auto gridBox = [](const QString& title, ReferenceList* list, const QString& name) {
        auto* box = new QGroupBox(title);
        DataGrid* grid = list->makeEditableGrid(box);
        grid->setObjectName(name);
        auto* l = new QVBoxLayout(box);
        l->addWidget(grid);
        return box;
    };
    vatRates_ = new ReferenceList(tr, stock::ReferenceTable::vatRates(),
                                  {QStringLiteral("Vergi Adı"), QStringLiteral("Oran")}, this);
    units_ = new ReferenceList(tr, stock::ReferenceTable::units(), {QStringLiteral("Birim")}, this);
    colours_ =
        new ReferenceList(tr, stock::ReferenceTable::colours(), {QStringLiteral("Renk")}, this);
    sizes_ =
        new ReferenceList(tr, stock::ReferenceTable::sizes(), {QStringLiteral("Beden Tipi")}, this);

    auto* general = new QWidget;
    auto* grid = new QGridLayout(general);
    grid->addWidget(brands_, 0, 0);
    grid->addWidget(groups_, 0, 1);
    grid->addWidget(
        gridBox(QStringLiteral(" Vergiler ve Oranları "), vatRates_, QStringLiteral("KdvGrid")), 1,
        0);
    grid->addWidget(
        gridBox(QStringLiteral(" Birim Tanımları "), units_, QStringLiteral("BirimGrid")), 1, 1);

    auto* colourPage = new QWidget;
    (new QVBoxLayout(colourPage))
        ->addWidget(gridBox(QString(), colours_, QStringLiteral("RenkGrid")));
    auto* sizePage = new QWidget;
    (new QVBoxLayout(sizePage))->addWidget(gridBox(QString(), sizes_, QStringLiteral("BedenGrid")));

    auto* switchPage = new QWidget;
    auto* switchLayout = new QVBoxLayout(switchPage);
    // Matched by index with stockSwitchColumns(): caption i labels column i. A switch added or
    // moved there needs the same change here, and there must be a caption for every column.
    const QStringList captions{
        QStringLiteral("Stok Miktarları İçin Hesap Alanı Olsun"),
        QStringLiteral("Sıfır Bakiyeli Stok Çıkışında Uyar"),
        QStringLiteral("Seri Numaralarının Eksik Olması Durumunda Uyar"),
        QStringLiteral("En, Boy, Adet Alanları Olsun"),
        QStringLiteral("İrsaliye ve Faturalarda Stok Kalemi Açıklaması Olsun"),
        QStringLiteral("Satış Faturasında Fiili Sevk Tarihini Göster"),
        QStringLiteral(
            "Alış Faturasında, seçilen stok'un, seçilen cariden son alım fiyatını getir."),
        QStringLiteral(
            "Satış Faturasında, seçilen stok'un, seçilen cariye son satış fiyatını getir."),
        QStringLiteral("Renk Detayı Olsun"),
        QStringLiteral("Beden Detayı Olsun"),
        QStringLiteral("Fatura kaydedilmeden yazdırılamasın"),
        QStringLiteral("Faturalarda KDV Oranını Göster")};
    const QStringList columns = stock::stockSwitchColumns();
    // One read serves both the check boxes and switchesLoaded_, so the state compared at the write
    // is the one the clerk saw.
    const QVariantMap settings = stock::CompanySettingsStore(tr_).row();
    switchesLoaded_ = stock::CompanySettingsStore::stateOf(settings, columns,
                                                           QStringLiteral("STOK PARAMETRELERİ"));
    for (int i = 0; i < columns.size(); ++i) {
        auto* box = new EnterCheckBox(captions[i]);
        box->setObjectName(columns[i]);
        // Just a stored 1 shows as checked. switchesShown_ takes the box's state, not the stored
        // value: a stored null or 2 counts as 0, and closing without a change writes nothing.
        box->setChecked(settings.value(columns[i]).toInt() == 1);
        switchesShown_.insert(columns[i], box->isChecked() ? 1 : 0);
        switchLayout->addWidget(box);
        switches_.insert(columns[i], box);
    }
    switchLayout->addStretch();

    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(general, QStringLiteral("Stok Tanımları"));
    pages->addTab(colourPage, QStringLiteral("Renkler"));
    pages->addTab(sizePage, QStringLiteral("Beden Tipleri"));
    pages->addTab(switchPage, QStringLiteral("Çalışma Şekli Parametreleri"));
    auto* hide = makeHideRequestButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hide, 0, Qt::AlignRight);
    layout->addWidget(pages);
}

TStkParamFrm::~TStkParamFrm() = default;

void TStkParamFrm::closeEvent(QCloseEvent* event)
{
    // Only the switches of this window are written, and the program's copy with them; only
    // when its clerk changed one since the window showed them.
    QVariantMap values;
    // Built with the same keys and the same 1 or 0 as switchesShown_, so the maps can be compared
    // directly. A box switched and switched back gives equal maps and no write.
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it)
        values.insert(it.key(), it.value()->isChecked() ? 1 : 0);
    if (values != switchesShown_) {
        // A refused write (another clerk changed the switches since the window read them, a
        // database error) keeps the window open with its clerk's choices; a clerk who may not
        // change them is told so and the window closes.
        const bool saved = core::runSave(
            [&] {
                // Returning here is no failure to runSave(), so the window goes on to close
                // without a write.
                if (!core::allowSaveRecord(true))
                    return;
                // The loaded state is passed in for the comparison and also as the place for the
                // new one. switchesShown_ follows after the update, so a write that throws leaves
                // it as it was and the next close tries again.
                stock::CompanySettingsStore(tr_).update(values, switchesLoaded_, &switchesLoaded_);
                switchesShown_ = values;
            },
            core::DoneMessage::Skip);
        if (!saved) {
            // An ignored close event keeps the window open; the base class must not see the event
            // in that case.
            event->ignore();
            return;
        }
    }
    ModuleWindow::closeEvent(event);
}
