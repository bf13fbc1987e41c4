/*
 * Edits one stock card at a time, with its picture and its chain of alternative units. card_ holds
 * the record and state_ says whether it is Empty, New, Saved or Edited. loadCard and appendCard
 * put a record into card_, showCard copies it to the widgets, and saveCard takes it back through
 * takeFields and hands it to store_. filling_ is set while code, not the clerk, changes the
 * widgets, so that markEdited ignores the signals. unitsShown_ tells whether the unit grid holds
 * this card's chain and so takes part in the save.
 */
#include "stock/ui/StokTanitUn.h"

#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/ModuleWindow.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "core/ui/WindowGate.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "stock/StockLookups.h"
#include "stock/StockOpeners.h"
#include "stock/ui/StkListUn.h"

#include <QAction>
#include <QBuffer>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "Çarpan" of the alternative units: how many of the unit before one is, read with a rate's six
// decimals and never negative.
core::NumberField unitFactorField()
{
    // The cell's delegate, the check after typing and the reading at the save all use this one
    // field, so a factor is judged by the same rule in each place.
    return {QStringLiteral("Çarpan"), platform::NumberRule{false, db::Rate::Places}};
}

// Refills a combo and keeps the chosen key, not the position, since rows may have been added or
// renamed. Index 0 is a blank entry with key 0, which is what "nothing chosen" reads as. Signals
// are blocked because clear() and the new selection would otherwise look like a change by the
// clerk.
void fillCombo(QComboBox* combo, const core::NamedKeys& rows)
{
    const QVariant kept = combo->currentData();
    combo->blockSignals(true);
    combo->clear();
    combo->addItem(QString(), 0);
    for (const core::NamedKey& r : rows)
        combo->addItem(r.name, r.refNo);
    const int at = combo->findData(kept);
    combo->setCurrentIndex(at >= 0 ? at : 0);
    combo->blockSignals(false);
}

// Selects the entry with this key; 0 or a key that is not in the list selects the blank entry.
// Signals are not blocked here, so labels that depend on the combo follow.
void choose(QComboBox* combo, int refNo)
{
    const int at = combo->findData(refNo);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

// The units grid edits the unit in a combo of its own in each row.
QComboBox* unitCombo(QTableWidget* grid, int row)
{
    // Null when the cell holds no combo. unitRows uses the result unchecked, so a row may only be
    // made through addUnitRow, which gives it one.
    return qobject_cast<QComboBox*>(grid->cellWidget(row, 0));
}

// Insert in the unit grid appends a row at the end.
class UnitKeys : public QObject
{
public:
    // The grid is the parent, so the filter lives exactly as long as the grid it watches.
    UnitKeys(TStokTanitFrm* form, QTableWidget* grid) : QObject(grid), form_(form), grid_(grid) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Insert) {
                // The new row starts with no unit (key 0) and the factor 1. Returning true ends
                // the key here, so the grid does not handle it as well.
                form_->addUnitRow(0, 1);
                return true;
            }
            // Delete removes the whole current row, not just a cell's text. Without a current row
            // (-1) the key goes on to the grid.
            if (key->key() == Qt::Key_Delete && grid_->currentRow() >= 0) {
                form_->removeUnitRow(grid_->currentRow());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TStokTanitFrm* form_;
    QTableWidget* grid_;
};

} // namespace

// The widgets have to exist before reloadLookups fills them, and the fields are disabled last.
TStokTanitFrm::TStokTanitFrm(db::Transaction& tr, QWidget* parent, OpenedBy openedBy)
    : QDialog(parent), tr_(tr), fromPicker_(openedBy == OpenedBy::Picker), store_(tr)
{
    setObjectName(QStringLiteral("StokTanitFrm"));
    setWindowTitle(QStringLiteral("Stok Tanıtım Kartı"));
    // Gives 0 to 999998, as bounded() leaves out its upper limit. It is kept as a function so that
    // generateBarcode can hand the source of numbers to the store.
    random_ = [] { return static_cast<int>(QRandomGenerator::global()->bounded(999999)); };
    buildUi();
    reloadLookups();
    setFieldsEnabled(false); // the window starts without a card
}

TStokTanitFrm::~TStokTanitFrm()
{
    core::silenceWindow(this);
}

