#pragma once
// Daily exchange rates and the currency list: the rates of every currency for one day,
// saved together; the currencies themselves; and whether documents show an alternate
// currency. A module window.
#include "finance/CurrencyList.h"
#include "finance/DailyRates.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
namespace db {
class Transaction;
}

class TGDvzKurGirFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TGDvzKurGirFrm(db::Transaction& tr, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TGDvzKurGirFrm() override;
    TGDvzKurGirFrm(const TGDvzKurGirFrm&) = delete;
    TGDvzKurGirFrm& operator=(const TGDvzKurGirFrm&) = delete;

    static constexpr const char* ModuleKey = "GDvzKurGirFrm";
    static constexpr const char* ModuleTitle = "Günlük Döviz Kurları Giriş";

    // Rates tab.
    QDateEdit* dateEdit() const { return tarih_; }
    QTableWidget* rateGrid() const { return rates_; }
    bool isChanged() const { return changed_; }
    void saveRates();   // "&Kaydet"
    void printRates();  // "&Yazdır"
    void adjustRange(); // "&Kur Ayarla"

    // Currency tab.
    QTabWidget* tabs() const { return tabs_; }
    QTableWidget* currencyGrid() const { return currencies_; }
    QCheckBox* alternateUse() const { return dvzKullanim_; }
    QComboBox* alternateCurrency() const { return alterDvz_; }
    void addCurrency();
    void deleteCurrency();

    void done(int result) override;

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

private:
    QWidget* buildRatesTab();
    QWidget* buildCurrencyTab();
    void enterRatesTab();
    void loadRates();
    void rateEdited(QTableWidgetItem* item);
    void loadCurrencies();
    void currencyEdited(QTableWidgetItem* item);
    void storeSettings();
    void tabChanged(int index);

    db::Transaction& tr_;
    QTabWidget* tabs_ = nullptr;
    int currentTab_ = 0;

    QDateEdit* tarih_ = nullptr;
    QTableWidget* rates_ = nullptr;
    QList<finance::DailyRateLine> lines_;
    bool changed_ = false;
    bool storedChanged_ = false; // a rate of a stored line was typed

    QTableWidget* currencies_ = nullptr;
    QList<finance::Currency> currencyRows_;
    QCheckBox* dvzKullanim_ = nullptr;
    QLabel* alterLabel_ = nullptr;
    QComboBox* alterDvz_ = nullptr;
    bool settingsModified_ = false;
    // The two settings as stored when shown: a store over another clerk's change is refused.
    core::StoredState settingsLoaded_;

    bool filling_ = false;
    bool closedOnce_ = false;
};
