#include "core/TypedNumber.h"

#include "platform/DecimalText.h"

#include <climits>

using db::Decimal;
using db::Rate;

namespace core {

namespace {

const QString kCaption = QStringLiteral("DİKKAT");

// Whether a value of that type stays below 10^digits in magnitude (no limit for 0 digits or
// for more than the type can hold).
template <typename Number> bool withinDigits(const Number& value, int digits)
{
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i) {
        if (limit > LLONG_MAX / 10 / Number::Scale)
            return true; // beyond the type itself: its own range is the limit
        limit *= 10;
    }
    return digits <= 0 || value.abs() < Number(limit);
}

// The decimals of a complete C text ("12.345": 3).
int decimalsOf(const QString& cText)
{
    const qsizetype point = cText.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(cText.size() - point - 1);
}

// The reading shared by every kind: empty, no number, a text that could mean two numbers, more
// decimals than the field holds, or a number the type does not hold. Places is the decimals of
// the kind's type; exact its reading of the text.
template <typename Number>
std::optional<core::Refusal> check(const QString& text, const NumberField& field,
                                   const std::optional<Number>& exact)
{
    const QString trimmed = text.trimmed();
    const auto refusal = [](const QString& message) {
        return std::optional<Refusal>(Refusal{message, kCaption});
    };
    if (trimmed.isEmpty())
        return field.emptyIsZero ? std::nullopt : refusal(typedNumberNotReadMessage(field.caption));
    if (!field.rule.allowNegative && trimmed.startsWith(QLatin1Char('-')))
        return refusal(typedNumberNegativeMessage(field.caption));
    // Read as if any decimals could be typed, to say how many the field holds (none in a whole
    // number: "12,5" is refused as a decimal, never read as 125 or 12).
    const platform::NumberRule anyDecimals{field.rule.allowNegative, -1};
    if (platform::hasStrayPoint(trimmed, anyDecimals))
        return refusal(typedNumberStrayPointMessage(field.caption));
    const std::optional<QString> cText = platform::typedNumberCText(trimmed, anyDecimals);
    if (!cText)
        return refusal(typedNumberNotReadMessage(field.caption));
    const int held =
        field.rule.decimals >= 0 ? qMin(field.rule.decimals, Number::Places) : Number::Places;
    if (decimalsOf(*cText) > held)
        return refusal(typedNumberDecimalsMessage(field.caption, held));
    // A whole number's own reading takes no comma: "12," (a trailing mark, no decimal) is the
    // number before the mark there too, never told as a number too large.
    const std::optional<Number> value = exact ? exact : Number::fromCText(*cText);
    if (!value || !withinDigits(*value, field.wholeDigits))
        return refusal(typedNumberTooLargeMessage(field.caption));
    return std::nullopt;
}

// The reading of a text the check took: it has no more decimals than the field holds, and a
// trailing mark ("12,") reads in a whole number as in any other.
platform::NumberRule anyDecimals(const NumberField& field)
{
    return {field.rule.allowNegative, -1};
}

// The number of a text the check took: 0 for an empty box that may be empty; every other text
// it took reads.
template <typename Number>
Number takenNumber(const QString& text, const std::optional<Number>& read)
{
    if (text.trimmed().isEmpty())
        return Number();
    return read.value();
}

} // namespace

NumberField documentNumberField(const QString& caption, const platform::NumberRule& rule)
{
    return {caption, rule, numericWholeDigits(18, 1)};
}

std::optional<QVariant> typedDocumentNumber(const QString& text, const NumberField& field)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    if (typedNumberCheck(text, field))
        return std::nullopt;
    return QVariant(typedNumber(text, field).toDouble());
}

QString typedNumberNotReadMessage(const QString& caption)
{
    return QStringLiteral("\"%1\" ALANINA GİRİLEN DEĞER SAYI OLARAK OKUNAMADI.\r"
                          "LÜTFEN DÜZELTİNİZ.")
        .arg(caption);
}

QString typedNumberStrayPointMessage(const QString& caption)
{
    return QStringLiteral("\"%1\" ALANINA GİRİLEN DEĞER İKİ AYRI SAYI OLARAK OKUNABİLİR: NOKTA "
                          "YALNIZ ÜÇLÜ BASAMAK GRUPLARINI AYIRIR (1.250 BİN İKİ YÜZ ELLİDİR), "
                          "ONDALIK AYRACI VİRGÜLDÜR.\rLÜTFEN DÜZELTİNİZ.")
        .arg(caption);
}

QString typedNumberDecimalsMessage(const QString& caption, int decimals)
{
    const QString held = decimals > 0
                             ? QStringLiteral("EN FAZLA %1 ONDALIK HANE ALIR").arg(decimals)
                             : QStringLiteral("ONDALIK HANE ALMAZ");
    return QStringLiteral("\"%1\" ALANI %2; GİRİLEN DEĞER YUVARLANMADAN ALINAMAZ.\r"
                          "LÜTFEN DÜZELTİNİZ.")
        .arg(caption, held);
}

QString typedNumberNegativeMessage(const QString& caption)
{
    return QStringLiteral("\"%1\" ALANINA EKSİ DEĞER GİRİLEMEZ.\rLÜTFEN DÜZELTİNİZ.").arg(caption);
}

QString typedNumberTooLargeMessage(const QString& caption)
{
    return QStringLiteral("\"%1\" ALANINA GİRİLEN DEĞER BU ALANA SIĞMAYACAK KADAR BÜYÜK.\r"
                          "LÜTFEN DÜZELTİNİZ.")
        .arg(caption);
}

std::optional<core::Refusal> typedNumberCheck(const QString& text, const NumberField& field)
{
    return check<Decimal>(text, field, platform::parseTypedDecimal(text, field.rule));
}

std::optional<core::Refusal> typedRateCheck(const QString& text, const NumberField& field)
{
    return check<Rate>(text, field, platform::parseTypedRate(text, field.rule));
}

std::optional<core::Refusal> typedWholeCheck(const QString& text, const NumberField& field)
{
    NumberField whole = field;
    whole.rule.decimals = 0;
    if (std::optional<core::Refusal> refused = typedNumberCheck(text, whole))
        return refused;
    const std::optional<Decimal> value = platform::parseTypedDecimal(text, whole.rule);
    if (value && value->abs() > Decimal(INT_MAX))
        return Refusal{typedNumberTooLargeMessage(field.caption), kCaption};
    return std::nullopt;
}

std::optional<core::Refusal> typedCheck(const QString& text, const NumberField& field,
                                        TypedKind kind)
{
    switch (kind) {
    case TypedKind::Rate:
        return typedRateCheck(text, field);
    case TypedKind::Whole:
        return typedWholeCheck(text, field);
    case TypedKind::Number:
        break;
    }
    return typedNumberCheck(text, field);
}

Decimal typedNumber(const QString& text, const NumberField& field)
{
    if (std::optional<core::Refusal> refused = typedNumberCheck(text, field))
        throw RefusalError(*refused);
    return takenNumber(text, platform::parseTypedDecimal(text, anyDecimals(field)));
}

Rate typedRate(const QString& text, const NumberField& field)
{
    if (std::optional<core::Refusal> refused = typedRateCheck(text, field))
        throw RefusalError(*refused);
    return takenNumber(text, platform::parseTypedRate(text, anyDecimals(field)));
}

int typedWhole(const QString& text, const NumberField& field)
{
    if (std::optional<core::Refusal> refused = typedWholeCheck(text, field))
        throw RefusalError(*refused);
    return static_cast<int>(
        takenNumber(text, platform::parseTypedDecimal(text, anyDecimals(field))).truncatedWhole());
}

} // namespace core
