#pragma once
// Edit controls of the data-entry windows. Enter moves to the next control in
// tab order, as the clerks are used to; text boxes can upper-case what is typed
// the Turkish way ("i" -> "İ", "ı" -> "I").
#include "db/Decimal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>

class QKeyEvent;

// Return or Enter (keypad too) without Shift, Ctrl or Alt.
bool isEnterKey(const QKeyEvent* event);

// Accepts any text and turns it into Turkish capitals as it is typed or pasted.
class TurkishUpperValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Upper-casing takes the box's validator slot.
class EnterLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit EnterLineEdit(QWidget* parent = nullptr);
    void setUpperCase(bool upperCase);
    bool upperCase() const { return upperCase_; }
    // The last field of a dialog: Enter goes on to the dialog, which presses its default
    // button, instead of moving the focus onto that button first.
    void setEnterPressesDefault(bool pressesDefault) { pressesDefault_ = pressesDefault; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool upperCase_ = false;
    bool pressesDefault_ = false;
};

// Upper-casing applies to the typed text of an editable combo box.
class EnterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit EnterComboBox(QWidget* parent = nullptr);
    void setUpperCase(bool upperCase);
    bool upperCase() const { return upperCase_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void applyUpperCase();
    bool upperCase_ = false;
};

class EnterCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit EnterCheckBox(QWidget* parent = nullptr);
    explicit EnterCheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Number boxes take what platform/NumberInput allows (a decimal comma or point; a minus only
// when the minimum is below 0, so a window whose field may be negative lowers the minimum);
// anything else is refused with a beep. They start at 0 and upwards; a decimal box reaches up
// to the exact type's largest amount unless its window sets a lower maximum.
class EnterSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit EnterSpinBox(QWidget* parent = nullptr);
    // Whether the text is a complete number beyond the box's range. Such a text stays in the
    // box as typed, for correction, and is never taken as the range's end.
    bool holdsUnfitNumber() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

class EnterDoubleEdit : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit EnterDoubleEdit(QWidget* parent = nullptr);

    // The box's value read exactly from its text (never through the spin box's binary
    // value), rounded by the money rule to the box's decimals; while the text is no complete
    // number, the box's last value. A complete number that the exact type does not hold, or
    // one beyond the box's range, throws std::overflow_error: it is never taken as the
    // range's end.
    db::Decimal decimalValue() const;
    void setDecimalValue(const db::Decimal& value);
    // Whether the text is a complete number that the box does not take (beyond the exact
    // type or the box's range). Such a text stays in the box as typed, for correction.
    bool holdsUnfitNumber() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
};

// An amount: two decimals, no arrows; value() is the rounded amount.
class EnterMoneyEdit : public EnterDoubleEdit
{
    Q_OBJECT
public:
    explicit EnterMoneyEdit(QWidget* parent = nullptr);
};

// A date shown as dd.MM.yyyy with a calendar to pick from.
class EnterDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit EnterDateEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
