#include "platform/NumberInput.h"
#include "platform/DecimalText.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace {

std::function<void()>& refusedHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar localeChar(const QString& s, QChar fallback)
{
    return s.size() == 1 ? s.at(0) : fallback;
}

// How a text reads as a number, without deciding whether it is complete.
struct Reading
{
    bool valid = false; // only allowed characters, in an allowed order
    QString cText;      // the number in C form ("-1234.5"), possibly partial
};

// Plain form: digits with at most one decimal mark, comma or point.
Reading readPlain(const QString& body, const NumberRule& rule)
{
    Reading r;
    int marks = 0;
    int decimals = 0;
    QString c;
    for (const QChar ch : body) {
        if (isAsciiDigit(ch)) {
            if (marks > 0)
                ++decimals;
            c += ch;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            if (++marks > 1)
                return r;
            c += QLatin1Char('.'); // the comma-to-point rule
        } else {
            return r;
        }
    }
    if (rule.decimals >= 0 && (decimals > rule.decimals || (rule.decimals == 0 && marks > 0)))
        return r;
    r.valid = true;
    r.cText = c;
    return r;
}

// Shown form: the locale's thousands separators before its one decimal mark.
Reading readShown(const QString& body, const NumberRule& rule)
{
    Reading r;
    const QLocale locale;
    const QChar group = localeChar(locale.groupSeparator(), QLatin1Char(','));
    const QChar point = localeChar(locale.decimalPoint(), QLatin1Char('.'));
    if (group == point || !body.contains(group))
        return r;
    bool afterPoint = false;
    int decimals = 0;
    QString c;
    for (const QChar ch : body) {
        if (isAsciiDigit(ch)) {
            if (afterPoint)
                ++decimals;
            c += ch;
        } else if (ch == group && !afterPoint) {
            continue;
        } else if (ch == point && !afterPoint) {
            afterPoint = true;
            c += QLatin1Char('.');
        } else {
            return r;
        }
    }
    if (rule.decimals >= 0 && (decimals > rule.decimals || (rule.decimals == 0 && afterPoint)))
        return r;
    r.valid = true;
    r.cText = c;
    return r;
}

Reading readNumber(const QString& text, const NumberRule& rule)
{
    QString body = text;
    QString sign;
    if (body.startsWith(QLatin1Char('-'))) {
        if (!rule.allowNegative)
            return {};
        sign = QStringLiteral("-");
        body.remove(0, 1);
    }
    Reading r = readPlain(body, rule);
    if (!r.valid)
        r = readShown(body, rule);
    if (r.valid)
        r.cText.prepend(sign);
    return r;
}

} // namespace

QVariant numberRoleValue(const NumberRule& rule)
{
    // Bit 0: negatives; above it the decimals plus one (0 = any).
    return QVariant((rule.allowNegative ? 1 : 0) | ((rule.decimals + 1) << 1));
}

std::optional<NumberRule> numberRuleOf(const QVariant& roleValue)
{
    if (!roleValue.isValid())
        return std::nullopt;
    const int packed = roleValue.toInt();
    return NumberRule{(packed & 1) != 0, (packed >> 1) - 1};
}

std::optional<double> parseTypedNumber(const QString& text, const NumberRule& rule)
{
    const Reading r = readNumber(text.trimmed(), rule);
    if (!r.valid)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(r.cText, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<Decimal> parseTypedDecimal(const QString& text, const NumberRule& rule)
{
    const Reading r = readNumber(text.trimmed(), rule);
    if (!r.valid)
        return std::nullopt;
    return Decimal::fromCText(r.cText);
}

QString editableNumberText(const Decimal& value)
{
    QString text = value.toCText();
    const QString point = QLocale().decimalPoint();
    text.replace(QLatin1Char('.'), point.isEmpty() ? QStringLiteral(".") : point);
    return text;
}

QString editableNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

void setRefusedInputHandler(std::function<void()> handler)
{
    refusedHandler() = std::move(handler);
}

void refuseInput()
{
    if (refusedHandler())
        refusedHandler()();
    else
        QApplication::beep();
}

NumberValidator::NumberValidator(const NumberRule& rule, QObject* parent)
    : QValidator(parent), rule_(rule)
{
}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    if (!readNumber(input, rule_).valid) {
        refuseInput(); // the key is refused where it was typed
        return Invalid;
    }
    return parseTypedNumber(input, rule_) || input.isEmpty() ? Acceptable : Intermediate;
}

void setNumberInput(QLineEdit* edit, const NumberRule& rule)
{
    edit->setValidator(new NumberValidator(rule, edit));
}

namespace numbercell {

bool prepareEditor(QWidget* editor, const NumberRule& rule)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return false;
    setNumberInput(edit, rule);
    return true;
}

void setEditorData(QWidget* editor, const QModelIndex& index)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    const QVariant value = index.data(Qt::EditRole);
    QString text;
    if (value.typeId() == QMetaType::QString) {
        // A shown text ("1.234,50") opens in the form that is typed ("1234,5").
        bool ok = false;
        const double shown = QLocale().toDouble(value.toString().trimmed(), &ok);
        text = ok ? editableNumberText(shown) : value.toString();
    } else if (!value.isNull() && value.isValid()) {
        text = editableNumberText(value.toDouble());
    }
    // Set before the validator judges it: a stored text that is no number is left as it is.
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

bool setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return false;
    const auto* validator = qobject_cast<const NumberValidator*>(edit->validator());
    const NumberRule rule = validator ? validator->rule() : NumberRule::signedDecimal();
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty())
        return model->setData(index, QString(), Qt::EditRole);
    const auto value = parseTypedNumber(typed, rule);
    if (!value) {
        refuseInput();
        return false;
    }
    return model->setData(index, editableNumberText(*value), Qt::EditRole);
}

} // namespace numbercell

NumberItemDelegate::NumberItemDelegate(const NumberRule& rule, QObject* parent)
    : QStyledItemDelegate(parent), rule_(rule)
{
}

QWidget* NumberItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (!numbercell::prepareEditor(editor, rule_)) {
        // A cell holding a number value gets a spin box from the base class; a line edit
        // takes its place so the rule applies.
        delete editor;
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        numbercell::prepareEditor(edit, rule_);
        editor = edit;
    }
    return editor;
}

void NumberItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    numbercell::setEditorData(editor, index);
}

void NumberItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const
{
    numbercell::setModelData(editor, model, index);
}
