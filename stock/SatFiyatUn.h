#pragma once
// TSatFiyatFrm ("Stok Satış Fiyatları"): the four sale prices of every stock in one grid,
// converting all prices into another currency at the day's rates, and the two company
// switches that say whether typed prices include VAT. Edited rows are posted into the company
// transaction at once; "&Kaydet" commits them, "&Vazgeç" rolls them back.
#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class Transaction;

class TSatFiyatFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "SatFiyatFrm";

    explicit TSatFiyatFrm(Transaction& tr, QWidget* parent = nullptr);
    TSatFiyatFrm(const TSatFiyatFrm&) = delete;
    TSatFiyatFrm& operator=(const TSatFiyatFrm&) = delete;

    MemTable& list() { return table_; }
    int currentCurrency() const { return currency_; }
    bool changed() const { return changed_; }

    // A price typed into the grid: the row is posted to SFIYAT.
    void setPrice(int row, int index, double price);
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
    void postRow(int row);
    void applyFilters();
    // Asks before unsaved changes are dropped; false keeps the window open.
    bool mayClose();

    Transaction& tr_;
    MemTable table_;
    DataGrid* grid_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* currencyBox_ = nullptr;
    QCheckBox* salesVat_ = nullptr;
    QCheckBox* purchaseVat_ = nullptr;
    QLabel* banner_ = nullptr;
    int currency_ = 0;
    bool changed_ = false;
    bool loading_ = false;
    bool closedOnce_ = false;
};
