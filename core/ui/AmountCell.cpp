#include "core/ui/AmountCell.h"

#include "core/AmountOverflow.h"
#include "core/ui/RefusalBoxes.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterEdits.h"

#include <QSignalBlocker>
#include <QTableWidget>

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
