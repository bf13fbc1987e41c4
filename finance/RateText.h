#pragma once
// Rates as the clerks read and type them: thousands separators and up to six decimals,
// typed with a decimal comma (or a point when no comma is used). Read exactly from the text.
#include "db/Decimal.h"

#include <QString>
#include <optional>

namespace finance {

QString formatRate(const std::optional<db::Rate>& rate);
// Empty text is no rate; text that is not a number, or has more than six decimals, gives
// nullopt with `ok` = false.
std::optional<db::Rate> parseRate(const QString& text, bool* ok = nullptr);

} // namespace finance
