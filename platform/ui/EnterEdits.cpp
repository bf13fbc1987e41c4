#include "EnterEdits.h"

#include "platform/DecimalText.h"
#include "platform/TurkishText.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/NumberEditing.h"

#include <QKeyEvent>

#include <climits>
#include <stdexcept>

bool isEnterKey(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
}

QValidator::State TurkishUpperValidator::validate(QString& input, int&) const
{
    input = turkish::upper(input); // same length, so the cursor stays put
    return Acceptable;
}

// EnterLineEdit

EnterLineEdit::EnterLineEdit(QWidget* parent) : QLineEdit(parent)
{
}

void EnterLineEdit::setUpperCase(bool upperCase)
{
    upperCase_ = upperCase;
    setValidator(upperCase ? new TurkishUpperValidator(this) : nullptr);
    if (upperCase)
        setText(turkish::upper(text()));
}

void EnterLineEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event); // returnPressed and editingFinished go out as usual
    if (isEnterKey(event) && pressesDefault_)
        return; // the line edit left the event unhandled, so the dialog takes it
    if (isEnterKey(event)) {
        event->accept();    // not on to the dialog's default button
        focusNextBox(this); // the next box Enter stops on
    }
}

// EnterComboBox

EnterComboBox::EnterComboBox(QWidget* parent) : QComboBox(parent)
{
}

void EnterComboBox::setUpperCase(bool upperCase)
{
    upperCase_ = upperCase;
    applyUpperCase();
}

// The line edit comes and goes with the editable flag, so the validator is
// put on again whenever the box takes focus.
void EnterComboBox::applyUpperCase()
{
    if (!lineEdit())
        return;
    const bool has = qobject_cast<const TurkishUpperValidator*>(validator()) != nullptr;
    if (upperCase_ && !has) {
        setValidator(new TurkishUpperValidator(this));
        lineEdit()->setText(turkish::upper(lineEdit()->text()));
    } else if (!upperCase_ && has) {
        setValidator(nullptr);
    }
}

void EnterComboBox::focusInEvent(QFocusEvent* event)
{
    applyUpperCase();
    QComboBox::focusInEvent(event);
}

void EnterComboBox::keyPressEvent(QKeyEvent* event)
{
    // Not passed on: an editable box would add the typed text to its items.
    if (isEnterKey(event)) {
        event->accept();
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QComboBox::keyPressEvent(event);
}

// EnterCheckBox

EnterCheckBox::EnterCheckBox(QWidget* parent) : QCheckBox(parent)
{
}

EnterCheckBox::EnterCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
}

void EnterCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        event->accept();
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QCheckBox::keyPressEvent(event);
}

namespace {

// A spin box's empty or partial text keeps the last value rather than becoming 0.
QValidator::State validateNumber(QString& text, int& pos, const platform::NumberRule& rule)
{
    const QValidator::State state = NumberValidator(rule).validate(text, pos);
    return state == QValidator::Acceptable && text.trimmed().isEmpty() ? QValidator::Intermediate
                                                                       : state;
}

} // namespace

EnterSpinBox::EnterSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setRange(0, INT_MAX);
}

QValidator::State EnterSpinBox::validate(QString& text, int& pos) const
{
    return validateNumber(text, pos, {minimum() < 0, 0});
}

int EnterSpinBox::valueFromText(const QString& text) const
{
    // Only a complete number is read here; one beyond the range leaves the box unchanged.
    const auto v = platform::parseTypedNumber(text, {minimum() < 0, 0});
    return v && *v >= minimum() && *v <= maximum() ? int(*v) : value();
}

bool EnterSpinBox::holdsUnfitNumber() const
{
    const auto v = platform::parseTypedNumber(cleanText(), {minimum() < 0, 0});
    return v && (*v < minimum() || *v > maximum());
}

void EnterSpinBox::focusOutEvent(QFocusEvent* event)
{
    if (!holdsUnfitNumber()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would show its range's end in place of the text: the text stays as typed.
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
}

void EnterSpinBox::keyPressEvent(QKeyEvent* event)
{
    // Leaving the box emits editingFinished; the base class would emit it on Enter too.
    if (isEnterKey(event)) {
        if (!holdsUnfitNumber())
            interpretText();
        event->accept();
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QSpinBox::keyPressEvent(event);
}

EnterDoubleEdit::EnterDoubleEdit(QWidget* parent) : QDoubleSpinBox(parent)
{
    // Up to the largest amount the exact type holds (the double just below it, so the end of
    // the range reads back as an exact amount).
    setRange(0, 922337203685477.5);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setGroupSeparatorShown(true);
}

void EnterDoubleEdit::keyPressEvent(QKeyEvent* event)
{
    // Leaving the box emits editingFinished; the base class would emit it on Enter too.
    if (isEnterKey(event)) {
        if (!holdsUnfitNumber())
            interpretText(); // an unfit number is not taken as the range's end
        event->accept();
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void EnterDoubleEdit::focusOutEvent(QFocusEvent* event)
{
    if (!holdsUnfitNumber()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would show its clamped value in place of the text: the text stays as typed
    // and nothing is taken (no editingFinished).
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
}

QValidator::State EnterDoubleEdit::validate(QString& text, int& pos) const
{
    return validateNumber(text, pos, {minimum() < 0, decimals()});
}

double EnterDoubleEdit::valueFromText(const QString& text) const
{
    // The spin box reads only an acceptable text, a complete number, here; its binary value is
    // for the arrows and the display, what is stored is read from the text (decimalValue). A
    // number the box does not take leaves it unchanged, so no change is signalled for it.
    const std::optional<double> typed =
        platform::parseTypedNumber(text, {minimum() < 0, decimals()});
    const bool fits = typed && platform::parseTypedDecimal(text, {minimum() < 0, -1}) &&
                      *typed <= maximum() && *typed >= minimum();
    return fits ? *typed : value();
}

bool EnterDoubleEdit::holdsUnfitNumber() const
{
    const platform::NumberRule rule{minimum() < 0, -1};
    const std::optional<double> typed = platform::parseTypedNumber(cleanText(), rule);
    if (!typed)
        return false; // empty or partial: the box keeps its last value
    return !platform::parseTypedDecimal(cleanText(), rule) || *typed > maximum() ||
           *typed < minimum();
}

db::Decimal EnterDoubleEdit::decimalValue() const
{
    if (holdsUnfitNumber())
        throw std::overflow_error("typed number beyond the box's range");
    const std::optional<db::Decimal> typed =
        platform::parseTypedDecimal(cleanText(), {minimum() < 0, -1});
    const db::Decimal value = typed ? *typed : db::Decimal::fromDouble(this->value());
    return value.rounded(qBound(0, decimals(), db::Decimal::Places));
}

void EnterDoubleEdit::setDecimalValue(const db::Decimal& value)
{
    setValue(value.toDouble());
}

EnterMoneyEdit::EnterMoneyEdit(QWidget* parent) : EnterDoubleEdit(parent)
{
    setDecimals(2);
}

EnterDateEdit::EnterDateEdit(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

void EnterDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Leaving the box emits editingFinished; the base class would emit it on Enter too.
    if (isEnterKey(event)) {
        interpretText();
        event->accept();
        // The date box's own focusNextPrevChild steps through day, month and year.
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QDateEdit::keyPressEvent(event);
}
