#pragma once
// TGiderAlacakFrm: the accrual slip of an expense item (GIDERHRK), and its list
// TGidAlaListFrm. Reads and writes are ExpenseSlips'; saves and deletes of a stored slip pass
// the user's edit and delete restrictions.
#include "core/EditGuard.h"
#include "expense/ExpenseSlips.h"
#include "expense/ui/ExpenseWindowParts.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

class TGiderAlacakFrm : public ExpenseWindow
{
    Q_OBJECT
public:
    explicit TGiderAlacakFrm(db::Transaction& tr, QWidget* parent = nullptr,
                             const QString& registryKey = QString());

    void newSlip();           // "&Ekle"
    bool showSlip(int refNo); // a stored slip, not in edit mode
    void edit();              // "Düzelt"
    void cancel();            // "Vazgeç"
    bool save();              // "&Kaydet"
    bool remove();            // "&Sil"
    void openList();          // F6
    void chooseGroup(int group);

    const expense::Accrual& slip() const { return slip_; }
    bool editing() const { return editing_; }
    QComboBox* groupBox() const { return group_; }
    QComboBox* itemBox() const { return item_; }
    QLineEdit* amountEdit() const { return amount_; }
    QDateEdit* dateEdit() const { return date_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showFields();
    void readFields();
    // The groups and the items of the group shown read again, the given ones chosen.
    void reloadChoices(int group, int item);
    void setEditing(bool editing);

    expense::Accrual slip_;
    core::EditGuard guard_;
    bool editing_ = false;
    bool filling_ = false;
    QDateEdit* date_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* item_ = nullptr;
    QComboBox* period_ = nullptr;
    QDateEdit* due_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLineEdit* invoice_ = nullptr;
    QLineEdit* vat_ = nullptr;
    QWidget* fields_ = nullptr;
};

class TGidAlaListFrm : public QDialog
{
    Q_OBJECT
public:
    TGidAlaListFrm(db::Transaction& tr, QWidget* parent = nullptr);
    void setRange(const QDate& from, const QDate& to);
    void choose(int row); // double-click or Enter
    // The slip chosen, read by the opener once the list has closed; 0 when none.
    int chosenRefNo() const { return chosen_; }
    QTableWidget* grid() const { return grid_; }

protected:
    void reject() override; // Esc: nothing chosen

private:
    void reload();
    db::Transaction& tr_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<expense::AccrualListRow> rows_;
    int chosen_ = 0;
};
