/*
 * Shows one order as two linked lists: its stocks with ordered, closed and remaining quantity, and
 * the closing rows of the selected stock. load() reads the heading and the stocks, showLines()
 * fills the upper grid and ends in selectLine(), which reads the closing rows and has
 * showClosings() fill the lower grid. line_ is both an index into lines_ and the row of the upper
 * grid, and closings_ matches the lower grid row by row. Adding and deleting a closing both end in
 * load(), so the quantities on screen are read again, not adjusted in place.
 */
#include "trade/ui/SipKapatUn.h"

#include "core/MsgBox.h"
#include "core/StandardMessages.h"
#include "core/ui/RefusalBoxes.h"
#include "db/DbError.h"
#include "platform/NumberFormat.h"
#include "trade/ui/SatSecUn.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The pattern asks for two fixed decimals and up to three more, so a quantity with three decimals
// keeps them all.
QString qty(const db::Decimal& v)
{
    return platform::formatNumber(v, QStringLiteral(",0.00###"));
}

// Both grids are display only: cells cannot be edited, and a click selects the whole row, because
// the commands work on rows.
QTableWidget* table(const QStringList& captions, QWidget* parent)
{
    auto* t = new QTableWidget(0, captions.size(), parent);
    t->setHorizontalHeaderLabels(captions);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

} // namespace

TSipKapatFrm::TSipKapatFrm(db::Transaction& tr, int orderRefNo, QWidget* parent)
    : QDialog(parent), tr_(tr), orderRefNo_(orderRefNo)
{
    setObjectName(QStringLiteral("SipKapatFrm"));
    setWindowTitle(QStringLiteral("Sipariş Kapatma İşlemleri"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Sipariş Kapatma İşlemleri"), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(
        new QLabel(QStringLiteral("Siparişin Karşılanma Kayıtları ve Tamlık Durumları"), this));
    order_ = new QLabel(this);
    account_ = new QLabel(this);
    layout->addWidget(order_);
    layout->addWidget(account_);
    auto* linesBox = new QGroupBox(QStringLiteral(" Sipariş Kalemleri  "), this);
    auto* lb = new QVBoxLayout(linesBox);
    linesGrid_ = table({QStringLiteral("Stok"), QStringLiteral("Sip. Miktarı"),
                        QStringLiteral("Kapanan Miktar"), QStringLiteral("Kalan")},
                       linesBox);
    linesGrid_->setObjectName(QStringLiteral("LinesGrid"));
    lb->addWidget(linesGrid_);
    layout->addWidget(linesBox, 1);
    auto* closingBox = new QGroupBox(QStringLiteral(" Seçili Kaleme Ait Kapatma Kayıtları "), this);
    auto* cb = new QVBoxLayout(closingBox);
    closingGrid_ =
        table({QStringLiteral("Tarih"), QStringLiteral("Evrak Seri"), QStringLiteral("Evrak No"),
               QStringLiteral("Açıklama"), QStringLiteral("Kapatma Miktarı")},
              closingBox);
    closingGrid_->setObjectName(QStringLiteral("ClosingGrid"));
    cb->addWidget(closingGrid_);
    layout->addWidget(closingBox, 1);
    auto* tamam = new QPushButton(QStringLiteral("Tamam"), this);
    layout->addWidget(tamam);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("F5 - Siparişi Kapatmak İçin Satış Seç"), status));
    status->addWidget(
        new QLabel(QStringLiteral("Ctrl+L - Kapatma Kayıtlarında Satır Sil "), status));
    layout->addWidget(status);
    resize(700, 560);

    // Each grid owns its own action and shows its actions as the context menu, so a right-click
    // offers just the command that fits that grid. The window-wide shortcut context lets the keys
    // work even when the focus is in the other grid or on the button.
    auto* pick = new QAction(QStringLiteral("Siparişi Kapatan Satışı Seç"), linesGrid_);
    pick->setShortcut(QKeySequence(Qt::Key_F5));
    pick->setShortcutContext(Qt::WindowShortcut);
    linesGrid_->addAction(pick);
    linesGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("Satır Sil"), closingGrid_);
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    remove->setShortcutContext(Qt::WindowShortcut);
    closingGrid_->addAction(remove);
    closingGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(pick, &QAction::triggered, this, &TSipKapatFrm::pickSale);
    connect(remove, &QAction::triggered, this,
            [this] { deleteClosing(closingGrid_->currentRow()); });
    connect(tamam, &QPushButton::clicked, this, &QDialog::accept);
    // The signal also carries the column and the previous cell; only the new row matters. Moving
    // within the same row still reads the closing rows again.
    connect(linesGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectLine(row); });
}

