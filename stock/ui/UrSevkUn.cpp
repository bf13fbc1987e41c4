/*
 * Window for writing production orders, with the dialog that lists them by date. A stored or blank
 * order goes through showOrder into the boxes and the grid, and currentOrder reads them back for
 * saving and printing, so the grid itself holds the lines. A change of product or quantity passes
 * through lineChanged, which sets the unit, checks the quantity and keeps one free line at the
 * end. loading_ marks writes made by the code, so that cellChanged does not take them for typing.
 * The recipes are read once, before the first line is made.
 */
#include "stock/ui/UrSevkUn.h"

#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/TurkishText.h"
#include "core/ui/AmountCell.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/RowDeleteKey.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/ui/report/Report.h"
#include "stock/ProductionLists.h"
#include "stock/ProductionResult.h"
#include "stock/ui/AlanUn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The quantity cell keeps the text last taken, to show again when a typed one is refused.
constexpr int kTakenRole = Qt::UserRole;

} // namespace

// Builds the widgets, connects them, then reads the recipes and shows a blank order. If the
// recipes cannot be read the error is told and the window still opens, its lines offering just the
// blank product.
TUrSevkFrm::TUrSevkFrm(db::Transaction& tr, QWidget* parent)
    : ProductionDocumentWindow(parent, ModuleKey, QStringLiteral("Üretime Sevk")), tr_(tr)
{
    auto* header = new QLabel(QStringLiteral("<b>Üretim İş Emri Oluşturulması</b><br>Tanımlanmış "
                                             "Ürünlerin İstenilen Miktarda Üretimi İçin İş "
                                             "Emrinin Oluşturulması"),
                              this);
    ack_ = new QLineEdit(this);
    ack_->setMaxLength(50);
    auto* form = new QGridLayout;
    addNumberRows(form);
    form->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 2, 0);
    form->addWidget(ack_, 2, 1);

    grid_ = production::makeGrid(
        this,
        {QStringLiteral("Ürün"), QStringLiteral("Üretilecek Miktar"), QStringLiteral("Birim")},
        {ColMiktar});
    grid_->setObjectName(QStringLiteral("LineGrid"));

    auto* addButton = new QPushButton(QStringLiteral("&Ekle"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("&Sil"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Tamam"), this);
    QHBoxLayout* buttons = buttonRow({addButton, deleteButton, saveButton, closeButton});
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("F8 - Üretim Emri Yazdır"), this));
    status->addWidget(new QLabel(core::session().CompanySettings.EBA == 1
                                     ? QStringLiteral("Ctrl+A - Alan Hesabı")
                                     : QString(),
                                 this));
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    layout->addLayout(status);
    resize(620, 480);

    production::addKey(this, this, QStringLiteral("Evrak Listesi"), Qt::Key_F6,
                       [this] { orderList(); });
    production::addKey(this, this, QStringLiteral("Üretim Emri Yazdır"), Qt::Key_F8,
                       [this] { print(); });
    production::addKey(this, grid_, QStringLiteral("Alan Hesapla"),
                       QKeySequence(Qt::CTRL | Qt::Key_A), [this] { areaQuantity(); });
    // With this policy the grid's right-click menu is made of the actions attached to the grid.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);

    // newOrder throws the present entry away without asking, so the question about unsaved typing
    // has to come first here.
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newOrder();
    });
    connect(deleteButton, &QPushButton::clicked, this, &TUrSevkFrm::remove);
    connect(saveButton, &QPushButton::clicked, this, &TUrSevkFrm::save);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // setText puts the cursor at the end, so the position is taken before and set back after;
    // otherwise a letter typed in the middle would send the next one to the end. textEdited is
    // raised by the user's typing alone, so the setText here does not call this again.
    connect(series_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = series_->cursorPosition();
        series_->setText(core::TrUpperCase(t));
        series_->setCursorPosition(pos);
    });
    // textEdited does not answer to setText, so showing an order leaves modified_ alone.
    connect(ack_, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // A quantity the column does not take is told where typed, before the line has a
        // product too, and kept for correction.
        if (!loading_ && typedCellTaken(grid_, row, column))
            lineChanged(row);
    });
    // The free line after the products is no line.
    core::deleteRowWithControlDelete(
        grid_,
        [this](int row) {
            // With three rows, rows 0 and 1 may be deleted, and row 2 only if it has a product. A
            // row of -1, when no cell is current, is refused.
            const int last = grid_->rowCount() - 1;
            return row >= 0 &&
                   (row < last || (row == last && production::comboKey(lineBox(row)) > 0));
        },
        [this](int row) {
            grid_->removeRow(row);
            modified_ = true;
            ensureTrailingLine();
        });

    try {
        for (const QVariantMap& r : ProductionLists::recipeProducts(tr_))
            recipes_.append({r.value(QStringLiteral("REFNO")).toInt(),
                             r.value(QStringLiteral("STOKREFNO")).toInt(),
                             r.value(QStringLiteral("STOKADI")).toString(),
                             r.value(QStringLiteral("BIRIM")).toString()});
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    // Has to follow the reading of the recipes: a line's product box is filled from recipes_ when
    // the line is made and is not filled again.
    newOrder();
}

