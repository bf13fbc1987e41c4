#pragma once
// The account list and picker: every account by title; Enter or a double click hands the
// chosen key back to the opener, Esc hands back none. Always shown modally.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class DataGrid;
namespace platform {
class MemTable;
}
class QTableView;
class QTimer;
namespace db {
class Transaction;
}

class TCariListFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TCariListFrm(db::Transaction& tr, QWidget* parent = nullptr);
    TCariListFrm(const TCariListFrm&) = delete;
    TCariListFrm& operator=(const TCariListFrm&) = delete;

    // Shows the list modally over parent; the account chosen, or none when it was left
    // without a choice.
    static std::optional<int> pickCari(db::Transaction& tr, QWidget* parent);
    // The account chosen by Enter or a double click; none before a choice and after a cancel.
    std::optional<int> chosenCari() const { return chosen_; }

    // Set by the statement's folder: how the statement of an account is shown, behind the
    // statement's right (core/ui/WindowGate). Without it the statement is not in this version
    // (F10 says so).
    static std::function<void(db::Transaction&, int cariRefNo, QWidget* parent)> OpenStatement;

    platform::MemTable* table() const { return cari_; }
    DataGrid* dataGrid() const { return grid_; }
    QTableView* grid() const;
    QString searchText() const { return search_; }

    void reopen();
    void chooseCurrent();       // Enter, double click
    void showStatement();       // F10
    void addNewCari();          // Insert
    void exportToSpreadsheet(); // "Excel'e Gönder"

    void reject() override; // Esc and the title bar leave none

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentRefNo() const;
    void search(const QString& text);
    void buildActions();

    db::Transaction& tr_;
    platform::MemTable* cari_;
    DataGrid* grid_;
    QTimer* searchReset_;
    QString search_;
    std::optional<int> chosen_;
};
