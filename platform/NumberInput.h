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
// number fields); QTableWidget columns get a NumberItemDelegate; line edits setNumberInput.
#include <QStyledItemDelegate>
#include <QValidator>

#include <functional>
#include <optional>

class QLineEdit;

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

// The sound of a refused key; tests replace it to count refusals. An empty function brings
// back QApplication::beep.
void setRefusedInputHandler(std::function<void()> handler);
void refuseInput();

class NumberValidator : public QValidator
{
    Q_OBJECT
public:
    explicit NumberValidator(const NumberRule& rule, QObject* parent = nullptr);
    const NumberRule& rule() const { return rule_; }
    State validate(QString& input, int& pos) const override;

private:
    NumberRule rule_;
};

// Makes a line edit a number box (replaces its validator).
void setNumberInput(QLineEdit* edit, const NumberRule& rule = {});

// The editing part shared by the grids' delegates: a number cell's editor takes only a number,
// opens on the value in its editable form and hands the model the typed value in the locale's
// plain form ("12,5"), which every reader of the cell understands.
namespace numbercell {
// Adds the validator when the cell is a number cell; true when it did.
bool prepareEditor(QWidget* editor, const NumberRule& rule);
void setEditorData(QWidget* editor, const QModelIndex& index);
// False (after the beep) when the editor holds no complete number; the cell keeps its value.
bool setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index);
} // namespace numbercell

// A delegate for the number columns of item widgets (setItemDelegateForColumn).
class NumberItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NumberItemDelegate(const NumberRule& rule, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    NumberRule rule_;
};
