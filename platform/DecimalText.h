#pragma once
// Typed and shown text of exact decimals: the number input's reading and the display's
// formatting for Decimal values, beside their double forms (NumberInput.h, NumberFormat.h).
#include "db/Decimal.h"
#include "platform/NumberInput.h"

#include <optional>

// The value of a complete typed text read exactly from its text (never through a binary
// double), by the number input's rules; more than four decimals are rounded to four by the
// money rule. nullopt for empty, partial or refused text.
std::optional<Decimal> parseTypedDecimal(const QString& text, const NumberRule& rule = {true, -1});

// A value as it is put into a box for typing: the locale's decimal mark, no thousands
// separators, no trailing zeros ("-1234,5" in Turkish).
QString editableNumberText(const Decimal& value);

// Exactly `decimals` (0..4) decimals, rounded by the money rule (an exact half up: -0,125 is
// -0,12), with thousands separators.
QString formatFixed(const Decimal& value, int decimals);
