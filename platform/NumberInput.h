#pragma once
// Number input of every edit and grid cell that takes a number. One reading for every box and
// cell, the reading of what the program shows:
//
// - the decimal mark is the comma, and there is at most one: "12,5", ",5", "-3";
// - a point only separates thousands, in groups of three before the comma: "1.250" is 1250,
//   "1.250,5" is 1250,5; a point anywhere else ("1.25", "12.34.56", "1,2.3") or after a first
//   group starting with 0 ("0.500", "00.250") makes a text that could mean two numbers, which is
//   refused where it was typed with a Turkish message (core/TypedNumber) and never read one way
//   or the other;
// - the numeric keypad's decimal key types the comma (ui/NumberEditing);
// - no more decimals than the field holds, and none in a whole number: a text holding more is
//   never rounded or cut; the reading refuses it;
// - a minus in front only where the field may be negative; elsewhere the reading refuses it.
//
// A text of digits, points, a comma and a leading minus stays as typed, so what the field cannot
// take (a minus, a comma in a whole number, one decimal too many) is told where it was typed in
// Turkish and kept for correction; any other key (a letter) is refused as it is typed, with a
// beep. A refused text never becomes 0 or any other value. Grid cells are numeric when their model
// answers NumberInputRole (MemTableModel does for its number fields); QTableWidget columns get a
// NumberItemDelegate; line edits setNumberInput (the editors are in ui/NumberEditing.h). The value
// of a text is read exactly (DecimalText.h); no binary number stands between the keys and the
// value.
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

// Whether a text, complete or partial, holds only what the rule lets be typed: digits, points,
// one comma with no more decimals after it than the rule's, a minus in front where allowed.
bool isNumberText(const QString& text, const NumberRule& rule);
// Whether a text is number-shaped whatever the rule: digits, points, one comma with any digits
// after it, a minus in front. Such a text stays as typed in a box or cell, whose reading takes
// it or refuses it with its message.
bool isKeptNumberText(const QString& text);

// Whether a text that may be typed holds a point that is not between groups of three before the
// comma ("1.25", "12.34.56"): such a text could mean two numbers and is read as neither.
bool hasStrayPoint(const QString& text, const NumberRule& rule);

// The number of a complete text in C form ("-1250.5"), the one reading of every box and cell;
// nullopt for empty, partial ("-", ","), stray-point or refused text. The readings of
// DecimalText.h take their value from it.
std::optional<QString> typedNumberCText(const QString& text, const NumberRule& rule);

} // namespace platform
