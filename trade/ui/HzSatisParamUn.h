#pragma once
// THzSatisParamFrm ("Hızlı Satış Ayarları"): the quick-sale customer, warehouse and invoice
// series of the company (first page) and of each point of sale (second page). Each "&Kaydet"
// writes its page's presets in one unit of work (QuickSaleSettings).
#include "trade/QuickSaleSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTabWidget;
namespace db {
class Transaction;
}

class THzSatisParamFrm : public QDialog
{
    Q_OBJECT
public:
    THzSatisParamFrm(db::Transaction& companyTr, db::Transaction& systemTr,
                     QWidget* parent = nullptr);

    void showPointPage(); // the second page is shown
    void choosePoint(int sanokRefNo);
    bool saveCompany(); // "&Kaydet" of the first page
    bool savePoint();   // "&Kaydet" of the second page

    // Typing, as the clerk does it (page 0 company, 1 point of sale).
    void setCustomer(int page, int cariRefNo);
    void setDepot(int page, int depoRefNo);
    void setSeries(int page, const QString& series);

    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* seriesEdit(int page) const { return series_[page]; }

private:
    QWidget* buildPage(int page);
    void showPresets(int page, const trade::QuickSalePresets& p);
    trade::QuickSalePresets presets(int page) const;

    db::Transaction& tr_;
    db::Transaction& sysTr_;
    // What each page read of its stored presets: a save over presets another clerk changed
    // since is refused.
    core::StoredState companyLoaded_;
    core::StoredState pointLoaded_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* point_ = nullptr;
    QComboBox* customer_[2] = {};
    QComboBox* depot_[2] = {};
    QLineEdit* series_[2] = {};
};
