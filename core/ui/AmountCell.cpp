#include "core/ui/AmountCell.h"

#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "core/ui/RefusalBoxes.h"
#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterEdits.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <stdexcept>

namespace {

QString amountText(const db::Decimal& value)
{
    return value.isZero() ? QString() : platform::formatFixed(value, 2);
}

} // namespace

bool takeTypedAmountCell(QTableWidget* grid, QTableWidgetItem* item, const db::Decimal& previous,
                         const std::function<void()>& take)
{
    const QTableWidgetItem* header = grid->horizontalHeaderItem(item->column());
    const QString caption = header ? header->text() : QString();
    const auto show = [grid, item](const QString& text) {
        const QSignalBlocker block(grid);
        item->setText(text);
    };
    // A text the cell cannot take ("1.2", a minus, a decimal too many) is told and stays for
    // correction, the cell opened again on it: the refusal had been thrown out of the grid's
    // signal, past every window, with nothing told.
    const QString typed = item->text();
    if (const std::optional<core::Refusal> refused = core::refusalOf([&] {
            try {
                core::typedAmountOrZero(typed, caption);
            } catch (const std::overflow_error&) {
                // a number too large for the amounts is told below, and undone
            }
        })) {
        core::showRefusal(*refused);
        core::reopenForCorrection(grid, item->row(), item->column(), typed);
        return false;
    }
    return core::refuseAmountOverflow(
        caption,
        [&] {
            show(platform::formatFixed(core::typedAmountOrZero(item->text(), caption), 2));
            take();
        },
        [&] { show(amountText(previous)); });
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