// Null means that no listed recipe has this number, which callers read as a line without a
// product. The pointer leads into recipes_, so it holds only as long as that list is unchanged;
// the constructor is the one place that adds to it.
const TUrSevkFrm::RecipeChoice* TUrSevkFrm::recipeOf(int urRefNo) const
{
    for (const RecipeChoice& r : recipes_)
        if (r.URREFNO == urRefNo)
            return &r;
    return nullptr;
}

// The product is chosen in a widget set on the cell, not in a table item, so it is reached through
// cellWidget. A row outside the grid gives null.
QComboBox* TUrSevkFrm::lineBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, ColUrun));
}

// Appends a line with a product box of its own. A recipe number of 0 makes the free line, with no
// quantity text; for a number above 0 the quantity is shown even when the recipe is not in the
// list.
void TUrSevkFrm::addLine(int recipeRefNo, const db::Decimal& quantity)
{
    // Put back at the end instead of cleared, because showOrder adds lines during its own loading;
    // clearing it here would let the rest of that loading count as typing.
    const bool was = loading_;
    loading_ = true;
    const int n = grid_->rowCount();
    grid_->insertRow(n);
    auto* box = new QComboBox(grid_);
    // Key 0 is the blank choice, and stands first so that index 0 means no product.
    box->addItem(QString(), 0);
    for (const RecipeChoice& r : recipes_)
        box->addItem(r.STOKADI, r.URREFNO);
    // findData gives -1 for a recipe that is not listed; max turns that into index 0, the blank
    // choice.
    box->setCurrentIndex(std::max(0, box->findData(recipeRefNo)));
    grid_->setCellWidget(n, ColUrun, box);
    // The box is looked up again on each choice, because a row number kept from now would be wrong
    // once a line above is removed. lineChanged may remove the row found, so rowCount is read anew
    // on each turn. Setting the index by code does not raise activated.
    connect(box, qOverload<int>(&QComboBox::activated), this, [this, box] {
        for (int row = 0; row < grid_->rowCount(); ++row)
            if (lineBox(row) == box)
                lineChanged(row);
    });
    const RecipeChoice* rc = recipeOf(recipeRefNo);
    production::setCell(grid_, n, ColMiktar,
                        recipeRefNo > 0 ? platform::editableNumberText(quantity) : QString(), true);
    // The first text counts as taken, so a quantity refused later has something to go back to.
    grid_->item(n, ColMiktar)->setData(kTakenRole, grid_->item(n, ColMiktar)->text());
    production::setCell(grid_, n, ColBirim, rc ? rc->BIRIM : QString());
    loading_ = was;
}

// Only the product decides whether the last line is free: one with a typed quantity but no product
// still counts, and no second free line is added. An empty grid gets its first line here.
void TUrSevkFrm::ensureTrailingLine()
{
    const int n = grid_->rowCount();
    if (n > 0 && production::comboKey(lineBox(n - 1)) <= 0)
        return;
    addLine(0, 0);
}

// Common path for a chosen product, a typed quantity and values set by code. It leaves loading_
// false instead of restoring it, so it must not be called while an order is being loaded.
void TUrSevkFrm::lineChanged(int row)
{
    modified_ = true;
    loading_ = true;
    const RecipeChoice* rc = recipeOf(production::comboKey(lineBox(row)));
    production::setCell(grid_, row, ColBirim, rc ? rc->BIRIM : QString());
    loading_ = false;
    // A line whose product was cleared goes (the trailing empty line stays); a quantity typed
    // on the trailing line before its product is checked too.
    if (!rc && row < grid_->rowCount() - 1)
        grid_->removeRow(row);
    else
        takeQuantity(row, rc);
    // When the free line has just been given a product, it is now a real line and a new free one
    // follows it.
    ensureTrailingLine();
}

