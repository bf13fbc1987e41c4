/*
 * Edits account groups and account types side by side, each with its own way of saving. A group is
 * changed in the fields above its list and written by saveGroup(), with state_ telling whether
 * there is anything to write; a type is written as soon as its cell is changed. groupRows_ and
 * typeRows_ hold the records behind the two tables and must keep the same order and length as the
 * table rows, because a row number is used as an index into them. While code fills a table,
 * filling_ is set so that the change signals are not taken for the user's work.
 */
#include "finance/ui/CariParamUn.h"

#include "core/TurkishText.h"
#include "core/ui/FormHeader.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "finance/ui/FormParts.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TCariParamFrm::TCariParamFrm(db::Transaction& tr, QWidget* parent) : QDialog(parent), tr_(tr)
{
    setObjectName(QStringLiteral("CariParamFrm"));
    setWindowTitle(QStringLiteral("Cari Parametreleri"));
    resize(720, 460);

    auto* header = makeHeaderBand(QStringLiteral("Cariler ile ilgili ayarlar"),
                                  QStringLiteral("Cari Grupları ve Tipleri "), this);
    auto* hide = makeHideRequestButton(this, header);
    headerBandLayout(header)->addWidget(hide, 0, Qt::AlignTop);

    // Groups: edits for the current group above a read-only list.
    auto* groupBox = new QGroupBox(QStringLiteral(" Grup Tanımları "), this);
    // textEdited comes from typing only, not from setText(), so showGroup() can fill the fields
    // without switching to Edit. An insert stays an insert while it is typed. With no stored group
    // shown, typing leaves the state at Browse, and saveGroup() then writes nothing.
    auto upperEdit = [this](const char* name) {
        auto* e = new EnterLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(50);
        e->setUpperCase(true);
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (state_ == State::Browse && group_.REFNO > 0)
                state_ = State::Edit;
        });
        return e;
    };
    grupAdi_ = upperEdit("GRUPADI");
    grupAck_ = upperEdit("ACK");
    sfGrubu_ = new EnterComboBox(this);
    sfGrubu_->setObjectName(QStringLiteral("SFGRUBU"));
    // The order matters: index 0 is price group 1 and index 3 is price group 4. showGroup() and
    // saveGroup() convert by taking away or adding 1.
    sfGrubu_->addItems({QStringLiteral("SF1"), QStringLiteral("SF2"), QStringLiteral("SF3"),
                        QStringLiteral("SF4")});
    // activated reports the user's choice only, so setCurrentIndex() in showGroup() does not start
    // an edit.
    connect(sfGrubu_, qOverload<int>(&QComboBox::activated), this, [this] {
        if (state_ == State::Browse && group_.REFNO > 0)
            state_ = State::Edit;
    });
    groups_ = new QTableWidget(0, 3, this);
    groups_->setObjectName(QStringLiteral("GrupList"));
    groups_->setHorizontalHeaderLabels(
        {QStringLiteral("Grup"), QStringLiteral("Açıklama"), QStringLiteral("Satış Fiyatı Grubu")});
    groups_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groups_->setSelectionBehavior(QAbstractItemView::SelectRows);
    groups_->verticalHeader()->hide();
    groups_->horizontalHeader()->setStretchLastSection(true);
    connect(groups_, &QTableWidget::currentCellChanged, this, [this](int row) { showGroup(row); });
    auto* ekle = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* kaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* sil = new QPushButton(QStringLiteral("&Sil"), this);
    // Push buttons in a dialog are auto-default, and Enter in a field could press one of them
    // instead of moving on.
    for (QPushButton* b : {ekle, kaydet, sil})
        b->setAutoDefault(false);
    connect(ekle, &QPushButton::clicked, this, &TCariParamFrm::appendGroup);
    connect(kaydet, &QPushButton::clicked, this, &TCariParamFrm::saveGroup);
    connect(sil, &QPushButton::clicked, this, &TCariParamFrm::deleteGroup);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Grup"), grupAdi_);
    form->addRow(QStringLiteral("Açıklama"), grupAck_);
    form->addRow(QStringLiteral("Satış Fiyatı Grubu"), sfGrubu_);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(ekle);
    groupButtons->addWidget(kaydet);
    groupButtons->addWidget(sil);
    groupButtons->addStretch();
    auto* gl = new QVBoxLayout(groupBox);
    gl->addLayout(form);
    gl->addLayout(groupButtons);
    gl->addWidget(groups_, 1);

    // Types: an editable grid, each change stored as it is made; Enter moves on.
    auto* typeBox = new QGroupBox(QStringLiteral(" Cari Tipi Tanımları "), this);
    types_ = new EnterTableWidget(0, 1, this);
    types_->setObjectName(QStringLiteral("TipGrid"));
    types_->setHorizontalHeaderLabels({QStringLiteral("Cari Tipi")});
    types_->verticalHeader()->hide();
    types_->horizontalHeader()->setStretchLastSection(true);
    // itemChanged also fires when code sets an item or its text, so code that writes to this table
    // raises filling_ first.
    connect(types_, &QTableWidget::itemChanged, this, &TCariParamFrm::typeEdited);
    // Each type is stored as it is typed; Enter past a typed one opens the next.
    types_->setNewRowPastEnd([this] { return lastTypeIsTyped() && (addTypeRow(), true); });
    auto* addType = new QToolButton(this);
    addType->setText(QStringLiteral("+"));
    addType->setToolTip(QStringLiteral("Ekle"));
    auto* delType = new QToolButton(this);
    delType->setText(QStringLiteral("−"));
    delType->setToolTip(QStringLiteral("Sil"));
    connect(addType, &QToolButton::clicked, this, &TCariParamFrm::appendType);
    connect(delType, &QToolButton::clicked, this, &TCariParamFrm::deleteType);
    // The row test limits the key to rows with an entry in typeRows_.
    core::deleteRowWithControlDelete(
        types_, [this](int row) { return row >= 0 && row < typeRows_.size(); },
        [this](int) { deleteType(); });
    auto* typeButtons = new QHBoxLayout;
    typeButtons->addWidget(addType);
    typeButtons->addWidget(delType);
    typeButtons->addStretch();
    auto* tl = new QVBoxLayout(typeBox);
    tl->addWidget(types_, 1);
    tl->addLayout(typeButtons);

    auto* tamam = new QPushButton(QStringLiteral("&Tamam"), this);
    tamam->setAutoDefault(false);
    connect(tamam, &QPushButton::clicked, this, &QDialog::accept);

    auto* parts = new QHBoxLayout;
    parts->addWidget(groupBox, 3);
    parts->addWidget(typeBox, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(tamam);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(parts, 1);
    body->addLayout(bottom);
    layout->addLayout(body, 1);

    // Loaded last, because loading writes to the fields and tables made above.
    loadGroups();
    loadTypes();
}