void TSipKapatFrm::showEvent(QShowEvent* event)
{
    // An opener may call load() before showing the window; the flag then prevents a second read.
    // Showing the window again later does not read either.
    if (!loaded_)
        load();
    QDialog::showEvent(event);
}

void TSipKapatFrm::load()
{
    // Set before the read, so a read that failed is not repeated by the next show.
    loaded_ = true;
    // Without an order key nothing is queried and both grids stay empty.
    if (orderRefNo_ <= 0)
        return;
    try {
        const auto rows = trade::OrderClosing::heading(tr_, orderRefNo_);
        // If no heading is found, the labels and the values kept for the sale picker stay as they
        // were.
        if (!rows.isEmpty()) {
            const QVariantMap& r = rows.first();
            // The number is read as a double and printed without decimals or exponent, so 1234.0
            // appears as 1234.
            order_->setText(QStringLiteral("Seçilen Sipariş Seri -Sıra No: ") +
                            r.value(QStringLiteral("EVRAKSERI")).toString() + QLatin1Char('-') +
                            QString::number(r.value(QStringLiteral("EVRAKNO")).toDouble(), 'f', 0));
            account_->setText(QStringLiteral("Cari:") +
                              r.value(QStringLiteral("UNVANI")).toString());
            cariRefNo_ = r.value(QStringLiteral("CARIREFNO")).toInt();
            type_ = r.value(QStringLiteral("TIP")).toInt();
            date_ = r.value(QStringLiteral("TARIH")).toDate();
        }
        // The selection is remembered by stock key, because the row numbers may mean other stocks
        // once lines_ is replaced. Zero stands for no selection.
        const int stock = line_ >= 0 && line_ < lines_.size() ? lines_[line_].STOKREFNO : 0;
        lines_ = trade::OrderClosing::stockLines(tr_, orderRefNo_);
        // The first row is the fallback, and the loop then looks for the remembered stock. If that
        // stock was in row 2 and is now in row 1, line_ becomes 1; if it is gone, line_ stays 0.
        line_ = lines_.isEmpty() ? -1 : 0;
        for (int i = 0; i < lines_.size(); ++i)
            if (lines_[i].STOKREFNO == stock)
                line_ = i;
    } catch (const db::DbError& e) {
        core::showError(e);
    }
    // Runs after a caught error too, so the grid is filled from whatever lines_ and line_ hold at
    // that point.
    showLines();
}

