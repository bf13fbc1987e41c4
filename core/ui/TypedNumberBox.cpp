#include "core/ui/TypedNumberBox.h"

#include "core/ui/AmountCell.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/LineGrid.h"
#include "platform/ui/NumberEditing.h"
#include "platform/ui/OpenEditors.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <stdexcept>

namespace core {

namespace {

const QString kGuardName = QStringLiteral("typedNumberGuard");

QString textOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(box))
        return spin->cleanText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        return spin->text();
    return QString();
}

// Watches one box: lives as its child, so it goes with the box.
class Guard : public QObject
{
public:
    Guard(QWidget* box, const NumberField& field, TypedKind kind)
        : QObject(box), box_(box), field_(field), kind_(kind)
    {
        setObjectName(kGuardName);
        box->installEventFilter(this);
    }

    std::optional<Refusal> check() const
    {
        std::optional<Refusal> refused = typedCheck(textOf(box_), field(), kind_);
        const auto* edit = qobject_cast<const EnterDoubleEdit*>(box_);
        const auto* spin = qobject_cast<const EnterSpinBox*>(box_);
        if (!refused && ((edit && edit->holdsUnfitNumber()) || (spin && spin->holdsUnfitNumber())))
            refused = Refusal{typedNumberTooLargeMessage(field_.caption), QStringLiteral("DİKKAT")};
        // A spin box's empty text is not its value: it is refused, never read as the value the
        // box had before.
        if (!refused && spin && spin->holdsNoNumber())
            refused = Refusal{typedNumberNotReadMessage(field_.caption), QStringLiteral("DİKKAT")};
        return refused;
    }

    // Tells the refusal, if any, and puts the focus back in the box with its text; true when
    // the text is taken.
    bool tell() const
    {
        const std::optional<Refusal> refused = check();
        if (!refused)
            return true;
        showRefusal(*refused);
        box_->setFocus(Qt::OtherFocusReason);
        return false;
    }

    QWidget* box() const { return box_; }
    // The field as the box holds it: no more decimals than an amount box shows, no minus where
    // its range has none ("1,005" in a box of two decimals is refused, never read as 1,005).
    NumberField field() const
    {
        NumberField held = field_;
        if (const auto* edit = qobject_cast<const EnterDoubleEdit*>(box_)) {
            if (held.rule.decimals < 0 || held.rule.decimals > edit->decimals())
                held.rule.decimals = edit->decimals();
            held.rule.allowNegative = held.rule.allowNegative && edit->minimum() < db::Decimal();
        } else if (const auto* spin = qobject_cast<const QSpinBox*>(box_)) {
            held.rule.decimals = 0;
            held.rule.allowNegative = held.rule.allowNegative && spin->minimum() < 0;
        }
        return held;
    }
    TypedKind kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason ||
                reason == Qt::ShortcutFocusReason) {
                // Told once the focus has settled; a save that has told it already has put the
                // focus back in the box.
                QPointer<QWidget> box = box_;
                QTimer::singleShot(0, this, [this, box] {
                    if (box && box->isVisible() && box->isEnabled() && !box->hasFocus())
                        tell();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* box_;
    NumberField field_;
    TypedKind kind_;
};

const Guard* guardOf(const QWidget* box)
{
    const auto* guard = dynamic_cast<const Guard*>(
        box ? box->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly) : nullptr);
    if (!guard)
        throw std::logic_error("the box is not a watched number box");
    return guard;
}

} // namespace

void guardTypedNumber(QWidget* box, const NumberField& field, TypedKind kind)
{
    new Guard(box, field, kind);
}

bool typedNumbersTaken(QWidget* window)
{
    // What an open cell editor holds is typed too: it goes into its cell before anything is read.
    if (!commitOpenEditors(window))
        return false;
    const QList<QObject*> found = window->findChildren<QObject*>(kGuardName);
    for (QObject* object : found) {
        const auto* guard = dynamic_cast<const Guard*>(object);
        // A window this one owns (an invoice opened from an order) asks its own boxes.
        if (guard && guard->box()->isEnabled() && guard->box()->window() == window->window() &&
            !guard->tell())
            return false;
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const auto* model = qobject_cast<const platform::MemTableModel*>(view->model());
        if (!model || view->window() != window->window() || model->refusedTexts().isEmpty())
            continue;
        const platform::MemTableModel::RefusedText& refused = model->refusedTexts().first();
        tellRefusedCell(view, model->index(refused.row, refused.column), refused.text);
        return false;
    }
    // A text a number cell of an item grid kept for correction is no number of the save either.
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        if (grid->window() != window->window() ||
            grid->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (!columnNumberRule(grid, column))
                continue;
            for (int row = 0; row < grid->rowCount(); ++row) {
                const QTableWidgetItem* item = grid->item(row, column);
                // What the program showed there is no typing.
                const QVariant shown = item ? item->data(platform::ShownTextRole) : QVariant();
                if (shown.isValid() && shown.toString() == item->text())
                    continue;
                if (item && (item->flags() & Qt::ItemIsEditable) &&
                    !typedCellTaken(grid, row, column))
                    return false;
            }
        }
    }
    return true;
}

