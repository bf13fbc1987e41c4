#include "finance/RateText.h"

#include <QLocale>

QString formatRate(const std::optional<double>& rate)
{
    if (!rate)
        return {};
    QString text = QLocale(QLocale::Turkish, QLocale::Turkey).toString(*rate, 'f', 6);
    // Up to six decimals: drop trailing zeros and a bare comma.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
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