// The child widgets are destroyed later, by the base class, when this class's own members are
// already gone. A signal sent at that point would run a handler on dead members, so they are
// silenced while everything still exists.
TCariParamFrm::~TCariParamFrm()
{
    core::silenceWindow(this);
}

// Reads the groups again and selects the one whose REFNO is given; if none matches, the first row
// is selected, and with no groups the row is -1.
void TCariParamFrm::loadGroups(int select)
{
    groupRows_ = finance::CariParams::groups(tr_);
    filling_ = true;
    groups_->setRowCount(0);
    groups_->setRowCount(groupRows_.size());
    int selectRow = groupRows_.isEmpty() ? -1 : 0;
    for (int row = 0; row < groupRows_.size(); ++row) {
        const finance::CariGroup& g = groupRows_.at(row);
        groups_->setItem(row, 0, new QTableWidgetItem(g.GRUPADI));
        groups_->setItem(row, 1, new QTableWidgetItem(g.ACK));
        groups_->setItem(row, 2, new QTableWidgetItem(QStringLiteral("SF%1").arg(g.SFGRUBU)));
        if (g.REFNO == select)
            selectRow = row;
    }
    filling_ = false;
    // Both calls are needed: with an empty list the current cell does not change and no signal
    // comes, so showGroup() is called directly to blank the fields.
    groups_->setCurrentCell(selectRow, 0);
    showGroup(selectRow);
}

// Copies the row's record into group_ and the fields, replacing whatever was typed there, and
// returns to Browse. A row outside the list, such as -1, gives an empty group.
void TCariParamFrm::showGroup(int row)
{
    if (filling_)
        return;
    group_ = row >= 0 && row < groupRows_.size() ? groupRows_.at(row) : finance::CariGroup{};
    grupAdi_->setText(group_.GRUPADI);
    grupAck_->setText(group_.ACK);
    // The clamp keeps the index inside the four entries: a stored 3 selects index 2, while 0
    // selects index 0 and 7 selects index 3.
    sfGrubu_->setCurrentIndex(std::clamp<int>(group_.SFGRUBU, 1, 4) - 1);
    state_ = State::Browse;
}

// Only prepares the fields; nothing is stored until saveGroup() runs. The Insert state is what
// lets it write a group that has no key yet.
void TCariParamFrm::appendGroup()
{
    group_ = finance::CariGroup{};
    grupAdi_->clear();
    grupAck_->clear();
    sfGrubu_->setCurrentIndex(0);
    state_ = State::Insert;
    grupAdi_->setFocus();
}

