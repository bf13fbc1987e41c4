#include "core/DocumentSums.h"

#include <algorithm>

namespace {

// percent / 100 as a fraction over 10^7.
constexpr qint64 kPercentDenominator = 100 * core::kPercent5Scale;

} // namespace

namespace core {

Percent5 percent5Of(const db::Decimal& percent)
{
    return Percent5(percent);
}

Percent5 percent5Of(const db::Rate& percent)
{
    return Percent5::roundedFrom(percent);
}

Percent5 percent5Of(double percent)
{
    return percent5Of(db::Rate::fromDouble(percent));
}

db::Decimal percentOf(const db::Decimal& value, Percent5 percent, int places)
{
    return db::Decimal::mulDiv(value, db::Decimal::fromUnits(percent.units()),
                               db::Decimal::fromUnits(kPercentDenominator), places);
}

db::Decimal lessPercent(const db::Decimal& value, Percent5 percent, int places)
{
    return db::Decimal::mulDiv(value, db::Decimal::fromUnits(kPercentDenominator - percent.units()),
                               db::Decimal::fromUnits(kPercentDenominator), places);
}

DocumentSums documentSums(const db::Decimal& s0, const db::Decimal& s1, Percent5 percent)
{
    DocumentSums sums;
    sums.subtotal = s0.rounded(2);
    sums.vat = s1.rounded(2);
    if (!percent.isZero()) {
        sums.discount = percentOf(s0, percent, 4);
        sums.vat = lessPercent(s1, percent, 2);
        sums.grand = (s0 - sums.discount + sums.vat).rounded(2);
    } else {
        sums.grand = (sums.subtotal + sums.vat).rounded(2);
    }
    return sums;
}

__int128 exactLineVat(const db::Decimal& amount, const db::Decimal& ratePercent)
{
    // (A / 10^4) x (R / 10^4) / 100 = A x R / 10^10.
    return static_cast<__int128>(amount.units()) * ratePercent.units();
}

void LineSums::add(const db::Decimal& amount, const db::Decimal& ratePercent)
{
    s0_ += amount;
    vat_ += exactLineVat(amount, ratePercent);
}

db::Decimal LineSums::s1() const
{
    return db::Decimal::fromUnits(decimalmath::narrow(decimalmath::divideHalfUp(vat_, 1000000)));
}

QList<qint64> allocateHundredths(const QList<__int128>& numerators, __int128 denominator,
                                 qint64 target)
{
    const __int128 step = denominator / 100;
    QList<qint64> shares;
    QList<__int128> remainders;
    qint64 floors = 0;
    for (const __int128 n : numerators) {
        __int128 q = n / step;
        if (n % step != 0 && n < 0)
            --q;
        shares.append(decimalmath::narrow(q));
        remainders.append(n - q * step);
        floors += shares.last();
    }
    if (shares.isEmpty())
        return shares;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < shares.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(), [&remainders](qsizetype a, qsizetype b) {
        return remainders[a] > remainders[b];
    });
    qint64 left = target - floors;
    for (qsizetype i = 0; left > 0; i = (i + 1) % order.size(), --left)
        ++shares[order[i]];
    for (qsizetype i = order.size() - 1; left < 0;
         i = (i + order.size() - 1) % order.size(), ++left)
        --shares[order[i]];
    return shares;
}

} // namespace core
