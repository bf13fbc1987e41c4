#include "finance/RateText.h"

#include "platform/NumberFormat.h"

#include <QLocale>

QString formatRate(const std::optional<double>& rate)
{
    if (!rate)
        return {};
    // Thousands separators and up to six decimals.
    return formatNumber(*rate, QStringLiteral(",0.######"));
}

std::optional<double> parseRate(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool good = false;
    const double value = QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good;
    return good ? std::optional<double>(value) : std::nullopt;
}