// Builds the pages, the button row, the shortcut actions and the status line, and joins them into
// the window's layout at the end.
void TStokTanitFrm::buildUi()
{
    resize(640, 560);
    pages_ = new QTabWidget;
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(buildMainPage(), QStringLiteral("Stok Temel Bilgileri"));
    pages_->addTab(buildUnitsPage(), QStringLiteral("Stok Alternatif Birimleri"));
    // Opening the units page by its tab goes through showUnitsPage, which may send the clerk back
    // to page 0; that second change is ignored here because only page 1 is acted on.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            showUnitsPage();
    });

    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const QString& name, const QString& caption, auto slot) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // click one while the clerk is typing in a field.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    // A new card replaces what is in the fields, so unsaved typing is asked about before
    // appendCard runs.
    addButton(QStringLiteral("EkleBtn"), QStringLiteral("&Ekle"), [this] {
        if (core::mayClearTyping(this))
            appendCard();
    });
    addButton(QStringLiteral("SilBtn"), QStringLiteral("&Sil"), &TStokTanitFrm::deleteCard);
    addButton(QStringLiteral("KaydetBtn"), QStringLiteral("&Kaydet"), &TStokTanitFrm::saveCard);
    auto navigator = [&](const QString& name, const QString& text, const QString& tip,
                         void (TStokTanitFrm::*slot)()) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        buttons->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
    };
    navigator(QStringLiteral("DuzeltBtn"), QStringLiteral("✎"), QStringLiteral("Düzelt"),
              &TStokTanitFrm::editCard);
    navigator(QStringLiteral("IptalBtn"), QStringLiteral("✗"), QStringLiteral("İptal"),
              &TStokTanitFrm::cancelEdit);
    navigator(QStringLiteral("YenileBtn"), QStringLiteral("↻"), QStringLiteral("Yenile"),
              &TStokTanitFrm::refreshCard);
    auto* ok = new QPushButton(QStringLiteral("Tamam"));
    ok->setObjectName(QStringLiteral("TamamBtn"));
    ok->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    // Closes without saving by itself; accept() ends in done(), which gives up the module's
    // registry row.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto addAction = [&](const QString& name, const QString& caption, const QKeySequence& keys) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(keys);
        // An action's shortcut works only once the action belongs to a widget; adding it to the
        // dialog makes the key work from any field of the window.
        QWidget::addAction(a);
        return a;
    };
    connect(addAction(QStringLiteral("StokListesi"), QStringLiteral("Stok Listesi"),
                      QKeySequence(Qt::Key_F10)),
            &QAction::triggered, this, &TStokTanitFrm::pickFromList);
    connect(addAction(QStringLiteral("OtomatikStok"), QStringLiteral("Otomatik Stok Oluştur"),
                      QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] {
                // Both write stock cards: the cards' right, whoever opened this one.
                if (!stock::stockOpeners().bulkVariants)
                    core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
                else if (core::passGate(QStringLiteral("StokTanitFrm")))
                    stock::stockOpeners().bulkVariants(this, tr_);
            });
    connect(addAction(QStringLiteral("DisVeriAl"), QStringLiteral("Dış Veri Al ( Excel )"),
                      QKeySequence()),
            &QAction::triggered, this, [this] {
                if (!stock::stockOpeners().stockImport)
                    core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
                else if (core::passGate(QStringLiteral("StokTanitFrm")))
                    stock::stockOpeners().stockImport(this, tr_);
            });

    auto* status = new QStatusBar;
    status->setSizeGripEnabled(false);
    for (const QString& text :
         {QStringLiteral("F10 - Stok Listesi"), QStringLiteral("Ctrl+B - Otomatik Barkod Üret")})
        status->addWidget(new QLabel(text));

    hideButton_ = makeHideRequestButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hideButton_, 0, Qt::AlignRight);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
}

