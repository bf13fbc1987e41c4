#pragma once
// A number typed into a box or a cell is taken as typed or refused where it was typed: a text
// that is no number, or a number beyond what its field stores, never becomes 0, the box's
// maximum or any other value. The clerk reads in Turkish which field did not take it and
// corrects the text, which stays as typed. One reading for every window's boxes and cells.
#include "core/Refusal.h"
#include "db/Decimal.h"
#include "platform/NumberInput.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace core {

// A field a number is typed into: its caption as the clerk reads it, what may be typed, and how
// many whole digits its column holds (a NUMERIC(p,s) column holds p - s); 0 for a column that
// holds the exact type's whole range (NUMERIC(18,2), DOUBLE PRECISION).
struct NumberField
{
    QString caption;
    platform::NumberRule rule = platform::NumberRule::decimal();
    int wholeDigits = 0;
    // An empty box means 0 where the field allows it; otherwise an empty box is refused.
    bool emptyIsZero = true;
};

// The whole digits of a NUMERIC(precision, scale) column.
constexpr int numericWholeDigits(int precision, int scale)
{
    return precision - scale;
}

// A document's number as the clerk types it beside its series: every document table stores it
// as NUMERIC(18,1). An empty box is no number yet, so the program picks the next one.
NumberField documentNumberField(const QString& caption = QStringLiteral("Evrak Seri -Sıra No"),
                                const platform::NumberRule& rule = platform::NumberRule{false, 1});

// What a document number box holds, read as its field reads it: a null number for an empty box
// (the program picks one), the number typed, or nullopt for a text the field refuses (the box
// tells the clerk; the document keeps the number it had).
std::optional<QVariant> typedDocumentNumber(const QString& text, const NumberField& field);

// What a refused text is told.
QString typedNumberNotReadMessage(const QString& caption);
QString typedNumberTooLargeMessage(const QString& caption);
// A point not between groups of three ("1.25"): the text could mean two numbers.
QString typedNumberStrayPointMessage(const QString& caption);
// More decimals than the field holds: never rounded.
QString typedNumberDecimalsMessage(const QString& caption, int decimals);
// A minus where the field may not be negative.
QString typedNumberNegativeMessage(const QString& caption);

// The refusal of a text typed into field (as an amount or quantity of four decimals at most):
// nullopt when it is taken.
std::optional<core::Refusal> typedNumberCheck(const QString& text, const NumberField& field);
// The same for a rate (six decimals) and a whole number (an INTEGER column).
std::optional<core::Refusal> typedRateCheck(const QString& text, const NumberField& field);
std::optional<core::Refusal> typedWholeCheck(const QString& text, const NumberField& field);

// What a field holds: an amount or quantity (four decimals), a rate (six) or a whole number.
enum class TypedKind { Number, Rate, Whole };

// The check of that kind.
std::optional<core::Refusal> typedCheck(const QString& text, const NumberField& field,
                                        TypedKind kind);

// The value of a text typed into field; an empty text is 0 where the field allows it. A text
// the check refuses throws core::RefusalError with its refusal.
db::Decimal typedNumber(const QString& text, const NumberField& field);
db::Rate typedRate(const QString& text, const NumberField& field);
int typedWhole(const QString& text, const NumberField& field);

} // namespace core
