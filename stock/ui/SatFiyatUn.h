#pragma once
// TSatFiyatFrm ("Stok Satış Fiyatları"): the four sale prices of every stock in one grid,
// converting all prices into another currency at the day's rates, and the two company
// switches that say whether typed prices include VAT. The window is its own unit of work:
// edits and conversions stay in its list until "&Kaydet" writes them (with the switches) in one
// transaction; "&Vazgeç" and closing drop them. Nothing waits in the shared company
// transaction, so another window's commit or rollback cannot take them.
#include "platform/MemTable.h"
#include "stock/SalePrices.h"

#include <QDialog>
#include <QHash>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
namespace db {
class Transaction;
}

class TSatFiyatFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "SatFiyatFrm";
    // "&Kaydet" with no price typed and no switch changed.
    static const char* const kNothingToSaveText;

    explicit TSatFiyatFrm(db::Transaction& tr, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TSatFiyatFrm() override;
    TSatFiyatFrm(const TSatFiyatFrm&) = delete;
    TSatFiyatFrm& operator=(const TSatFiyatFrm&) = delete;

    platform::MemTable& list() { return table_; }
    DataGrid* grid() const { return grid_; }
    int currentCurrency() const { return currency_; }
    bool changed() const { return changed_; }

    void setGroupFilter(int group);
    void setBrandFilter(int brand);
    // "Para Birimi" changed by the user.
    void changeCurrency(int currency);
    void save();   // "&Kaydet"
    void cancel(); // "&Vazgeç"
    void printList();
    QCheckBox* salesVatBox() const { return salesVat_; }
    QCheckBox* purchaseVatBox() const { return purchaseVat_; }

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadList();
    void chooseInitialCurrency();
    void showCurrency(int currency);
    // A row left after an edit: it takes the current currency and waits for "&Kaydet".
    void rowEdited(int row);
    stock::SalePriceListRow rowAt(int row) const;
    void showRow(int row, const stock::SalePriceListRow& r);
    void applyFilters();
    // "&Vazgeç": the list and its currency as stored.
    void dropEdits();
    // Asks before unsaved changes are dropped; false keeps the window open.
    bool mayClose();

    db::Transaction& tr_;
    platform::MemTable table_;
    DataGrid* grid_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* currencyBox_ = nullptr;
    QCheckBox* salesVat_ = nullptr;
    QCheckBox* purchaseVat_ = nullptr;
    QLabel* banner_ = nullptr;
    int currency_ = 0;
    int storedCurrency_ = 0;                     // the current currency as last loaded or saved
    QHash<int, stock::SalePriceListRow> edited_; // by stock (REFNO): rows waiting for "&Kaydet"
    stock::VatSwitches switches_;                // the two switches as stored when shown
    QHash<int, core::StoredState> loaded_;       // by stock: its price row as listed
    bool changed_ = false;
    bool loading_ = false;
    bool closedOnce_ = false;
};
