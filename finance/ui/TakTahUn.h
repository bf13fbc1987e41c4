#pragma once
// TTakTahFrm ("Taksit Tahsilatı"): an account's instalments, collected one at a time in due
// order in cash with the late fee of the sale's monthly rate, in part by splitting, cancelled,
// printed as receipts with the remaining plan; the detailed collection opens from here.
#include "core/ui/ModuleWindow.h"
#include "finance/InstalmentStore.h"

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
namespace db {
class Database;
}
namespace platform {
class MemTable;
}
class QComboBox;
class QDateEdit;
class EnterDoubleEdit;
class QLabel;
class QPushButton;
namespace db {
class Transaction;
}

class TTakTahFrm : public ModuleWindow
{
    Q_OBJECT
public:
    // presetCariRefNo: the account to show on the first show (the statement's command hands
    // it over); 0 for none.
    explicit TTakTahFrm(db::Transaction& tr, QWidget* parent = nullptr, int presetCariRefNo = 0,
                        const QString& registryKey = QString());
    ~TTakTahFrm() override;

    void setAccount(int cariRefNo);
    int account() const;
    // "Tamamı" (false) or "Ödenmemişler" (true).
    void setUnpaidOnly(bool unpaidOnly);
    void reload();
    // The selected instalment's figures, computed again (row change, rate change).
    void selectRow(int row);
    void setRate(const db::Decimal& rate);
    void setCollectAmount(const db::Decimal& amount);
    void setCollectDate(const QDate& date);
    // "&Tahsil Et", "&Tahsilatı İptal Et", "Yazdır".
    void collect();
    void cancelCollection();
    void print();
    // "Takside Ait Satış Faturası" (Ctrl+F).
    void showSaleInvoice();
    // "Detaylı Tahsilat" (Ctrl+T).
    void detailedCollection();
    // A "TAK" event: the list is read again, the same instalment selected.
    void instalmentsChanged();

    platform::MemTable* list() const { return list_; }
    int selectedRow() const { return selected_; }
    const finance::CollectionFigures& figures() const { return figures_; }
    db::Decimal rate() const;
    QPushButton* collectButton() const { return collectButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Runs the detailed collection modally; tests replace it.
    static std::function<void(TTakTahFrm& opener, db::Transaction& tr, int cariRefNo)>&
    detailedRunner();
    // The print-choice dialog, returning the choice (nullopt when closed without one); tests
    // replace it.
    static std::function<std::optional<int>(TTakTahFrm& opener)>& printChoiceRunner();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    void refreshAccounts();
    void showAccountInfo();
    void showFigures();
    std::optional<finance::Instalment> selected() const;
    void listenForInstalmentEvents();

    db::Transaction& tr_;
    int presetCariRefNo_; // cleared once applied
    QList<finance::Instalment> rows_;
    int selected_ = -1;
    finance::CollectionFigures figures_;
    db::Decimal saleTotal_;
    bool busy_ = false; // a collection runs: no recalculation meanwhile
    std::unique_ptr<db::Database>
        events_; // "TAK" is listened for while the detailed collection runs
    bool shownOnce_ = false;

    QComboBox* account_ = nullptr;
    QComboBox* filter_ = nullptr;
    QLabel* info_ = nullptr;
    platform::MemTable* list_ = nullptr;
    DataGrid* grid_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* dueDate_ = nullptr;
    QLabel* days_ = nullptr;
    QLabel* amount_ = nullptr;
    QLabel* fee_ = nullptr;
    QLabel* due_ = nullptr;
    QLabel* status_ = nullptr;
    EnterDoubleEdit* rate_ = nullptr;
    EnterDoubleEdit* collectAmount_ = nullptr;
    QDateEdit* collectDate_ = nullptr;
    QPushButton* collectButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
