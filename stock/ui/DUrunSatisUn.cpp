/*
 * Shows the products of one production document on the left and, on the right, the sales of the
 * product that is current there. reload reads the products and passes the current row to
 * selectProduct, which reads the sales and lets showSales draw them with their total. products_
 * and sales_ stand in the same order as the grid rows, so a row number is enough to find its
 * record. New invoices start from the marked products through an installed opener, a double-click
 * shows an existing sale, and the lists are read again when the dialog becomes active.
 */
#include "stock/ui/DUrunSatisUn.h"

#include "core/MainCommands.h"
#include "core/MsgBox.h"
#include "core/Session.h"
#include "core/StandardMessages.h"
#include "core/ui/ModuleOpeners.h"
#include "core/ui/WindowGate.h"
#include "db/DbError.h"
#include "platform/NumberFormat.h"
#include "platform/ui/WindowOwnership.h"
#include "stock/ProductionSaleHook.h"
#include "stock/StockKinds.h"
#include "stock/ui/ProductionUi.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Keeps tr by reference, so the transaction has to outlive the dialog. The last step is reload,
// which needs both grids and the total label to exist already.
TDUrunSatisFrm::TDUrunSatisFrm(db::Transaction& tr, int docRefNo, int depotRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), docRefNo_(docRefNo), depotRefNo_(depotRefNo)
{
    setWindowTitle(QStringLiteral("Üretim Satış Listesi"));
    auto* header = new QLabel(QStringLiteral("<b>Üretilen Ürünlerin Satışları</b><br>Bu evrakla "
                                             "üretilmiş ürünlerin satış faturaları ve miktarları "
                                             "bilgisi"),
                              this);
    productGrid_ = production::makeGrid(
        this, {QStringLiteral("Üretilen Ürünler"), QStringLiteral("Ür. Miktarı")});
    productGrid_->setObjectName(QStringLiteral("ProductGrid"));
    productGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row selection matters beyond looks: newSalesInvoice asks for selectedRows(), which
    // reports just the rows selected across their full width. Extended mode below lets Ctrl add
    // further rows.
    productGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    productGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    salesGrid_ = production::makeGrid(
        this, {QStringLiteral("Cari"), QStringLiteral("Evrak Tarihi"), QStringLiteral("Evrak Seri"),
               QStringLiteral("Evrak No"), QStringLiteral("Satış Miktarı")});
    salesGrid_->setObjectName(QStringLiteral("SalesGrid"));
    salesGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    salesGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    total_ = new QLabel(this);
    auto* newInvoice =
        new QPushButton(QStringLiteral("Seçili Ürünler İçin Yeni Satış Evrağı Oluştur"), this);
    auto* right = new QGroupBox(QStringLiteral(" Seçili Ürüne Ait Satış Bilgileri "), this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(salesGrid_);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("Toplam Satış Miktarı"), this));
    totalRow->addWidget(total_);
    rightLayout->addLayout(totalRow);
    auto* grids = new QHBoxLayout;
    grids->addWidget(productGrid_);
    grids->addWidget(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(grids);
    layout->addWidget(newInvoice);
    layout->addWidget(new QLabel(QStringLiteral("Birden Çok Ürünü Faturaya Aktarmak İçin Ctrl "
                                                "Tuşuna Basmak ve Tıklamak Sureti ile "
                                                "İşaretleyiniz"),
                                 this));
    resize(860, 440);
    // The signal passes the new row first and the lambda drops the rest, so a move by keyboard
    // changes the sales just as a click does.
    connect(productGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectProduct(row); });
    connect(salesGrid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { viewSale(row); });
    connect(newInvoice, &QPushButton::clicked, this, &TDUrunSatisFrm::newSalesInvoice);
    reload();
}

void TDUrunSatisFrm::reload()
{
    // Remembered before the grid is refilled. An empty grid reports -1, which becomes 0 so that a
    // first fill starts on the top product.
    const int current = std::max(0, productGrid_->currentRow());
    try {
        products_ = productionsale::products(tr_, docRefNo_);
    } catch (const db::DbError& e) {
        // After a failed read the list is emptied, so the grid ends with no rows and selectProduct
        // gets -1, which clears the sales too.
        products_.clear();
        core::showError(e);
    }
    // With signals blocked, changing the row count cannot call selectProduct while the grid is
    // half filled.
    productGrid_->blockSignals(true);
    productGrid_->setRowCount(products_.size());
    for (int i = 0; i < products_.size(); ++i) {
        production::setCell(productGrid_, i, 0, products_[i].STOKADI);
        production::setNumberCell(productGrid_, i, 1, products_[i].MIKTAR);
    }
    productGrid_->blockSignals(false);
    // Goes back to the row that was current, or to the last one if the list became shorter: with
    // row 4 remembered and 3 products left, min(4, 2) gives row 2.
    if (!products_.isEmpty())
        productGrid_->setCurrentCell(std::min(current, static_cast<int>(products_.size()) - 1), 0);
    // Called directly because the grid sends no signal when the current cell stays the same, and
    // the sales must be read again in that case too.
    selectProduct(productGrid_->currentRow());
}

