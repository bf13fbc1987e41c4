#include "platform/report/ReportFormat.h"

#include "db/Decimal.h"
#include "platform/MemField.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

bool isNumberFormat(const QString& format)
{
    if (format.isEmpty())
        return false;
    for (const QChar c : format)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',') &&
            c != QLatin1Char('.'))
            return false;
    return true;
}

// The Turkish locale with and without thousands separators, made once: reports format many
// thousands of values.
const QLocale& turkishLocale(bool grouped)
{
    static const QLocale withGroups(QLocale::Turkish, QLocale::Turkey);
    static const QLocale withoutGroups = [] {
        QLocale l(QLocale::Turkish, QLocale::Turkey);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return grouped ? withGroups : withoutGroups;
}

QString formatNumber(double v, const QString& format)
{
    const int point = format.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    const int minDecimals = decimals.count(QLatin1Char('0'));
    const int maxDecimals = minDecimals + decimals.count(QLatin1Char('#'));
    const bool grouped = format.left(point < 0 ? format.size() : point).contains(QLatin1Char(','));
    const QLocale& locale = turkishLocale(grouped);
    const double scale = std::pow(10.0, maxDecimals);
    QString text = locale.toString(roundScaled(v, scale) / scale, 'f', maxDecimals);
    int keep = maxDecimals;
    while (keep > minDecimals && text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
        --keep;
    }
    if (keep == 0 && text.endsWith(QLatin1Char(',')))
        text.chop(1);
    if (text == QLatin1String("-0") || text.startsWith(QLatin1String("-0,"))) {
        // A value that rounds to zero prints without a sign.
        bool zero = true;
        for (const QChar c : text.mid(1))
            if (c != QLatin1Char('0') && c != QLatin1Char(','))
                zero = false;
        if (zero)
            text.remove(0, 1);
    }
    return text;
}

} // namespace

QString formatReportValue(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A decimal (a database value a double would not name exactly) prints as a number too.
    const bool exactNumber = value.metaType() == QMetaType::fromType<Decimal>() ||
                             value.metaType() == QMetaType::fromType<Rate>();
    switch (exactNumber ? int(QMetaType::Double) : value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(
            format.isEmpty() || isNumberFormat(format) ? QStringLiteral("dd.MM.yyyy") : format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.isEmpty() || isNumberFormat(format)
                                               ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                                               : format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        if (isNumberFormat(format))
            return formatNumber(value.toDouble(), format);
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        if (isNumberFormat(format))
            return formatNumber(value.toDouble(), format);
        return turkishLocale(false).toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        break;
    }
    return value.toString();
}
