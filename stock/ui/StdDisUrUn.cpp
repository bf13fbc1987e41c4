/*
 * Edits one production document made without a recipe: the product lines on the left, the
 * materials of the current product on the right. doc_ holds the document during editing; the grids
 * are drawn from it, and typed cells go back into it through productCellChanged() and
 * materialCellChanged(). Materials belong to a product by its stock number, not by its row, so
 * currentProduct_ decides which of them are shown. loading_ keeps the window's own filling of
 * cells from being taken as typing. The header boxes reach doc_ when save() calls readHeader(),
 * just before the store writes the document.
 */
#include "stock/ui/StdDisUrUn.h"

#include "core/AmountOverflow.h"
#include "core/MsgBox.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/AmountCell.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/ReportPreviewing.h"
#include "core/ui/TypedNumberBox.h"
#include "core/ui/UnsavedTyping.h"
#include "db/DbError.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/ui/report/Report.h"
#include "stock/MeasureCalc.h"
#include "stock/ProductionLists.h"
#include "stock/ui/DUrunSatisUn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An empty cell gives an invalid QVariant, which keeps a measure that was not typed apart from a
// typed 0. measureText() turns it back into an empty cell.
QVariant measureValue(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    if (!item || item->text().trimmed().isEmpty())
        return {};
    return production::cellNumber(grid, row, column).toVariant();
}

QString measureText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString()
                                      : platform::editableNumberText(db::Decimal::fromVariant(v));
}

// The quantity of width x length x count typed in centimetres, in square metres.
db::Decimal measuredQuantity(const QVariant& en, const QVariant& boy, const QVariant& adet)
{
    return measure::area(db::Decimal::fromVariant(en), db::Decimal::fromVariant(boy),
                         db::Decimal::fromVariant(adet));
}

} // namespace

