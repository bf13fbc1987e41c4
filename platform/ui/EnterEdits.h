#pragma once
// Edit controls of the data-entry windows. Enter moves to the next control in
// tab order, as the clerks are used to; text boxes can upper-case what is typed
// the Turkish way ("i" -> "İ", "ı" -> "I").
#include "db/Decimal.h"
#include "platform/NumberInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QValidator>

#include <optional>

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

// A whole-number box (a count, a year, days). It starts at 0 and upwards. Its text is what it
// holds: a text that is no number in its range (empty, a bare minus, a minus below a minimum of
// 0, a point or a comma, a number beyond the range) stays as typed when the box is left, never
// fixed up, cut or replaced by the last value the box had, and the box's guard
// (core/ui/TypedNumberBox) refuses it with its message. A key that makes no number-shaped text
// (a letter) is refused with a beep; the keypad's decimal key types the comma.
class EnterSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit EnterSpinBox(QWidget* parent = nullptr);
    // Whether the text is a complete number beyond the box's range. Such a text stays in the
    // box as typed, for correction, and is never taken as the range's end.
    bool holdsUnfitNumber() const;
    // Whether the text is no complete number (empty, a bare minus): value() is not what it
    // shows, so it is refused rather than read.
    bool holdsNoNumber() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    int valueFromText(const QString& text) const override;

private:
    bool keepsTextAsTyped() const { return holdsUnfitNumber() || holdsNoNumber(); }
};

// A box for an amount, a quantity or a rate of the exact type. It holds the text as typed and
// the number read exactly from it, nothing else: no binary value, no last value that comes back
// when the text is cleared or is no number. It takes what platform/NumberInput reads with its
// decimals (a minus only when the minimum is below 0); a minus or a decimal beyond them stays as
// typed for the box's guard to refuse, a key that makes no number-shaped text beeps. It starts
// at 0 and reaches up to the exact type's largest amount unless its window sets a lower maximum.
// Left with a number it takes, it shows it as the program shows numbers ("1.250,00"). A box of
// more than four decimals is a rate box (db::Rate, six decimals): read it with rateValue().
class EnterDoubleEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit EnterDoubleEdit(QWidget* parent = nullptr);

    void setDecimals(int decimals);
    int decimals() const { return decimals_; }
    void setRange(const db::Decimal& minimum, const db::Decimal& maximum);
    db::Decimal minimum() const { return minimum_; }
    db::Decimal maximum() const { return maximum_; }
    // Shown before the number, never part of its text ("% ").
    void setPrefix(const QString& prefix);

    // The number of the text: 0 for an empty box. A text that is no complete number throws
    // std::invalid_argument; a number the box does not take (beyond the exact type or the box's
    // range) throws std::overflow_error: neither is ever read as another value. The box's guard
    // refuses both where they were typed, before a save reads the box.
    db::Decimal decimalValue() const;
    // The same for a rate box, to its six decimals.
    db::Rate rateValue() const;
    // Shows value with the box's decimals: a value beyond the box's range (a stored negative)
    // as itself, never put in the range.
    void setDecimalValue(const db::Decimal& value);
    void setRateValue(const db::Rate& value);
    bool isRateBox() const { return decimals_ > db::Decimal::Places; }
    // Whether the text is a complete number that the box does not take (beyond the exact type
    // or the box's range). Such a text stays in the box as typed, for correction.
    bool holdsUnfitNumber() const;

signals:
    // The text reads another number that the box takes (typed or set).
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    platform::NumberRule rule() const;
    void applyRule();
    // The number the text reads and the box takes; nullopt for any other text.
    std::optional<db::Decimal> takenValue() const;
    std::optional<db::Rate> takenRate() const;
    // A taken number is shown as the program shows numbers.
    void showTaken();
    void noteChange();

    int decimals_ = 2;
    db::Decimal minimum_;
    db::Decimal maximum_;
    QString prefix_;
    db::Decimal lastValue_;
    db::Rate lastRate_;
};

// An amount: two decimals.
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