// Creates the fields of the first page and connects them at the end, after their set-up, so that
// setting limits and texts here reaches no slot.
QWidget* TStokTanitFrm::buildMainPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout;
    name_ = new EnterLineEdit;
    name_->setObjectName(QStringLiteral("STOKADI"));
    name_->setUpperCase(true);
    name_->setMaxLength(50);
    form->addRow(QStringLiteral("Stok Adı"), name_);
    group_ = new EnterComboBox;
    group_->setObjectName(QStringLiteral("GRUPREFNO"));
    form->addRow(QStringLiteral("Stok Grubu"), group_);
    brand_ = new EnterComboBox;
    brand_->setObjectName(QStringLiteral("MARKAREFNO"));
    form->addRow(QStringLiteral("Markası"), brand_);
    unit_ = new EnterComboBox;
    unit_->setObjectName(QStringLiteral("BIRIMREFNO"));
    form->addRow(QStringLiteral("Birimi"), unit_);
    warranty_ = new EnterDoubleEdit;
    warranty_->setObjectName(QStringLiteral("GARANTI"));
    warranty_->setDecimals(2);
    warranty_->setRange(db::Decimal(), db::Decimal(9999999)); // GARANTI is NUMERIC(9,2)
    core::guardTypedNumber(warranty_, {QStringLiteral("Garanti Süresi")});
    auto* warrantyRow = new QHBoxLayout;
    warrantyRow->addWidget(warranty_);
    warrantyRow->addWidget(new QLabel(QStringLiteral("Ay")));
    warrantyRow->addStretch();
    form->addRow(QStringLiteral("Garanti Süresi"), warrantyRow);
    // Takes the two member pointers by reference and sets them, so one helper serves both VAT
    // rows. The label's object name is the combo's plus "ORAN", as in "TOPKDVREFNOORAN".
    auto vatRow = [&](QComboBox*& combo, QLabel*& rate, const QString& name) {
        combo = new EnterComboBox;
        combo->setObjectName(name);
        rate = new QLabel;
        rate->setObjectName(name + QStringLiteral("ORAN"));
        auto* row = new QHBoxLayout;
        row->addWidget(combo, 1);
        row->addWidget(rate);
        return row;
    };
    form->addRow(QStringLiteral("Toptan KDV"),
                 vatRow(wholesaleVat_, wholesaleRate_, QStringLiteral("TOPKDVREFNO")));
    form->addRow(QStringLiteral("Perakende KDV"),
                 vatRow(retailVat_, retailRate_, QStringLiteral("PERKDVREFNO")));
    barcode_ = new EnterLineEdit;
    barcode_->setObjectName(QStringLiteral("BARKOD"));
    barcode_->setMaxLength(30);
    // One action serves both Ctrl+B and the field's context menu, so both run generateBarcode.
    auto* autoBarcode = new QAction(QStringLiteral("Otomatik Barkod Oluştur"), this);
    autoBarcode->setObjectName(QStringLiteral("OtomatikBarkod"));
    autoBarcode->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    QWidget::addAction(autoBarcode);
    connect(autoBarcode, &QAction::triggered, this, &TStokTanitFrm::generateBarcode);
    barcode_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(barcode_, &QWidget::customContextMenuRequested, this,
            [this, autoBarcode](const QPoint& at) {
                QMenu menu;
                menu.addAction(autoBarcode);
                menu.exec(barcode_->mapToGlobal(at));
            });
    form->addRow(QStringLiteral("Barkodu"), barcode_);
    serial_ = new EnterCheckBox(QStringLiteral("Seri Numaralı Ürün"));
    serial_->setObjectName(QStringLiteral("SERITAKIP"));
    colour_ = new EnterCheckBox(QStringLiteral("Renk Detaylı Ürün"));
    colour_->setObjectName(QStringLiteral("RENKTAKIP"));
    size_ = new EnterCheckBox(QStringLiteral("Beden Detaylı Ürün"));
    size_->setObjectName(QStringLiteral("BEDENTAKIP"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(serial_);
    checks->addWidget(colour_);
    checks->addWidget(size_);
    form->addRow(QString(), checks);

    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("RESIM"));
    picture_->setFixedSize(200, 150);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    picture_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(picture_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The picture is not among the widgets setFieldsEnabled switches off, so an empty window
        // has to be turned away here.
        if (state_ == CardState::Empty)
            return;
        QMenu menu;
        QAction* load = menu.addAction(QStringLiteral("Resim Yükle..."));
        QAction* clear = menu.addAction(QStringLiteral("Resmi Sil"));
        QAction* chosen = menu.exec(picture_->mapToGlobal(at));
        if (chosen == load) {
            const QString file =
                QFileDialog::getOpenFileName(this, QStringLiteral("Ürün Resmi"), QString(),
                                             QStringLiteral("Resimler (*.jpg *.jpeg *.png *.bmp)"));
            // Whatever format the file has, the card stores it as JPEG. A cancelled dialog or a
            // file that cannot be read as an image leaves the present picture as it is.
            QImage image;
            if (!file.isEmpty() && image.load(file)) {
                QByteArray jpeg;
                QBuffer buffer(&jpeg);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "JPG");
                setPicture(jpeg);
            }
        } else if (chosen == clear) {
            setPicture(QByteArray());
        }
    });
    features_ = new QPlainTextEdit;
    features_->setObjectName(QStringLiteral("OZELLIK"));
    auto* detail = new QHBoxLayout;
    auto* pictureBox = new QVBoxLayout;
    pictureBox->addWidget(new QLabel(QStringLiteral("Ürün Resmi")));
    pictureBox->addWidget(picture_);
    pictureBox->addStretch();
    auto* featureBox = new QVBoxLayout;
    featureBox->addWidget(new QLabel(QStringLiteral("Ürün Teknik Özellikleri")));
    featureBox->addWidget(features_);
    detail->addLayout(pictureBox);
    detail->addLayout(featureBox, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(detail, 1);

    // textEdited comes only from typing, not from setText, so showing a card does not fire it. The
    // combos, check boxes and the features text signal both kinds of change and depend on filling_
    // to be told apart.
    connect(name_, &QLineEdit::textEdited, this, &TStokTanitFrm::markEdited);
    connect(name_, &QLineEdit::editingFinished, this, &TStokTanitFrm::checkDuplicateName);
    connect(barcode_, &QLineEdit::textEdited, this, &TStokTanitFrm::markEdited);
    for (QComboBox* c : {group_, brand_, unit_, wholesaleVat_, retailVat_})
        connect(c, &QComboBox::currentIndexChanged, this, &TStokTanitFrm::markEdited);
    // These three slots do not look at filling_: the VAT rates and the unit chain must also follow
    // when showCard selects the values.
    connect(wholesaleVat_, &QComboBox::currentIndexChanged, this, &TStokTanitFrm::refreshVatLabels);
    connect(retailVat_, &QComboBox::currentIndexChanged, this, &TStokTanitFrm::refreshVatLabels);
    connect(unit_, &QComboBox::currentIndexChanged, this, &TStokTanitFrm::refreshUnitChain);
    connect(warranty_, &EnterDoubleEdit::valueChanged, this, &TStokTanitFrm::markEdited);
    for (QCheckBox* c : {serial_, colour_, size_})
        connect(c, &QCheckBox::toggled, this, &TStokTanitFrm::markEdited);
    connect(features_, &QPlainTextEdit::textChanged, this, &TStokTanitFrm::markEdited);
    return page;
}

