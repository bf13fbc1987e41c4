#pragma once
// Typed and shown text of exact decimals: the number input's reading and the display's
// formatting for Decimal values, beside their double forms (NumberInput.h, NumberFormat.h).
#include "db/Decimal.h"
#include "platform/NumberInput.h"

#include <optional>

namespace platform {

// The value of a complete typed text read exactly from its text (never through a binary
// double), by the number input's one reading (typedNumberCText). nullopt for empty, partial,
// stray-point or refused text, for more than four decimals (never rounded) and for a number
// beyond the type.
std::optional<db::Decimal> parseTypedDecimal(const QString& text,
                                             const NumberRule& rule = {true, -1});

// The same for a rate: read exactly to six decimals (a rate typed as 1,234567 is exactly
// 1.234567); more are refused.
std::optional<db::Rate> parseTypedRate(const QString& text, const NumberRule& rule = {true, -1});

// A value as it is put into a box for typing: the decimal comma, no thousands separators, no
// trailing zeros ("-1234,5").
QString editableNumberText(const db::Decimal& value);
QString editableNumberText(const db::Rate& value);

// Exactly `decimals` (0..4) decimals, rounded by the money rule (an exact half up: -0,125 is
// -0,12), with thousands separators.
QString formatFixed(const db::Decimal& value, int decimals);
// The same for a rate, with 0..6 decimals.
QString formatFixed(const db::Rate& value, int decimals);
// A rate with thousands separators and as many of its six decimals as are not trailing
// zeros (1.234,5 and 0,123457): how rates are shown.
QString formatRate(const db::Rate& value);
// A quantity as every document grid shows it, as the invoice does: thousands separators and
// no decimals that are trailing zeros ("1,5", "2", "1.250", "0,125"); a quantity is never
// shown shorter than it is, so a cell read back keeps it.
QString formatQuantity(const db::Decimal& value);

} // namespace platform
