#include "core/ui/AmountCell.h"

#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "core/TypedNumber.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <stdexcept>

namespace {

QString amountText(const db::Decimal& value)
{
    return value.isZero() ? QString() : platform::formatFixed(value, 2);
}

QString headerCaption(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

// The rule the cells of a column are typed by: its number delegate's.
platform::NumberRule cellRule(const QTableWidget* grid, int column)
{
    return columnNumberRule(grid, column).value_or(platform::NumberRule::decimal());
}

// Why the column of a number cell does not take the text in it; nothing for a text it takes, an
// empty cell, a cell of no number column, and a number too large for the column (its reader's to
// refuse, and to undo).
std::optional<core::Refusal> cellRefusal(const QTableWidget* grid, int row, int column)
{
    const std::optional<platform::NumberRule> rule = columnNumberRule(grid, column);
    const QTableWidgetItem* item = grid->item(row, column);
    if (!rule || !item)
        return std::nullopt;
    const core::NumberField field{headerCaption(grid, column), *rule};
    // A column that holds more decimals than an amount (a rate, a unit factor) is read as a rate.
    const core::TypedKind kind = rule->decimals == 0                    ? core::TypedKind::Whole
                                 : rule->decimals > db::Decimal::Places ? core::TypedKind::Rate
                                                                        : core::TypedKind::Number;
    std::optional<core::Refusal> refused = core::typedCheck(item->text(), field, kind);
    if (refused && refused->message == core::typedNumberTooLargeMessage(field.caption))
        return std::nullopt;
    return refused;
}

} // namespace

bool typedCellTaken(QTableWidget* grid, int row, int column)
{
    const std::optional<core::Refusal> refused = cellRefusal(grid, row, column);
    if (!refused)
        return true;
    core::showRefusal(*refused);
    core::reopenForCorrection(grid, row, column, grid->item(row, column)->text());
    return false;
}

std::optional<db::Decimal> typedCellAmount(const QTableWidget* grid, int row, int column)
{
    if (cellRefusal(grid, row, column))
        return std::nullopt;
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? core::typedAmountOrZero(item->text(), headerCaption(grid, column),
                                          cellRule(grid, column))
                : db::Decimal();
}

bool takeTypedAmountCell(QTableWidget* grid, QTableWidgetItem* item, const db::Decimal& previous,
                         const std::function<void()>& take)
{
    const QString caption = headerCaption(grid, item->column());
    const platform::NumberRule rule = cellRule(grid, item->column());
    const auto show = [grid, item](const QString& text) {
        const QSignalBlocker block(grid);
        item->setText(text);
    };
    // A text the cell cannot take ("1.2", a minus, a decimal too many) is told and stays for
    // correction, the cell opened again on it.
    if (!typedCellTaken(grid, item->row(), item->column()))
        return false;
    // A number too large, or one whose lines or totals do not fit, is told; the cell shows the
    // amount the line kept and its editor opens again on the text as typed, so a save asked
    // before the clerk corrects it takes nothing of it.
    const QString typed = item->text();
    return core::refuseAmountOverflow(
        caption,
        [&] {
            show(platform::formatFixed(core::typedAmountOrZero(typed, caption, rule), 2));
            take();
        },
        [&] {
            show(amountText(previous));
            core::reopenForCorrection(grid, item->row(), item->column(), typed);
        });
}

bool takeTypedAmountBox(EnterDoubleEdit* box, const QString& caption, db::Decimal& taken)
{
    db::Decimal typed = taken;
    const bool took = core::refuseAmountOverflow(
        caption, [&] { typed = box->decimalValue(); }, // beyond the box: std::overflow_error
        [&] { box->setDecimalValue(taken); });
    if (took)
        taken = typed;
    return took;
}
