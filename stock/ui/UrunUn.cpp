/*
 * Edits one recipe: a product with its batch quantity and measures, and a grid of the materials it
 * takes. showRecipe fills the widgets from a stored or empty recipe, and currentRecipe reads them
 * back for both saving and printing. Three members steer the rest: loading_ mutes the grid's
 * change handler while code writes cells, refNo_ above zero marks a stored recipe, and modified_
 * tells whether a stored one needs saving. The stock list has to be read before any stock box is
 * filled from it. A small list dialog at the end supplies the key of a recipe to open.
 */
#include "stock/ui/UrunUn.h"

#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/HelpHook.h"
#include "core/ui/HideRequestButton.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/report/Report.h"
#include "stock/ProductionLists.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// The text a number cell last took, which a refused value gives back.
constexpr int kTakenRole = Qt::UserRole;

// A measure typed into a cell of the column captioned so, read exactly; null when empty. A text
// that does not read or does not fit throws core::RefusalError, never read as no measure.
QVariant typedValue(const QString& text, const QString& caption)
{
    // An empty measure stays null and is not turned into 0, so left blank and typed as zero remain
    // different values in the recipe.
    if (text.trimmed().isEmpty())
        return {};
    return core::typedNumber(text, {caption}).toVariant();
}

// The same for a watched box (core::guardTypedNumber).
QVariant editValue(const QLineEdit* e)
{
    if (e->text().trimmed().isEmpty())
        return {};
    return core::typedNumberOf(e).toVariant();
}

// The counterpart of typedValue and editValue: null becomes empty text, which they read as null
// again, so a measure nobody touched survives being shown and read back.
QString valueText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString()
                                      : platform::editableNumberText(db::Decimal::fromVariant(v));
}

void showValue(QLineEdit* e, const QVariant& v)
{
    e->setText(valueText(v));
}

} // namespace

