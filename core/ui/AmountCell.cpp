#include "core/ui/AmountCell.h"

#include "core/AmountOverflow.h"
#include "platform/DecimalText.h"
#include "platform/ui/EnterEdits.h"

#include <QSignalBlocker>
#include <QTableWidget>

namespace {

QString amountText(const Decimal& value)
{
    return value.isZero() ? QString() : formatFixed(value, 2);
}

} // namespace

bool takeTypedAmountCell(QTableWidget* grid, QTableWidgetItem* item, const Decimal& previous,
                         const std::function<void()>& take)
{
    const QTableWidgetItem* header = grid->horizontalHeaderItem(item->column());
    const QString caption = header ? header->text() : QString();
    const auto show = [grid, item](const QString& text) {
        const QSignalBlocker block(grid);
        item->setText(text);
    };
    return refuseAmountOverflow(
        caption,
        [&] {
            show(formatFixed(typedAmount(item->text()).value_or(Decimal()), 2));
            take();
        },
        [&] { show(amountText(previous)); });
}

bool takeTypedAmountBox(EnterDoubleEdit* box, const QString& caption, Decimal& taken)
{
    Decimal typed = taken;
    const bool took = refuseAmountOverflow(
        caption,
        [&] {
            typedAmount(box->cleanText(), {box->minimum() < 0, -1});
            typed = box->decimalValue();
        },
        [&] { box->setDecimalValue(taken); });
    if (took)
        taken = typed;
    return took;
}