// Builds the grid with a unit combo in column 0, the factor in column 1 and, in column 2, the name
// of the unit the factor counts in. Rows come later, from addUnitRow.
QWidget* TStokTanitFrm::buildUnitsPage()
{
    units_ = new EnterTableWidget(0, 3);
    units_->setObjectName(QStringLiteral("AltBirimGrid"));
    units_->setHorizontalHeaderLabels(
        {QStringLiteral("Birim Adı"), QStringLiteral("Çarpan"), QStringLiteral("Alt Birim")});
    units_->horizontalHeader()->setStretchLastSection(true);
    // The factor is read as a rate, with its six decimals: the cell says so, so a text with a
    // seventh is refused where it was typed, never taken silently and told only at the save.
    units_->setItemDelegateForColumn(1, new NumberItemDelegate(unitFactorField().rule, units_));
    units_->installEventFilter(new UnitKeys(this, units_));
    connect(units_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Code that fills the grid fires itemChanged too, and so does refreshUnitChain when it
        // writes column 2; only a factor changed by the clerk goes on. An empty factor is let
        // through, as it is read as 0.
        if (filling_ || item->column() != 1)
            return;
        // A refused text is told and stays in the cell, its editor opened again on it.
        const QString text = item->text();
        if (!text.trimmed().isEmpty() &&
            !core::typedTextTaken(text, unitFactorField(), core::TypedKind::Rate)) {
            // Returns before the chain is refreshed, because refreshUnitChain reads every factor
            // and would tell the same refusal a second time.
            core::reopenForCorrection(units_, item->row(), item->column(), text);
            return;
        }
        markEdited();
        refreshUnitChain();
    });
    return units_;
}

// Reads the groups, brands, units and VAT rates again and refills the combos around their present
// choices. The earlier value of filling_ is put back rather than false, so a caller that is itself
// filling stays protected.
void TStokTanitFrm::reloadLookups()
{
    const bool wasFilling = filling_;
    filling_ = true;
    fillCombo(group_, StockLookups::groups(tr_));
    fillCombo(brand_, StockLookups::brands(tr_));
    const core::NamedKeys units = StockLookups::unitsByKey(tr_);
    fillCombo(unit_, units);
    // The rows of the units grid have combos of their own and need the same fresh list as the main
    // unit.
    for (int r = 0; r < units_->rowCount(); ++r)
        fillCombo(unitCombo(units_, r), units);
    core::NamedKeys vat;
    vatRates_.clear();
    for (const stock::VatRateRow& r : StockLookups::vatRates(tr_)) {
        vatRates_.insert(r.REFNO, r.ORAN);
        vat.append({r.REFNO, r.VERGIADI});
    }
    fillCombo(wholesaleVat_, vat);
    fillCombo(retailVat_, vat);
    // fillCombo blocks the signals that would refresh the labels, so a rate changed in the
    // database shows only through this call.
    refreshVatLabels();
    filling_ = wasFilling;
}