TUrunFrm::TUrunFrm(db::Transaction& tr, QWidget* parent)
    : ModuleWindow(parent, QLatin1String(ModuleKey)), tr_(tr)
{
    setWindowTitle(QStringLiteral("Ürün ve Ürün İçeriği Tanımları"));
    setObjectName(QStringLiteral("UrunFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpContext(this, 5000);
    // This setting decides only whether the measure boxes and columns are visible. They are
    // created, filled and read back either way, so saving a recipe while they are hidden keeps the
    // measures it was stored with.
    const bool eba = core::session().CompanySettings.EBA == 1;

    auto* header = new QLabel(QStringLiteral("<b>Üretimi Yapılan Ürünün Tanıtımı</b><br>Üretimi "
                                             "yapılan ürün ve ürünün oluşum bilgileri"),
                              this);
    product_ = new QComboBox(this);
    product_->setObjectName(QStringLiteral("ProductBox"));
    unit_ = new QLabel(this);
    batch_ = new QLineEdit(this);
    batch_->setObjectName(QStringLiteral("BatchEdit"));
    en_ = new QLineEdit(this);
    boy_ = new QLineEdit(this);
    adet_ = new QLineEdit(this);
    for (QLineEdit* e : {batch_, en_, boy_, adet_})
        setNumberInput(e, platform::NumberRule::decimal());
    // Each box is watched under its own caption. editValue, productMeasuresChanged and save count
    // on that when they read a box or ask whether it holds a refused number.
    core::guardTypedNumber(batch_, {QStringLiteral("Tek Seferde Üretilen Miktar")});
    core::guardTypedNumber(en_, {QStringLiteral("Ürün En(cm)")});
    core::guardTypedNumber(boy_, {QStringLiteral("Boy(cm)")});
    core::guardTypedNumber(adet_, {QStringLiteral("Adet")});
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Ürün"), this), 0, 0);
    form->addWidget(product_, 0, 1);
    form->addWidget(unit_, 0, 2);
    auto* measures = new QLabel(QStringLiteral("Ürün En(cm),Boy(cm),Adet"), this);
    form->addWidget(measures, 1, 0);
    auto* measureRow = new QHBoxLayout;
    measureRow->addWidget(en_);
    measureRow->addWidget(boy_);
    measureRow->addWidget(adet_);
    form->addLayout(measureRow, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Tek Seferde Üretilen Miktar"), this), 2, 0);
    form->addWidget(batch_, 2, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{measures, en_, boy_, adet_})
        w->setVisible(eba);

    grid_ =
        production::makeGrid(this,
                             {QStringLiteral("Sıra No"), QStringLiteral("Stok"),
                              QStringLiteral("Miktar"), QStringLiteral("Birim"),
                              QStringLiteral("En"), QStringLiteral("Boy"), QStringLiteral("Adet")},
                             {ColMiktar, ColEn, ColBoy, ColAdet});
    grid_->setObjectName(QStringLiteral("LineGrid"));
    for (int c : {ColEn, ColBoy, ColAdet})
        grid_->setColumnHidden(c, !eba);
    auto* lines = new QGroupBox(QStringLiteral(" Ürünü Oluşturan Hammaddeler "), this);
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->addWidget(grid_);

    auto* addButton = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("&Sil"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Tamam"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton, deleteButton, saveButton, closeButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(makeHideRequestButton(this, this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addWidget(lines);
    layout->addLayout(buttons);
    layout->addWidget(
        new QLabel(QStringLiteral("F6 - Ürün Listesi    F8 - Ürün Bilgisi Yazdır"), this));
    resize(eba ? 760 : 620, 520);

    production::addKey(this, this, QStringLiteral("Ürün Listesi"), Qt::Key_F6,
                       [this] { recipeList(); });
    production::addKey(this, this, QStringLiteral("Ürün Bilgisi Yazdır"), Qt::Key_F8,
                       [this] { print(); });
    production::addKey(this, product_, QStringLiteral("Stok Listesi"), Qt::Key_F10,
                       [this] { productFromStockList(); });
    // The item is on the product box's menu; it has no action in this window.
    production::addKey(this, product_, QStringLiteral("Alternatif Birimli Miktar"),
                       QKeySequence(Qt::CTRL | Qt::Key_B), [] {});
    // With this policy Qt builds the right-click menu of the box from the actions attached to it.
    product_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // newRecipe clears the window without asking, so the question about unsaved typing has to come
    // before it.
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newRecipe();
    });
    connect(deleteButton, &QPushButton::clicked, this, &TUrunFrm::remove);
    connect(saveButton, &QPushButton::clicked, this, &TUrunFrm::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The activated signal comes only from a choice by the user, not from setting the box in code.
    // showRecipe can therefore select a product without starting another search for its recipe.
    connect(product_, qOverload<int>(&QComboBox::activated), this,
            [this] { chooseProduct(production::comboKey(product_)); });
    // textEdited is likewise silent when code calls setText, so filling the boxes in showRecipe
    // does not mark the recipe as changed.
    connect(batch_, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    for (QLineEdit* e : {en_, boy_, adet_})
        connect(e, &QLineEdit::textEdited, this, [this] { productMeasuresChanged(); });
    // Unlike the box signals above, cellChanged also fires when code writes a cell. Code that
    // fills rows therefore sets loading_ first, and lineChanged returns at once while it is set.
    connect(grid_, &QTableWidget::cellChanged, this, &TUrunFrm::lineChanged);
    // The free line after the materials is no line.
    core::deleteRowWithControlDelete(
        grid_,
        [this](int row) {
            // With three materials and the free line there are four rows and last is 3: rows 0 to
            // 2 can be deleted, row 3 only if it has a stock chosen.
            const int last = grid_->rowCount() - 1;
            return row >= 0 &&
                   (row < last || (row == last && production::comboKey(lineStockBox(row)) > 0));
        },
        [this](int row) {
            loading_ = true;
            grid_->removeRow(row);
            for (int r = 0; r < grid_->rowCount(); ++r)
                production::setCell(grid_, r, ColSira, QString::number(r + 1));
            loading_ = false;
            modified_ = true;
            ensureTrailingLine();
        });

    // The product box and the line boxes are filled from stocks_, so it is read before newRecipe
    // builds the first line. If reading fails the error is told and the window still opens, with
    // no stocks to choose from.
    try {
        stocks_ = ProductionLists::stocks(tr_);
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    production::fillStockCombo(product_, stocks_, true);
    newRecipe();
    core::askBeforeLeavingTyping(this);
}

QComboBox* TUrunFrm::lineStockBox(int row) const
{
    // Gives null for a row that has no stock box, which ensureTrailingLine tests before it asks
    // for the key.
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColStok));
}

void TUrunFrm::newRecipe()
{
    stock::Recipe r;
    showRecipe(r);
    // After a delete this flag is false and save returns at once; starting a new recipe makes
    // saving possible again.
    hasRecord_ = true;
    modified_ = false;
    core::typingStored(this);
    product_->setFocus();
}

bool TUrunFrm::openRecipe(int refNo)
{
    // The recipe is fetched completely before any widget changes, so when it is missing or cannot
    // be read the one on screen stays as it was.
    std::optional<stock::Recipe> r;
    try {
        r = stock::RecipeStore(tr_).load(refNo);
    } catch (const db::DbError& e) {
        production::showDbError(e);
        return false;
    }
    if (!r)
        return false;
    showRecipe(*r);
    hasRecord_ = true;
    modified_ = false;
    core::typingStored(this);
    return true;
}

void TUrunFrm::showRecipe(const stock::Recipe& r)
{
    // Keeps the cell writes below from reaching lineChanged, which would mark the recipe as
    // modified and run the number checks on stored values.
    loading_ = true;
    refNo_ = r.REFNO;
    // Kept so that a later save or delete can hand the store the state in which the record was
    // read.
    loaded_ = r.loaded;
    production::setComboKey(product_, r.STOKREFNO);
    if (r.STOKREFNO <= 0)
        product_->setCurrentIndex(0);
    unit_->setText(production::stockUnit(stocks_, r.STOKREFNO));
    // A new recipe starts with an empty batch box instead of a zero.
    batch_->setText(r.REFNO > 0 ? platform::editableNumberText(r.URETIMMIKTARI) : QString());
    showValue(en_, r.EN);
    showValue(boy_, r.BOY);
    showValue(adet_, r.ADET);
    // Dropping all rows also drops their stock boxes, so the loop inserts from row 0 into an empty
    // grid.
    grid_->setRowCount(0);
    for (int i = 0; i < r.lines.size(); ++i) {
        const stock::RecipeLine& l = r.lines[i];
        grid_->insertRow(i);
        auto* box = new QComboBox(grid_);
        production::fillStockCombo(box, stocks_, true);
        production::setComboKey(box, l.STKREFNO);
        grid_->setCellWidget(i, ColStok, box);
        // The row is searched for when the choice is made, because deleting a line shifts the ones
        // below it. A box built in row 3 sits in row 2 once row 1 is deleted, and a captured index
        // would then change the wrong line.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
            for (int row = 0; row < grid_->rowCount(); ++row)
                if (lineStockBox(row) == box)
                    lineChanged(row, ColStok);
        });
        production::setCell(grid_, i, ColSira, QString::number(l.SIRANO));
        production::setNumberCell(grid_, i, ColMiktar, l.MIKTAR, true);
        production::setCell(grid_, i, ColBirim, production::stockUnit(stocks_, l.STKREFNO));
        for (auto [col, v] : {std::pair{ColEn, l.EN}, {ColBoy, l.BOY}, {ColAdet, l.ADET}})
            production::setCell(grid_, i, col, valueText(v), true);
        // Remembers the stored texts as the last accepted ones, so takeNumberCell can put them
        // back when a later entry is refused.
        for (const int col : {ColMiktar, ColEn, ColBoy, ColAdet})
            grid_->item(i, col)->setData(kTakenRole, grid_->item(i, col)->text());
    }
    // Called while loading_ is still set, and it leaves the flag that way, so the cells stay muted
    // until the next statement.
    ensureTrailingLine();
    loading_ = false;
}

void TUrunFrm::ensureTrailingLine()
{
    const int n = grid_->rowCount();
    // One free line at the end is enough. When the last row has a stock, or there are no rows,
    // another is appended: after two materials it gets index 2 and shows number 3.
    if (n > 0 && lineStockBox(n - 1) && production::comboKey(lineStockBox(n - 1)) <= 0)
        return;
    // The previous value is put back at the end instead of false, because showRecipe calls this in
    // the middle of its own loading.
    const bool wasLoading = loading_;
    loading_ = true;
    grid_->insertRow(n);
    auto* box = new QComboBox(grid_);
    production::fillStockCombo(box, stocks_, true);
    box->setCurrentIndex(0);
    grid_->setCellWidget(n, ColStok, box);
    connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
        for (int row = 0; row < grid_->rowCount(); ++row)
            if (lineStockBox(row) == box)
                lineChanged(row, ColStok);
    });
    production::setCell(grid_, n, ColSira, QString::number(n + 1));
    // These cells are given no kTakenRole text. takeNumberCell reads the missing value as an empty
    // string, so a refused first entry goes back to blank.
    production::setCell(grid_, n, ColMiktar, QString(), true);
    production::setCell(grid_, n, ColBirim, QString());
    for (int c : {ColEn, ColBoy, ColAdet})
        production::setCell(grid_, n, c, QString(), true);
    loading_ = wasLoading;
}

