#include "EnterEdits.h"

#include "platform/DecimalText.h"
#include "platform/NumberFormat.h"
#include "platform/TurkishText.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/NumberEditing.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include <climits>
#include <limits>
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

EnterSpinBox::EnterSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setRange(0, INT_MAX);
    // The keypad's decimal key types the comma, which the box's guard refuses in a whole
    // number, rather than a point that would read as a thousands separator.
    typeCommaWithKeypad(this);
}

QValidator::State EnterSpinBox::validate(QString& text, int& pos) const
{
    // Only a number in the range is a value; an empty text or a number beyond the range stays
    // text, which the spin box never reads as a value of its own.
    const QValidator::State state = NumberValidator({minimum() < 0, 0}).validate(text, pos);
    if (state != QValidator::Acceptable)
        return state;
    const std::optional<db::Decimal> typed = platform::parseTypedDecimal(text, {true, 0});
    return typed && *typed >= db::Decimal(minimum()) && *typed <= db::Decimal(maximum())
               ? QValidator::Acceptable
               : QValidator::Intermediate;
}

void EnterSpinBox::fixup(QString&) const
{
    // The text stays as typed: a spin box would drop its group separators ("1.2" is 12,
    // "12,5" 125 in a locale whose separator is the comma) and take what is left.
}

int EnterSpinBox::valueFromText(const QString& text) const
{
    // Only a complete number in the range is read here: validate lets no other text through as
    // acceptable.
    return static_cast<int>(
        platform::parseTypedDecimal(text, {minimum() < 0, 0}).value().truncatedWhole());
}

bool EnterSpinBox::holdsUnfitNumber() const
{
    const std::optional<db::Decimal> v = platform::parseTypedDecimal(cleanText(), {true, 0});
    return v && (*v < db::Decimal(minimum()) || *v > db::Decimal(maximum()));
}

bool EnterSpinBox::holdsNoNumber() const
{
    return !platform::parseTypedDecimal(cleanText(), {true, 0}) && !holdsUnfitNumber();
}

