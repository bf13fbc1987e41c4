#pragma once
// TCariHrk ("Cari Hareket Kartı"): the ledger rows of one account between two dates, converted
// into one currency, with the carried, running and closing balances (finance/CariStatement),
// printed through the statement templates (finance/StatementReport). The main menu opens it
// as a module window; the account list opens an unregistered instance modally. Other windows
// that need a balance call the plain calculation (finance/StatementCalc) instead of a
// hidden instance.
#include "finance/CariStatement.h"
#include "finance/StatementCalc.h"
#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
namespace db {
class Transaction;
}

class TCariHrk : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "CariHrk";

    explicit TCariHrk(db::Transaction& tr, QWidget* parent = nullptr);
    // Silences its boxes and grids first (core::silenceWindow).
    ~TCariHrk() override;
    TCariHrk(const TCariHrk&) = delete;
    TCariHrk& operator=(const TCariHrk&) = delete;

    // The account list's modal view: unregistered, no "Pencereyi Gizle".
    void setUnregisteredInstance();

    // "&Listele": fills the row table and the results from the account, dates and currency.
    void CalcCariStatement();
    void printStatement();         // "Ekstre Yazdır" (F8)
    void printDetailedStatement(); // "Fatura Detaylı Ekstre Yazdır" (F9)
    void printEnglish();           // "Ekstre Yazdır (English)" (Ctrl+F8)
    void pickAccount();            // "Cari Listesi" (F10)
    void removeZeroRows();         // "Sıfır Değerlileri Listeden Çıkar" (F12)
    void designStatement();        // "Ekstre Tasarımını Düzenle" (Ctrl+D)
    void waybillList();            // "İrsaliye Listesi" (Ctrl+I)
    void openRow(int row);         // double click: the invoice behind the row
    // An item of "Yeni Hareket Ekle", named by the key of the window it opens.
    void newDocument(const QString& key);

    // Choosing an account sets the currency as the window's rule says.
    void setAccount(int cariRefNo);
    int account() const;
    void setCurrency(int currencyRefNo);
    int currency() const;
    void setRange(const QDate& start, const QDate& end);

    const finance::StatementResult& result() const { return result_; }
    platform::MemTable& rows() { return tmp_; }
    DataGrid* grid() const { return grid_; }
    QString resultText(const QString& control) const; // "CurrencyEdit1".."4", "Label7", "Label8"
    // The report as "Ekstre Yazdır" would fill it (tests read its pages).
    bool buildReport(class Report& report, bool detailed, QString* error,
                     const QString& language = QStringLiteral("Turkish")) const;

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void buildUi();
    void reloadAccounts();
    void showResults();
    // language: the template's "Turkish" or "English".
    void print(bool detailed, const QString& language);

    db::Transaction& tr_;
    // A module window, or the account list's unregistered view (its currency stays the base).
    finance::StatementUsage usage_ = finance::StatementModule;
    int baseCurrency_ = 0; // the first of the currency list, taken when the window is made
    platform::MemTable tmp_;
    finance::StatementResult result_;
    QString listedTitle_; // the account the rows were listed for
    DataGrid* grid_ = nullptr;
    QComboBox* account_ = nullptr;
    QComboBox* currency_ = nullptr;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    QLineEdit* carried_ = nullptr;  // CurrencyEdit1
    QLineEdit* debit_ = nullptr;    // CurrencyEdit2
    QLineEdit* credit_ = nullptr;   // CurrencyEdit3
    QLineEdit* closing_ = nullptr;  // CurrencyEdit4
    QLabel* carriedMark_ = nullptr; // Label7
    QLabel* closingMark_ = nullptr; // Label8
    QToolButton* hideButton_ = nullptr;
    bool closedOnce_ = false;
};
