#pragma once
// Small pieces the production windows share: the stock and warehouse lists of their boxes,
// line grids over QTableWidget, the stock picker and the unit converter as the lines call
// them, and the modal document lists they open with F6.
#include "db/Decimal.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QTableWidget;
class QDateEdit;
class Transaction;

namespace production {

struct StockChoice
{
    int REFNO = 0;
    QString STOKADI;
    QString BIRIM;
    QString BARKOD;
};

// Every stock card by name with its unit and barcode.
QList<StockChoice> loadStocks(Transaction& tr);
// Every warehouse by name: key and name.
QList<std::pair<int, QString>> loadDepots(Transaction& tr);

// Fills a box with keys as item data (an empty first item when withEmpty).
void fillStockCombo(QComboBox* box, const QList<StockChoice>& stocks, bool withEmpty);
void fillDepotCombo(QComboBox* box, const QList<std::pair<int, QString>>& depots);
int comboKey(const QComboBox* box); // 0 for none
void setComboKey(QComboBox* box, int key);

// A line grid with these headers; the columns in numberColumns take numbers only.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headers,
                       const QList<int>& numberColumns = {});
void setCell(QTableWidget* grid, int row, int column, const QString& text, bool editable = false);
void setNumberCell(QTableWidget* grid, int row, int column, const Decimal& value,
                   bool editable = false);
// A number cell read exactly from its typed text (0 when empty or not a number).
Decimal cellNumber(const QTableWidget* grid, int row, int column);

QString numberText(const Decimal& value); // ",0.00###" for quantities and prices
QString documentNumberText(const QVariant& number);
QVariant typedDocumentNumber(const QString& text); // null when empty or not a number

// The stock list picker; the chosen stock, or 0.
int pickStock(Transaction& tr, QWidget* parent);
// The unit converter for a stock: the quantity in the base unit, or none when it was
// cancelled.
std::optional<Decimal> convertedQuantity(Transaction& tr, QWidget* parent, int stockRefNo,
                                         const QString& stockName);

} // namespace production

// A modal list of documents (or recipes) with an optional date range; a double-click or Enter
// on a row hands its key back.
class ProductionListDialog : public QDialog
{
    Q_OBJECT
public:
    struct Row
    {
        int key = 0;
        QStringList cells;
    };
    using Loader = std::function<QList<Row>(const QDate& from, const QDate& to)>;

    // dateKey: the window key of its default date range; empty for a list without dates.
    ProductionListDialog(const QString& caption, const QStringList& headers, const QString& dateKey,
                         Loader loader, QWidget* parent);

    void reload();
    // Shows the list modally; the key of the row chosen, or none when it was closed without
    // a choice.
    std::optional<int> pickKey();
    // Chooses the row (as a double-click does).
    void choose(int row);
    int chosenKey() const { return chosen_; }
    QTableWidget* grid() const { return grid_; }
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Loader loader_;
    QList<Row> rows_;
    QTableWidget* grid_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    int chosen_ = 0;
};
