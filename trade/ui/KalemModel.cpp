#include "trade/ui/KalemModel.h"

#include "core/ui/TypedNumberBox.h"
#include "platform/DecimalText.h"
#include "platform/ui/NumberEditing.h"
#include "trade/DocumentLines.h"
#include "trade/ui/IrsFatLineGrid.h"

using Column = trade::IrsFatColumn;

KalemModel::KalemModel(trade::DocumentLines& lines, const trade::LineLookups& lookups,
                       QObject* parent)
    : platform::MemTableModel(lines.table(), parent), lines_(lines), lookups_(lookups)
{
    setEditable(true);
}

QString KalemModel::fieldName(const QModelIndex& index) const
{
    return lines_.table()->field(fieldOfColumn(index.column())).name;
}

Qt::ItemFlags KalemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = platform::MemTableModel::flags(index);
    if (!index.isValid())
        return f;
    const std::optional<Column> column = trade::IrsFatLineGrid::columnOfField(fieldName(index));
    if (column == Column::StockName)
        f |= Qt::ItemIsEditable;
    if (column == Column::LineDiscount || column == Column::VatRate)
        f &= ~Qt::ItemIsEditable;
    return f;
}

bool KalemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString name = fieldName(index);
    const std::optional<Column> column = trade::IrsFatLineGrid::columnOfField(name);
    const int row = index.row();
    const QString text = value.toString().trimmed();
    // The price the cell shows or opens with, left as it is, changes nothing, even with more
    // decimals than a typed price takes (one derived from a typed amount).
    if (column == Column::Price && !text.isEmpty() &&
        (text == data(index, Qt::EditRole).toString().trimmed() ||
         text == data(index, Qt::DisplayRole).toString().trimmed())) {
        forgetRefusedText(row, index.column());
        return true;
    }
    const auto rule = platform::numberRuleOf(data(index, platform::NumberInputRole));
    // A number cell takes a number or nothing (0); a text that is no number or does not fit is
    // told in Turkish, naming the column, and never read as 0. The number is read exactly
    // from the typed text.
    db::Decimal number;
    if (rule) {
        const core::NumberField field{headerData(index.column(), Qt::Horizontal).toString(), *rule};
        if (!core::typedTextTaken(text, field)) {
            // Held until corrected: the save refuses while it is (core::typedNumbersTaken).
            noteRefusedText(index, value.toString());
            if (numberRefused_)
                numberRefused_(index, value.toString());
            return false;
        }
        forgetRefusedText(row, index.column());
        number = core::typedNumber(text, field);
    }
    // A cell left as it was changes nothing: its line rule is not run again on the figure it
    // shows (a price derived from an exact currency price would be taken again from the currency
    // price rounded for showing, a stock found again by a name another stock's name starts with).
    const QVariant held = lines_.table()->valueAt(row, fieldOfColumn(index.column()));
    if (rule ? held.isNull() == text.isEmpty() && db::Decimal::fromVariant(held) == number
             : held.toString().trimmed() == text)
        return true;
    if (column) {
        switch (*column) {
        case Column::Barcode:
            return lines_.enterBarcode(row, text);
        case Column::StockName:
            return lines_.enterStockName(row, text);
        case Column::Quantity:
            return lines_.setQuantity(row, number);
        case Column::Price:
            return lines_.typePrice(row, number);
        case Column::Amount:
            if (lines_.typeAmount(row, number))
                return true;
            // Refused by the line (told): held and opened again on the text, never dropped.
            if (lines_.refusesAmount(row, number)) {
                noteRefusedText(index, value.toString());
                if (numberRefused_)
                    numberRefused_(index, value.toString());
            }
            return false;
        case Column::CurrencyPrice:
            return lines_.setCurrencyPrice(row, number);
        case Column::QuantityFormula:
            return lines_.setFormula(row, text);
        case Column::Width:
        case Column::Length:
        case Column::Count:
            return lines_.setMeasure(row, name, number);
        case Column::Note:
            lines_.setText(row, text);
            return true;
        case Column::Unit:
        case Column::LineDiscount:
        case Column::VatRate:
            break;
        }
    }
    return platform::MemTableModel::setData(index, value, role);
}
