#pragma once
// TUrRapFrm ("Üretim Analizi"): ordered against produced quantities per product for a date
// range, a stock group and a stock (stock/ProductionAnalysis); F11 opens the detail of the
// current product, TUrRapDetayFrm ("Üretim Analizi Detayı"), which marks the orders before and
// the results after the period.
#include "stock/ProductionAnalysis.h"

#include "platform/MemTable.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
namespace db {
class Transaction;
}

class TUrRapFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TUrRapFrm(db::Transaction& tr, QWidget* parent = nullptr);

    // "Listele".
    void list();
    // "Yazdır": the grid under the title lines.
    QStringList printTitleLines() const;
    void print();
    // F11 on the current row; the detail window for tests that drive it.
    void openDetail();

    void setRange(const QDate& from, const QDate& to);
    void setGroup(int groupRefNo);
    void setStock(int stockRefNo);
    DataGrid* grid() const { return grid_; }
    platform::MemTable& rows() { return Sevkler; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    platform::MemTable Sevkler;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* stock_ = nullptr;
    DataGrid* grid_ = nullptr;
    bool widened_ = false;
};

class TUrRapDetayFrm : public QDialog
{
    Q_OBJECT
public:
    // The product and the period, handed over by the opener.
    struct Options
    {
        int productRefNo = 0;
        QString productName;
        QDate from;
        QDate to;
    };

    TUrRapDetayFrm(db::Transaction& tr, const Options& detail, QWidget* parent = nullptr);

    // Reads the rows (the opener calls it before showing).
    void load();
    platform::MemTable& rows() { return AnalizTmp; }
    DataGrid* grid() const { return grid_; }
    // The background of a cell (column in the table's field order): yellow for the marked
    // quantity, grey for the rest of a marked row, none otherwise.
    QColor cellColour(int row, int column) const;

private:
    db::Transaction& tr_;
    const Options detail_;
    platform::MemTable AnalizTmp;
    QList<stock::ProductionDetailRow> details_;
    QLabel* product_ = nullptr;
    DataGrid* grid_ = nullptr;
};
