#pragma once
// TMakbuzFrm ("Makbuz İşlemleri"): a collection or payment receipt, one CARIHAREKET row
// (finance/Receipts), numbered within its series, found by series and number or from the
// receipt list (TMakbuzListFrm), printed with the account's balance (finance/ReceiptReport).
// The opener sets the kind; the collection at sale drives an instance that is never shown.
#include "core/EditGuard.h"
#include "core/StoredState.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerWriter.h"

#include <QDialog>

class EnterMoneyEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class SeriesNumberEdits;
namespace db {
class Transaction;
}

class TMakbuzFrm : public QDialog
{
    Q_OBJECT
public:
    // What the window is opened for, handed over by its opener.
    struct Options
    {
        finance::LedgerDocKind docKind = finance::LedgerDocKind::TahsilatMakbuzu;
        int presetCariRefNo = 0;     // the account of a new receipt on the first show; 0 for none
        int presetCurrencyRefNo = 0; // its currency, with the account
        QString registryKey{}; // "TahMakFrm" or "OdeMakFrm" for a module window; empty otherwise
    };

    TMakbuzFrm(db::Transaction& tr, const Options& options, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TMakbuzFrm() override;
    TMakbuzFrm(const TMakbuzFrm&) = delete;
    TMakbuzFrm& operator=(const TMakbuzFrm&) = delete;

    finance::LedgerDocKind docKind() const { return DocKind; }

    // The formtmp key of a module window; empty otherwise.
    const QString& registryKey() const { return registryKey_; }

    // The showing steps (header, default series, presets); run once, also by show.
    void prepare();

    void newReceipt();    // "&Yeni"
    void save();          // "&Kaydet"
    void remove();        // "&Sil"
    void showList();      // "Makbuz Listesi" (F6)
    void documentRates(); // "Evrak Kur Bilgileri" (F9)
    void printReceipt();  // "Makbuz Yazdır" (F8)
    void pickAccount();   // "Cari Listesi" (F10)
    void seriesEntered(); // entering the series field
    void seriesLeft();    // leaving it: the number of a new receipt
    void numberLeft();    // leaving the number field: a stored receipt of that number
    void loadReceipt(int refNo);

    void setDate(const QDate& date);
    void setSeries(const QString& series);
    void setNumber(double number);
    void setAccount(int cariRefNo); // a new receipt takes the account's currency
    void setAmount(const db::Decimal& amount);
    void setCurrency(int currencyRefNo);
    void setNote(const QString& note);

    const finance::LedgerRow& receipt() const { return receipt_; }
    int refNo() const { return receipt_.REFNO; }
    QString series() const;
    QString numberText() const;
    // The amount as the box holds it; throws std::overflow_error for a text beyond the box.
    db::Decimal amount() const;
    int currency() const;
    int account() const;
    bool editGuard() const { return guard_.armed(); }
    EnterMoneyEdit* amountEdit() const { return amount_; }
    QLabel* amountLabel() const { return amountLabel_; }

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void reloadLookups();
    void showReceipt();
    finance::LedgerRow typedReceipt() const;
    // The account, amount or note typed differ from the receipt as it was shown.
    bool hasUnsavedWork() const;
    // The typed amount is taken, or refused with the field's message when it does not fit.
    bool takeAmount();

    db::Transaction& tr_;
    const finance::LedgerDocKind DocKind;
    int PresetCariRefNo; // cleared once applied
    const int PresetCurrencyRefNo;
    finance::LedgerRow receipt_;
    // What was read of the stored receipt when it was opened or last saved: its save and delete
    // are refused when another clerk changed or deleted it since.
    core::StoredState loaded_;
    core::EditGuard guard_;
    int baseCurrency_ = 0;
    bool prepared_ = false;
    QString registryKey_;
    bool closedOnce_ = false;

    QLabel* kindLabel_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QComboBox* account_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    EnterMoneyEdit* amount_ = nullptr;
    db::Decimal amountTaken_; // the amount box's last value taken
    QComboBox* currency_ = nullptr;
    QLineEdit* note_ = nullptr;
    QToolButton* hideButton_ = nullptr;
};

// TMakbuzListFrm ("Makbuz Listesi"): the receipts of one kind in a date range; a double
// click hands the key back (chosenRefNo, read by the receipt window), Esc hands back 0.
class DataGrid;
namespace platform {
class MemTable;
}

class TMakbuzListFrm : public QDialog
{
    Q_OBJECT
public:
    // paymentMode: payment receipts rather than collection receipts.
    TMakbuzListFrm(db::Transaction& tr, bool paymentMode, QWidget* parent = nullptr);

    int chosenRefNo() const { return chosenRefNo_; }

    void reopen();
    void setRange(const QDate& from, const QDate& to);
    platform::MemTable* table() const { return table_; }
    DataGrid* grid() const { return grid_; }
    void choose(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    const bool paymentMode_;
    int chosenRefNo_ = 0;
    platform::MemTable* table_;
    DataGrid* grid_;
    QDateEdit* from_;
    QDateEdit* to_;
};