// The lists may have changed while the window was hidden, so they are read before it appears.
void TStokTanitFrm::showEvent(QShowEvent* event)
{
    hideButton_->setVisible(!fromPicker_); // the picker's card cannot be hidden
    reloadLookups();
    QDialog::showEvent(event);
}

// Groups, units or rates may have been edited in another window; coming back to this one picks
// them up without touching the card.
bool TStokTanitFrm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        reloadLookups();
    return QDialog::event(event);
}

// The buttons stay enabled in every state, so the slots behind them check state_ themselves.
void TStokTanitFrm::setFieldsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{name_, group_, brand_, unit_, warranty_,
                                                      wholesaleVat_, retailVat_, barcode_, serial_,
                                                      colour_, size_, features_, units_})
        w->setEnabled(enabled);
}

// Only a Saved card turns Edited. A New card stays New, which cancelEdit and checkDuplicateName
// rely on, and an Empty window has nothing to edit.
void TStokTanitFrm::markEdited()
{
    if (filling_)
        return;
    if (state_ == CardState::Saved)
        state_ = CardState::Edited;
}

// Starts a blank card and remembers in shownBeforeNew_ which card to return to on cancel.
void TStokTanitFrm::appendCard()
{
    // A second "Ekle" on a card that is still New matches neither branch, so the card shown before
    // the first one stays remembered. This has to be read before card_ is replaced.
    if (state_ == CardState::Saved || state_ == CardState::Edited)
        shownBeforeNew_ = card_.REFNO;
    else if (state_ == CardState::Empty)
        shownBeforeNew_ = 0;
    card_ = stock::StockCardRecord();
    state_ = CardState::New;
    unitsShown_ = false;
    showCard();
    pages_->setCurrentIndex(0);
    name_->setFocus();
    // Comes after the fields are filled, so the blank card and not the previous one is the state
    // later typing is compared with.
    core::typingStored(this);
}

// Shows the stored card and returns true. When the store has no such card it returns false and
// leaves the window, its state and the typing as they were.
bool TStokTanitFrm::loadCard(int refNo)
{
    const auto card = store_.load(refNo);
    if (!card)
        return false;
    card_ = *card;
    state_ = CardState::Saved;
    unitsShown_ = false;
    showCard();
    // On the units page the stored chain is shown again, so rows added now are saved.
    if (pages_->currentIndex() == 1)
        showUnitsPage();
    core::typingStored(this);
    return true;
}

// Shows the card with this key or, failing that, empties the window. A key of 0 goes straight to
// the empty window, as when a new card is cancelled and none was shown before it.
void TStokTanitFrm::showStoredCard(int refNo)
{
    if (refNo > 0 && loadCard(refNo))
        return;
    // Nothing stored to show (never saved, or deleted meanwhile): the window is empty.
    card_ = stock::StockCardRecord();
    state_ = CardState::Empty;
    unitsShown_ = false;
    showCard();
}

// The fields of a Saved card are already enabled; this only marks it Edited, so that saveCard
// accepts it even with no field changed.
void TStokTanitFrm::editCard()
{
    if (state_ == CardState::Empty)
        return;
    if (state_ == CardState::Saved)
        state_ = CardState::Edited;
    name_->setFocus();
}

// Drops the typing by reading from the store again. A New card has no stored row of its own, so
// the card shown before it comes back.
void TStokTanitFrm::cancelEdit()
{
    showStoredCard(state_ == CardState::New ? shownBeforeNew_ : card_.REFNO);
}

// The lookups are read first, so that showing the card finds entries that are new in the lists.
void TStokTanitFrm::refreshCard()
{
    // The stored card shown again over the typing: asked first.
    if (!core::mayLoadOverTyping(this))
        return;
    reloadLookups();
    cancelEdit();
}