void TUrunFrm::lineChanged(int row, int column)
{
    if (loading_)
        return;
    modified_ = true;
    // The unit and the calculated quantity are written below, and each write fires cellChanged
    // again; the flag stops the handler from calling itself.
    loading_ = true;
    if (column == ColStok)
        production::setCell(
            grid_, row, ColBirim,
            production::stockUnit(stocks_, production::comboKey(lineStockBox(row))));
    if (column == ColMiktar || column == ColEn || column == ColBoy || column == ColAdet)
        takeNumberCell(row, column);
    loading_ = false;
    // A stock chosen in the free line turns it into a material, and this adds the next free line.
    ensureTrailingLine();
}

void TUrunFrm::takeNumberCell(int row, int column)
{
    QTableWidgetItem* item = grid_->item(row, column);
    // A text the column does not take is told where typed and kept for correction.
    if (!item || !typedCellTaken(grid_, row, column))
        return;
    const QTableWidgetItem* header = grid_->horizontalHeaderItem(column);
    const QString caption = header ? header->text() : QString();
    // Square metres from the measures, while the recipe is new or the quantity empty.
    std::optional<db::Decimal> area;
    const auto read = [&] {
        // The result is dropped on purpose: reading the cell is the check, and it raises the
        // refusal when the text does not read or fit.
        production::cellNumber(grid_, row, column);
        if (column == ColMiktar)
            return;
        const db::Decimal adet = production::cellNumber(grid_, row, ColAdet);
        const bool emptyQty = grid_->item(row, ColMiktar)->text().trimmed().isEmpty();
        // In a new recipe each accepted measure recalculates the quantity, even over one typed by
        // hand; in a stored recipe only an empty quantity is filled. A stored line with quantity 5
        // keeps it when En changes, while the same line in a new recipe gets the area. Without a
        // positive Adet nothing is calculated.
        if ((refNo_ <= 0 || emptyQty) && adet > 0)
            area = recipe::areaQuantity(production::cellNumber(grid_, row, ColEn),
                                        production::cellNumber(grid_, row, ColBoy), adet);
    };
    // A value that does not fit, or whose area does not, is refused where it was typed and the
    // cell goes back to what it last took; so is a text that does not read.
    bool readable = true;
    // There are two ways to fail: the inner call reports a refused text through readable, the
    // outer one an amount that does not fit through its return value. readable starts as true and
    // keeps that value if the inner call is left early, so both results have to be tested.
    const bool fits = core::refuseAmountOverflow(
        caption, [&] { readable = core::tellIfRefused(read); }, [] {});
    if (fits && readable) {
        item->setData(kTakenRole, item->text());
        // The area is written only after the typed measure was accepted, so the two are taken or
        // refused together. It also becomes the last accepted quantity, which a refused later
        // entry falls back to.
        if (area) {
            production::setNumberCell(grid_, row, ColMiktar, *area, true);
            grid_->item(row, ColMiktar)->setData(kTakenRole, grid_->item(row, ColMiktar)->text());
        }
    } else {
        // Told; the cell shows what it last took and its editor opens again on the text as
        // typed, so a save asked meanwhile stores nothing of it.
        const QString typed = item->text();
        // lineChanged still holds loading_ here, so putting the old text back does not start the
        // check again.
        item->setText(item->data(kTakenRole).toString());
        core::reopenForCorrection(grid_, row, column, typed);
    }
}