TStdDisUrFrm::TStdDisUrFrm(db::Transaction& tr, QWidget* parent)
    : ProductionDocumentWindow(parent, ModuleKey, QStringLiteral("Standart Dışı Üretim")), tr_(tr)
{
    const bool eba = core::session().CompanySettings.EBA == 1;

    auto* header = new QLabel(QStringLiteral("<b>Reçetesi Olmayan Ürün Üretimi</b><br>Reçetesi "
                                             "Olmayan Ürün Üretimi, Sonuçlarının Girişi"),
                              this);
    auto* notice = new QLabel(QStringLiteral("Yaptığınız Değişikliklerin Etkili Olması İçin "
                                             "Muhakkak Kaydet Butonuna Basmalısınız !"),
                              this);
    notice->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    source_ = new QComboBox(this);
    target_ = new QComboBox(this);
    ack_ = new QLineEdit(this);
    ack_->setMaxLength(50);
    auto* form = new QGridLayout;
    addNumberRows(form);
    form->addWidget(new QLabel(QStringLiteral("Kaynak Depo"), this), 0, 2);
    form->addWidget(source_, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("Hedef Depo"), this), 1, 2);
    form->addWidget(target_, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 2, 0);
    form->addWidget(ack_, 2, 1, 1, 3);

    products_ = production::makeGrid(this,
                                     {QStringLiteral("Ürün"), QStringLiteral("En (cm)"),
                                      QStringLiteral("Boy (cm)"), QStringLiteral("Adet"),
                                      QStringLiteral("Üretim Miktarı"), QStringLiteral("Birim")},
                                     {ColEn, ColBoy, ColAdet, ColMiktar});
    products_->setObjectName(QStringLiteral("ProductGrid"));
    materials_ = production::makeGrid(this,
                                      {QStringLiteral("Stok"), QStringLiteral("En (cm)"),
                                       QStringLiteral("Boy (cm)"), QStringLiteral("Adet"),
                                       QStringLiteral("Tüketim Miktarı"), QStringLiteral("Birim")},
                                      {ColEn, ColBoy, ColAdet, ColMiktar});
    materials_->setObjectName(QStringLiteral("MaterialGrid"));
    // Without EBA the measure columns are hidden, not left out: the column numbers stay the same,
    // and showProducts() and showMaterials() can fill the cells in both cases.
    for (QTableWidget* g : {products_, materials_})
        for (int c : {ColEn, ColBoy, ColAdet})
            g->setColumnHidden(c, !eba);
    footer_ = new QLabel(this);
    footer_->setAlignment(Qt::AlignRight);
    auto* left = new QGroupBox(QStringLiteral("Üretilen Ürünler Listesi"), this);
    (new QVBoxLayout(left))->addWidget(products_);
    auto* right =
        new QGroupBox(QStringLiteral("Seçili Ürünün Üretiminde Kullanılan Hammadde Listesi"), this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(materials_);
    rightLayout->addWidget(footer_);
    auto* grids = new QHBoxLayout;
    grids->addWidget(left);
    grids->addWidget(right);

    auto* newButton = new QPushButton(QStringLiteral("&Yeni"), this);
    auto* deleteButton = new QPushButton(QStringLiteral("&Sil"), this);
    auto* saveButton = new QPushButton(QStringLiteral("&Kaydet"), this);
    auto* printButton = new QPushButton(QStringLiteral("Yazdır"), this);
    auto* closeButton = new QPushButton(QStringLiteral("Tamam"), this);
    auto* salesButton = new QPushButton(QStringLiteral("Üretim Satışları"), this);
    salesButton->setObjectName(QStringLiteral("SalesButton"));
    QHBoxLayout* buttons =
        buttonRow({newButton, deleteButton, saveButton, printButton, closeButton, salesButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(notice);
    layout->addLayout(form);
    layout->addLayout(grids);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("F6 - Evrak Listesi"), this));
    resize(eba ? 1100 : 900, 560);

    production::addKey(this, this, QStringLiteral("Evrak Listesi"), Qt::Key_F6,
                       [this] { documentList(); });
    for (bool productGrid : {true, false}) {
        QTableWidget* g = productGrid ? products_ : materials_;
        production::addKey(this, g, QStringLiteral("Stok Listesi"), Qt::Key_F10,
                           [this, productGrid] { stockList(productGrid); });
        production::addKey(this, g, QStringLiteral("Alternatif Birimli Miktar"),
                           QKeySequence(Qt::CTRL | Qt::Key_B),
                           [this, productGrid] { alternativeUnits(productGrid); });
        g->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    production::addKey(this, products_, QStringLiteral("Satırı Sil"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete),
                       [this] { deleteProduct(products_->currentRow()); });

    connect(newButton, &QPushButton::clicked, this, [this] {
        if (core::mayClearTyping(this))
            newDocument();
    });
    connect(deleteButton, &QPushButton::clicked, this, &TStdDisUrFrm::remove);
    connect(saveButton, &QPushButton::clicked, this, &TStdDisUrFrm::save);
    connect(printButton, &QPushButton::clicked, this, &TStdDisUrFrm::print);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(salesButton, &QPushButton::clicked, this, &TStdDisUrFrm::productionSales);
    // textEdited and activated fire for the user's own input only, so showDocument() can fill
    // these boxes without marking the document changed. Code that sets them for another reason, as
    // setDepots() does, has to set modified_ itself.
    connect(ack_, &QLineEdit::textEdited, this, [this] { modified_ = true; });
    for (QComboBox* box : {source_, target_})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this] { modified_ = true; });
    // A text a number column does not take is told where typed and kept for correction; one left
    // in another cell of the row is told too, never thrown out of the grid's signal.
    connect(products_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!loading_ && typedCellTaken(products_, row, column))
            core::tellIfRefused([&] { productCellChanged(row, column); });
    });
    connect(materials_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!loading_ && typedCellTaken(materials_, row, column))
            core::tellIfRefused([&] { materialCellChanged(row, column); });
    });
    // Not held back by loading_: when showProducts() empties the grid, the lost current cell
    // arrives here as row -1 and selectProduct() sets the current product to none.
    connect(products_, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectProduct(row); });

    // The lists are read before newDocument(), which fills the stock boxes from stocks_ and takes
    // its first warehouse from source_. When a read fails the error is shown and the window still
    // opens on an empty document, with warehouse 0 if source_ got no entry.
    try {
        stocks_ = ProductionLists::stocks(tr_);
        const auto depots = ProductionLists::depots(tr_);
        production::fillDepotCombo(source_, depots);
        production::fillDepotCombo(target_, depots);
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    newDocument();
}

// Null when the row has no box, as in the material grid while no product is current; setMaterial()
// and stockList() test for that.
QComboBox* TStdDisUrFrm::stockBox(QTableWidget* grid, int row) const
{
    return qobject_cast<QComboBox*>(grid->cellWidget(row, ColStok));
}

// 0 stands for "no product": row -1, the blank last row and a line whose quantity was typed before
// its stock all give it.
int TStdDisUrFrm::productStockOfRow(int row) const
{
    return row >= 0 && row < doc_.products.size() ? doc_.products[row].STKREFNO : 0;
}

