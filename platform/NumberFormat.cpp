#include "platform/NumberFormat.h"
#include "platform/DecimalText.h"

#include "platform/MemField.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// A number pattern: ",0.00###" groups thousands (a "," anywhere before the point), shows
// each "0" after the point always and each "#" when not zero.
struct Pattern
{
    bool grouped = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern patternOf(const QString& format)
{
    Pattern p;
    const int point = static_cast<int>(format.indexOf(QLatin1Char('.')));
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    p.minDecimals = static_cast<int>(decimals.count(QLatin1Char('0')));
    p.maxDecimals = p.minDecimals + static_cast<int>(decimals.count(QLatin1Char('#')));
    p.grouped = format.left(point < 0 ? format.size() : point).contains(QLatin1Char(','));
    return p;
}

// The whole digits with the separator between groups of three.
QString grouped(const QString& digits, const QString& separator)
{
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits.at(i);
    }
    return text;
}

// The exact value units x 10^-places in the pattern: rounded once by the money rule to the
// pattern's decimals (an exact half up, towards plus infinity), every digit from the integer.
QString shownScaled(qint64 units, int places, const Pattern& pattern, const QLocale& locale)
{
    // More decimals than the value has are zeros; fewer are the one rounding.
    const int decimals = std::min(pattern.maxDecimals, places);
    QString c = decimalmath::scaledText(units, places, decimals);
    if (pattern.maxDecimals > places)
        c += (places == 0 ? QStringLiteral(".") : QString()) +
             QString(pattern.maxDecimals - places, QLatin1Char('0'));
    const bool minus = c.startsWith(QLatin1Char('-'));
    if (minus)
        c.remove(0, 1);
    const int point = static_cast<int>(c.indexOf(QLatin1Char('.')));
    QString whole = point < 0 ? c : c.left(point);
    QString fraction = point < 0 ? QString() : c.mid(point + 1);
    while (fraction.size() > pattern.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const bool zero = !c.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The pattern says whether thousands are grouped, whatever the locale's own option.
    QString text = pattern.grouped ? grouped(whole, locale.groupSeparator()) : whole;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    // A value that rounds to zero shows no sign.
    return minus && !zero ? locale.negativeSign() + text : text;
}

// The format's number pattern with the text around it kept (",0 Adet Evrak" gives "12 Adet
// Evrak"), so a footer can say what it counts.
template <typename Shown> QString withSurroundingText(const QString& given, Shown shown)
{
    static const QString patternChars = QStringLiteral(",.0#");
    int first = 0;
    while (first < given.size() && !patternChars.contains(given[first]))
        ++first;
    int last = static_cast<int>(given.size()) - 1;
    while (last >= first && !patternChars.contains(given[last]))
        --last;
    return given.left(first) + shown(patternOf(given.mid(first, last - first + 1))) +
           given.mid(last + 1);
}

// A binary value at its nearest decimal of four places, as a binary amount is read before the
// money rule rounds it (1,005 computed in binary is 1,0050), or of the pattern's decimals when
// it shows more (a rate); of fewer when it is too large for them.
bool scaledOfDouble(double value, int shown, qint64& units, int& places)
{
    for (int p : {std::clamp(shown, 4, 18), 4, 2, 0}) {
        try {
            units = decimalmath::scaledOfBinary(value, p);
            places = p;
            return true;
        } catch (const std::overflow_error&) {
        }
    }
    return false; // not finite, or beyond 9.2 x 10^18
}

} // namespace

namespace platform {

QString formatScaled(qint64 units, int places, const QString& format, const QLocale& locale)
{
    return withSurroundingText(format, [&](const Pattern& pattern) {
        return shownScaled(units, places, pattern, locale);
    });
}

QString formatNumber(const db::Decimal& value, const QString& format)
{
    return formatScaled(value.units(), db::Decimal::Places, format, QLocale());
}

QString formatNumber(const db::ExactDouble& value, const QString& format)
{
    // The format's decimals, widened with optional ones to the value's own.
    QString wide = format;
    const qsizetype point = wide.indexOf(QLatin1Char('.'));
    const int shown = point < 0 ? 0 : static_cast<int>(wide.size() - point - 1);
    if (value.places() > shown)
        wide += QString(value.places() - shown, QLatin1Char('#')).prepend(point < 0 ? "." : "");
    return formatScaled(value.digits(), value.places(), wide, QLocale());
}

QString formatNumber(const db::Rate& value, const QString& format)
{
    return formatScaled(value.units(), db::Rate::Places, format, QLocale());
}

QString formatNumber(double value, const QString& format)
{
    return formatBinary(value, format, QLocale());
}

QString formatBinary(double value, const QString& format, const QLocale& locale)
{
    qint64 units = 0;
    int places = 0;
    if (scaledOfDouble(value, patternOf(format).maxDecimals, units, places))
        return formatScaled(units, places, format, locale);
    // Nothing the books hold: the binary text as it stands.
    return locale.toString(value, 'f', patternOf(format).maxDecimals);
}

std::optional<QString> formatExactValue(const QVariant& value, const QString& format,
                                        const QLocale& locale)
{
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return formatScaled(value.value<db::Decimal>().units(), db::Decimal::Places, format,
                            locale);
    if (value.metaType() == QMetaType::fromType<db::Rate>())
        return formatScaled(value.value<db::Rate>().units(), db::Rate::Places, format, locale);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return formatScaled(value.toLongLong(), 0, format, locale);
    case QMetaType::Double:
    case QMetaType::Float:
        return formatBinary(value.toDouble(), format, locale);
    default:
        return std::nullopt;
    }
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

QString formatFixed(const db::Decimal& value, int decimals)
{
    return formatNumber(value, QStringLiteral(",0.") + QString(decimals, QLatin1Char('0')));
}

QString formatQuantity(const db::Decimal& value)
{
    // As many decimals as the quantity has, none when it is whole.
    return formatNumber(value, QStringLiteral(",0.####"));
}

QString formatFixed(const db::Rate& value, int decimals)
{
    return formatNumber(value, QStringLiteral(",0.") + QString(decimals, QLatin1Char('0')));
}

QString formatRate(const db::Rate& value)
{
    return formatNumber(value, QStringLiteral(",0.######"));
}

} // namespace platform
