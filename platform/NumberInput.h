#pragma once
// Number input of every edit and grid cell that takes a number. What may be typed:
//
// - digits, a minus in front only where negatives are allowed, and one decimal mark, comma or
//   point (a decimal comma is read as a point): "12,5", "12.5", "-3", ",5";
// - or the number as the program shows it, with the locale's thousands separators before its
//   decimal mark: "1.234,50" in Turkish (so a shown value can be edited in place).
//
// Anything else is refused as it is typed, with a beep; a refused text never becomes 0.
// Grid cells are numeric when their model answers NumberInputRole (MemTableModel does for its
// number fields); QTableWidget columns get a NumberItemDelegate; line edits setNumberInput
// (the editors are in ui/NumberEditing.h).
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {

// What a number box or cell takes.
struct NumberRule
{
    bool allowNegative = false;
    int decimals = -1; // digits after the decimal mark; -1 = any, 0 = whole numbers only

    static NumberRule whole() { return {false, 0}; }
    static NumberRule decimal() { return {}; }
    static NumberRule signedDecimal() { return {true, -1}; }
};

// The model role a grid asks a cell with: a NumberRule packed by numberRoleValue() for a
// number cell, an invalid QVariant for any other.
constexpr int NumberInputRole = Qt::UserRole + 0x4E49;
QVariant numberRoleValue(const NumberRule& rule);
std::optional<NumberRule> numberRuleOf(const QVariant& roleValue);

// The value of a complete typed text; nullopt for empty, partial ("-", ",") or refused text.
std::optional<double> parseTypedNumber(const QString& text, const NumberRule& rule = {true, -1});
// A value as it is put into a box for typing: the locale's decimal mark, no thousands
// separators, no exponent ("1234,5" in Turkish).
QString editableNumberText(double value);

// Whether a text, complete or partial, holds only what the rule lets be typed.
bool isNumberText(const QString& text, const NumberRule& rule);

} // namespace platform