// Copies card_ into the widgets and enables them unless the window is Empty. The check boxes treat
// only 1 as set. Clearing the unit rows makes showUnitsPage read the chain of this card and not
// keep the previous card's rows.
void TStokTanitFrm::showCard()
{
    filling_ = true;
    setFieldsEnabled(state_ != CardState::Empty);
    name_->setText(card_.STOKADI);
    choose(group_, card_.GRUPREFNO);
    choose(brand_, card_.MARKAREFNO);
    choose(unit_, card_.BIRIMREFNO);
    warranty_->setDecimalValue(card_.GARANTI);
    choose(wholesaleVat_, card_.TOPKDVREFNO);
    choose(retailVat_, card_.PERKDVREFNO);
    barcode_->setText(card_.BARKOD);
    serial_->setChecked(card_.SERITAKIP == 1);
    colour_->setChecked(card_.RENKTAKIP == 1);
    size_->setChecked(card_.BEDENTAKIP == 1);
    features_->setPlainText(card_.OZELLIK);
    units_->setRowCount(0); // the list is read again when its page is shown
    filling_ = false;
    // Runs with filling_ already off, yet marks nothing as edited: setPicture finds the picture
    // equal to the one in card_ and only draws it.
    setPicture(card_.RESIM);
    refreshVatLabels();
}

// Copies the widgets into card_, trimming the name and the barcode. The picture is missing here
// because setPicture writes it to card_ at once, and REFNO is left alone, as it tells a stored
// card from a new one.
void TStokTanitFrm::takeFields()
{
    card_.STOKADI = name_->text().trimmed();
    card_.GRUPREFNO = group_->currentData().toInt();
    card_.MARKAREFNO = brand_->currentData().toInt();
    card_.BIRIMREFNO = unit_->currentData().toInt();
    card_.GARANTI = core::typedNumberOf(warranty_);
    card_.TOPKDVREFNO = wholesaleVat_->currentData().toInt();
    card_.PERKDVREFNO = retailVat_->currentData().toInt();
    card_.BARKOD = barcode_->text().trimmed();
    card_.SERITAKIP = serial_->isChecked() ? 1 : 0;
    card_.RENKTAKIP = colour_->isChecked() ? 1 : 0;
    card_.BEDENTAKIP = size_->isChecked() ? 1 : 0;
    card_.OZELLIK = features_->toPlainText();
}

