#pragma once
// The web-shop settings: the shop order of the stock groups, which stocks the shop shows and
// recommends, the customers' web sign-in, and the open web orders. Every change is stored as
// it is made. The web password can be typed over but is never shown. A module window on the
// company transaction.
#include "core/WebShopStore.h"

#include <QDialog>

class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QPushButton;
namespace db {
class Transaction;
}

class TNetFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "NetFrm";
    static constexpr const char* ModuleTitle = "R.A.V.O. NET Yapılandırma";

    explicit TNetFrm(db::Transaction& companyTr, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TNetFrm() override;
    TNetFrm(const TNetFrm&) = delete;
    TNetFrm& operator=(const TNetFrm&) = delete;

    // Clicking a title of the group list: the first column orders by name, the others by
    // the shop order.
    void groupHeaderClicked(int column);
    void selectCustomer(int row);
    void SilClick(); // "&Sil" on the open-order page

    QTabWidget* Pages = nullptr;
    QTableWidget* Gruplar = nullptr;    // "Ürün Grupları Parametreleri"
    QTableWidget* Stoklar = nullptr;    // "Stok Parametreleri"
    QTableWidget* Cariler = nullptr;    // "Cari Ayarları"
    QTableWidget* Musteriler = nullptr; // "Sipariş Geçen Son Kullanıcılar"
    QTableWidget* Sepet = nullptr;      // "Sipariş Listesi"
    QPushButton* SilBtn = nullptr;

    // Grid columns.
    enum GroupColumn { GroupName, GroupSequence };
    enum StockColumn { StockName, StockGroup, StockShown, StockRecommended };
    enum AccountColumn {
        AccountTitle,
        AccountUser,
        AccountPassword,
        AccountContact,
        AccountAddress,
        AccountCity,
        AccountPhone,
        AccountMail
    };

private:
    QWidget* buildStockPage();
    QWidget* buildAccountPage();
    QWidget* buildOrderPage();
    void loadGroups();
    void loadStocks();
    void loadAccounts();
    void loadCustomers();
    void groupEdited(QTableWidgetItem* item);
    void stockEdited(QTableWidgetItem* item);
    void accountEdited(QTableWidgetItem* item);
    bool store(const std::function<void()>& work);

    db::Transaction& tr_;
    WebShopStore::GroupOrder groupOrder_ = WebShopStore::GroupOrder::ByName;
    QList<core::WebGroup> groups_;
    QList<core::WebStock> stocks_;
    QList<core::WebAccount> accounts_;
    QList<core::WebCustomer> customers_;
    bool filling_ = false;
};