void tellRefusedCell(QAbstractItemView* view, const QModelIndex& index, const QString& text)
{
    const QAbstractItemModel* model = index.model();
    if (!model)
        return;
    const std::optional<platform::NumberRule> rule =
        platform::numberRuleOf(index.data(platform::NumberInputRole));
    const NumberField field{model->headerData(index.column(), Qt::Horizontal).toString(),
                            rule.value_or(platform::NumberRule::signedDecimal())};
    const TypedKind kind = rule && rule->decimals == 0 ? TypedKind::Whole : TypedKind::Number;
    std::optional<Refusal> refused = typedCheck(text, field, kind);
    if (!refused) // read, but not held by the cell's field
        refused = Refusal{typedNumberTooLargeMessage(field.caption), QStringLiteral("DİKKAT")};
    showRefusal(*refused);
    if (view && view->model() == model)
        reopenForCorrection(view, index.row(), index.column(), text);
}

void tellRefusedCellsInTurkish()
{
    numbercell::setRefusedTextTeller(&tellRefusedCell);
}

std::optional<WatchedNumber> watchedNumber(const QWidget* box)
{
    const auto* guard = dynamic_cast<const Guard*>(
        box ? box->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly) : nullptr);
    if (!guard)
        return std::nullopt;
    return WatchedNumber{guard->field(), guard->kind()};
}

bool holdsRefusedNumber(const QWidget* box)
{
    const auto* guard = dynamic_cast<const Guard*>(
        box ? box->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly) : nullptr);
    return guard && guard->check().has_value();
}

db::Decimal typedNumberOf(const QWidget* box)
{
    const Guard* guard = guardOf(box);
    if (const std::optional<Refusal> refused = guard->check())
        throw RefusalError(*refused);
    return typedNumber(textOf(box), guard->field());
}

db::Rate typedRateOf(const QWidget* box)
{
    const Guard* guard = guardOf(box);
    if (const std::optional<Refusal> refused = guard->check())
        throw RefusalError(*refused);
    return typedRate(textOf(box), guard->field());
}

int typedWholeOf(const QWidget* box)
{
    const Guard* guard = guardOf(box);
    if (const std::optional<Refusal> refused = guard->check())
        throw RefusalError(*refused);
    return typedWhole(textOf(box), guard->field());
}

namespace {

// The field of a cell: its column's caption unless the field names one.
NumberField cellField(const QTableWidget* grid, int column, NumberField field)
{
    if (field.caption.isEmpty()) {
        const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
        field.caption = header ? header->text() : QString();
    }
    return field;
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

db::Decimal typedCellNumber(const QTableWidget* grid, int row, int column, const NumberField& field)
{
    return typedNumber(cellText(grid, row, column), cellField(grid, column, field));
}

int typedCellWhole(const QTableWidget* grid, int row, int column, const NumberField& field)
{
    return typedWhole(cellText(grid, row, column), cellField(grid, column, field));
}

bool typedTextTaken(const QString& text, const NumberField& field, TypedKind kind)
{
    const std::optional<Refusal> refused = typedCheck(text, field, kind);
    if (refused)
        showRefusal(*refused);
    return !refused;
}

namespace {

// The cell's editor, opened again, shows the text as typed; the number input's check is not
// asked again for it.
void showTypedInEditor(QAbstractItemView* grid, const QString& text)
{
    if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()))) {
        const QValidator* validator = editor->validator();
        editor->setValidator(nullptr);
        editor->setText(text);
        editor->setValidator(validator);
    }
}

} // namespace

void reopenForCorrection(QTableWidget* grid, int row, int column, const QString& text)
{
    QPointer<QTableWidget> guarded = grid;
    setAwaitingCorrection(grid, true);
    QTimer::singleShot(0, grid, [guarded, row, column, text] {
        if (guarded)
            setAwaitingCorrection(guarded, false);
        if (!guarded || row >= guarded->rowCount() || column >= guarded->columnCount())
            return;
        guarded->setFocus();
        guarded->setCurrentCell(row, column);
        QTableWidgetItem* item = guarded->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            guarded->setItem(row, column, item);
        }
        guarded->editItem(item);
        showTypedInEditor(guarded, text);
    });
}

void reopenForCorrection(QAbstractItemView* grid, int row, int column, const QString& text)
{
    QPointer<QAbstractItemView> guarded = grid;
    setAwaitingCorrection(grid, true);
    QTimer::singleShot(0, grid, [guarded, row, column, text] {
        if (guarded)
            setAwaitingCorrection(guarded, false);
        if (!guarded || !guarded->model())
            return;
        const QModelIndex index = guarded->model()->index(row, column);
        if (!index.isValid())
            return;
        guarded->setFocus();
        guarded->setCurrentIndex(index);
        guarded->edit(index);
        showTypedInEditor(guarded, text);
    });
}

} // namespace core