void TCariParamFrm::saveGroup()
{
    if (state_ == State::Browse || !core::allowSaveRecord(group_.REFNO > 0))
        return;
    // Works on a copy, so a failed save leaves group_, the state and the typed text as they were
    // and the user can try again.
    finance::CariGroup g = group_;
    g.GRUPADI = grupAdi_->text().trimmed();
    g.ACK = grupAck_->text().trimmed();
    g.SFGRUBU = static_cast<qint16>(sfGrubu_->currentIndex() + 1);
    if (!core::runSave([&] { finance::CariParams::saveGroup(tr_, g); }, core::DoneMessage::Skip))
        return;
    core::typingStored(this); // stored as it is left
    // The list is read anew, so the saved group is found by its key rather than by its former row
    // number.
    loadGroups(g.REFNO);
}

void TCariParamFrm::deleteGroup()
{
    // Only a group that is shown unchanged can be deleted; during an insert or an edit the button
    // does nothing.
    if (state_ != State::Browse || !core::allowDeleteRecord(group_.REFNO > 0))
        return;
    if (!core::runDelete(
            [&] { finance::CariParams::removeGroup(tr_, group_.REFNO, group_.loaded); },
            core::DoneMessage::Skip))
        return;
    loadGroups();
}

void TCariParamFrm::loadTypes()
{
    typeRows_ = finance::CariParams::types(tr_);
    // Without this, each setItem() below would reach typeEdited() and save a type that was only
    // just read.
    filling_ = true;
    types_->setRowCount(0);
    types_->setRowCount(typeRows_.size());
    for (int row = 0; row < typeRows_.size(); ++row)
        types_->setItem(row, 0, new QTableWidgetItem(typeRows_.at(row).TIPI));
    filling_ = false;
    // With no type stored yet, the grid shows the row the first one is typed into.
    if (typeRows_.isEmpty())
        addTypeRow();
}

// Decides whether Enter past the end may open another row. Spaces alone do not count as typed, so
// blank rows do not pile up.
bool TCariParamFrm::lastTypeIsTyped() const
{
    const int last = types_->rowCount() - 1;
    const QTableWidgetItem* item = last < 0 ? nullptr : types_->item(last, 0);
    return item && !item->text().trimmed().isEmpty();
}

// Adds the record and the grid row together, so both get the same index: with three types present,
// each becomes number 3. It leaves filling_ false whatever it was before, so callers must have
// finished their own filling, as loadTypes() has.
int TCariParamFrm::addTypeRow()
{
    typeRows_.append(finance::CariType{});
    filling_ = true;
    const int row = types_->rowCount();
    types_->insertRow(row);
    types_->setItem(row, 0, new QTableWidgetItem);
    filling_ = false;
    return row;
}

// Runs when a cell has been changed and writes that one type. If the save fails, typeRows_ keeps
// the former record while the cell keeps the typed text.
void TCariParamFrm::typeEdited(QTableWidgetItem* item)
{
    if (filling_ || item->row() >= typeRows_.size())
        return;
    finance::CariType t = typeRows_.at(item->row());
    // A new row left with nothing typed in it is no type yet.
    if (t.REFNO <= 0 && item->text().trimmed().isEmpty())
        return;
    if (!core::allowSaveRecord(t.REFNO > 0)) { // the stored type shows again as it is
        filling_ = true;
        item->setText(t.TIPI);
        filling_ = false;
        return;
    }
    t.TIPI = core::TrUpperCase(item->text().trimmed());
    if (!core::runSave([&] { finance::CariParams::saveType(tr_, t); }, core::DoneMessage::Skip))
        return;
    core::typingStored(this); // stored as it is left
    // The saved record replaces the old one, so the next edit of this row starts from it. The cell
    // then shows the text as stored: " toptan " becomes "TOPTAN". filling_ keeps that correction
    // from saving again.
    typeRows_[item->row()] = t;
    filling_ = true;
    item->setText(t.TIPI);
    filling_ = false;
}

void TCariParamFrm::appendType()
{
    const int row = addTypeRow();
    types_->setCurrentCell(row, 0);
    // The editor can open at once because addTypeRow() has already put an item into the cell.
    types_->editItem(types_->item(row, 0));
}

// A row without a key was never stored, so it needs neither the right to delete nor a call to the
// store; the reload alone drops it. When a deletion is refused or fails, the grid is left as it
// is.
void TCariParamFrm::deleteType()
{
    const int row = types_->currentRow();
    if (row < 0 || row >= typeRows_.size())
        return;
    if (typeRows_.at(row).REFNO > 0) {
        if (!core::allowDeleteRecord(true))
            return;
        // Refers into typeRows_, which is safe to use here because loadTypes() replaces the list
        // only after the deletion has returned.
        const finance::CariType& t = typeRows_.at(row);
        if (!core::runDelete([&] { finance::CariParams::removeType(tr_, t.REFNO, t.loaded); },
                             core::DoneMessage::Skip))
            return;
    }
    loadTypes();
}

// Accepting and rejecting both end here, so every way of closing the dialog is reported. The flag
// is set before the signal goes out, so a handler that closes the window again does not cause a
// second report.
void TCariParamFrm::done(int result)
{
    if (!closedOnce_) {
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}
