#pragma once
// TPerBarkodFrm: the persons of an expense group (the personnel group by default) with their
// 12-digit barcodes; Ctrl+B draws a new barcode for the current person. Each row is written
// when it is posted (PersonnelProduction checks the barcode, ExpenseDefinitions writes).
#include "expense/ExpenseDefinitions.h"
#include "expense/ui/ExpenseWindowParts.h"
#include "platform/ui/EnterTableWidget.h"

#include <QHash>

class QComboBox;

class QTableWidget;
class Report;

class TPerBarkodFrm : public ExpenseWindow
{
    Q_OBJECT
public:
    explicit TPerBarkodFrm(db::Transaction& tr, QWidget* parent = nullptr,
                           const QString& registryKey = QString());

    void chooseGroup(int group);
    // A row as the clerk leaves it (the last row is the new one).
    void setRow(int row, const QString& name, const QString& barcode);
    bool postRow(int row);
    bool generateBarcode(int row); // Ctrl+B while "Barkodu" is the current column
    void saveAll();                // "&Kaydet"
    bool buildReport(Report& report, QString* error) const;
    void print(); // F8

    QTableWidget* grid() const { return grid_; }

private:
    void showRows();

    QComboBox* group_ = nullptr;
    EnterTableWidget* grid_ = nullptr;
    bool filling_ = false;
    // The stored persons as the grid shows them, by key: a row is written over only as listed.
    QHash<int, expense::ExpenseItem> listed_;
};
