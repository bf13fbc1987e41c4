#include "platform/report/ReportFormat.h"

#include "db/Decimal.h"
#include "platform/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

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

// The one number formatter of the suite, in the Turkish form whatever the user's locale: a
// decimal exactly, a binary value at the decimal it stands for, rounded once by the money rule.
QString formatNumber(const QVariant& value, const QString& format)
{
    const QLocale& locale = turkishLocale(true);
    return platform::formatExactValue(value, format, locale)
        .value_or(platform::formatBinary(value.toDouble(), format, locale));
}

} // namespace

QString formatReportValue(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A decimal (a database value a double would not name exactly) prints as a number too.
    const bool exactNumber = value.metaType() == QMetaType::fromType<db::Decimal>() ||
                             value.metaType() == QMetaType::fromType<db::Rate>();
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
            return formatNumber(value, format);
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        if (isNumberFormat(format))
            return formatNumber(value, format);
        if (exactNumber)
            return formatNumber(value, QStringLiteral("0.######"));
        return turkishLocale(false).toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        break;
    }
    return value.toString();
}