// A null recipe leaves just the reading of the number to be checked, since there are no result
// amounts to work out. The text last taken is kept on the item itself, so it moves with the row
// when lines above are removed.
void TUrSevkFrm::takeQuantity(int row, const RecipeChoice* recipe)
{
    QTableWidgetItem* item = grid_->item(row, ColMiktar);
    if (!item)
        return;
    const QTableWidgetItem* caption = grid_->horizontalHeaderItem(ColMiktar);
    // The cell is read inside the guarded call, so a number that is itself too large is refused in
    // the same way as one whose amounts overflow. The last callback is empty because no copy of
    // the quantity exists outside the cell, which is put right below.
    const bool took = core::refuseAmountOverflow(
        caption ? caption->text() : QString(),
        [&] {
            const db::Decimal quantity = production::cellNumber(grid_, row, ColMiktar);
            if (recipe)
                stock::checkOrderLineAmounts(tr_, date_->date(),
                                             {recipe->URREFNO, recipe->STOKREFNO, quantity});
        },
        [] {});
    // A quantity refused is told; the cell shows the quantity last taken and its editor opens
    // again on the text as typed, so a save asked meanwhile stores nothing of it.
    const QString typed = item->text();
    // Storing the role raises cellChanged just as changing the text does; without the flag either
    // write would lead back into lineChanged.
    loading_ = true;
    if (took)
        item->setData(kTakenRole, typed);
    else
        item->setText(item->data(kTakenRole).toString());
    loading_ = false;
    // The typed text was copied before the cell was reset, so the editor can open on it while the
    // cell already holds the quantity last taken.
    if (!took)
        core::reopenForCorrection(grid_, row, ColMiktar, typed);
}

// Does by code what the user does by choosing and typing. A row past the end goes to the free
// line: with two rows, row 9 writes row 1. The row must not be negative.
void TUrSevkFrm::setLine(int row, int recipeRefNo, const db::Decimal& quantity)
{
    ensureTrailingLine();
    row = std::min(row, grid_->rowCount() - 1);
    // The product goes in before the quantity, because setting the text raises cellChanged and the
    // check there needs the recipe. The index set by code raises nothing, so lineChanged is called
    // below.
    lineBox(row)->setCurrentIndex(std::max(0, lineBox(row)->findData(recipeRefNo)));
    grid_->item(row, ColMiktar)->setText(platform::editableNumberText(quantity));
    lineChanged(row);
}

// setText does not raise textEdited, so the change has to be marked here.
void TUrSevkFrm::setDescription(const QString& text)
{
    ack_->setText(text);
    modified_ = true;
}

// Replaces the whole entry, unsaved typing included. The flags are settled last, after the fields
// are filled, so that the order shown counts as unchanged.
void TUrSevkFrm::showOrder(const stock::ProductionOrderDoc& d)
{
    loading_ = true;
    refNo_ = d.REFNO;
    // Kept beside the number because save and remove hand it back to the store with the order.
    loaded_ = d.loaded;
    date_->setDate(d.TARIH);
    series_->setText(d.EVRAKSERI);
    number_->setText(production::documentNumberText(d.EVRAKNO));
    ack_->setText(d.ACK);
    grid_->setRowCount(0);
    for (const stock::OrderLine& l : d.lines)
        addLine(l.URREFNO, l.MIKTAR);
    ensureTrailingLine();
    loading_ = false;
    modified_ = false;
    core::typingStored(this);
    guard_.arm();
}

// showOrder clears modified_, so it is set after that call and not before.
void TUrSevkFrm::newOrder()
{
    stock::ProductionOrderDoc d;
    d.TARIH = newDocumentDate();
    showOrder(d);
    modified_ = true; // a new order is always saved
    date_->setFocus();
}

// Reading and showing are separate callbacks: the second needs a finished document, so a load that
// throws leaves nothing half shown by it.
bool TUrSevkFrm::openOrder(int refNo)
{
    return openLoaded([&] { return stock::ProductionOrderStore(tr_).load(refNo); },
                      [this](const stock::ProductionOrderDoc& d) { showOrder(d); });
}

qint64 TUrSevkFrm::nextNumber(const QString& series)
{
    return stock::ProductionOrderStore(tr_).nextNumber(series);
}

std::optional<int> TUrSevkFrm::findByNumber(const QString& series, double number)
{
    return stock::ProductionOrderStore(tr_).findByNumber(series, number);
}

// Builds the order from what the widgets show, not from what was loaded. Rows with product and
// quantity 5, then blank and empty, give one line; a blank product with quantity 3 gives a line
// with recipe and stock 0 and quantity 3.
stock::ProductionOrderDoc TUrSevkFrm::currentOrder() const
{
    stock::ProductionOrderDoc d;
    d.REFNO = refNo_;
    d.loaded = loaded_;
    d.TARIH = date_->date();
    d.EVRAKSERI = series_->text();
    d.EVRAKNO = production::typedDocumentNumber(number_->text());
    d.ACK = ack_->text();
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const RecipeChoice* rc = recipeOf(production::comboKey(lineBox(row)));
        const QTableWidgetItem* quantity = grid_->item(row, ColMiktar);
        // A row with a quantity but no product goes to the save, which refuses it by its row.
        if (!rc && (!quantity || quantity->text().trimmed().isEmpty()))
            continue;
        d.lines.append({rc ? rc->URREFNO : 0, rc ? rc->STOKREFNO : 0,
                        production::cellNumber(grid_, row, ColMiktar)});
    }
    return d;
}

