#pragma once
// TSatSipFrm ("Sipariş İşlemleri"): the sales or purchase order window. It shows an
// OrderEditor: the header boxes, the lines in a grid, the line-discount group and the totals;
// it prints the order, turns it into an invoice shown in the invoice window, and opens the
// order list and the order closing.
#include "trade/OrderEditor.h"
#include "trade/ui/SatSipPanels.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class SeriesNumberEdits;
namespace db {
class Transaction;
}
class QAction;
class QLabel;
class QTableWidget;
class TIrsFatFrm;
namespace platform {
template <typename Column> class LineGrid;
}

class TSatSipFrm : public QWidget
{
    Q_OBJECT
public:
    // The grid's columns, in their order on screen.
    enum class Column {
        Barcode,       // "Barkodu"
        StockName,     // "Stok Adı"
        Formula,       // "Miktar Hesabı"
        Width,         // "En (cm)"
        Length,        // "Boy (cm)"
        Count,         // "Adet (mm)"
        Quantity,      // "Miktar"
        CurrencyPrice, // "Döviz B.Fiyat"
        Price,         // "Birim Fiyat"
        Amount,        // "Tutar"
        Discount,      // "S. İskontosu"
    };

    // orderType, handed over by the opener: 0 sales, 1 purchase.
    TSatSipFrm(db::Transaction& tr, int orderType, QWidget* parent = nullptr);
    ~TSatSipFrm() override;
    TSatSipFrm(const TSatSipFrm&) = delete;
    TSatSipFrm& operator=(const TSatSipFrm&) = delete;

    // The width the window opens at under the company's optional columns.
    static int designedWidth(const core::CompanySettingsRecord& cs);

    // The first-showing steps (texts of the order type, optional columns, a new order); run
    // once, also by show.
    void prepare();
    trade::OrderEditor& editor() { return *editor_; }

    void newOrder();
    void openOrder(int refNo);
    // The navigator: "Düzenle" (refused to a clerk who may not change a loaded order),
    // "Vazgeç" (the stored order again, a new one when unsaved) and "Yenile" (the lists and the
    // stored order read again).
    void editOrder();
    void cancelEdit();
    void refresh();
    void setSeries(const QString& series);
    void setNumber(const QString& number);
    void setAccount(int cariRefNo);
    void setDepot(int depoRefNo);
    void setApproved(bool approved);
    // "Birim Fiyatlar": 0 "KDV Hariç", 1 "KDV Dahil".
    void setVatMode(int mode);
    void setAlternateRate(const db::Rate& rate);
    // A cell typed into the grid.
    void typeCell(int row, Column column, const QString& text);
    // The discount group of the line: the text leaves with the gross price shown.
    void discountEntered(int row, const QString& text);

    bool save();
    void deleteOrder();
    void print();
    // "Faturalaştır": the invoice window it opened (null when refused).
    TIrsFatFrm* invoice();
    void orderList();
    void orderClosing();

    QTableWidget* grid() const { return grid_; }
    QString totalText(const QString& name) const; // "Ara Toplam", "KDV", "Sipariş Toplamı"
    QAction* labelAction() const { return labelAction_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillLookups();
    void readHeader();
    void showHeader();
    void showLines();
    void showTotals();
    void lineCommand(const QString& command);
    // Where a chosen stock's line goes on: the formula, else the width, else the quantity.
    Column firstEntryColumn() const;

    db::Transaction& tr_;
    const int orderType_;
    std::unique_ptr<trade::OrderEditor> editor_;
    bool prepared_ = false;
    bool filling_ = false;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    trade::OrderHeaderBoxes head_;
    SeriesNumberEdits* numbering_ = nullptr;
    platform::LineGrid<Column>* lines_ = nullptr;
    QTableWidget* grid_ = nullptr; // the lines' table
    trade::OrderDiscountGroup discount_;
    trade::OrderTotalBoxes totals_;
    int discountRow_ = -1;
    QAction* labelAction_ = nullptr;
    QList<QPointer<TIrsFatFrm>> invoices_;
};
