#include "platform/NumberInput.h"
#include "platform/DecimalText.h"

#include <QLocale>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar localeChar(const QString& s, QChar fallback)
{
    return s.size() == 1 ? s.at(0) : fallback;
}

// How a text reads as a number, without deciding whether it is complete.
struct Reading
{
    bool valid = false; // only allowed characters, in an allowed order
    QString cText;      // the number in C form ("-1234.5"), possibly partial
};

// Plain form: digits with at most one decimal mark, comma or point.
Reading readPlain(const QString& body, const platform::NumberRule& rule)
{
    Reading r;
    int marks = 0;
    int decimals = 0;
    QString c;
    for (const QChar ch : body) {
        if (isAsciiDigit(ch)) {
            if (marks > 0)
                ++decimals;
            c += ch;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            if (++marks > 1)
                return r;
            c += QLatin1Char('.'); // the comma-to-point rule
        } else {
            return r;
        }
    }
    if (rule.decimals >= 0 && (decimals > rule.decimals || (rule.decimals == 0 && marks > 0)))
        return r;
    r.valid = true;
    r.cText = c;
    return r;
}

// Shown form: the locale's thousands separators before its one decimal mark.
Reading readShown(const QString& body, const platform::NumberRule& rule)
{
    Reading r;
    const QLocale locale;
    const QChar group = localeChar(locale.groupSeparator(), QLatin1Char(','));
    const QChar point = localeChar(locale.decimalPoint(), QLatin1Char('.'));
    if (group == point || !body.contains(group))
        return r;
    bool afterPoint = false;
    int decimals = 0;
    QString c;
    for (const QChar ch : body) {
        if (isAsciiDigit(ch)) {
            if (afterPoint)
                ++decimals;
            c += ch;
        } else if (ch == group && !afterPoint) {
            continue;
        } else if (ch == point && !afterPoint) {
            afterPoint = true;
            c += QLatin1Char('.');
        } else {
            return r;
        }
    }
    if (rule.decimals >= 0 && (decimals > rule.decimals || (rule.decimals == 0 && afterPoint)))
        return r;
    r.valid = true;
    r.cText = c;
    return r;
}

Reading readNumber(const QString& text, const platform::NumberRule& rule)
{
    QString body = text;
    QString sign;
    if (body.startsWith(QLatin1Char('-'))) {
        if (!rule.allowNegative)
            return {};
        sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    Reading r = readPlain(body, rule);
    if (!r.valid)
        r = readShown(body, rule);
    if (r.valid)
        r.cText.prepend(sign);
    return r;
}

} // namespace

namespace platform {

QVariant numberRoleValue(const NumberRule& rule)
{
    // Bit 0: negatives; above it the decimals plus one (0 = any).
    return QVariant((rule.allowNegative ? 1 : 0) | ((rule.decimals + 1) << 1));
}

std::optional<NumberRule> numberRuleOf(const QVariant& roleValue)
{
    if (!roleValue.isValid())
        return std::nullopt;
    const int packed = roleValue.toInt();
    return NumberRule{(packed & 1) != 0, (packed >> 1) - 1};
}

std::optional<double> parseTypedNumber(const QString& text, const NumberRule& rule)
{
    const Reading r = readNumber(text.trimmed(), rule);
    if (!r.valid)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(r.cText, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<db::Decimal> parseTypedDecimal(const QString& text, const NumberRule& rule)
{
    const Reading r = readNumber(text.trimmed(), rule);
    if (!r.valid)
        return std::nullopt;
    return db::Decimal::fromCText(r.cText);
}

std::optional<db::Rate> parseTypedRate(const QString& text, const NumberRule& rule)
{
    const Reading r = readNumber(text.trimmed(), rule);
    if (!r.valid)
        return std::nullopt;
    return db::Rate::fromCText(r.cText);
}

} // namespace platform

namespace {

QString editableText(QString text)
{
    const QString point = QLocale().decimalPoint();
    text.replace(QLatin1Char('.'), point.isEmpty() ? QStringLiteral(".") : point);
    return text;
}

} // namespace

namespace platform {

QString editableNumberText(const db::Decimal& value)
{
    return editableText(value.toCText());
}

QString editableNumberText(const db::Rate& value)
{
    return editableText(value.toCText());
}

QString editableNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

bool isNumberText(const QString& text, const NumberRule& rule)
{
    return readNumber(text, rule).valid;
}

} // namespace platform
