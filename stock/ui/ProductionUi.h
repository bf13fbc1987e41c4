#pragma once
// Small pieces the production windows share: the stock and warehouse boxes, line grids over
// QTableWidget, the stock picker and the unit converter as the lines call them, shortcuts,
// prints and questions, and the modal document lists they open with F6.
#include "db/Decimal.h"
#include "stock/ProductionChoices.h"
#include "stock/ProductionLists.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class DbError;
}
class QAction;
class QComboBox;
class QKeySequence;
class QTableWidget;
class QDateEdit;
namespace db {
class Transaction;
}

namespace production {

// Fills a box with keys as item data (an empty first item when withEmpty).
void fillStockCombo(QComboBox* box, const QList<StockChoice>& stocks, bool withEmpty);
void fillDepotCombo(QComboBox* box, const QList<std::pair<int, QString>>& depots);
int comboKey(const QComboBox* box); // 0 for none
void setComboKey(QComboBox* box, int key);

// A line grid with these headers; the columns in numberColumns take numbers only.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headers,
                       const QList<int>& numberColumns = {});
void setCell(QTableWidget* grid, int row, int column, const QString& text, bool editable = false);
void setNumberCell(QTableWidget* grid, int row, int column, const db::Decimal& value,
                   bool editable = false);
// A number cell read exactly from its typed text by its column's rule (0 when empty); a text the
// column does not take throws core::RefusalError, a number beyond the range of an amount
// std::overflow_error.
db::Decimal cellNumber(const QTableWidget* grid, int row, int column);

// The stock list picker; the chosen stock, or 0.
int pickStock(db::Transaction& tr, QWidget* parent);
// The unit converter for a stock: the quantity in the base unit, or none when it was
// cancelled.
std::optional<db::Decimal> convertedQuantity(db::Transaction& tr, QWidget* parent, int stockRefNo,
                                             const QString& stockName);

// A shortcut on a widget of the window (also its context menu item where the widget shows
// its actions); fn runs in the window.
QAction* addKey(QWidget* window, QWidget* on, const QString& text, const QKeySequence& key,
                const std::function<void()>& fn);
// Asks the delete question with yes and no; true on yes.
bool confirmDelete(const QString& question);
// "Hata :" and the text of a database error.
void showDbError(const db::DbError& e);

} // namespace production

// A modal list of documents (or recipes) with an optional date range; a double-click or Enter
// on a row hands its key back.
class ProductionListDialog : public QDialog
{
    Q_OBJECT
public:
    using Row = ProductionLists::ListRow;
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