void TDUrunSatisFrm::selectProduct(int row)
{
    // Cleared before reading, so a row out of range or a failed read shows an empty list and not
    // the sales of the product before.
    sales_.clear();
    if (row >= 0 && row < products_.size()) {
        try {
            sales_ = productionsale::sales(tr_, docRefNo_, products_[row].STOKREFNO);
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    showSales();
}

void TDUrunSatisFrm::showSales()
{
    // Grid row i is sales_[i]; viewSale depends on this when it turns the clicked row into an
    // invoice key.
    salesGrid_->setRowCount(sales_.size());
    for (int i = 0; i < sales_.size(); ++i) {
        const stock::ProductionSaleLine& s = sales_[i];
        production::setCell(salesGrid_, i, 0, s.UNVANI);
        production::setCell(salesGrid_, i, 1, s.EVRAKTARIHI.toString(QStringLiteral("dd.MM.yyyy")));
        production::setCell(salesGrid_, i, 2, s.EVRAKSERI);
        production::setCell(salesGrid_, i, 3, production::documentNumberText(s.EVRAKNO));
        production::setNumberCell(salesGrid_, i, 4, s.MIKTAR);
    }
    total_->setText(production::numberText(totalSold()));
}

db::Decimal TDUrunSatisFrm::totalSold() const
{
    // Adds in db::Decimal, so 2.5 and 1.25 give exactly 3.75 with no binary rounding. It covers
    // the sales of the current product, not those of all marked ones.
    db::Decimal sum;
    for (const stock::ProductionSaleLine& s : sales_)
        sum += s.MIKTAR;
    return sum;
}

void TDUrunSatisFrm::markProducts(const QList<int>& rows)
{
    // Removes the old marks but leaves the current row where it is, and newSalesInvoice adds that
    // row to the marks.
    productGrid_->clearSelection();
    // Select without a clearing flag lets the rows add up, and the Rows flag widens the first cell
    // to the full row that selectedRows() looks for.
    for (int r : rows)
        productGrid_->selectionModel()->select(productGrid_->model()->index(r, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
}

void TDUrunSatisFrm::newSalesInvoice()
{
    if (products_.isEmpty())
        return;
    // The opener is tested before the right is checked, so a program without the invoice module
    // says so at once.
    if (!stock::productionSaleInvoiceOpener()) {
        core::ShowMsgBox(moduleNotAvailableMessage(), moduleNotAvailableCaption());
        return;
    }
    // Both invoice paths need the sales-invoice right.
    if (!core::passGate(QStringLiteral("SatFatFrm")))
        return;
    // The current row is marked as well; marks in the order they were made.
    QList<int> marked;
    for (const QModelIndex& i : productGrid_->selectionModel()->selectedRows())
        marked << i.row();
    // Ctrl can unmark the row that stays current, so it is added unless already there: marks 0 and
    // 2 with current row 2 stay as they are, with current row 5 they become 0, 2, 5.
    if (productGrid_->currentRow() >= 0 && !marked.contains(productGrid_->currentRow()))
        marked << productGrid_->currentRow();
    QList<stock::ProductionSaleProduct> chosen;
    for (int r : marked)
        if (r >= 0 && r < products_.size())
            chosen << products_[r];
    // invoiceLines reports through skipped what it leaves out. That message does not stop the
    // work: the remaining lines still go to the invoice, and only an empty request ends it.
    QStringList skipped;
    stock::ProductionSaleInvoiceRequest request;
    request.depotRefNo = depotRefNo_;
    request.docRefNo = docRefNo_;
    request.lines = productionsale::invoiceLines(chosen, &skipped);
    if (!skipped.isEmpty())
        core::ShowMsgBox(productionsale::skippedMessage(skipped), QStringLiteral("Bilgi"));
    if (request.lines.isEmpty())
        return;
    stock::productionSaleInvoiceOpener()(this, request);
}

void TDUrunSatisFrm::viewSale(int row)
{
    if (row < 0 || row >= sales_.size())
        return;
    core::MainCommand c;
    c.windowClass = QStringLiteral("IrsFatViewFrm");
    c.docKind = stockkind::satisFaturasi();
    c.variant = sales_[row].IRSFATREFNO;
    // Uses the same right as a new invoice. A null result means no window was opened, and there is
    // nothing further to set up.
    QWidget* w = core::openThroughGate(QStringLiteral("SatFatFrm"), c);
    if (!w)
        return;
    if (auto* hide = w->findChild<QToolButton*>(QStringLiteral("HideButton")))
        hide->hide();
    // No pointer to the window is kept here, so it has to free itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    ownBy(w, this);
    // Set before show(), since Qt does not apply a changed modality to a window that is already
    // visible.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

// Qt sends ActivationChange both when the window gains and when it loses activation;
// isActiveWindow() picks the gain, so the database is not read on leaving.
void TDUrunSatisFrm::changeEvent(QEvent* event)
{
    // The sales follow what was invoiced meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reload();
    QDialog::changeEvent(event);
}
