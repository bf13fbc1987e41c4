#include "platform/ui/NumberEditing.h"

#include "platform/DecimalText.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace {

// Set on an editor whose validator refused a key.
const char* const kRefusedKeys = "numberInputRefusedKeys";

std::function<void()>& refusedHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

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

NumberValidator::NumberValidator(const platform::NumberRule& rule, QObject* parent)
    : QValidator(parent), rule_(rule)
{
}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    if (!platform::isNumberText(input, rule_)) {
        refuseInput(); // the key is refused where it was typed
        // A cell's editor left empty by refused keys hands nothing on (numbercell).
        if (parent())
            parent()->setProperty(kRefusedKeys, true);
        return Invalid;
    }
    return platform::parseTypedNumber(input, rule_) || input.isEmpty() ? Acceptable : Intermediate;
}

void setNumberInput(QLineEdit* edit, const platform::NumberRule& rule)
{
    edit->setValidator(new NumberValidator(rule, edit));
}

namespace numbercell {

bool prepareEditor(QWidget* editor, const platform::NumberRule& rule)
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
        text = ok ? platform::editableNumberText(shown) : value.toString();
    } else if (!value.isNull() && value.isValid()) {
        text = platform::editableNumberText(value.toDouble());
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
    const platform::NumberRule rule =
        validator ? validator->rule() : platform::NumberRule::signedDecimal();
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty() && edit->property(kRefusedKeys).toBool())
        return false; // what was typed was refused key by key: the cell keeps its value
    if (typed.isEmpty())
        return model->setData(index, QString(), Qt::EditRole);
    const auto value = platform::parseTypedNumber(typed, rule);
    if (!value) {
        refuseInput();
        return false;
    }
    // A number beyond the exact type goes on as typed, never as a nearby binary value, so the
    // window that reads the cell refuses what the clerk typed and shows it for correction.
    if (!platform::parseTypedDecimal(typed, {rule.allowNegative, -1}))
        return model->setData(index, typed, Qt::EditRole);
    return model->setData(index, platform::editableNumberText(*value), Qt::EditRole);
}

} // namespace numbercell

NumberItemDelegate::NumberItemDelegate(const platform::NumberRule& rule, QObject* parent)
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
