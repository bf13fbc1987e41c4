/*
 * Finds the two rates that convert a ledger row and applies them. ledgerConversion picks the rate
 * table and key by the row's kind and looks both rates up; GetRateFactor reduces its result to one
 * factor, with 0 for a missing rate, while convertToHundredths works from the unrounded pair.
 */
#include "finance/LedgerRates.h"

#include "core/CurrencyRates.h"
#include "finance/LedgerKinds.h"

namespace finance {

db::Rate GetRateFactor(core::CurrencyRates& rates, std::optional<LedgerDocKind> kind,
                       const QDate& rowDate, int sourceKey, int rowRefNo, int rowCurrency,
                       int targetCurrency)
{
    const std::optional<LedgerConversion> conversion =
        ledgerConversion(rates, kind, rowDate, sourceKey, rowRefNo, rowCurrency, targetCurrency);
    return conversion ? conversion->factor() : db::Rate(0);
}

qint64 LedgerConversion::convertToHundredths(const db::Decimal& amount) const
{
    // For example, 100.00 at row rate 30 and target rate 1 gives 3000.00, returned as 300000.
    return db::Decimal::mulDiv(amount, rowRate, targetRate, 2).scaled(2);
}

std::optional<LedgerConversion> ledgerConversion(core::CurrencyRates& rates,
                                                 std::optional<LedgerDocKind> kind,
                                                 const QDate& rowDate, int sourceKey, int rowRefNo,
                                                 int rowCurrency, int targetCurrency)
{
    const QString table = kind ? LedgerKind::rateTable(*kind) : QStringLiteral("CARIHAREKET");
    // The key has to fit the table: the row's own REFNO for CARIHAREKET, the source document's key
    // for the others.
    const int key = table == QLatin1String("CARIHAREKET") ? rowRefNo : sourceKey;
    LedgerConversion conversion;
    // The base currency needs no lookup and keeps the default rate of 1.
    if (!rates.isBase(rowCurrency))
        conversion.rowRate = rates.storedRate(rowCurrency, rowDate, table, key).value_or(0);
    if (!rates.isBase(targetCurrency))
        conversion.targetRate = rates.storedRate(targetCurrency, rowDate, table, key).value_or(0);
    // Also keeps a zero target rate from becoming a divisor.
    if (conversion.rowRate.isZero() || conversion.targetRate.isZero())
        return std::nullopt;
    return conversion;
}

} // namespace finance
