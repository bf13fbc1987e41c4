#include "finance/RateText.h"

#include "platform/DecimalText.h"

namespace finance {

QString formatRate(const std::optional<Rate>& rate)
{
    if (!rate)
        return {};
    return ::formatRate(*rate);
}

std::optional<Rate> parseRate(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Rate> value = parseTypedRate(text, NumberRule{true, Rate::Places});
    if (ok)
        *ok = value.has_value();
    return value;
}

} // namespace finance
