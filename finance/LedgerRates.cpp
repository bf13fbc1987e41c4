#include "finance/LedgerRates.h"

#include "core/CurrencyRates.h"
#include "finance/LedgerKinds.h"

double GetRateFactor(CurrencyRates& rates, const QString& kind, const QDate& rowDate, int sourceKey,
                     int rowRefNo, int rowCurrency, int targetCurrency)
{
    const QString table = LedgerKind::rateTable(kind);
    const int key = table == QLatin1String("CARIHAREKET") ? rowRefNo : sourceKey;
    double rowRate = 1.0;
    if (!rates.isBase(rowCurrency))
        rowRate = rates.storedRate(rowCurrency, rowDate, table, key).value_or(0).toDouble();
    double targetRate = 1.0;
    if (!rates.isBase(targetCurrency))
        targetRate = rates.storedRate(targetCurrency, rowDate, table, key).value_or(0).toDouble();
    if (targetRate == 0.0)
        return 0.0;
    return rowRate / targetRate;
}

qint64 LedgerConversion::convertToHundredths(const Decimal& amount) const
{
    return Decimal::mulDiv(amount, rowRate, targetRate, 2).scaled(2);
}

std::optional<LedgerConversion> ledgerConversion(CurrencyRates& rates, const QString& kind,
                                                 const QDate& rowDate, int sourceKey, int rowRefNo,
                                                 int rowCurrency, int targetCurrency)
{
    const QString table = LedgerKind::rateTable(kind);
    const int key = table == QLatin1String("CARIHAREKET") ? rowRefNo : sourceKey;
    LedgerConversion conversion;
    if (!rates.isBase(rowCurrency))
        conversion.rowRate = rates.storedRate(rowCurrency, rowDate, table, key).value_or(0);
    if (!rates.isBase(targetCurrency))
        conversion.targetRate = rates.storedRate(targetCurrency, rowDate, table, key).value_or(0);
    if (conversion.rowRate.isZero() || conversion.targetRate.isZero())
        return std::nullopt;
    return conversion;
}