// A stock missing from stocks_ makes findData() return -1, which max() turns into the first entry.
// A box inside a cell raises no cellChanged, so the user's choice comes in through the connection
// made here. Its handler finds the row by comparing boxes when it fires and does not depend on the
// row number the box was made with.
void TStdDisUrFrm::putStockCombo(QTableWidget* grid, int row, int stockRefNo, bool productGrid)
{
    auto* box = new QComboBox(grid);
    production::fillStockCombo(box, stocks_, true);
    box->setCurrentIndex(std::max(0, box->findData(stockRefNo)));
    grid->setCellWidget(row, ColStok, box);
    connect(box, qOverload<int>(&QComboBox::activated), this, [this, grid, box, productGrid] {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (stockBox(grid, r) != box)
                continue;
            if (productGrid)
                productCellChanged(r, ColStok);
            else
                materialCellChanged(r, ColStok);
        }
    });
}

void TStdDisUrFrm::showProducts()
{
    // Emptying the grid moves its current cell, which shows the materials again: that nested
    // showing must not end the loading of this one.
    const bool was = loading_;
    loading_ = true;
    products_->setRowCount(0);
    // One row more than there are products: two products give rows 0 to 2, and row 2 is drawn from
    // a default DuretimProduct as the place for a new line. Its quantity stays empty, while a line
    // that has a stock shows its quantity even when that is zero.
    products_->setRowCount(doc_.products.size() + 1);
    for (int i = 0; i <= doc_.products.size(); ++i) {
        const stock::DuretimProduct p =
            i < doc_.products.size() ? doc_.products[i] : stock::DuretimProduct{};
        putStockCombo(products_, i, p.STKREFNO, true);
        production::setCell(products_, i, ColEn, measureText(p.EN), true);
        production::setCell(products_, i, ColBoy, measureText(p.BOY), true);
        production::setCell(products_, i, ColAdet, measureText(p.ADET), true);
        production::setCell(products_, i, ColMiktar,
                            p.STKREFNO > 0 || !p.MIKTAR.isZero()
                                ? platform::editableNumberText(p.MIKTAR)
                                : QString(),
                            true);
        production::setCell(products_, i, ColBirim, production::stockUnit(stocks_, p.STKREFNO));
    }
    loading_ = was;
}

void TStdDisUrFrm::showMaterials()
{
    const bool was = loading_;
    loading_ = true;
    // shownMaterials_ maps grid rows to indexes in doc_.materials. With materials under products
    // 5, 7 and 5 and product 5 current, it becomes {0, 2} and the grid gets three rows, the last
    // one blank for a new line. Without a current product there are no rows at all, so no material
    // can be typed that has no product to belong to.
    shownMaterials_.clear();
    for (int i = 0; i < doc_.materials.size(); ++i)
        if (currentProduct_ > 0 && doc_.materials[i].URREFNO == currentProduct_)
            shownMaterials_.append(i);
    materials_->setRowCount(0);
    const int rows = shownMaterials_.size() + (currentProduct_ > 0 ? 1 : 0);
    materials_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const stock::DuretimMaterial m = r < shownMaterials_.size()
                                             ? doc_.materials[shownMaterials_[r]]
                                             : stock::DuretimMaterial{};
        putStockCombo(materials_, r, m.STKREFNO, false);
        production::setCell(materials_, r, ColEn, measureText(m.EN), true);
        production::setCell(materials_, r, ColBoy, measureText(m.BOY), true);
        production::setCell(materials_, r, ColAdet, measureText(m.ADET), true);
        production::setCell(materials_, r, ColMiktar,
                            m.STKREFNO > 0 || !m.MIKTAR.isZero()
                                ? platform::editableNumberText(m.MIKTAR)
                                : QString(),
                            true);
        production::setCell(materials_, r, ColBirim, production::stockUnit(stocks_, m.STKREFNO));
    }
    loading_ = was;
    footer_->setText(platform::formatFixed(materialsFooter(), 2));
}

QVector<stock::DuretimMaterial> TStdDisUrFrm::shownMaterials() const
{
    QVector<stock::DuretimMaterial> out;
    for (int i : shownMaterials_)
        out.append(doc_.materials[i]);
    return out;
}

db::Decimal TStdDisUrFrm::materialsFooter() const
{
    return doc_.materialCost(currentProduct_);
}

void TStdDisUrFrm::showDocument()
{
    loading_ = true;
    const stock::DuretimHeader& h = doc_.header;
    date_->setDate(h.TARIH);
    series_->setText(h.EVRSERI);
    number_->setText(production::documentNumberText(h.EVRNO));
    ack_->setText(h.ACK);
    production::setComboKey(source_, h.KAYNAKDEPO);
    production::setComboKey(target_, h.HEDEFDEPO);
    loading_ = false;
    // Until here currentProduct_ names a stock of the document shown before. It is taken anew from
    // doc_ before the grids are drawn, as showMaterials() would otherwise filter the new materials
    // by the old stock.
    currentProduct_ = productStockOfRow(0);
    showProducts();
    showMaterials();
    core::typingStored(this);
    guard_.arm();
}

