#pragma once
// Converting a ledger row with the core's rate lookup: where each kind keeps its document
// rates is the ledger's own knowledge (LedgerKind::rateTable).
#include "db/Decimal.h"
#include "finance/LedgerDocKind.h"

#include <QDate>
#include <QString>

#include <optional>

namespace core {
class CurrencyRates;
}

namespace finance {

// The factor that converts an amount of a ledger row into the target currency: row rate /
// target rate, both looked up where the row's kind keeps its document rates (kinds without a
// document of their own use the row's REFNO), rounded once to six decimals. 0 when either rate
// is missing. A row whose stored kind is no ledger kind (none) has no document either.
db::Rate GetRateFactor(core::CurrencyRates& rates, std::optional<LedgerDocKind> kind,
                       const QDate& rowDate, int sourceKey, int rowRefNo, int rowCurrency,
                       int targetCurrency);

// The two rates of a row's conversion as exact decimals (a stored rate enters at its six
// decimals).
struct LedgerConversion
{
    db::Rate rowRate = 1;
    db::Rate targetRate = 1;

    // The amount in the target currency, in hundredths: amount x row rate / target rate,
    // exact until the one rounding to hundredths (a factor rounded first, or a product
    // rounded to four decimals and then to two, would move an amount by a kuruş).
    qint64 convertToHundredths(const db::Decimal& amount) const;
    // The factor shown beside the row and used by the detailed print: row rate / target rate
    // rounded once to six decimals (amounts of the statement convert with the two rates).
    db::Rate factor() const { return db::Rate::mulDiv(rowRate, db::Rate(1), targetRate); }
};

// The conversion of a ledger row, looked up as GetRateFactor does; nullopt when either rate is
// missing or zero.
std::optional<LedgerConversion> ledgerConversion(core::CurrencyRates& rates,
                                                 std::optional<LedgerDocKind> kind,
                                                 const QDate& rowDate, int sourceKey, int rowRefNo,
                                                 int rowCurrency, int targetCurrency);

} // namespace finance
