#pragma once
// TStkHrkFrm ("Stok Hareket Kartı"): the movements of one stock in a date range, in one
// warehouse or all, with the carried balance and the totals (stock/StockLedger), printed
// through STKEXT.FRF / STKEXTEBA.FRF. The main menu opens it as a module window; the stock
// list opens an instance for one stock (handed to the constructor) modally, which has no registry
// row and no "Pencereyi Gizle" button.
#include "platform/MemTable.h"
#include "stock/StockLedger.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QToolButton;
class QWidget;
namespace db {
class Transaction;
}

class TStkHrkFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "StkHrkFrm";

    // stockRefNo: the stock to show at once; 0 for the module window.
    explicit TStkHrkFrm(db::Transaction& tr, QWidget* parent = nullptr, int stockRefNo = 0);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TStkHrkFrm() override;
    TStkHrkFrm(const TStkHrkFrm&) = delete;
    TStkHrkFrm& operator=(const TStkHrkFrm&) = delete;

    // An instance opened for one stock: no registry row, no caption button.
    void setStockListInstance();

    void list();                // "&Listele"
    void printLedger();         // "Hareket Kartını Yazdır" (F8)
    void pickStock();           // "Stok Listesi" (F10)
    void toggleCounts();        // "Adetsel Girişler Görünsün" (Ctrl+A)
    void openMovement(int row); // double-click

    void setRange(const QDate& from, const QDate& to);
    void setStock(int stockRefNo);
    void setDepot(int depotRefNo);
    int stock() const;
    int depot() const;

    const stock::StockLedger& ledger() const { return ledger_; }
    platform::MemTable& movements() { return table_; }
    DataGrid* grid() const { return grid_; }
    bool countsShown() const { return countsShown_; }
    QString totalText(const QString& name) const; // "Devir", "Giren", "Cikan", "Kalan", "...Adet"
    QString unitLabel() const;

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void buildUi();
    void firstShow();
    void activated();
    void reloadLookups();
    void showTotals();
    void setCountsVisible(bool visible);

    db::Transaction& tr_;
    const int stockRefNo_;
    platform::MemTable table_;
    stock::StockLedger ledger_;
    DataGrid* grid_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* stock_ = nullptr;
    QComboBox* depot_ = nullptr;
    QLabel* unit_ = nullptr;
    QWidget* countTotals_ = nullptr;
    QToolButton* hideButton_ = nullptr;
    QHash<QString, QLabel*> totals_;
    int firstShowState_ = 0; // 0 new, 1 count columns handled, 2 currency columns handled
    bool countsShown_ = false;
    bool moduleInstance_ = true;
    bool closedOnce_ = false;
};

// Registers the module window "TStkHrkFrm" with the core's openers and the stock list's F10.
void registerStockLedgerWindows();