// Stores the bytes and draws them fitted into the label with their proportions kept. Empty bytes,
// or bytes that are no readable image, show an empty frame.
void TStokTanitFrm::setPicture(const QByteArray& jpeg)
{
    if (card_.RESIM != jpeg) {
        card_.RESIM = jpeg;
        markEdited();
    }
    QPixmap pixmap;
    if (!jpeg.isEmpty() && pixmap.loadFromData(jpeg))
        picture_->setPixmap(
            pixmap.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        picture_->setPixmap(QPixmap());
}

// Checks everything before writing: the name, the state, the clerk's right and typed numbers, the
// barcode, then the unit factors. Each refusal returns with the fields as typed, so the clerk can
// correct and save again.
void TStokTanitFrm::saveCard()
{
    if (const auto refusal = stock::StockCardStore::saveRefusal(name_->text())) {
        core::showRefusal(*refusal);
        return;
    }
    if (state_ != CardState::New && state_ != CardState::Edited)
        return;
    if (!core::allowSaveRecord(card_.REFNO > 0) || !core::typedNumbersTaken(this))
        return;
    // From here card_ holds the typed values even if a later check refuses. Cancelling is not
    // affected, because cancelEdit reads the card from the store by its key.
    takeFields();
    if (const auto refusal = store_.barcodeRefusal(card_.BARKOD, card_.REFNO)) {
        core::showRefusal(*refusal);
        return;
    }
    // Stays unset when the units page was not shown for this card. That is different from an empty
    // list, which means the page was shown and has no rows.
    std::optional<QVector<stock::AlternativeUnit>> units;
    // A refused cell is told and opened again on its text for correction: the click on
    // "Kaydet" that left it must not leave the clerk without the cell to correct.
    if (unitsShown_) {
        if (const auto refused = core::refusalOf([&] { units = unitRows(); })) {
            core::showRefusal(*refused);
            for (int r = 0; r < units_->rowCount(); ++r) {
                // unitRows reports a refusal without its row, so the factors are checked once more
                // to find the first refused cell.
                const QString text = units_->item(r, 1) ? units_->item(r, 1)->text() : QString();
                if (core::typedCheck(text, unitFactorField(), core::TypedKind::Rate)) {
                    core::reopenForCorrection(units_, r, 1, text);
                    break;
                }
            }
            return;
        }
    }
    // A failed save ends here with state_ unchanged, so the card still counts as New or Edited.
    // The done message is skipped and shown at the end, after the window is up to date.
    if (!core::runSave([&] { store_.save(card_, units); }, core::DoneMessage::Skip))
        return;
    state_ = CardState::Saved;
    if (unitsShown_)
        loadUnitRows(); // the stored chain with its multipliers
    core::typingStored(this);
    core::showSaveDone();
}

// Checks the right and the store's refusal first, then asks, and empties the window only after the
// delete has succeeded.
void TStokTanitFrm::deleteCard()
{
    if (state_ == CardState::Empty || !core::allowDeleteRecord(card_.REFNO > 0))
        return;
    if (const auto refusal = store_.deleteRefusal(card_.REFNO)) {
        core::showRefusal(*refusal);
        return;
    }
    // Comes before the question, so the clerk confirms over the stored values. Answering no leaves
    // that stored card on the screen, without the earlier typing.
    loadCard(card_.REFNO); // pending edits are dropped
    if (core::ShowMsgBox(QStringLiteral("BU STOK SİLİNECEK EMİN MİSİNİZ ?"),
                         QStringLiteral("Dikkat"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // card_.loaded is handed over along with the key, so the reload above also decides which
    // loaded state the store receives.
    if (!core::runDelete([&] { store_.remove(card_.REFNO, card_.loaded); },
                         core::DoneMessage::Skip))
        return;
    card_ = stock::StockCardRecord();
    state_ = CardState::Empty;
    showCard();
    core::showDeleteDone();
}

// setText does not fire textEdited, so markEdited is not reached and a Saved card is turned to
// Edited here.
void TStokTanitFrm::generateBarcode()
{
    if (state_ == CardState::Empty)
        return;
    barcode_->setText(store_.uniqueBarcode(random_));
    if (state_ == CardState::Saved)
        state_ = CardState::Edited;
}

// A card opened by the picker does not open the picker again. The question about unsaved typing
// comes only after a stock was chosen, so closing the list without a choice asks nothing and
// changes nothing.
void TStokTanitFrm::pickFromList()
{
    if (fromPicker_)
        return;
    if (const std::optional<int> stock = TStkListFrm::pickStock(tr_, this);
        stock && core::mayLoadOverTyping(this))
        loadCard(*stock);
}

// Only informs, and only for a New card: saveCard does not ask nameExists, so the clerk may keep
// the name.
void TStokTanitFrm::checkDuplicateName()
{
    if (state_ != CardState::New || name_->text().trimmed().isEmpty())
        return;
    if (store_.nameExists(name_->text().trimmed()))
        core::ShowMsgBox(QStringLiteral("BİLGİ : AYNI ADLA KAYITLI STOK VAR.. "),
                         QStringLiteral("BİLGİ"));
}

// Alternative units hang on the card's key, so a card without one is sent back to the first page.
void TStokTanitFrm::showUnitsPage()
{
    if (card_.REFNO <= 0) {
        core::ShowMsgBox(
            QStringLiteral("TANIMLANAN STOĞU KAYDETMEDEN ALTERNATİF BİRİM GİREMEZSİNİZ"),
            QStringLiteral("Dikkat"));
        pages_->setCurrentIndex(0);
        return;
    }
    // Has no effect when the tab itself led here, since the page is already current and no second
    // signal follows.
    pages_->setCurrentIndex(1);
    // Rows already in the grid are kept, so typed factors survive a look at the other page.
    if (units_->rowCount() == 0)
        loadUnitRows();
    unitsShown_ = true;
}

// Replaces the rows with the stored chain. With filling_ set, the markEdited calls inside
// addUnitRow do nothing, so loading leaves the card's state alone.
void TStokTanitFrm::loadUnitRows()
{
    filling_ = true;
    units_->setRowCount(0);
    filling_ = false;
    const bool wasFilling = filling_;
    filling_ = true;
    for (const stock::AlternativeUnit& u : store_.loadUnits(card_.REFNO))
        addUnitRow(u.BRREFNO, u.ALTCARPAN.toDouble());
    filling_ = wasFilling;
    refreshUnitChain();
}

// Appends a row for both the Insert key and loadUnitRows. filling_ is raised only while the cells
// are made and then put back, so the markEdited further down counts for a row the clerk adds but
// not for a stored one.
void TStokTanitFrm::addUnitRow(int unitRefNo, double altCarpan)
{
    const int row = units_->rowCount();
    const bool wasFilling = filling_;
    filling_ = true;
    units_->insertRow(row);
    auto* combo = new QComboBox;
    fillCombo(combo, StockLookups::unitsByKey(tr_));
    choose(combo, unitRefNo);
    units_->setCellWidget(row, 0, combo);
    units_->setItem(row, 1, new QTableWidgetItem(platform::formatPlain(altCarpan)));
    auto* previous = new QTableWidgetItem;
    // The previous unit's name is worked out by refreshUnitChain, so the clerk cannot type over
    // it.
    previous->setFlags(previous->flags() & ~Qt::ItemIsEditable);
    units_->setItem(row, 2, previous);
    // Connected after choose() has set the unit, so the first selection does not reach this slot.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
        markEdited();
        refreshUnitChain();
    });
    filling_ = wasFilling;
    markEdited();
    refreshUnitChain();
    units_->setCurrentCell(row, 0);
}

// A row outside the grid is ignored. The chain is refreshed because the rows after the removed one
// may now follow another unit.
void TStokTanitFrm::removeUnitRow(int row)
{
    if (row < 0 || row >= units_->rowCount())
        return;
    units_->removeRow(row);
    markEdited();
    refreshUnitChain();
}

// Reads the grid from top to bottom into the list that both the save and the chain use. The first
// refused factor throws, so a caller gets either all rows or none.
QVector<stock::AlternativeUnit> TStokTanitFrm::unitRows() const
{
    QVector<stock::AlternativeUnit> rows;
    for (int r = 0; r < units_->rowCount(); ++r) {
        stock::AlternativeUnit u;
        u.BRREFNO = unitCombo(units_, r)->currentData().toInt();
        // Checked first: a factor that is no number or does not fit throws core::RefusalError;
        // an empty cell is 0.
        const QString text = units_->item(r, 1) ? units_->item(r, 1)->text() : QString();
        if (const std::optional<core::Refusal> refused =
                core::typedCheck(text, unitFactorField(), core::TypedKind::Rate))
            throw core::RefusalError(*refused);
        // Read exactly from the text the check took, with a rate's six decimals.
        u.ALTCARPAN =
            stock::UnitFactor::fromCText(core::typedRate(text, unitFactorField()).toCText())
                .value();
        rows.append(u);
    }
    return rows;
}

// Returns the names as column 2 shows them, one per row, with an empty text for a row without that
// cell.
QStringList TStokTanitFrm::previousUnitNames() const
{
    QStringList names;
    for (int r = 0; r < units_->rowCount(); ++r)
        names << (units_->item(r, 2) ? units_->item(r, 2)->text() : QString());
    return names;
}

// Writes into column 2 the name of the unit each factor counts in, worked out from the rows and
// the card's main unit. A refused factor leaves the names as they were.
void TStokTanitFrm::refreshUnitChain()
{
    QVector<int> previous;
    // A refused cell is told and keeps the text for correction.
    if (!core::tellIfRefused(
            [&] { previous = stock::previousUnits(unitRows(), unit_->currentData().toInt()); }))
        return;
    const bool wasFilling = filling_;
    filling_ = true;
    for (int r = 0; r < previous.size(); ++r) {
        // The main unit's combo serves as the list of names, as it holds the same units as the
        // rows. Index 0 is its blank entry and -1 means not found, so only a position above 0
        // gives a name.
        const int at = unit_->findData(previous[r]);
        if (units_->item(r, 2))
            units_->item(r, 2)->setText(at > 0 ? unit_->itemText(at) : QString());
    }
    filling_ = wasFilling;
}

// Shows the rate beside each VAT combo from vatRates_, without asking the database. The blank
// entry has key 0, and a key that is not in the map gives an empty label.
void TStokTanitFrm::refreshVatLabels()
{
    auto rateText = [this](QComboBox* combo) {
        const int refNo = combo->currentData().toInt();
        return vatRates_.contains(refNo)
                   ? QStringLiteral("% ") + platform::formatPlain(vatRates_[refNo].toDouble())
                   : QString();
    };
    wholesaleRate_->setText(rateText(wholesaleVat_));
    retailRate_->setText(rateText(retailVat_));
}

// accept() and reject() both end here, so this is the one place that reports the closing.
// closedOnce_ keeps a second call from emitting moduleClosed again.
void TStokTanitFrm::done(int result)
{
    // The module instance gives up its registry row; the picker's card has none.
    if (!closedOnce_ && !fromPicker_) {
        closedOnce_ = true;
        emit moduleClosed(QLatin1String(ModuleKey));
    }
    QDialog::done(result);
}
