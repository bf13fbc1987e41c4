#pragma once
// Converting a ledger row with the core's rate lookup: where each kind keeps its document
// rates is the ledger's own knowledge (LedgerKind::rateTable).
#include <QDate>
#include <QString>

class CurrencyRates;

// The factor that converts an amount of a ledger row into the target currency: row rate /
// target rate, both looked up where the row's kind keeps its document rates (kinds without a
// document of their own use the row's REFNO). 0 when either rate is missing.
double GetRateFactor(CurrencyRates& rates, const QString& kind, const QDate& rowDate, int sourceKey,
                     int rowRefNo, int rowCurrency, int targetCurrency);
