#pragma once
// TIrsSecFrm ("İrsaliye Seçimi", F7 of an invoice window): the uninvoiced waybills of the
// opener's direction. A double-click hands one to the invoice window to be invoiced; the
// buttons merge the selected waybills into the last of them and undo a merge (WaybillMerge).
#include "platform/MemTable.h"
#include "trade/TradeKinds.h"
#include "trade/WaybillMerge.h"

#include <QDialog>
#include <functional>

class DataGrid;
class QPushButton;
class TIrsFatFrm;
namespace db {
class Transaction;
}

class TIrsSecFrm : public QDialog
{
    Q_OBJECT
public:
    // docKind, handed over by the opener: the purchase or the sales invoice.
    TIrsSecFrm(db::Transaction& tr, trade::WindowKind docKind, QWidget* parent = nullptr);

    // The waybill chosen with a double-click, read by the opener once the selection has
    // closed; 0 while none.
    int chosenRefNo() const { return chosenRefNo_; }

    // Reads the list again; the cursor goes to the waybill with that key when it is listed.
    void refresh(int currentRefNo = 0);
    // Selects the rows (grid order) as the clerk would with Ctrl-click.
    void selectRows(const QList<int>& rows);
    // "Seçili İrsaliyeleri Birleştir".
    void mergeSelected();
    // "Bu İrsaliyedeki Birleştirmeyi Geri Al" on the current row.
    void undoCurrent();
    // Double-click: the row's waybill goes to the invoice window and the selection closes.
    void choose(int row);

    DataGrid* grid() const { return grid_; }
    QPushButton* undoButton() const { return undo_; }
    platform::MemTable& rows() { return IrsSec; }

    // How the invoice window runs the selection (modally); tests replace it.
    static std::function<void(TIrsSecFrm&)>& runner();

protected:
    void showEvent(QShowEvent* event) override;

private:
    trade::WaybillRow rowAt(int row) const;
    void currentMoved(int row);

    db::Transaction& tr_;
    const trade::WindowKind docKind_;
    int chosenRefNo_ = 0;
    platform::MemTable IrsSec;
    DataGrid* grid_ = nullptr;
    QPushButton* undo_ = nullptr;
    bool reloading_ = false; // the undo button is not tested while the list is read
    bool shownOnce_ = false;
};

// F7 of the invoice window: the selection in front of it; a chosen waybill is opened in the
// window with its own general discount.
void openWaybillSelection(TIrsFatFrm& window, db::Transaction& tr);
