#pragma once
// The cells of the list grid: column colours, number cells (the model's NumberInputRole) that
// take only a number, text cells no longer than their field, and date cells typed as every date
// box is.
#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>

class QDateEdit;

namespace platform {

class DataGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QHash<int, QColor> colours; // by model column

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // The date box's words beside the cell, said again once the editor has closed and the grid
    // has the focus back: the tip the box showed goes with the box.
    void tellRefusedDate(QDateEdit* editor) const;
};

} // namespace platform
