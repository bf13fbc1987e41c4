#pragma once
// The grid view of a MemTable: one column per visible field, headed by its
// label, one row per visible row. Follows every change of the table.
#include "platform/MemTable.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace platform {

// Text fields with a size answer it with their longest text, so a grid's editor takes no
// more than the column holds instead of the table cutting it silently.
constexpr int TextLengthRole = Qt::UserRole + 0x544C;

class MemTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MemTableModel(MemTable* table, QObject* parent = nullptr);

    MemTable* table() const { return table_; }
    // Cells of fields that are neither read-only nor calculated become editable;
    // an edit goes through the table (edit, set, post) on the cell's row. Number fields
    // answer NumberInputRole (platform/NumberInput), so their cells take only a number.
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }

    int fieldOfColumn(int column) const { return columns_.value(column, -1); }
    int columnOfField(const QString& name) const; // -1 when hidden or missing

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A text typed into a cell that the cell did not take (no number by the one reading, a
    // number its field cannot hold): the cell keeps its value, the text is kept here until the
    // cell takes a value, its editor is left with Esc, or the rows change. The grid tells it
    // where it was typed (textRefused) and a save is refused while one is held, so a refused
    // text never vanishes behind a success message.
    struct RefusedText
    {
        int row = -1;
        int column = -1;
        QString text;
    };
    const QList<RefusedText>& refusedTexts() const { return refused_; }
    void forgetRefusedText(int row, int column);

signals:
    void textRefused(const QModelIndex& index, const QString& text);

protected:
    // Keeps the text refused in index and tells the grid.
    void noteRefusedText(const QModelIndex& index, const QString& text);

private:
    void takeColumns();

    QPointer<MemTable> table_;
    QVector<int> columns_; // field index of each column
    bool editable_ = false;
    QList<RefusedText> refused_;
};

} // namespace platform
