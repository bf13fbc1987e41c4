#include "MemField.h"

#include "db/Decimal.h"
#include "platform/NumberFormat.h"
#include "platform/TypedDate.h"

#include <QLocale>

#include <climits>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

// The exact decimal a value stands for: a decimal as it is, typed text from its digits (in the
// user's number format, else the C form), a whole number exactly, a binary double at its
// nearest four-decimal value. nullopt when it is none of these or beyond the decimal's range.
std::optional<db::Decimal> exactValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        const QLocale locale;
        bool ok = false;
        locale.toDouble(text, &ok); // only whether the user's format reads it
        if (ok) {
            QString plain = text;
            plain.remove(locale.groupSeparator());
            plain.replace(locale.decimalPoint(), QStringLiteral("."));
            plain.replace(locale.negativeSign(), QStringLiteral("-"));
            plain.remove(locale.positiveSign());
            if (const auto d = db::Decimal::fromCText(plain))
                return d;
        }
        return db::Decimal::fromCText(text);
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    try {
        return db::Decimal::fromVariant(value);
    } catch (const std::exception&) {
        return std::nullopt; // beyond the decimal's range
    }
}

// Below 4.5 x 10^11 the double of a four-decimal value reads back as that value.
constexpr qint64 kDoubleExactUnits = Q_INT64_C(450000000000) * db::Decimal::Scale;

// A number as the one formatter shows it: a decimal exactly, a binary value at the decimal
// it stands for.
QString shownNumber(const QVariant& value, const QString& format)
{
    return platform::formatExactValue(value, format, QLocale())
        .value_or(platform::formatNumber(value.toDouble(), format));
}

} // namespace

namespace platform {

QVariant MemField::convert(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    // A null date or time read from a nullable column is an empty field, not a bad value:
    // Qt 6 no longer calls such a variant null.
    if ((value.typeId() == QMetaType::QDate && value.toDate().isNull()) ||
        (value.typeId() == QMetaType::QDateTime && value.toDateTime().isNull()) ||
        (value.typeId() == QMetaType::QTime && value.toTime().isNull()))
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    // An empty text clears a field, as typing nothing into a box does.
    if (isText && (type == MemFieldType::Text ? value.toString().isEmpty()
                                              : value.toString().trimmed().isEmpty()))
        return QVariant();
    bool ok = true;
    // Typed text is read in the user's number format first ("1.234,5" in Turkish).
    auto toDouble = [&] {
        double d = isText ? QLocale().toDouble(value.toString().trimmed(), &ok) : 0;
        if (!isText || !ok)
            d = value.toDouble(&ok);
        return d;
    };
    QVariant result;
    switch (type) {
    case MemFieldType::Integer:
    case MemFieldType::LargeInt: {
        qint64 v = value.toLongLong(&ok);
        if (!ok || value.typeId() == QMetaType::Double) {
            const double d = toDouble();
            ok = ok && std::abs(d) < 9.2e18;
            v = ok ? std::llround(d) : 0;
        }
        if (type == MemFieldType::Integer && (v < INT_MIN || v > INT_MAX))
            ok = false;
        result = type == MemFieldType::Integer ? QVariant(int(v)) : QVariant(v);
        break;
    }
    case MemFieldType::Float:
        // A decimal is kept as it is, so no digit of a large figure is lost to a double.
        if (value.metaType() == QMetaType::fromType<db::Decimal>() ||
            value.metaType() == QMetaType::fromType<db::Rate>())
            result = value;
        else
            result = toDouble();
        break;
    case MemFieldType::Money: {
        // Rounded once by the money rule on the exact value: a typed "1,005" is 1.01, a value
        // read from the database keeps its exact hundredths. Held as the double of that value
        // while a double names it exactly enough to read back as the same decimal (below
        // 4.5 x 10^11), as the decimal itself beyond.
        const std::optional<db::Decimal> exact = exactValue(value);
        ok = exact.has_value();
        if (!ok)
            result = 0.0;
        else if (exact->units() > -kDoubleExactUnits && exact->units() < kDoubleExactUnits)
            result = exact->rounded(2).toDouble();
        else
            result = exact->rounded(2).toVariant();
        break;
    }
    case MemFieldType::Text:
        result = size > 0 ? value.toString().left(size) : value.toString();
        break;
    case MemFieldType::Date: {
        QDate d = value.toDate();
        // Typed text is read as a date box reads it ("15012027", "15.1.2027", "15/01/2027").
        if (isText && !d.isValid())
            d = parseTypedDate(value.toString());
        ok = d.isValid();
        result = d;
        break;
    }
    case MemFieldType::DateTime: {
        QDateTime d =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (isText && !d.isValid())
            d = QDateTime::fromString(value.toString().trimmed(),
                                      QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        // A date typed alone is that day at midnight, as the field shows it.
        if (isText && !d.isValid())
            d = parseTypedDate(value.toString()).startOfDay();
        ok = d.isValid();
        result = d;
        break;
    }
    case MemFieldType::Boolean:
        ok = value.canConvert<bool>();
        result = value.toBool();
        break;
    }
    if (!ok)
        fail(QStringLiteral("%1 is not a valid value for field %2").arg(value.toString(), name));
    return result;
}

QString MemField::displayText(const QVariant& value) const
{
    if (value.isNull())
        return QString();
    const QString& format = displayFormat;
    switch (type) {
    case MemFieldType::Integer:
    case MemFieldType::LargeInt:
        return format.isEmpty() ? QString::number(value.toLongLong()) : shownNumber(value, format);
    case MemFieldType::Float:
        if (format.isEmpty())
            return value.metaType() == QMetaType::fromType<db::Decimal>() ||
                           value.metaType() == QMetaType::fromType<db::Rate>()
                       ? shownNumber(value, QStringLiteral("0.######"))
                       : formatPlain(value.toDouble());
        if (showsEveryDecimal && value.typeId() == QMetaType::Double &&
            std::isfinite(value.toDouble()))
            return platform::formatNumber(db::ExactDouble::fromDouble(value.toDouble()), format);
        return shownNumber(value, format);
    case MemFieldType::Money:
        return shownNumber(value, format.isEmpty() ? QStringLiteral(",0.00") : format);
    case MemFieldType::Text:
        return value.toString();
    case MemFieldType::Date:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
    case MemFieldType::DateTime: {
        const QDateTime d = value.toDateTime();
        if (!format.isEmpty())
            return d.toString(format);
        // A date-time at midnight shows as the date alone.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd.MM.yyyy"))
                                       : d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case MemFieldType::Boolean: {
        const QStringList texts =
            (format.isEmpty() ? QStringLiteral("True;False") : format).split(QLatin1Char(';'));
        return value.toBool() ? texts.value(0) : texts.value(1);
    }
    }
    return value.toString();
}

} // namespace platform
