/*
 * Turns quantities typed against a stock's alternative units into one total in the base unit.
 * run() lets load() fill the grid and rows_ in step, shows the dialog and returns chosen_, which
 * confirm() sets. A typed quantity passes from the cell handler through setQuantity into rows_,
 * and the row's base amount and the total are worked out again from there. The grid's signals are
 * blocked while the code writes cells, so its own writes do not come back as edits.
 */
#include "stock/ui/BirimCevirUn.h"

#include "core/MsgBox.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"
#include "stock/StockLookups.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

TBirimCevirFrm::TBirimCevirFrm(db::Transaction& tr, int stockRefNo, const QString& stockName,
                               QWidget* parent)
    : QDialog(parent), tr_(tr), stockRefNo_(stockRefNo), stockName_(stockName)
{
    setObjectName(QStringLiteral("BirimCevirFrm"));
    setWindowTitle(QStringLiteral("Alternatif Birimli Hareket"));
    auto* layout = new QVBoxLayout(this);
    stockLabel_ = new QLabel(this);
    layout->addWidget(stockLabel_);
    grid_ = new EnterTableWidget(0, 4, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Alt. Birim"), QStringLiteral("Çarpan"),
                                      QStringLiteral("Miktar"),
                                      QStringLiteral("Ana Birim Miktarı")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setItemDelegateForColumn(2,
                                    new NumberItemDelegate(platform::NumberRule::decimal(), grid_));
    layout->addWidget(grid_);
    totalLabel_ = new QLabel(this);
    layout->addWidget(totalLabel_);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &TBirimCevirFrm::confirm);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            &TBirimCevirFrm::confirm);
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column != 2 || row < 0 || row >= rows_.size())
            return;
        const QTableWidgetItem* header = grid_->horizontalHeaderItem(2);
        const core::NumberField field{header ? header->text() : QString()};
        const QString text = grid_->item(row, 2)->text();
        if (core::typedTextTaken(text, field)) {
            setQuantity(row, core::typedNumber(text, field));
            return;
        }
        // The row keeps its quantity; the cell's editor opens again on the text as typed.
        {
            // Unblocked, putting the old quantity back would run this handler again from within
            // itself.
            const QSignalBlocker block(grid_);
            grid_->item(row, 2)->setText(platform::editableNumberText(rows_[row].MIKTAR));
        }
        core::reopenForCorrection(grid_, row, 2, text);
    });
}

bool TBirimCevirFrm::load()
{
    // Cleared first, so that a result confirmed earlier is not returned when the dialog is opened
    // again and cancelled.
    chosen_.reset();
    stockLabel_->setText(QStringLiteral("Seçilen Stok : ") + stockName_.left(50));
    const auto units = StockLookups::alternateUnits(tr_, stockRefNo_);
    if (units.isEmpty()) {
        core::ShowMsgBox(QStringLiteral("SEÇİLEN STOĞA AİT ALTERNATİF BİRİM TANIMI YOK"),
                         QStringLiteral("Dikkat"));
        return false;
    }
    // The block has to last for the whole fill. Setting the item of column 2 would otherwise reach
    // setQuantity, which writes to the item of column 3 before it exists.
    QSignalBlocker block(grid_);
    rows_.clear();
    grid_->setRowCount(0);
    for (const stock::AlternateUnit& u : units) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        // Appended in the same order as the grid rows, because the row number is the index into
        // rows_ everywhere else.
        rows_.append({u.CARPAN, db::Decimal()});
        auto* unit = new QTableWidgetItem(u.BIRIM);
        unit->setFlags(unit->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(row, 0, unit);
        auto* factor = new QTableWidgetItem(
            rows_.last().CARPAN.toCText().replace(QLatin1Char('.'), QLocale().decimalPoint()));
        factor->setFlags(factor->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(row, 1, factor);
        grid_->setItem(row, 2, new QTableWidgetItem(QStringLiteral("0")));
        auto* base = new QTableWidgetItem(QStringLiteral("0"));
        base->setFlags(base->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(row, 3, base);
    }
    showTotal();
    return true;
}

std::optional<db::Decimal> TBirimCevirFrm::run()
{
    if (!load())
        return std::nullopt;
    // load() succeeds only with at least one unit, so the first quantity cell exists.
    grid_->setCurrentCell(0, 2);
    // The dialog's result code is not needed: closing without confirming leaves chosen_ empty.
    exec();
    return chosen_;
}

// Updates the base amount and the total but not the quantity cell, which already holds the typed
// text when the cell handler calls.
void TBirimCevirFrm::setQuantity(int row, const db::Decimal& quantity)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row].MIKTAR = quantity;
    QSignalBlocker block(grid_);
    grid_->item(row, 3)->setText(platform::editableNumberText(rows_[row].ORJMIKTAR()));
    showTotal();
}

db::Decimal TBirimCevirFrm::total() const
{
    return measure::baseUnitTotal(rows_);
}

void TBirimCevirFrm::showTotal()
{
    totalLabel_->setText(QStringLiteral("Ana Birim Cinsinden Toplam Miktar : ") +
                         platform::editableNumberText(total()));
}

void TBirimCevirFrm::confirm()
{
    // Set before accept(), since run() reads it once the dialog has closed. Confirming with
    // nothing typed still hands back a total rather than no value.
    chosen_ = total();
    accept();
}
