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

// The reading shared by every kind: empty, no number, or a number the type does not hold.
template <typename Number>
std::optional<core::Refusal> check(const QString& text, const NumberField& field,
                                   const std::optional<Number>& exact)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return field.emptyIsZero ? std::nullopt
                                 : std::optional<Refusal>(
                                       Refusal{typedNumberNotReadMessage(field.caption), kCaption});
    if (!platform::parseTypedNumber(trimmed, field.rule))
        return Refusal{typedNumberNotReadMessage(field.caption), kCaption};
    if (!exact || !withinDigits(*exact, field.wholeDigits))
        return Refusal{typedNumberTooLargeMessage(field.caption), kCaption};
    return std::nullopt;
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
    const Decimal value = platform::parseTypedDecimal(text, whole.rule).value_or(Decimal());
    if (value.abs() > Decimal(INT_MAX))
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
    return platform::parseTypedDecimal(text, field.rule).value_or(Decimal()); // empty: 0
}

Rate typedRate(const QString& text, const NumberField& field)
{
    if (std::optional<core::Refusal> refused = typedRateCheck(text, field))
        throw RefusalError(*refused);
    return platform::parseTypedRate(text, field.rule).value_or(Rate()); // empty: 0
}

int typedWhole(const QString& text, const NumberField& field)
{
    if (std::optional<core::Refusal> refused = typedWholeCheck(text, field))
        throw RefusalError(*refused);
    return static_cast<int>(platform::parseTypedDecimal(text, {field.rule.allowNegative, 0})
                                .value_or(Decimal())
                                .truncatedWhole()); // empty: 0
}

} // namespace core