// Costs on the date in the box, not on doc_.header.TARIH, which follows the box only when save()
// reads the header. A database error is shown and goes no further, so the caller carries on with
// the line.
void TStdDisUrFrm::costMaterial(stock::DuretimMaterial& m)
{
    try {
        // A cost too large to compute is told; the line keeps the cost it had.
        core::tellIfRefused(
            [&] { duretim::costMaterial(tr_, m, date_->date(), doc_.header.REFNO); });
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
}

void TStdDisUrFrm::newDocument()
{
    doc_ = stock::DuretimDoc{};
    doc_.header.TARIH = newDocumentDate();
    // Both warehouses start on the first one by name.
    doc_.header.KAYNAKDEPO = source_->count() > 0 ? source_->itemData(0).toInt() : 0;
    doc_.header.HEDEFDEPO = doc_.header.KAYNAKDEPO;
    showDocument();
    // A new document counts as changed from the start. With false here, save() would return
    // without a word until something was edited.
    modified_ = true;
    date_->setFocus();
}

// Returns false both when there is no such document and when a read fails; only the second shows
// an error here. A cost that is refused is told, and the document opens all the same.
bool TStdDisUrFrm::openDocument(int refNo)
{
    try {
        auto d = stock::NonStandardProductionStore(tr_).load(refNo);
        if (!d)
            return false;
        doc_ = *d;
        // Every loaded material line is costed again on the document date.
        core::tellIfRefused([&] { duretim::costMaterials(tr_, doc_); });
    } catch (const db::DbError& e) {
        production::showDbError(e);
        return false;
    }
    showDocument();
    // The costs just worked out do not count as an edit: save() does nothing until the user
    // changes something.
    modified_ = false;
    return true;
}

qint64 TStdDisUrFrm::nextNumber(const QString& series)
{
    return stock::NonStandardProductionStore(tr_).nextNumber(series);
}

std::optional<int> TStdDisUrFrm::findByNumber(const QString& series, double number)
{
    return stock::NonStandardProductionStore(tr_).findByNumber(series, number);
}

void TStdDisUrFrm::setDate(const QDate& date)
{
    date_->setDate(date);
}

void TStdDisUrFrm::setDepots(int source, int target)
{
    production::setComboKey(source_, source);
    production::setComboKey(target_, target);
    modified_ = true;
}

// Takes one changed product cell into doc_. A new stock redraws both grids, because the unit, the
// materials and the blank row depend on it. A figure touches its own row only, so the user keeps
// the place in the grid while typing.
void TStdDisUrFrm::productCellChanged(int row, int column)
{
    if (row < 0)
        return;
    if (column == ColStok) {
        const int stock = production::comboKey(stockBox(products_, row));
        const int old = productStockOfRow(row);
        if (stock == old)
            return;
        for (int i = 0; i < doc_.products.size(); ++i) {
            if (i != row && stock > 0 && doc_.products[i].STKREFNO == stock) {
                // Materials hang on the product's stock: two lines would share them.
                core::ShowMsgBox(duretim::duplicateProductMessage(), QStringLiteral("DİKKAT"));
                stockBox(products_, row)
                    ->setCurrentIndex(std::max(0, stockBox(products_, row)->findData(old)));
                return;
            }
        }
        if (stock <= 0) {
            // A product line keeps its stock; it goes by deleting the line.
            stockBox(products_, row)
                ->setCurrentIndex(std::max(0, stockBox(products_, row)->findData(old)));
            return;
        }
        if (row >= doc_.products.size()) {
            doc_.products.append(stock::DuretimProduct{stock, 0, {}, {}, {}});
        } else {
            doc_.products[row].STKREFNO = stock;
            // Materials name their product by its stock, so they move with it: changing product 5
            // to 9 turns their URREFNO from 5 to 9. Left at 5, they would belong to no line and
            // vanish from the material grid.
            for (stock::DuretimMaterial& m : doc_.materials)
                if (m.URREFNO == old)
                    m.URREFNO = stock;
        }
        modified_ = true;
        currentProduct_ = stock;
        showProducts();
        // Emptying the grid in showProducts() can have set currentProduct_ to 0 through
        // selectProduct(-1). Making this cell current goes through selectProduct() again and
        // brings the product back before the materials are drawn.
        products_->setCurrentCell(row, ColMiktar);
        showMaterials();
        return;
    }
    // The text is kept now because a refusal writes the old value into the cell and then opens the
    // editor on what was typed.
    const QTableWidgetItem* typedItem = products_->item(row, column);
    const QString typed = typedItem ? typedItem->text() : QString();
    const bool newRow = row >= doc_.products.size();
    // A quantity or measure typed before the product stays with its row: the save refuses the
    // row until it names its product.
    if (newRow && typed.trimmed().isEmpty())
        return;
    // The work is done on a copy. When a value is refused, or reading a cell throws, the line in
    // doc_ is untouched and a new row has not been added.
    stock::DuretimProduct p = newRow ? stock::DuretimProduct{} : doc_.products[row];
    const stock::DuretimProduct before = p;
    const QTableWidgetItem* header = products_->horizontalHeaderItem(column);
    // A quantity beyond the range, or measures whose area is, is told where it was typed: the
    // row keeps what it had, the cell shows it, and its editor opens again on the text as typed.
    const bool took = core::refuseAmountOverflow(
        header ? header->text() : QString(),
        [&] {
            if (column == ColMiktar) {
                p.MIKTAR = production::cellNumber(products_, row, ColMiktar);
            } else if (column == ColEn || column == ColBoy || column == ColAdet) {
                // All three measures are read whichever one changed, and the area replaces the
                // quantity, even one typed by hand: 200 by 50 with a count of 3 gives 3 square
                // metres. A quantity typed afterwards stands until a measure changes again.
                p.EN = measureValue(products_, row, ColEn);
                p.BOY = measureValue(products_, row, ColBoy);
                p.ADET = measureValue(products_, row, ColAdet);
                p.MIKTAR = measuredQuantity(p.EN, p.BOY, p.ADET);
            }
        },
        [] {});
    if (!took) {
        // Writing the kept value fires cellChanged too; without loading_ it would come back here
        // as new typing. A row that is not yet in doc_ has nothing kept, so its cell goes empty.
        loading_ = true;
        const QVariant kept = column == ColEn    ? before.EN
                              : column == ColBoy ? before.BOY
                              : column == ColAdet
                                  ? before.ADET
                                  : (newRow ? QVariant() : before.MIKTAR.toVariant());
        products_->item(row, column)->setText(measureText(kept));
        loading_ = false;
        core::reopenForCorrection(products_, row, column, typed);
        return;
    }
    if (newRow) {
        // A figure typed in the blank row makes a line with stock 0. The grid gets its next blank
        // row when showProducts() runs, as it does once the stock of this line is chosen.
        doc_.products.append(p);
        row = static_cast<int>(doc_.products.size()) - 1;
    } else {
        doc_.products[row] = p;
    }
    if (column == ColEn || column == ColBoy || column == ColAdet) {
        // Only the quantity cell is rewritten. Without loading_ its change would run this method
        // once more, for ColMiktar.
        loading_ = true;
        products_->item(row, ColMiktar)->setText(platform::editableNumberText(p.MIKTAR));
        loading_ = false;
    }
    modified_ = true;
}

// Takes one changed material cell of the current product. A figure in the blank row starts a line
// without a stock and goes on to the last part, which reads the value. A stock chosen in the blank
// row adds a costed line and returns. Otherwise the line already there is changed in the last
// part.
void TStdDisUrFrm::materialCellChanged(int row, int column)
{
    if (row < 0 || currentProduct_ <= 0)
        return;
    if (row >= shownMaterials_.size() && column != ColStok) {
        // A quantity or measure typed before the stock stays with its row: the save refuses
        // the row until it names its stock.
        const QTableWidgetItem* typed = materials_->item(row, column);
        if (!typed || typed->text().trimmed().isEmpty())
            return;
        doc_.materials.append(stock::DuretimMaterial{currentProduct_, 0, {}, {}, {}, {}, {}});
        // Keeps the row map in step with doc_.materials without a redraw, so the code below finds
        // the new line. With four materials in the document and one of them shown, index 4 is
        // appended and row becomes 1.
        shownMaterials_.append(static_cast<int>(doc_.materials.size()) - 1);
        row = static_cast<int>(shownMaterials_.size()) - 1;
    }
    if (row >= shownMaterials_.size()) {
        const int stock = production::comboKey(stockBox(materials_, row));
        if (stock <= 0)
            return;
        doc_.materials.append(stock::DuretimMaterial{currentProduct_, stock, {}, {}, {}, {}, {}});
        costMaterial(doc_.materials.last());
        modified_ = true;
        // The new line is not in shownMaterials_ yet; the redraw rebuilds that map, shows the unit
        // and adds the next blank row.
        showMaterials();
        materials_->setCurrentCell(row, ColEn);
        return;
    }
    // A reference into doc_.materials, where the product handler uses a copy: materialsFooter()
    // works on doc_, so the new value has to be in place before the total can be checked. That is
    // why a refusal must put the old line back.
    stock::DuretimMaterial& m = doc_.materials[shownMaterials_[row]];
    const stock::DuretimMaterial before = m;
    const QTableWidgetItem* header = materials_->horizontalHeaderItem(column);
    // A value whose cost, or the product's material total, does not fit is refused: the line
    // keeps what it had.
    const bool took = core::refuseAmountOverflow(
        header ? header->text() : QString(),
        [&] {
            if (column == ColStok) {
                m.STKREFNO = production::comboKey(stockBox(materials_, row));
            } else if (column == ColMiktar) {
                m.MIKTAR = production::cellNumber(materials_, row, ColMiktar);
            } else if (column == ColEn || column == ColBoy || column == ColAdet) {
                m.EN = measureValue(materials_, row, ColEn);
                m.BOY = measureValue(materials_, row, ColBoy);
                m.ADET = measureValue(materials_, row, ColAdet);
                m.MIKTAR = measuredQuantity(m.EN, m.BOY, m.ADET);
            }
            costMaterial(m);
            // The result is dropped. The call is made so that a total that does not fit is refused
            // here, while the old line can still be restored, and not later during the redraw.
            materialsFooter();
        },
        [&] { m = before; });
    if (took)
        modified_ = true;
    // Read before showMaterials(), which empties the grid and this cell with it.
    const QTableWidgetItem* typedItem = materials_->item(row, column);
    const QString typed = typedItem ? typedItem->text() : QString();
    showMaterials();
    // A value refused is told; the cell shows what the line kept and its editor opens again on
    // the text as typed, so a save asked meanwhile stores nothing of it.
    if (!took && column != ColStok)
        core::reopenForCorrection(materials_, row, column, typed);
}

// Acts as the user would: picks the stock, then types the quantity. A row past the end means the
// blank one, so with two products row 7 becomes 2. The handler is called directly because
// setCurrentIndex() does not emit activated. False means the stock was not taken, for instance
// because another line has it; true says nothing about the quantity, which is checked through
// cellChanged.
bool TStdDisUrFrm::setProduct(int row, int stockRefNo, const db::Decimal& quantity)
{
    row = std::min(row, static_cast<int>(doc_.products.size()));
    QComboBox* box = stockBox(products_, row);
    box->setCurrentIndex(std::max(0, box->findData(stockRefNo)));
    productCellChanged(row, ColStok);
    if (productStockOfRow(row) != stockRefNo)
        return false;
    products_->item(row, ColMiktar)->setText(platform::editableNumberText(quantity));
    return true;
}

// Moving between cells of one row also arrives here, and the materials are then left as they are.
// Row -1 is let through even when no product was current.
void TStdDisUrFrm::selectProduct(int row)
{
    const int stock = productStockOfRow(row);
    if (stock == currentProduct_ && row >= 0)
        return;
    currentProduct_ = stock;
    showMaterials();
}

// Without a current product the material grid has no rows, so there is no box and nothing happens.
// The quantity cell is looked up after materialCellChanged(), whose redraw replaces the cells.
void TStdDisUrFrm::setMaterial(int row, int stockRefNo, const db::Decimal& quantity)
{
    row = std::min(row, static_cast<int>(shownMaterials_.size()));
    QComboBox* box = stockBox(materials_, row);
    if (!box)
        return;
    box->setCurrentIndex(std::max(0, box->findData(stockRefNo)));
    materialCellChanged(row, ColStok);
    materials_->item(row, ColMiktar)->setText(platform::editableNumberText(quantity));
}

void TStdDisUrFrm::setMeasures(bool productGrid, int row, const db::Decimal& en,
                               const db::Decimal& boy, const db::Decimal& adet)
{
    QTableWidget* g = productGrid ? products_ : materials_;
    // Width and length are set silently, so that the count, set last, is the one change the cell
    // handler sees; it then reads all three. Otherwise the new width would first be multiplied by
    // the old length and count.
    loading_ = true;
    g->item(row, ColEn)->setText(platform::editableNumberText(en));
    g->item(row, ColBoy)->setText(platform::editableNumberText(boy));
    loading_ = false;
    g->item(row, ColAdet)->setText(platform::editableNumberText(adet));
}

// Takes the line and the materials under its stock out of doc_; the database is not touched before
// save(). The blank last row is not in doc_, so the range check turns it away.
void TStdDisUrFrm::deleteProduct(int row)
{
    if (row < 0 || row >= doc_.products.size())
        return;
    const int stock = doc_.products[row].STKREFNO;
    doc_.products.removeAt(row);
    // Runs backwards so that a removal does not shift the materials still to be looked at.
    for (int i = doc_.materials.size() - 1; i >= 0; --i)
        if (doc_.materials[i].URREFNO == stock)
            doc_.materials.removeAt(i);
    modified_ = true;
    // The line that moved up into the row is chosen, or the new last one: with three products,
    // deleting row 2 gives min(2, 1) = 1. Deleting the last remaining product gives -1, which
    // productStockOfRow() answers with 0.
    currentProduct_ = productStockOfRow(std::min(row, static_cast<int>(doc_.products.size()) - 1));
    showProducts();
    showMaterials();
}

// Product and material lines are not read here, since the cell handlers have already put them into
// doc_. REFNO and loaded have no box on the screen and keep what doc_ holds.
void TStdDisUrFrm::readHeader()
{
    stock::DuretimHeader& h = doc_.header;
    h.TARIH = date_->date();
    h.EVRSERI = series_->text();
    h.EVRNO = production::typedDocumentNumber(number_->text());
    h.ACK = ack_->text();
    h.KAYNAKDEPO = production::comboKey(source_);
    h.HEDEFDEPO = production::comboKey(target_);
}

void TStdDisUrFrm::save()
{
    // What the clerk typed goes in first (an open cell, a box): a text refused there is told
    // where it was typed before anything else the save checks, and a figure taken marks the
    // document changed.
    if (!core::typedNumbersTaken(this) || !modified_)
        return;
    if (number_->text().trimmed().isEmpty()) {
        core::ShowMsgBox(duretim::missingNumberMessage(), QStringLiteral("DİKKAT"));
        return;
    }
    if (!core::allowSave(guard_, doc_.header.REFNO > 0))
        return;
    readHeader();
    // When this fails the method ends with modified_ still true, so the same document can be saved
    // again.
    if (!core::runSave(
            [&] {
                stock::NonStandardProductionStore store(tr_);
                // With the number back in the header, remove() and productionSales() can work on
                // the document, and allowSave() is next asked about a stored one. loaded is
                // renewed as well, because remove() hands it to the store.
                doc_.header.REFNO = store.save(doc_);
                doc_.header.loaded = store.savedState();
            },
            core::DoneMessage::Skip))
        return;
    modified_ = false;
    guard_.disarm();
    core::typingStored(this);
    // runSave() was told to skip its own message, so this one appears after the flags and the
    // guard are settled.
    core::showSaveDone();
}

// After a delete that went through, newDocument() runs without the question the "Yeni" button asks
// about typed text, as the document it belonged to is gone.
void TStdDisUrFrm::remove()
{
    if (!core::allowDeleteRecord(doc_.header.REFNO > 0))
        return;
    if (!production::confirmDelete(QStringLiteral("BU ÜRETİM SİLİNECEK EMİN MİSİNİZ ?")))
        return;
    // A refused delete leaves the document on the screen as it was.
    if (core::runDelete([&] {
            stock::NonStandardProductionStore(tr_).remove(doc_.header.REFNO, doc_.header.loaded);
        }))
        newDocument();
}

void TStdDisUrFrm::documentList()
{
    TStdDisiListFrm list(tr_, this);
    openFromList(list);
}

void TStdDisUrFrm::productionSales()
{
    if (doc_.header.REFNO <= 0) {
        core::ShowMsgBox(duretim::unsavedSaleMessage(), QStringLiteral("Dikkat"));
        return;
    }
    // The target warehouse comes from doc_.header, not from the box: a warehouse changed on the
    // screen counts here once save() has read the header.
    TDUrunSatisFrm sales(tr_, doc_.header.REFNO, doc_.header.HEDEFDEPO, this);
    sales.exec();
}

void TStdDisUrFrm::stockList(bool productGrid)
{
    QTableWidget* g = productGrid ? products_ : materials_;
    if (g->currentColumn() != ColStok || g->currentRow() < 0)
        return;
    // Kept now, because showProducts() empties the grid below and its current row is then lost.
    const int row = g->currentRow();
    const int stock = production::pickStock(tr_, this);
    // The list picked from may have gained a card: a list that cannot be read again is told.
    try {
        stocks_ = ProductionLists::stocks(tr_);
    } catch (const db::DbError& e) {
        production::showDbError(e);
    }
    if (stock <= 0)
        return;
    if (productGrid) {
        // Drawn again first, so that the boxes hold the stocks just read. In a box filled earlier,
        // findData() would miss a card added meanwhile and the first entry would be taken instead.
        showProducts();
        QComboBox* box = stockBox(products_, row);
        box->setCurrentIndex(std::max(0, box->findData(stock)));
        productCellChanged(row, ColStok);
        products_->setCurrentCell(row, ColEn);
    } else {
        // Here too the boxes are refilled before the stock is looked up. A box is missing if no
        // product is current, and the picked stock is then dropped.
        showMaterials();
        if (QComboBox* box = stockBox(materials_, row)) {
            box->setCurrentIndex(std::max(0, box->findData(stock)));
            materialCellChanged(row, ColStok);
            materials_->setCurrentCell(row, ColEn);
        }
    }
}

void TStdDisUrFrm::alternativeUnits(bool productGrid)
{
    QTableWidget* g = productGrid ? products_ : materials_;
    const int row = g->currentRow();
    if (g->currentColumn() != ColEn || row < 0)
        return;
    const int stock =
        productGrid
            ? productStockOfRow(row)
            : (row < shownMaterials_.size() ? doc_.materials[shownMaterials_[row]].STKREFNO : 0);
    if (stock <= 0)
        return;
    // A cancelled converter (-1) leaves the line's quantity alone.
    const auto q =
        production::convertedQuantity(tr_, this, stock, production::stockName(stocks_, stock));
    if (!q)
        return;
    // Setting the text fires cellChanged, so a converted quantity passes the same checks as a
    // typed one. The measures stay as they are.
    g->item(row, ColMiktar)->setText(platform::editableNumberText(*q));
}

// The lines come from doc_ and the header from the boxes, so the print can show changes that are
// not saved yet. All materials of the document are handed over, not just those of the current
// product.
bool TStdDisUrFrm::buildReport(Report& report, QString* error) const
{
    return buildFilledTemplate(
        report, QStringLiteral("stddisi.frf"),
        [&](Report& report) {
            ReportDataset products({QStringLiteral("STKREFNO"), QStringLiteral("STOK"),
                                    QStringLiteral("BIRIM"), QStringLiteral("MIKTAR"),
                                    QStringLiteral("MALIYET")});
            for (const stock::DuretimProduct& p : doc_.products)
                products.appendRow({p.STKREFNO, production::stockName(stocks_, p.STKREFNO),
                                    production::stockUnit(stocks_, p.STKREFNO),
                                    p.MIKTAR.toVariant(),
                                    doc_.materialCost(p.STKREFNO).toVariant()});
            ReportDataset materials({QStringLiteral("URREFNO"), QStringLiteral("STOK"),
                                     QStringLiteral("BIRIM"), QStringLiteral("MIKTAR")});
            for (const stock::DuretimMaterial& m : doc_.materials)
                materials.appendRow({m.URREFNO, production::stockName(stocks_, m.STKREFNO),
                                     production::stockUnit(stocks_, m.STKREFNO),
                                     m.MIKTAR.toVariant()});
            report.data().setVariable(QStringLiteral("Tarih"), date_->date());
            report.data().setVariable(QStringLiteral("Seri"), series_->text());
            report.data().setVariable(QStringLiteral("No"), number_->text());
            report.data().setVariable(QStringLiteral("Aciklama"), ack_->text());
            report.data().setDataset(QStringLiteral("UrunTmp"), products);
            report.data().setDataset(QStringLiteral("Tmp"), materials);
            // Ties each material to its product as showMaterials() does: under the UrunTmp row
            // with STKREFNO 5 come the Tmp rows with URREFNO 5.
            report.data().setDetailKey(QStringLiteral("Tmp"), QStringLiteral("STKREFNO"),
                                       QStringLiteral("URREFNO"));
        },
        error);
}

// The row reader holds tr by reference and runs whenever the base dialog asks for a date range, so
// the transaction has to outlive this dialog.
TStdDisiListFrm::TStdDisiListFrm(db::Transaction& tr, QWidget* parent)
    : ProductionListDialog(
          QStringLiteral("Evrak Listesi"),
          {QStringLiteral("Tarih"), QStringLiteral("Evr. Seri"), QStringLiteral("Evr. No"),
           QStringLiteral("Açıklama")},
          QStringLiteral("StdDisiListFrm"),
          [&tr](const QDate& from, const QDate& to) {
              return ProductionLists::nonStandardRows(tr, from, to);
          },
          parent)
{
}