void EnterSpinBox::focusOutEvent(QFocusEvent* event)
{
    if (!keepsTextAsTyped()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would show its range's end or its last value in place of the text: the text
    // stays as typed.
    lineEdit()->event(event);
    QWidget::focusOutEvent(event);
}

void EnterSpinBox::keyPressEvent(QKeyEvent* event)
{
    // Leaving the box emits editingFinished; the base class would emit it on Enter too.
    if (isEnterKey(event)) {
        if (!keepsTextAsTyped())
            interpretText();
        event->accept();
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QSpinBox::keyPressEvent(event);
}

EnterDoubleEdit::EnterDoubleEdit(QWidget* parent)
    : QLineEdit(parent), maximum_(db::Decimal::fromUnits(std::numeric_limits<qint64>::max()))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyRule();
    setDecimalValue(db::Decimal());
    connect(this, &QLineEdit::textChanged, this, &EnterDoubleEdit::noteChange);
}

platform::NumberRule EnterDoubleEdit::rule() const
{
    return {minimum_ < db::Decimal(), decimals_};
}

void EnterDoubleEdit::applyRule()
{
    // Set on the box itself, so keypad keys and refused keys go as in every number box.
    setNumberInput(this, rule());
}

void EnterDoubleEdit::setDecimals(int decimals)
{
    decimals_ = qBound(0, decimals, db::Rate::Places);
    applyRule();
    showTaken();
}

void EnterDoubleEdit::setRange(const db::Decimal& minimum, const db::Decimal& maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    applyRule();
}

void EnterDoubleEdit::setPrefix(const QString& prefix)
{
    prefix_ = prefix;
    setTextMargins(prefix.isEmpty() ? 0 : fontMetrics().horizontalAdvance(prefix), 0, 0, 0);
    update();
}

namespace {

// Within [minimum, maximum], compared exactly: a bound beyond the rate's range holds every rate.
bool withinRange(const db::Rate& value, const db::Decimal& minimum, const db::Decimal& maximum)
{
    const auto beyondRate = [](const db::Decimal& bound) {
        return bound.abs() > db::Decimal::fromUnits(std::numeric_limits<qint64>::max() / 100);
    };
    return (beyondRate(minimum) || value >= db::Rate(minimum)) &&
           (beyondRate(maximum) || value <= db::Rate(maximum));
}

} // namespace

std::optional<db::Rate> EnterDoubleEdit::takenRate() const
{
    if (text().trimmed().isEmpty())
        return db::Rate();
    const std::optional<db::Rate> typed = platform::parseTypedRate(text(), rule());
    if (typed && withinRange(*typed, minimum_, maximum_))
        return typed;
    return std::nullopt;
}

std::optional<db::Decimal> EnterDoubleEdit::takenValue() const
{
    if (isRateBox()) {
        const std::optional<db::Rate> rate = takenRate();
        if (!rate)
            return std::nullopt;
        return db::Decimal::roundedFrom(*rate);
    }
    if (text().trimmed().isEmpty())
        return db::Decimal();
    const std::optional<db::Decimal> typed = platform::parseTypedDecimal(text(), rule());
    if (typed && *typed >= minimum_ && *typed <= maximum_)
        return typed;
    return std::nullopt;
}

bool EnterDoubleEdit::holdsUnfitNumber() const
{
    // A number of the box's decimals that its range or the exact type does not hold. A text of
    // more decimals, or with a minus the box does not take, is no number of the box at all.
    const platform::NumberRule ownDecimals{true, decimals_};
    const std::optional<QString> c = platform::typedNumberCText(text(), ownDecimals);
    if (!c || (!rule().allowNegative && c->startsWith(QLatin1Char('-'))))
        return false;
    return isRateBox() ? !takenRate() : !takenValue();
}

db::Decimal EnterDoubleEdit::decimalValue() const
{
    if (const std::optional<db::Decimal> taken = takenValue())
        return *taken;
    if (holdsUnfitNumber())
        throw std::overflow_error("typed number beyond the box's range");
    throw std::invalid_argument("the box holds no number");
}

db::Rate EnterDoubleEdit::rateValue() const
{
    if (const std::optional<db::Rate> taken = takenRate())
        return *taken;
    if (holdsUnfitNumber())
        throw std::overflow_error("typed number beyond the box's range");
    throw std::invalid_argument("the box holds no number");
}

namespace {

// Shown as the program shows numbers, in the form its one reading reads back: points between
// thousands, the decimal comma, whatever the process's locale.
QString shownNumber(qint64 units, int places, int decimals)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return platform::formatScaled(
        units, places, QStringLiteral(",0.") + QString(decimals, QLatin1Char('0')), turkish);
}

} // namespace

void EnterDoubleEdit::setDecimalValue(const db::Decimal& value)
{
    // A value the program puts in shows as itself, even one beyond the box's range (a stored
    // negative): the box's guard refuses it if the clerk leaves it so, never turns it into
    // another value.
    setText(shownNumber(value.units(), db::Decimal::Places, decimals_));
}

void EnterDoubleEdit::setRateValue(const db::Rate& value)
{
    setText(shownNumber(value.units(), db::Rate::Places, decimals_));
}

void EnterDoubleEdit::showTaken()
{
    if (text().trimmed().isEmpty())
        return;
    if (isRateBox()) {
        if (const std::optional<db::Rate> taken = takenRate())
            setRateValue(*taken);
    } else if (const std::optional<db::Decimal> taken = takenValue()) {
        setDecimalValue(*taken);
    }
}

void EnterDoubleEdit::noteChange()
{
    if (isRateBox()) {
        const std::optional<db::Rate> taken = takenRate();
        if (taken && *taken != lastRate_) {
            lastRate_ = *taken;
            emit valueChanged();
        }
        return;
    }
    const std::optional<db::Decimal> value = takenValue();
    if (value && *value != lastValue_) {
        lastValue_ = *value;
        emit valueChanged();
    }
}

void EnterDoubleEdit::keyPressEvent(QKeyEvent* event)
{
    // Leaving the box emits editingFinished; the line edit would emit it on Enter too.
    if (isEnterKey(event)) {
        showTaken();
        event->accept();
        focusNextBox(this); // the next box Enter stops on
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EnterDoubleEdit::focusOutEvent(QFocusEvent* event)
{
    // A number the box does not take is not finished: nothing is taken from it (no
    // editingFinished); the box's guard tells it.
    const QSignalBlocker unfinished(holdsUnfitNumber() ? this : nullptr);
    QLineEdit::focusOutEvent(event);
    showTaken();
}

void EnterDoubleEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (prefix_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    painter.drawText(area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, prefix_);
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