// Does nothing when there is no change. A refused or failed save returns before modified_ is
// cleared, so the entry stays open for another try.
void TUrSevkFrm::save()
{
    if (!modified_)
        return;
    if (!core::allowSave(guard_, refNo_ > 0) || !core::typedNumbersTaken(this))
        return;
    if (!core::runSave(
            [&] {
                // One store object serves both calls, as savedState is asked of the store that has
                // just written. The new number and state make the next save an update of this
                // order.
                stock::ProductionOrderStore store(tr_);
                refNo_ = store.save(currentOrder());
                loaded_ = store.savedState();
            },
            core::DoneMessage::Skip))
        return;
    // The window is settled as saved before the done message appears, which is why runSave was
    // told to skip its own.
    modified_ = false;
    guard_.disarm();
    core::typingStored(this);
    core::showSaveDone();
}

// Works on a stored order only, one with a number above 0, and after the user confirms. If the
// deletion fails, the order stays on screen.
void TUrSevkFrm::remove()
{
    if (!core::allowDeleteRecord(refNo_ > 0))
        return;
    if (!production::confirmDelete(QStringLiteral("BU SEVK EMRİ SİLİNECEK EMİN MİSİNİZ ?")))
        return;
    if (!core::runDelete([&] { stock::ProductionOrderStore(tr_).remove(refNo_, loaded_); }))
        return;
    loading_ = true;
    grid_->setRowCount(0);
    loading_ = false;
    newOrder();
}

void TUrSevkFrm::orderList()
{
    TSevkListFrm list(tr_, this);
    openFromList(list);
}

// Fills the current quantity cell from the area dialog; on another column, or with no current
// cell, it does nothing.
void TUrSevkFrm::areaQuantity()
{
    const int row = grid_->currentRow();
    if (row < 0 || grid_->currentColumn() != ColMiktar)
        return;
    TAlanFrm dialog(this);
    const db::Decimal area = dialog.run().value_or(db::Decimal()); // a cancel enters nothing
    // A cancel arrives here as zero, so it leaves the cell as it was, just like an area of zero.
    if (area > 0) {
        grid_->item(row, ColMiktar)->setText(platform::editableNumberText(area));
        lineChanged(row);
    }
}

// Prints what is on screen, unsaved changes included, because the data comes from currentOrder.
// The dataset and field names are the ones the template has to use.
bool TUrSevkFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("URSEVK.FRF"),
        [&](Report& report) {
            const stock::ProductionOrderDoc d = currentOrder();
            ReportDataset head({QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO"),
                                QStringLiteral("TARIH"), QStringLiteral("ACK")});
            head.appendRow(
                {d.EVRAKSERI, production::documentNumberText(d.EVRAKNO), d.TARIH, d.ACK});
            ReportDataset lines(
                {QStringLiteral("URADI"), QStringLiteral("MIKTAR"), QStringLiteral("BIRIM")});
            for (const stock::OrderLine& l : d.lines) {
                // A line without a listed recipe is printed with its quantity but with blank name
                // and unit.
                const RecipeChoice* rc = recipeOf(l.URREFNO);
                lines.appendRow({rc ? rc->STOKADI : QString(), l.MIKTAR.toVariant(),
                                 rc ? rc->BIRIM : QString()});
            }
            report.data().setDataset(QStringLiteral("Sevk"), head);
            report.data().setDataset(QStringLiteral("Tmp"), lines);
            // The rows are captured by value, since the report may ask for them after this
            // function's own variables are gone.
            report.data().setDetailFill(QStringLiteral("Tmp"),
                                        [lines](const ReportMasterRow&) { return lines; });
        },
        error);
}

// The callback keeps a reference to the transaction, so that must outlive the dialog. It reads the
// rows for the two dates it is given.
TSevkListFrm::TSevkListFrm(db::Transaction& tr, QWidget* parent)
    : ProductionListDialog(
          QStringLiteral("Üretime Sevk Listesi"),
          {QStringLiteral("Tarih"), QStringLiteral("Seri"), QStringLiteral("No"),
           QStringLiteral("Açıklama"), QStringLiteral("Üretim Dönüşü")},
          QStringLiteral("SevkListFrm"),
          [&tr](const QDate& from, const QDate& to) {
              return ProductionLists::shipmentRows(tr, from, to);
          },
          parent)
{
}