void TSipKapatFrm::showLines()
{
    // Changing the row count or the current cell would emit currentCellChanged and run
    // selectLine() halfway through, with a query for a passing row and a changed line_. The signal
    // is held back until the function ends.
    const QSignalBlocker block(linesGrid_);
    linesGrid_->setRowCount(lines_.size());
    for (int i = 0; i < lines_.size(); ++i) {
        const trade::OrderStockLine& l = lines_[i];
        const QStringList cells{l.STOKADI, qty(l.SIPMIKTAR), qty(l.KAPMIKTAR), qty(l.BAKIYE())};
        for (int c = 0; c < cells.size(); ++c)
            linesGrid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (line_ >= 0)
        linesGrid_->setCurrentCell(line_, 0);
    // Called directly because the signal is blocked. With no lines it receives -1 and so empties
    // the lower grid.
    selectLine(line_);
}

void TSipKapatFrm::selectLine(int row)
{
    // A row outside the list, including the -1 Qt reports for no current cell, becomes -1. The
    // other methods then need to test only for a negative line_ before indexing lines_.
    line_ = row >= 0 && row < lines_.size() ? row : -1;
    // Cleared before the read, so that after an error the lower grid is empty instead of showing
    // the closing rows of the stock selected before.
    closings_.clear();
    if (line_ >= 0) {
        try {
            closings_ = trade::OrderClosing::closingRows(tr_, orderRefNo_, lines_[line_].STOKREFNO);
        } catch (const db::DbError& e) {
            core::showError(e);
        }
    }
    showClosings();
}

// Grid row i shows closings_[i]. deleteClosing() relies on this when it takes the grid's current
// row as an index, so the rows must not be sorted or filtered in the grid alone.
void TSipKapatFrm::showClosings()
{
    closingGrid_->setRowCount(closings_.size());
    for (int i = 0; i < closings_.size(); ++i) {
        const trade::ClosingRow& c = closings_[i];
        const QStringList cells{c.EVRTARIH.toString(QStringLiteral("dd.MM.yyyy")), c.EVRSERI,
                                QString::number(c.EVRNO, 'f', 0), c.ACK, qty(c.MIKTAR)};
        for (int col = 0; col < cells.size(); ++col)
            closingGrid_->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
}

void TSipKapatFrm::pickSale()
{
    // The negative index is tested first, since lines_ must not be read with it. A stock with a
    // remainder of zero has nothing left to close, so the picker does not open.
    if (line_ < 0 || lines_[line_].BAKIYE().isZero())
        return;
    {
        // The picker gets the account, date and type that load() took from the heading, together
        // with the selected stock and its remainder. These values are fixed when it opens.
        TSatSecFrm::Options line;
        line.cariRefNo = cariRefNo_;
        line.stockRefNo = lines_[line_].STOKREFNO;
        line.orderDate = date_;
        line.orderType = type_;
        line.orderRefNo = orderRefNo_;
        line.remainder = lines_[line_].BAKIYE();
        TSatSecFrm pick(tr_, line, this);
        pick.exec();
    }
    // The result of exec() is not looked at: the order is read again even when the picker was
    // cancelled. The inner block has destroyed the picker by then.
    load();
}

void TSipKapatFrm::deleteClosing(int closingRow)
{
    // The range test comes first, because currentRow() is -1 when no closing row is selected. The
    // second test passes on whether the row has a saved key.
    if (closingRow < 0 || closingRow >= closings_.size() ||
        !core::allowDeleteRecord(closings_[closingRow].REFNO > 0))
        return;
    // Only an explicit Yes goes on; every other result leaves the row alone.
    if (core::ShowMsgBox(QStringLiteral("Bu satırı silmek istediğinizden emin misiniz?"),
                         QStringLiteral("DİKKAT"), 0, 0, core::MsgDlgType::Confirmation,
                         core::MsgDlgButton::Yes | core::MsgDlgButton::No) != core::mrYes)
        return;
    // If the delete does not go through, the function returns without reading again and both grids
    // stay as they are. Otherwise load() shows the larger remainder and keeps the same stock
    // selected.
    if (!core::runDelete(
            [&] {
                trade::OrderClosing::removeClosing(tr_, closings_[closingRow].REFNO,
                                                   closings_[closingRow].loaded);
            },
            core::DoneMessage::Skip))
        return;
    load();
}

// Reads the label back, so the text is empty until load() has found a heading. accountText() works
// the same way.
QString TSipKapatFrm::orderText() const
{
    return order_->text();
}

QString TSipKapatFrm::accountText() const
{
    return account_->text();
}
