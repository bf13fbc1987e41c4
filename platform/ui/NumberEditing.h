#pragma once
// The number input's editors: line edits, grid cells and the item widgets' delegate take only
// a number-shaped text (NumberInput.h); a key that makes none beeps, and what the field's rule
// does not take (a minus, a comma, a decimal too many) stays as typed for its reading to tell.
#include "platform/NumberInput.h"

#include <QStyledItemDelegate>
#include <QValidator>

#include <functional>
#include <optional>

class QAbstractItemView;
class QLineEdit;

// The sound of a refused key; tests replace it to count refusals. An empty function brings
// back QApplication::beep.
void setRefusedInputHandler(std::function<void()> handler);
void refuseInput();

class NumberValidator : public QValidator
{
    Q_OBJECT
public:
    // A cell's editor hands on every text that may be typed (its reader tells why one is no
    // number); a box finishes only a complete number.
    enum class Finishes { CompleteNumber, AnyTypedText };
    explicit NumberValidator(const platform::NumberRule& rule, QObject* parent = nullptr,
                             Finishes finishes = Finishes::CompleteNumber);
    const platform::NumberRule& rule() const { return rule_; }
    State validate(QString& input, int& pos) const override;

private:
    platform::NumberRule rule_;
    Finishes finishes_;
};

// The numeric keypad's decimal key types the decimal comma in box (a spin box too).
void typeCommaWithKeypad(QWidget* box);

// Makes a line edit a number box (replaces its validator); its numeric keypad's decimal key types
// the decimal comma.
void setNumberInput(QLineEdit* edit, const platform::NumberRule& rule = {},
                    NumberValidator::Finishes finishes = NumberValidator::Finishes::CompleteNumber);

// The editing part shared by the grids' delegates: a number cell's editor takes only a number,
// opens on the value in its editable form ("1234,5") and hands the model the text as typed, which
// the model reads by the number input's one reading (or refuses, naming the column).
namespace numbercell {
// Adds the validator when the cell is a number cell; true when it did.
bool prepareEditor(QWidget* editor, const platform::NumberRule& rule);
void setEditorData(QWidget* editor, const QModelIndex& index);
// False when the editor is empty because each key typed was refused; the cell keeps its value
// then. Any other text goes on as typed (a bare comma, a stray point, a number beyond the exact
// type), for the reader of the cell to take or refuse with its message.
bool setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index);

// A text a cell of view refused (MemTableModel::textRefused) is told where it was typed: by the
// teller the program hands at its start (core/ui/TypedNumberBox, in Turkish, the cell opened
// again on the text), a beep without one.
using RefusedTextTeller =
    std::function<void(QAbstractItemView* view, const QModelIndex& index, const QString& text)>;
void setRefusedTextTeller(RefusedTextTeller teller);
void tellRefusedText(QAbstractItemView* view, const QModelIndex& index, const QString& text);

// A cell's editor left with Esc takes back what was typed: a text the cell refused there is no
// longer held (a MemTableModel's).
void forgetRefusedOnEscape(QAbstractItemView* view, QAbstractItemDelegate::EndEditHint hint);
} // namespace numbercell

// The rule of a number column of view, as its NumberItemDelegate holds it; none for a column
// without one.
std::optional<platform::NumberRule> columnNumberRule(const QAbstractItemView* view, int column);

// A delegate for the number columns of item widgets (setItemDelegateForColumn).
class NumberItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit NumberItemDelegate(const platform::NumberRule& rule, QObject* parent = nullptr);
    const platform::NumberRule& rule() const { return rule_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    platform::NumberRule rule_;
};
