/*
 * Chooses how a cell is edited and written back by what the model says about it and by the editor
 * Qt creates. A number rule is looked for first, in creating, filling and reading the editor
 * alike, so an editor prepared for numbers is also read as one. Other cells go through Qt's own
 * handling, with a length limit for text and a check of the typed date before it reaches the
 * model. Column colours are laid over the style option when a cell is painted.
 */
#include "platform/ui/DataGridDelegate.h"

#include "platform/MemTableModel.h"
#include "platform/NumberInput.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/NumberEditing.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

namespace platform {

QWidget* DataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (const auto rule = numberRuleOf(index.data(NumberInputRole)))
        numbercell::prepareEditor(editor, *rule);
    else if (auto* line = qobject_cast<QLineEdit*>(editor);
             line && index.data(TextLengthRole).toInt() > 0)
        line->setMaxLength(index.data(TextLengthRole).toInt());
    else if (auto* date = qobject_cast<QDateEdit*>(editor))
        // The date boxes' form, whatever the machine's: the whole typed date is then read by
        // the date boxes' one reading (DateBox.h).
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return editor;
}

void DataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (numberRuleOf(index.data(NumberInputRole)))
        numbercell::setEditorData(editor, index);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    if (numberRuleOf(index.data(NumberInputRole)))
        numbercell::setModelData(editor, model, index);
    else if (auto* date = qobject_cast<QDateEdit*>(editor); date && typedDateRefused(date))
        tellRefusedDate(date); // the cell keeps what it held, an empty one stays empty
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void DataGridDelegate::tellRefusedDate(QDateEdit* editor) const
{
    auto* view = qobject_cast<QWidget*>(parent());
    // The place is worked out now, while the editor is still there; the delayed call uses only the
    // copied point and the view.
    const QPoint at = editor->mapToGlobal(QPoint(0, editor->height()));
    QTimer::singleShot(0, view, [view, at] {
        QToolTip::showText(at, QString::fromUtf8(kIncompleteDateText), view);
    });
}

void DataGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Looked up after the base class has filled the option, so the column's colour wins over a
    // background from the model.
    auto it = colours.constFind(index.column());
    if (it != colours.constEnd())
        option->backgroundBrush = it.value();
}

} // namespace platform
