#pragma once
// The one way numbers are shown: in the program's locale, which every program sets to Turkish
// at start (decimal comma, a dot between thousands). Grids, footers, edits and labels all
// format through these, so a price reads the same in every window.
#include <QString>

// A display format of the windows: "," anywhere asks for thousands separators; after the "."
// each "0" is a decimal always shown and each "#" one shown when not zero (",0.00###":
// 1.234,50 and 1.234,5678). No "." shows a whole number. Halves round away from zero as the
// decimal text reads (1,005 to two decimals is 1,01).
QString formatNumber(double value, const QString& format);

// Exactly `decimals` decimals, with thousands separators (a total box, a rate cell).
QString formatFixed(double value, int decimals);

// The text an edit starts from: up to 15 significant digits, no thousands separators and no
// trailing zeros (12,5), so that it reads back as typed.
QString formatPlain(double value);