void TUrunFrm::productMeasuresChanged()
{
    modified_ = true;
    // A measure its box refuses is told by the box; the quantity waits for the correction.
    for (const QLineEdit* e : {en_, boy_, adet_})
        if (core::holdsRefusedNumber(e))
            return;
    // The same rule as for a line: a new recipe follows its measures, a stored one is filled only
    // when its batch box is empty. There is no test for a positive count here, so each accepted
    // measure edit rewrites the box.
    if (refNo_ <= 0 || batch_->text().trimmed().isEmpty()) {
        const db::Decimal en = db::Decimal::fromVariant(editValue(en_));
        const db::Decimal boy = db::Decimal::fromVariant(editValue(boy_));
        const db::Decimal adet = db::Decimal::fromVariant(editValue(adet_));
        batch_->setText(platform::editableNumberText(recipe::areaQuantity(en, boy, adet)));
    }
}

void TUrunFrm::setBatchQuantity(const db::Decimal& quantity)
{
    batch_->setText(platform::editableNumberText(quantity));
    // Set by hand because setText does not fire textEdited.
    modified_ = true;
}

void TUrunFrm::setLine(int row, int stockRefNo, const db::Decimal& quantity)
{
    // Appends until the row exists but stops at a free line, so there is never a second one. With
    // two materials and the free line, row 5 finds row 2 free, stops, and is lowered to 2, where
    // the new material goes.
    while (grid_->rowCount() <= row) {
        const int last = grid_->rowCount() - 1;
        if (last >= 0 && production::comboKey(lineStockBox(last)) <= 0)
            break;
        ensureTrailingLine();
    }
    row = std::min(row, grid_->rowCount() - 1);
    production::setComboKey(lineStockBox(row), stockRefNo);
    // Setting the key in code does not fire activated, so the handler is called directly to fill
    // in the unit and add the next free line.
    lineChanged(row, ColStok);
    // This write is not muted, so the quantity passes through lineChanged and gets the same checks
    // as a typed one.
    grid_->item(row, ColMiktar)->setText(platform::editableNumberText(quantity));
}

