#include "platform/NumberFormat.h"
#include "platform/DecimalText.h"

#include "platform/MemField.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

QString formatNumber(double v, const QString& given)
{
    // Text before and after the number pattern is shown as it stands (",0 Adet Evrak" gives
    // "12 Adet Evrak"), so a footer can say what it counts.
    static const QString patternChars = QStringLiteral(",.0#");
    int first = 0;
    while (first < given.size() && !patternChars.contains(given[first]))
        ++first;
    int last = given.size() - 1;
    while (last >= first && !patternChars.contains(given[last]))
        --last;
    if (first > 0 || last < given.size() - 1)
        return given.left(first) + formatNumber(v, given.mid(first, last - first + 1)) +
               given.mid(last + 1);
    const QString& format = given;
    const int point = format.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    const int minDecimals = decimals.count(QLatin1Char('0'));
    const int maxDecimals = minDecimals + decimals.count(QLatin1Char('#'));
    QLocale locale;
    QLocale::NumberOptions options = locale.numberOptions();
    options.setFlag(QLocale::OmitGroupSeparator, !format.contains(QLatin1Char(',')));
    locale.setNumberOptions(options);
    const double scale = std::pow(10.0, maxDecimals);
    double rounded = roundScaled(v, scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    QString text = locale.toString(rounded, 'f', maxDecimals);
    const QString dot = locale.decimalPoint();
    int keep = maxDecimals;
    while (keep > minDecimals && text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
        --keep;
    }
    if (keep == 0 && text.endsWith(dot))
        text.chop(dot.size());
    return text;
}

QString formatFixed(double value, int decimals)
{
    return formatNumber(value, QStringLiteral(",0.") + QString(decimals, QLatin1Char('0')));
}

QString formatPlain(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

namespace {

// The shown form of exact C text ("-1234.50"): the locale's thousands separators and decimal
// mark, built from the digits, so no binary value stands between a decimal and its digits.
QString shownOfCText(const QString& c)
{
    const bool negative =
        c.startsWith(QLatin1Char('-')) && c.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const QString digits = c.startsWith(QLatin1Char('-')) ? c.mid(1) : c;
    const int point = static_cast<int>(digits.indexOf(QLatin1Char('.')));
    const QLocale locale;
    QString text = locale.toString((point < 0 ? digits : digits.left(point)).toULongLong());
    if (point >= 0)
        text += locale.decimalPoint() + digits.mid(point + 1);
    return negative ? locale.negativeSign() + text : text;
}

} // namespace

QString formatFixed(const Decimal& value, int decimals)
{
    return shownOfCText(value.toCText(decimals));
}

QString formatQuantity(const Decimal& value)
{
    QString c = value.toCText(Decimal::Places);
    if (c.contains(QLatin1Char('.'))) {
        while (c.endsWith(QLatin1Char('0')))
            c.chop(1);
        if (c.endsWith(QLatin1Char('.')))
            c.chop(1);
    }
    return shownOfCText(c);
}

QString formatFixed(const Rate& value, int decimals)
{
    return shownOfCText(value.toCText(decimals));
}

QString formatRate(const Rate& value)
{
    return shownOfCText(value.toCText());
}
