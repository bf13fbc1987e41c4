#pragma once
// TPerTakipFrm: production counted per person, day and product, typed in a grid or scanned
// in TPBarkodGirFrm, and the report page of a date range. Every row is committed as it is
// posted; the window listens for "PER_EVENT" and refreshes the day's rows when any station
// changes a count.
#include "expense/PersonnelProduction.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "platform/ui/EnterTableWidget.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class DataGrid;
namespace platform {
class MemTable;
}

class TPerTakipFrm : public ExpenseWindow
{
    Q_OBJECT
public:
    explicit TPerTakipFrm(db::Transaction& tr, QWidget* parent = nullptr);
    ~TPerTakipFrm() override;

    void setDay(const QDate& day);
    void chooseProduct(int product);
    void refresh(); // the rows of the day and product, read again
    // A row as the clerk leaves it (the last row is the new one).
    void setRow(int row, int person, const db::Decimal& quantity);
    bool postRow(int row);
    bool deleteRow(int row);
    // A scan of TPBarkodGirFrm; returns what it did.
    expense::ScanResult scan(const QString& code, const db::Decimal& increment);
    void openScanner(); // F9
    void setReportRange(const QDate& from, const QDate& to);
    void printReport(); // F8

    int product() const;
    QDate day() const;
    QTableWidget* grid() const { return grid_; }
    DataGrid* reportGrid() const { return reportGrid_; }
    QList<expense::ProductionCount> rows() const { return rows_; }

private:
    void showRows();
    void reloadReport();
    QComboBox* personBox(int row) const;
    void appendEmptyRow();

    QTabWidget* pages_ = nullptr;
    QDateEdit* day_ = nullptr;
    QComboBox* product_ = nullptr;
    EnterTableWidget* grid_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    platform::MemTable* report_ = nullptr;
    DataGrid* reportGrid_ = nullptr;
    KeyChoices persons_;
    QHash<int, QString> barcodes_;
    QList<expense::ProductionCount> rows_;
    bool filling_ = false;
    bool listening_ = false;
    bool reportDatesSet_ = false; // the report page's dates start empty
};

class TPBarkodGirFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TPBarkodGirFrm(TPerTakipFrm* entry);
    void enter(const QString& code); // the barcode edit is left with this text
    QLineEdit* codeEdit() const { return code_; }

private:
    TPerTakipFrm* entry_;
    QLineEdit* code_ = nullptr;
    QSpinBox* increment_ = nullptr;
};
