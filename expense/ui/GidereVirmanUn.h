#pragma once
// TGidereVirmanFrm: the account-to-expense transfer voucher, and its list TGidVirListFrm.
// Reads and writes are VoucherPosting's; the edit guard and the delete restriction bind a
// restricted clerk as in every document window.
#include "core/EditGuard.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "finance/VoucherPosting.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class DataGrid;
namespace platform {
class MemTable;
}
class EnterLineEdit;
class SeriesNumberEdits;

class TGidereVirmanFrm : public ExpenseWindow
{
    Q_OBJECT
public:
    explicit TGidereVirmanFrm(db::Transaction& tr, QWidget* parent = nullptr);

    void newVoucher();           // "&Yeni"
    bool openVoucher(int refNo); // a stored voucher, in edit mode
    bool save();                 // "&Kaydet"
    bool deleteVoucher();        // "&Sil"
    void cancelEdit();           // "Vazgeç"
    void edit();                 // "Düzelt"
    void openList();             // F6
    void print();                // F8
    void autoText();             // F11 on the current line

    // Typing, as the clerk does it (the tests use these too).
    void setAccount(int account);
    void setSeries(const QString& series); // typed and left
    void setNumber(const QString& number); // typed and left
    void setLine(int row, int item, const QString& text, const db::Decimal& amount);

    const finance::Voucher& voucher() const { return voucher_; }
    bool editing() const { return editing_; }
    QTableWidget* grid() const { return grid_; }
    QLabel* totalLabel() const { return total_; }
    QLineEdit* numberEdit() const { return number_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showVoucher();
    void appendEmptyRow();
    void readLines();
    void showTotal();
    void reloadChoices();
    QComboBox* itemBox(int row) const;

    finance::Voucher voucher_;
    core::EditGuard guard_;
    bool editing_ = true;
    bool filling_ = false;
    KeyChoices accounts_;
    KeyChoices items_;
    QHash<int, int> itemGroups_;
    QDateEdit* date_ = nullptr;
    EnterLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QComboBox* account_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* total_ = nullptr;
};

class TGidVirListFrm : public QDialog
{
    Q_OBJECT
public:
    TGidVirListFrm(db::Transaction& tr, QWidget* parent = nullptr);
    void setRange(const QDate& from, const QDate& to);
    void choose(int row);
    void showSummary(int row); // the balloon "Dekont İçerik Özeti"
    int chosenRefNo() const { return chosen_; }
    DataGrid* grid() const { return grid_; }

private:
    void reload();
    db::Transaction& tr_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    platform::MemTable* table_ = nullptr;
    DataGrid* grid_ = nullptr;
    QList<finance::ExpenseVoucherListRow> rows_;
    int chosen_ = 0;
};
