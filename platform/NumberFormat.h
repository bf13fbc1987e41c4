#pragma once
// The one way numbers are shown: in the program's locale, which every program sets to Turkish
// at start (decimal comma, a dot between thousands). Grids, footers, edits and labels all
// format through these, so a price reads the same in every window.
#include "db/Decimal.h"
#include "db/ExactDouble.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {

// A display format of the windows: "," before the "." asks for thousands separators; after
// the "." each "0" is a decimal always shown and each "#" one shown when not zero (",0.00###":
// 1.234,50 and 1.234,5678). No "." shows a whole number. Text around the pattern is kept
// (",0 Adet Evrak").
//
// One formatter for every number shown: the exact value units x 10^-places, rounded once to
// the pattern's decimals by the money rule (an exact half up, towards plus infinity: -0,125 to
// two decimals is -0,12, as it is stored), every digit taken from the integer, so no figure
// loses digits (184.467.440.737.095,49). A value rounding to zero shows no sign.
QString formatScaled(qint64 units, int places, const QString& format, const QLocale& locale);
QString formatNumber(const db::Decimal& value, const QString& format);
QString formatNumber(const db::Rate& value, const QString& format);
// A value as its DOUBLE PRECISION column holds it, with every decimal it has beyond the
// format's "0"s (a price derived from a typed amount: 33,33333).
QString formatNumber(const db::ExactDouble& value, const QString& format);
// A binary value enters at the decimal it stands for: its nearest of four places (1,005 computed
// in binary is 1,0050, so 1,01), of the format's decimals when it shows more; then as above.
QString formatNumber(double value, const QString& format);
QString formatBinary(double value, const QString& format, const QLocale& locale);
// A decimal, a whole number or a binary value held in a variant, as above; nullopt for any
// other type.
std::optional<QString> formatExactValue(const QVariant& value, const QString& format,
                                        const QLocale& locale);

// Exactly `decimals` decimals, with thousands separators (a total box, a rate cell).
QString formatFixed(double value, int decimals);

// The text an edit starts from: up to 15 significant digits, no thousands separators and no
// trailing zeros (12,5), so that it reads back as typed.
QString formatPlain(double value);

} // namespace platform
