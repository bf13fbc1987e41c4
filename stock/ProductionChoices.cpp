/*
 * Looks up stock names and units by a linear search over the given choices, and converts document
 * numbers between stored values and text.
 */
#include "stock/ProductionChoices.h"

#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/NumberInput.h"

namespace production {

namespace {

const StockChoice* find(const QList<StockChoice>& stocks, int stockRefNo)
{
    for (const StockChoice& s : stocks)
        if (s.REFNO == stockRefNo)
            return &s;
    return nullptr;
}

} // namespace

QString stockName(const QList<StockChoice>& stocks, int stockRefNo)
{
    const StockChoice* s = find(stocks, stockRefNo);
    return s ? s->STOKADI : QString();
}

QString stockUnit(const QList<StockChoice>& stocks, int stockRefNo)
{
    const StockChoice* s = find(stocks, stockRefNo);
    return s ? s->BIRIM : QString();
}

QString numberText(const db::Decimal& value)
{
    return platform::formatNumber(value, QStringLiteral(",0.00###")); // display only
}

QString documentNumberText(const QVariant& number)
{
    if (number.isNull() || !number.isValid())
        return {};
    // Without the cast, QString::number would format a double to six significant digits, showing
    // 1234567 as "1.23457e+06". The cast also drops any fraction.
    return QString::number(static_cast<qint64>(number.toDouble()));
}

QVariant typedDocumentNumber(const QString& text)
{
    const std::optional<db::Decimal> n =
        platform::parseTypedDecimal(text.trimmed(), platform::NumberRule::decimal());
    if (!n)
        return QVariant(); // no number: the program picks one
    // Handed back as a double, the form documentNumberText reads.
    return n->toDouble();
}

} // namespace production
