#pragma once
// TCariRapFrm ("Cari Hesap Analizleri ve Raporları"): the balances of the accounts that match
// the criteria as of a date in one currency, and the documents each open balance is made of
// with their due dates, days overdue and average due date (finance/AccountAnalysis). The
// accounts grid is over its documents' grid; a double click shows the account's statement.
#include "finance/AccountAnalysis.h"
#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class EnterMoneyEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
namespace db {
class Transaction;
}

class TCariRapFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* ModuleKey = "CariRapFrm";

    // registryKey: the formtmp key its opener registered it under.
    explicit TCariRapFrm(db::Transaction& tr, QWidget* parent = nullptr,
                         const QString& registryKey = QLatin1String(ModuleKey));
    // Silences its boxes and grids first (core::silenceWindow).
    ~TCariRapFrm() override;

    const QString& registryKey() const { return registryKey_; }

    // The criteria as the controls hold them.
    finance::AccountAnalysisCriteria criteria() const;
    void setTypeRefNo(int type);
    void setGroupRefNo(int group);
    void setDistrict(const QString& district);
    void setProvince(const QString& province);
    void setSide(finance::AccountAnalysisCriteria::Side side);
    void setSize(finance::AccountAnalysisCriteria::Size size, const db::Decimal& amount);
    void setCurrency(int currency);
    void setDate(const QDate& date); // lists again, as a change of "Tarih" does

    void list();                 // "&Listele"
    void printGrid();            // "Raporu Yazdır" (F8)
    void exportToSpreadsheet();  // "Excel'e Gönder" (Ctrl+E)
    void showStatement(int row); // double click on an account

    const finance::AccountAnalysisResult& result() const { return result_; }
    platform::MemTable& accounts() { return accounts_; }
    platform::MemTable& documents() { return documents_; }
    DataGrid* accountGrid() const { return accountGrid_; }
    DataGrid* documentGrid() const { return documentGrid_; }
    EnterMoneyEdit* amountEdit() const { return amount_; }
    QString accountFooterText() const;
    QString documentFooterText() const;

signals:
    void moduleClosed(const QString& key);
    void hideRequested();

protected:
    void done(int result) override;

private:
    void buildTables();
    void buildUi();
    void fillLookups();
    void showAccount(int row);
    void updateFooters();

    db::Transaction& tr_;
    finance::AccountAnalysisResult result_;
    platform::MemTable accounts_;
    platform::MemTable documents_;
    int shownAccount_ = 0;
    bool created_ = false;
    QString registryKey_;
    bool closedOnce_ = false;
    QComboBox* type_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* side_ = nullptr;
    QComboBox* size_ = nullptr;
    EnterMoneyEdit* amount_ = nullptr;
    QLineEdit* district_ = nullptr;
    QLineEdit* province_ = nullptr;
    QComboBox* currency_ = nullptr;
    QDateEdit* date_ = nullptr;
    DataGrid* accountGrid_ = nullptr;
    DataGrid* documentGrid_ = nullptr;
    QLabel* accountFooter_ = nullptr;
    QLabel* documentFooter_ = nullptr;
    QToolButton* hideButton_ = nullptr;
};
