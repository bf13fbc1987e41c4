#pragma once
// Rates as the clerks read and type them: thousands separators and up to six decimals, typed
// with the decimal comma (a point only between thousands). Read exactly from the text by the
// number input's one reading.
#include "db/Decimal.h"

#include <QString>
#include <optional>

namespace finance {

QString formatRate(const std::optional<db::Rate>& rate);
// Empty text is no rate; text that is not a number, or has more than six decimals, gives
// nullopt with `ok` = false.
std::optional<db::Rate> parseRate(const QString& text, bool* ok = nullptr);

} // namespace finance
