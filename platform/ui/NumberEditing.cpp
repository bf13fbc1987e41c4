#include "platform/ui/NumberEditing.h"

#include "platform/DecimalText.h"
#include "platform/MemTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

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

NumberValidator::NumberValidator(const platform::NumberRule& rule, QObject* parent,
                                 Finishes finishes)
    : QValidator(parent), rule_(rule), finishes_(finishes)
{
}

QValidator::State NumberValidator::validate(QString& input, int&) const
{
    if (!platform::isKeptNumberText(input)) {
        refuseInput(); // the key is refused where it was typed
        // A cell's editor left empty by refused keys hands nothing on (numbercell).
        if (parent())
            parent()->setProperty(kRefusedKeys, true);
        return Invalid;
    }
    if (finishes_ == Finishes::AnyTypedText)
        return Acceptable;
    // A minus, a comma or a decimal the field does not take stays as typed, unfinished: the
    // box's reading tells it and the text is kept for correction, never cut or dropped.
    if (!platform::isNumberText(input, rule_))
        return Intermediate;
    return platform::typedNumberCText(input, rule_) || input.isEmpty() ? Acceptable : Intermediate;
}

namespace {

// The numeric keypad's decimal key types the decimal comma, whatever the keyboard layout gives
// it: a point there would be a thousands separator.
class KeypadComma : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (auto* edit = qobject_cast<QLineEdit*>(watched);
            edit && key->matches(QKeySequence::Paste) && !edit->isReadOnly())
            return paste(edit);
        if (!(key->modifiers() & Qt::KeypadModifier) || key->text() != QStringLiteral("."))
            return false;
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(), QStringLiteral(","));
        QCoreApplication::sendEvent(watched, &comma);
        return true;
    }

private:
    // A paste is read by the rule of typing once the spaces around it are trimmed ("  1.234,56 "
    // is 1234,56). A pasted text of digits, points and commas the reading does not take
    // ("1,234.56") is put in as pasted, for the box's or cell's reading to tell and the clerk to
    // correct, never dropped so that the box reads as what it held before; any other text is
    // refused as a key is.
    static bool paste(QLineEdit* edit)
    {
        const QString text = QApplication::clipboard()->text().trimmed();
        const bool numberLike =
            !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                return c.isDigit() || c == u'.' || c == u',' || c == u'-';
            });
        if (!numberLike) {
            refuseInput();
            return true;
        }
        QString whole = edit->text();
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        whole.replace(at, edit->hasSelectedText() ? edit->selectedText().size() : 0, text);
        if (platform::isKeptNumberText(whole)) {
            edit->insert(text);
        } else {
            const QValidator* validator = edit->validator();
            // Past the check of typing: the reading of the box tells what is wrong with it.
            edit->setValidator(nullptr);
            edit->insert(text);
            edit->setValidator(validator);
        }
        return true;
    }
};

const char* const kKeypadComma = "numberInputKeypadComma";

} // namespace

void typeCommaWithKeypad(QWidget* box)
{
    if (!box->findChild<QObject*>(QLatin1String(kKeypadComma), Qt::FindDirectChildrenOnly)) {
        auto* keypad = new KeypadComma(box);
        keypad->setObjectName(QLatin1String(kKeypadComma));
        box->installEventFilter(keypad);
    }
}

void setNumberInput(QLineEdit* edit, const platform::NumberRule& rule,
                    NumberValidator::Finishes finishes)
{
    edit->setValidator(new NumberValidator(rule, edit, finishes));
    typeCommaWithKeypad(edit);
}

namespace numbercell {

bool prepareEditor(QWidget* editor, const platform::NumberRule& rule)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return false;
    setNumberInput(edit, rule, NumberValidator::Finishes::AnyTypedText);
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
        // A shown text ("1.234,50") opens in the form that is typed ("1234,5"); any other text
        // opens as it is.
        const std::optional<db::Decimal> shown =
            platform::parseTypedDecimal(value.toString(), platform::NumberRule::signedDecimal());
        text = shown ? platform::editableNumberText(*shown) : value.toString();
    } else if (!value.isNull() && value.isValid()) {
        // A stored number opens exactly (a DOUBLE PRECISION value at its nearest four decimals).
        text = platform::editableNumberText(db::Decimal::fromVariant(value));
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
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty() && edit->property(kRefusedKeys).toBool())
        return false; // what was typed was refused key by key: the cell keeps its value
    if (typed.isEmpty())
        return model->setData(index, QString(), Qt::EditRole);
    // The text goes on as typed, never through a binary value: the reader of the cell takes its
    // number exactly, or refuses what the clerk typed (no number, a number beyond its field, a
    // point that is no thousands separator) and shows it for correction.
    return model->setData(index, typed, Qt::EditRole);
}

namespace {

RefusedTextTeller& refusedTextTeller()
{
    static RefusedTextTeller teller;
    return teller;
}

} // namespace

void setRefusedTextTeller(RefusedTextTeller teller)
{
    refusedTextTeller() = std::move(teller);
}

void tellRefusedText(QAbstractItemView* view, const QModelIndex& index, const QString& text)
{
    if (refusedTextTeller())
        refusedTextTeller()(view, index, text);
    else
        refuseInput();
}

void forgetRefusedOnEscape(QAbstractItemView* view, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::RevertModelCache)
        return;
    auto* model = qobject_cast<platform::MemTableModel*>(view->model());
    const QModelIndex at = view->currentIndex();
    if (model && at.isValid())
        model->forgetRefusedText(at.row(), at.column());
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

std::optional<platform::NumberRule> columnNumberRule(const QAbstractItemView* view, int column)
{
    const auto* numbers =
        view ? qobject_cast<const NumberItemDelegate*>(view->itemDelegateForColumn(column))
             : nullptr;
    if (!numbers)
        return std::nullopt;
    return numbers->rule();
}
