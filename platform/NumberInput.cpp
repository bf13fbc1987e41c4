#include "platform/NumberInput.h"
#include "platform/DecimalText.h"

#include <QStringList>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString& s)
{
    for (const QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// How a text reads by the rule, complete or not.
struct Reading
{
    bool typable = false;    // only what the rule lets be typed, in an allowed order
    bool strayPoint = false; // a point not between groups of three before the comma
    bool complete = false;   // a number: typable, a digit, no stray point
    QString cText;           // the number in C form ("-1234.5") when complete
};

// The whole part's points stand between thousands: one to three digits, then groups of three.
// A first group that starts with 0 ("0.500", "00.250", "000.001") is no thousands group: the
// program never shows a number so, and such a text reads as a fraction with a decimal point as
// readily as a thousand, so it could mean two numbers.
bool groupedByThousands(const QString& whole)
{
    const QStringList groups = whole.split(QLatin1Char('.'));
    if (groups.size() > 1 && groups.first().startsWith(QLatin1Char('0')))
        return false;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const qsizetype length = groups.at(g).size();
        if (length == 0 || length > 3 || (g > 0 && length != 3))
            return false;
    }
    return true;
}

Reading readNumber(const QString& text, const platform::NumberRule& rule)
{
    Reading r;
    QString body = text;
    QString sign;
    if (body.startsWith(QLatin1Char('-'))) {
        if (!rule.allowNegative)
            return r;
        sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    const qsizetype comma = body.indexOf(QLatin1Char(','));
    const QString whole = comma < 0 ? body : body.left(comma);
    const QString fraction = comma < 0 ? QString() : body.mid(comma + 1);
    if (comma >= 0 && rule.decimals == 0)
        return r;
    if (!allDigits(fraction) || (rule.decimals > 0 && fraction.size() > rule.decimals))
        return r;
    QString digits = whole;
    digits.remove(QLatin1Char('.'));
    if (!allDigits(digits))
        return r;
    r.typable = true;
    r.strayPoint = whole.contains(QLatin1Char('.')) && !groupedByThousands(whole);
    r.complete = !r.strayPoint && !(digits.isEmpty() && fraction.isEmpty());
    if (r.complete)
        r.cText = sign + (digits.isEmpty() ? QStringLiteral("0") : digits) +
                  (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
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

bool isNumberText(const QString& text, const NumberRule& rule)
{
    return readNumber(text, rule).typable;
}

bool isKeptNumberText(const QString& text)
{
    return readNumber(text, NumberRule::signedDecimal()).typable;
}

bool hasStrayPoint(const QString& text, const NumberRule& rule)
{
    return readNumber(text.trimmed(), rule).strayPoint;
}

std::optional<QString> typedNumberCText(const QString& text, const NumberRule& rule)
{
    const Reading r = readNumber(text.trimmed(), rule);
    if (!r.complete)
        return std::nullopt;
    return r.cText;
}

namespace {

// The C text's decimals beyond what the type holds: such a text is refused, never rounded.
bool moreDecimalsThan(const QString& cText, int places)
{
    const qsizetype point = cText.indexOf(QLatin1Char('.'));
    return point >= 0 && cText.size() - point - 1 > places;
}

} // namespace

std::optional<db::Decimal> parseTypedDecimal(const QString& text, const NumberRule& rule)
{
    const std::optional<QString> c = typedNumberCText(text, rule);
    if (!c || moreDecimalsThan(*c, db::Decimal::Places))
        return std::nullopt;
    return db::Decimal::fromCText(*c);
}

std::optional<db::Rate> parseTypedRate(const QString& text, const NumberRule& rule)
{
    const std::optional<QString> c = typedNumberCText(text, rule);
    if (!c || moreDecimalsThan(*c, db::Rate::Places))
        return std::nullopt;
    return db::Rate::fromCText(*c);
}

} // namespace platform

namespace {

// The C text as it is typed: the decimal comma, no thousands separators.
QString editableText(QString text)
{
    text.replace(QLatin1Char('.'), QLatin1Char(','));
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

} // namespace platform
