#pragma once
// The stock list and picker: every stock card with its quantities in, out and remaining in
// one warehouse or all warehouses up to a date. Windows that need a stock show it modally
// through pickStock, which hands the chosen stock back (none when nothing was chosen).
#include "platform/MemTable.h"

#include <QDialog>
#include <optional>

class DataGrid;
class EnterDateEdit;
class EnterLineEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
namespace db {
class Transaction;
}

class TStkListFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TStkListFrm(db::Transaction& tr, QWidget* parent = nullptr);
    ~TStkListFrm() override;
    TStkListFrm(const TStkListFrm&) = delete;
    TStkListFrm& operator=(const TStkListFrm&) = delete;

    // Shows the list modally over parent; the stock picked, or none when it was closed
    // without a pick.
    static std::optional<int> pickStock(db::Transaction& tr, QWidget* parent);
    // The stock picked by double-click or Enter; none before a pick and after a cancel.
    std::optional<int> chosenStock() const { return chosen_; }

    DataGrid* grid() const { return grid_; }
    platform::MemTable& list() { return table_; }
    QAction* action(const QString& objectName) const;

    // The commands of the popup menu.
    void exportToExcel();
    void printList();
    void openStockLedger();
    void openStockDetail();
    void openColourSizeBalance();
    void addNewStock();
    void storeLayout();
    void resetLayout();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void fillWarehouses();
    void fillLookups();
    void loadList();
    void pick(int row);
    void cancelPick();
    int currentStock() const;
    int chosenWarehouse() const;

    db::Transaction& tr_;
    platform::MemTable table_;
    DataGrid* grid_ = nullptr;
    EnterLineEdit* search_ = nullptr;
    QComboBox* groups_ = nullptr;
    QComboBox* brands_ = nullptr;
    QComboBox* warehouses_ = nullptr;
    EnterDateEdit* date_ = nullptr;
    QCheckBox* inStock_ = nullptr;
    QMenu* menu_ = nullptr;
    bool loadedOnce_ = false;
    bool settingFirstWarehouse_ = false;
    std::optional<int> chosen_;
};
