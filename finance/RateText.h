#pragma once
// Rates as the clerks read and type them: thousands separators and up to six decimals,
// typed with a decimal comma (or a point when no comma is used).
#include <QString>
#include <optional>

QString formatRate(const std::optional<double>& rate);
// Empty text is no rate; text that is not a number gives nullopt in `ok` = false.
std::optional<double> parseRate(const QString& text, bool* ok = nullptr);
