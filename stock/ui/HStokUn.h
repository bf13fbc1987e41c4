#pragma once
// "Hızlı Stok Tanımlama": stock cards with their first sale price in one grid. A row is
// written (stock/QuickStock) when the cursor leaves it, and by "&Kaydet". The window deletes
// no card; changing a stored one follows the user's edit restriction.
#include "stock/QuickStock.h"

#include <QDialog>
#include <QSet>
#include <functional>

class QTableWidget;
class QTableWidgetItem;
namespace db {
class Transaction;
}

class THStokFrm : public QDialog
{
    Q_OBJECT
public:
    explicit THStokFrm(db::Transaction& tr, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    const QVector<stock::QuickStockRow>& rows() const { return rows_; }

    // A new row at the end (Insert, or Down on the last row).
    void appendRow();
    // What the clerk types into a row; lists by key.
    void setRow(int row, const QString& name, int brand, int group, int unit,
                const QString& barcode, const db::Decimal& price);
    // "Otomatik Barkod" (F11) on the current row.
    void generateBarcode();
    // Writes the rows typed since they were last written; false after an error message. A
    // stored card is written only for a clerk without the edit restriction: otherwise the
    // refusal is shown and the stored rows are shown again as they are.
    bool postRows();
    // "&Kaydet".
    void saveClicked();

    void setRandomSource(std::function<int()> random) { random_ = std::move(random); }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void restoreStoredRows();
    void cellChanged(QTableWidgetItem* item);

    db::Transaction& tr_;
    QTableWidget* grid_ = nullptr;
    QVector<stock::QuickStockRow> rows_;
    QSet<int> typed_; // rows changed since they were written
    QHash<int, QString> brands_, groups_, units_;
    std::function<int()> random_;
    bool filling_ = false;
};
