#include "trade/ui/KalemModel.h"

#include "core/TurkishText.h"
#include "platform/DecimalText.h"
#include "platform/ui/NumberEditing.h"
#include "trade/DocumentLines.h"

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
    const QString name = fieldName(index);
    if (name == QLatin1String("STOKADILOOK"))
        f |= Qt::ItemIsEditable;
    if (name == QLatin1String("SISKONTO") || name == QLatin1String("KDVORAN"))
        f &= ~Qt::ItemIsEditable;
    return f;
}

bool KalemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString name = fieldName(index);
    const int row = index.row();
    const QString text = value.toString().trimmed();
    const auto rule = platform::numberRuleOf(data(index, platform::NumberInputRole));
    // A number cell takes a number or nothing (0); other text is refused, never read as 0.
    // The number is read exactly from the typed text.
    const auto typed =
        text.isEmpty() ? std::optional<db::Decimal>(db::Decimal())
                       : platform::parseTypedDecimal(text, rule.value_or(platform::NumberRule()));
    if (rule && !typed) {
        refuseInput();
        return false;
    }
    const db::Decimal number = typed.value_or(db::Decimal());
    if (name == QLatin1String("BARKODU"))
        return lines_.enterBarcode(row, text);
    if (name == QLatin1String("STOKADILOOK"))
        return chooseByName(row, text);
    if (name == QLatin1String("MIKTAR"))
        return lines_.setQuantity(row, number);
    if (name == QLatin1String("BFIYAT"))
        return lines_.typePrice(row, number);
    if (name == QLatin1String("BTUTAR"))
        return lines_.typeAmount(row, number);
    if (name == QLatin1String("DVZTUTAR"))
        return lines_.setCurrencyPrice(row, number);
    if (name == QLatin1String("MIKTARHESABI"))
        return lines_.setFormula(row, text);
    if (name == QLatin1String("EN") || name == QLatin1String("BOY") ||
        name == QLatin1String("ADET"))
        return lines_.setMeasure(row, name, number);
    if (name == QLatin1String("ACK")) {
        lines_.setText(row, text);
        return true;
    }
    return platform::MemTableModel::setData(index, value, role);
}

bool KalemModel::chooseByName(int row, const QString& typed)
{
    const QString wanted = core::TrUpperCase(typed);
    if (wanted.isEmpty())
        return true;
    for (const trade::LineStock& s : lookups_.stocks()) {
        if (core::TrUpperCase(s.STOKADI).startsWith(wanted))
            return lines_.chooseStock(row, s.REFNO);
    }
    return true;
}
