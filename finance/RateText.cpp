/*
 * Adds the no-rate case around the platform's rate formatting and parsing: nullopt formats as an
 * empty string, and blank text parses to nullopt with `ok` left true.
 */
#include "finance/RateText.h"

#include "platform/DecimalText.h"

namespace finance {

QString formatRate(const std::optional<db::Rate>& rate)
{
    if (!rate)
        return {};
    return platform::formatRate(*rate);
}

std::optional<db::Rate> parseRate(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<db::Rate> value =
        platform::parseTypedRate(text, platform::NumberRule{true, db::Rate::Places});
    if (ok)
        *ok = value.has_value();
    return value;
}

} // namespace finance
