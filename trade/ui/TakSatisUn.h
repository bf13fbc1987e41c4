#pragma once
// TTakSatisFrm ("Taksitli Satış İşlemleri"): spreads a saved sales invoice over a down payment
// and dated instalments, saves the sale with its plan and down payment (InstalmentStore),
// finds saved sales (TTakSatListFrm) and prints the plan. Every save and delete is one unit
// of work of its own; nothing waits in the company transaction.
#include "core/ui/ModuleWindow.h"
#include "finance/InstalmentStore.h"

#include "db/Decimal.h"
#include "platform/ui/EnterEdits.h"

#include <optional>

class DataGrid;
class DocumentNavigator;
namespace platform {
class MemTable;
}
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace db {
class Transaction;
}

class TTakSatisFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TTakSatisFrm(db::Transaction& tr, QWidget* parent = nullptr,
                          const QString& registryKey = QString());

    // The saved sales invoice to spread, handed over by the invoice window before showing (F12,
    // "Bu Satışı Taksitlendir").
    struct InvoicePreset
    {
        int cariRefNo = 0;
        int refNo = 0;
        QString series;
        QString number;
        db::Decimal amount;
    };
    void presetInvoice(const InvoicePreset& invoice) { invoicePreset_ = invoice; }
    bool invoicePresetPending() const { return invoicePreset_.has_value(); }

    // "&Ekle": a new sale.
    void newSale();
    // Loads a saved sale with its plan; the amount field takes `amount`.
    void loadSale(int refNo, const QString& series, const QString& number,
                  const db::Decimal& amount);
    // The invoice fields of a pre-filled opening (presetInvoice), run on the first show.
    void applyInvoicePreset();
    // "&Fatura Listesi".
    void pickInvoice();
    // The amount field; a change while the sale has no key runs the already-spread check.
    void setAmount(const db::Decimal& amount);
    // Leaving "Peşinat" or "Vade Farkı Oranı".
    void checkDownPayment();
    // Entering "Peşinat": the already-spread notice, once.
    void enterDownPayment();
    // "&Ödeme Planını Oluştur".
    void buildPlan();
    // "&Kaydet" and "&Sil".
    void save();
    void remove();
    // "Satır Sil" (Ctrl+S) on the plan.
    void deletePlanRow();
    // "&Yazdır".
    void print();
    // F6.
    void showSalesList();

    void setCustomer(int cariRefNo);
    int customer() const;
    const finance::InstalmentSale& sale() const { return sale_; }
    db::Decimal amount() const { return amount_; }
    bool editing() const { return editing_; }
    platform::MemTable* plan() const { return plan_; }
    db::Decimal planTotal() const;
    QList<finance::instalment::PlanRow> planRows() const;

    // The widgets tests fill.
    QDateEdit* saleDate() const { return date_; }
    EnterDoubleEdit* downPayment() const { return down_; }
    QSpinBox* count() const { return count_; }
    QComboBox* schedule() const { return schedule_; }
    QSpinBox* days() const { return days_; }
    EnterDoubleEdit* rate() const { return rate_; }
    QCheckBox* firstDateBox() const { return firstTicked_; }
    QDateEdit* firstDate() const { return firstDate_; }
    QLineEdit* invoiceText() const { return invoiceText_; }
    QComboBox* customerBox() const { return customer_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void refreshCustomers();
    void showSale();
    void fillPlan(const QList<finance::Instalment>& rows);
    void planChanged();
    void customerChosen();
    void clearInvoice();
    void scheduleChosen();
    finance::InstalmentSale saleFromScreen() const;

    db::Transaction& tr_;
    finance::InstalmentSale sale_;
    std::optional<InvoicePreset> invoicePreset_;
    db::Decimal amount_;
    bool editing_ = false;
    bool spreadNotice_ = false;
    bool shownOnce_ = false;
    bool loading_ = false;

    QDateEdit* date_ = nullptr;
    QComboBox* customer_ = nullptr;
    QLineEdit* invoiceText_ = nullptr;
    QLineEdit* amountText_ = nullptr;
    EnterMoneyEdit* down_ = nullptr;
    QSpinBox* count_ = nullptr;
    QComboBox* schedule_ = nullptr;
    QSpinBox* days_ = nullptr;
    EnterDoubleEdit* rate_ = nullptr;
    QCheckBox* firstTicked_ = nullptr;
    QDateEdit* firstDate_ = nullptr;
    platform::MemTable* plan_ = nullptr;
    DataGrid* planGrid_ = nullptr;
    QLabel* total_ = nullptr;
    DocumentNavigator* navigator_ = nullptr;
};
