#pragma once
// TCekOperasyonFrm ("Çek Operasyonları"): the cheques due in a range, filtered by position,
// with the operations the selected cheque's position allows on the list's menu (collect, pay,
// cancel, undo the last operation, the receipt, the history), the summary and the list print.
// Opened modally from the main menu; frees itself on close. TSenetOperasyonFrm ("Senet
// Operasyonları") is this window on the note family: no orphan clean-up, no list print and
// no designer command. The rules live in PortfolioOperations.
#include "finance/PortfolioOperations.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QTableWidget;
class Report;
class TCekTahsilatFrm;
namespace db {
class Transaction;
}

class TCekOperasyonFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TCekOperasyonFrm(
        db::Transaction& tr, QWidget* parent = nullptr,
        finance::portfolio::Family family = finance::portfolio::Family::Cheque);

    // Runs the collection dialog the window prepared (exec by default; tests answer it).
    static std::function<void(TCekTahsilatFrm&)> RunCollection;

    // "Tüm Çekler" and the window's date defaults, then the list (the first show does it).
    void prepare();
    void setRange(const QDate& from, const QDate& to);
    void setFilter(finance::portfolio::ListFilter filter);
    void relist();

    QTableWidget* grid() const { return grid_; }
    const QList<finance::OperationListRow>& rows() const { return rows_; }
    QComboBox* filterBox() const { return filter_; }
    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QMenu* operationMenu() const { return operations_; }
    QAction* action(finance::portfolio::Command c) const
    {
        return actions_[static_cast<size_t>(c)];
    }
    QString headingText() const;
    QString summaryText() const; // "count|total|average days|average date"
    QStringList statusTexts() const;
    void selectRow(int row);

    // The operation menu on the selected row; each does nothing while its item is disabled.
    void runCommand(finance::portfolio::Command c);
    // The history window opened last (owned by this window, frees itself on close).
    QWidget* lastHistory() const { return lastHistory_; }

    bool buildReceipt(Report& report, QString* error = nullptr) const;
    bool buildListReport(Report& report, QString* error = nullptr) const;
    void printList();  // F8 (cheques)
    void formDesign(); // Ctrl+D (cheques)

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void updateCommands();
    void updateSummary();
    const finance::OperationListRow* current() const;
    void collect(finance::portfolio::Operation op);
    void cancelInstrument();
    void undoLast();
    void printReceipt();
    void showHistory();
    bool allowChange() const;

    db::Transaction& tr_;
    finance::portfolio::Family family_;
    bool prepared_ = false;
    QList<finance::OperationListRow> rows_;
    int averageDays_ = 0;
    QDate averageDate_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* filter_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* days_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* heading_ = nullptr;
    QMenu* operations_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    std::array<QAction*, finance::portfolio::CommandCount> actions_{};
    QStringList status_;
    QPointer<QWidget> lastHistory_;
};

class TSenetOperasyonFrm : public TCekOperasyonFrm
{
    Q_OBJECT
public:
    explicit TSenetOperasyonFrm(db::Transaction& tr, QWidget* parent = nullptr)
        : TCekOperasyonFrm(tr, parent, finance::portfolio::Family::Note)
    {
    }
};
