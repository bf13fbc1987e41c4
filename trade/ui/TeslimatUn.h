#pragma once
// TTeslimatFrm ("Eksik Teslimat Tamamlama İşlemleri"): the sales lines with a missing quantity,
// the deliveries made since and the missing quantities carried over from the previous period;
// F2 records a delivery, F3 cancels one (Deliveries).
#include "core/ui/ModuleWindow.h"
#include "platform/MemTable.h"
#include "trade/Deliveries.h"

#include "db/Decimal.h"

#include <QPointer>

class DataGrid;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
namespace db {
class Transaction;
}

class TTeslimatFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TTeslimatFrm(db::Transaction& tr, QWidget* parent = nullptr);
    ~TTeslimatFrm() override;

    static constexpr const char* ModuleKey = "TeslimatFrm";

    // Reads every list again.
    void refresh();
    // "Teslimat Bilgisi Girişi" (F2) on the current row of the first or third tab.
    void openEntry();
    // "&Kaydet" of the entry group with what it holds.
    void saveEntry();
    // "&Vazgeç".
    void cancelEntry();
    // "Teslimat İptali" (F3) on the current row of the second tab.
    void cancelDelivery();
    // "Yazdır": the current tab's grid.
    void print();
    // Whether the row of the first or third tab is shown green (enough stock to deliver).
    bool isCoverable(int tab, int row) const;

    QTabWidget* tabs() const { return tabs_; }
    DataGrid* grid(int tab) const { return grids_[tab]; }
    QGroupBox* entryGroup() const { return entry_; }
    QLineEdit* quantityEdit() const { return quantity_; }
    QLineEdit* noteEdit() const { return note_; }
    QDateEdit* dateEdit() const { return date_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillMissing(platform::MemTable& table, const QList<trade::MissingDelivery>& rows);
    void fillDelivered();
    trade::MissingDelivery missingAt(int tab, int row) const;
    // While the entry group is shown the focus stays inside it: leaving it for another field of
    // the window brings the focus back to the group's last focused field.
    void focusMoved(QWidget* from, QWidget* to);

    db::Transaction& tr_;
    platform::MemTable MissingTmp;
    platform::MemTable DeliveredTmp;
    platform::MemTable CarriedTmp;
    QList<trade::MissingDelivery> missing_;
    QList<trade::MissingDelivery> carried_;
    QList<trade::Delivery> delivered_;
    QHash<int, db::Decimal> onHand_;
    QTabWidget* tabs_ = nullptr;
    DataGrid* grids_[3] = {nullptr, nullptr, nullptr};
    QGroupBox* entry_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* account_ = nullptr;
    QLabel* stock_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPointer<QWidget> entryFocus_; // the entry group's last focused field
    int entryTab_ = -1;
    trade::MissingDelivery entryLine_;
    bool shownOnce_ = false;
    bool filling_ = false;
};
