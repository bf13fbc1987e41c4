#pragma once
// The grid model of the document lines: what is typed into a cell goes to the line rule of its
// column (barcode, stock name, quantity, price, amount, currency price, formula, measures,
// text) instead of straight into the table.
#include "platform/MemTableModel.h"

#include <functional>

namespace trade {
class DocumentLines;
class LineLookups;
} // namespace trade

class KalemModel : public platform::MemTableModel
{
public:
    KalemModel(trade::DocumentLines& lines, const trade::LineLookups& lookups,
               QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Called with the cell and the text as typed when a number cell refused its text (told
    // already), for the grid to open the cell again on it.
    void onNumberRefused(std::function<void(const QModelIndex&, const QString&)> refused)
    {
        numberRefused_ = std::move(refused);
    }

private:
    QString fieldName(const QModelIndex& index) const;
    trade::DocumentLines& lines_;
    const trade::LineLookups& lookups_;
    std::function<void(const QModelIndex&, const QString&)> numberRefused_;
};
