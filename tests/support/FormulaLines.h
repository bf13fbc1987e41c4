#pragma once
// Generated formula quantities for the tests that check a reader of stored lines against exact
// fractions: "a*b" in square centimetres with one decimal each, read as square metres. A line
// stores the result at four decimals; the document gives the line the exact result x price,
// rounded once (0,012285 x 1.000 = 12,285, not 0,0123 x 1.000).
#include "db/Decimal.h"
#include "support/ExactRational.h"

#include <QRandomGenerator>
#include <QString>

namespace formula_lines {

struct Formula
{
    QString text;         // as typed into "Miktar Hesabı"
    mpq_class area;       // the exact result in square metres
    db::Decimal stored{}; // the quantity the line stores

    // The amount the document gives the line at the price.
    db::Decimal amount(const db::Decimal& price) const
    {
        return exact::roundedDecimal(area * exact::of(price), db::Decimal::Places);
    }
};

inline QString commaText(const db::Decimal& d)
{
    return d.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Both sides from 1,0 to 10.000,9 cm: at least 1 cm², so the stored quantity is never 0.
inline Formula randomFormula(QRandomGenerator& rng)
{
    const db::Decimal a = exact::randomDecimal(rng, 99999, 1) + db::Decimal(1);
    const db::Decimal b = exact::randomDecimal(rng, 99999, 1) + db::Decimal(1);
    Formula f;
    f.text = commaText(a) + QLatin1Char('*') + commaText(b);
    // RoundToHundredths of the result in cm², then to m².
    f.area = exact::scaled(exact::roundHalfUp(exact::of(a) * exact::of(b), 2), 2) / 10000;
    f.stored = exact::roundedDecimal(f.area, db::Decimal::Places);
    return f;
}

} // namespace formula_lines