void TUrunFrm::chooseProduct(int stockRefNo)
{
    // Lets other code call this with a stock the box does not show yet; after a choice in the box
    // the two already agree.
    if (production::comboKey(product_) != stockRefNo)
        production::setComboKey(product_, stockRefNo);
    modified_ = true;
    unit_->setText(production::stockUnit(stocks_, stockRefNo));
    if (stockRefNo <= 0)
        return;
    try {
        const int existing = stock::RecipeStore(tr_).findByProduct(stockRefNo);
        // When the recipe found is the one already open it is not loaded again, so the edits made
        // to it stay.
        if (existing > 0 && existing != refNo_)
            openRecipe(existing);
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
}

void TUrunFrm::productFromStockList()
{
    const int stock = production::pickStock(tr_, this);
    // The list picked from may have gained a card: a list that cannot be read again is told.
    try {
        // If the read throws, the assignment does not take place and stocks_ keeps the former
        // list. Line boxes already in the grid are not refilled; lines added later use the new
        // list.
        stocks_ = ProductionLists::stocks(tr_);
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    production::fillStockCombo(product_, stocks_, true);
    if (stock != 0) {
        production::setComboKey(product_, stock);
        // The same check as choosing in the box: one recipe per product.
        chooseProduct(stock);
    }
}

// Throws core::RefusalError when a measure does not read, which is why save calls it inside
// tellIfRefused.
stock::Recipe TUrunFrm::currentRecipe() const
{
    stock::Recipe r;
    r.REFNO = refNo_;
    r.loaded = loaded_;
    r.STOKREFNO = production::comboKey(product_);
    r.URETIMMIKTARI = db::Decimal::fromVariant(editValue(batch_));
    r.EN = editValue(en_);
    r.BOY = editValue(boy_);
    r.ADET = editValue(adet_);
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const int stock = production::comboKey(lineStockBox(row));
        // A row with nothing typed is no line; one with a quantity but no stock goes to the
        // save's checks, which refuse it naming its row.
        const auto typed = [&](int c) {
            return grid_->item(row, c) && !grid_->item(row, c)->text().trimmed().isEmpty();
        };
        if (stock <= 0 && !typed(ColMiktar) && !typed(ColEn) && !typed(ColBoy) && !typed(ColAdet))
            continue;
        stock::RecipeLine l;
        l.SIRANO = r.lines.size() + 1;
        l.STKREFNO = stock;
        l.MIKTAR = production::cellNumber(grid_, row, ColMiktar);
        auto cell = [&](int c) {
            const QTableWidgetItem* header = grid_->horizontalHeaderItem(c);
            return typedValue(grid_->item(row, c) ? grid_->item(row, c)->text() : QString(),
                              header ? header->text() : QString());
        };
        l.EN = cell(ColEn);
        l.BOY = cell(ColBoy);
        l.ADET = cell(ColAdet);
        r.lines.append(l);
    }
    return r;
}

void TUrunFrm::save()
{
    // A number a box or a cell refuses is told, and nothing is saved.
    stock::Recipe r;
    if (!core::typedNumbersTaken(this) || !core::tellIfRefused([&] { r = currentRecipe(); }))
        return;
    if (const auto refusal = recipe::saveRefusal(r)) {
        core::showRefusal(*refusal);
        return;
    }
    // Nothing is left to store after a delete, or when a stored recipe was not changed. A new
    // recipe passes even if modified_ is false.
    if (!hasRecord_ || (refNo_ > 0 && !modified_))
        return;
    if (!core::allowSaveRecord(refNo_ > 0))
        return;
    if (!core::runSave(
            [&] {
                // Checked before refNo_ and loaded_ are assigned, so a product that already has
                // another recipe leaves both as they were.
                if (recipe::otherRecipeOfProduct(tr_, r) > 0) {
                    core::ShowMsgBox(recipe::duplicateProductMessage(), QStringLiteral("DİKKAT"));
                    return false;
                }
                stock::RecipeStore store(tr_);
                // From here on the window holds a stored recipe: the next save works on this key,
                // with the state this same store object reports, instead of adding a second
                // recipe.
                refNo_ = store.save(r);
                loaded_ = store.savedState();
                return true;
            },
            core::DoneMessage::Skip))
        return;
    // Reached only after a successful save. After a failed one modified_ keeps its value, so a
    // changed stored recipe can be saved again without another edit.
    modified_ = false;
    core::typingStored(this);
    core::showSaveDone();
}

void TUrunFrm::remove()
{
    if (!hasRecord_ || !core::allowDeleteRecord(refNo_ > 0))
        return;
    if (!production::confirmDelete(QStringLiteral("BU ÜRÜN TANIMLAMASI SİLİNECEK EMİN MİSİNİZ ?")))
        return;
    // The key and the state it was read in go to the store together. The window is emptied only
    // once the delete has succeeded.
    if (!core::runDelete([&] { stock::RecipeStore(tr_).remove(refNo_, loaded_); },
                         core::DoneMessage::Skip))
        return;
    loading_ = true;
    grid_->setRowCount(0);
    loading_ = false;
    refNo_ = 0;
    // Until newRecipe or openRecipe sets it again, save and remove do nothing. The product, batch
    // and measure boxes keep showing the deleted recipe's values.
    hasRecord_ = false;
    modified_ = false;
    core::typingStored(this);
    core::showDeleteDone();
}

void TUrunFrm::recipeList()
{
    TUrunLstFrm list(tr_, this);
    // The question about unsaved typing comes only after a recipe was picked, so closing the list
    // without a choice changes nothing and asks nothing.
    if (const std::optional<int> recipe = list.pickKey(); recipe && core::mayLoadOverTyping(this))
        openRecipe(*recipe);
}

bool TUrunFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("URUN.FRF"),
        [&](Report& report) {
            // The report is built from the widgets and not from the stored record, so it prints
            // edits that have not been saved yet.
            const stock::Recipe r = currentRecipe();
            ReportDataset head({QStringLiteral("STOKADI"), QStringLiteral("BIRIM"),
                                QStringLiteral("URETIMMIKTARI"), QStringLiteral("EN"),
                                QStringLiteral("BOY"), QStringLiteral("ADET")});
            head.appendRow({production::stockName(stocks_, r.STOKREFNO),
                            production::stockUnit(stocks_, r.STOKREFNO),
                            r.URETIMMIKTARI.toVariant(), r.EN, r.BOY, r.ADET});
            ReportDataset lines({QStringLiteral("SIRANO"), QStringLiteral("STOK"),
                                 QStringLiteral("MIKTAR"), QStringLiteral("BIRIM"),
                                 QStringLiteral("EN"), QStringLiteral("BOY"),
                                 QStringLiteral("ADET")});
            for (const stock::RecipeLine& l : r.lines)
                lines.appendRow({l.SIRANO, production::stockName(stocks_, l.STKREFNO),
                                 l.MIKTAR.toVariant(), production::stockUnit(stocks_, l.STKREFNO),
                                 l.EN, l.BOY, l.ADET});
            report.data().setDataset(QStringLiteral("Urun"), head);
            report.data().setDataset(QStringLiteral("HamTmp"), lines);
            // The master dataset has a single row, so the same material lines are returned without
            // looking at it. They are captured by value because the function is handed to the
            // report and the local dataset ends with this block.
            report.data().setDetailFill(QStringLiteral("HamTmp"),
                                        [lines](const ReportMasterRow&) { return lines; });
        },
        error);
}

void TUrunFrm::print()
{
    previewBuiltReport(this, windowTitle(), [this](Report& report, QString* error) {
        return buildReport(report, error);
    });
}

// The two dates the list dialog passes are ignored, so the rows are not limited by date. The
// transaction is captured by reference and has to outlive the dialog.
TUrunLstFrm::TUrunLstFrm(db::Transaction& tr, QWidget* parent)
    : ProductionListDialog(
          QStringLiteral("Ürün Listesi"),
          {QStringLiteral("Ürün Grubu"), QStringLiteral("Ürün"), QStringLiteral("Üretim Miktarı")},
          QString(), [&tr](const QDate&, const QDate&) { return ProductionLists::recipeRows(tr); },
          parent)
{
}
