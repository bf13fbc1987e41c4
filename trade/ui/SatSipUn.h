#pragma once
// TSatSipFrm ("Sipariş İşlemleri"): the sales or purchase order window. It shows an
// OrderEditor: the header boxes, the lines in a grid, the line-discount group and the totals;
// it prints the order, turns it into an invoice shown in the invoice window, and opens the
// order list and the order closing.
#include "trade/OrderEditor.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class SeriesNumberEdits;
class Transaction;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TIrsFatFrm;

class TSatSipFrm : public QWidget
{
    Q_OBJECT
public:
    // orderType, handed over by the opener: 0 sales, 1 purchase.
    TSatSipFrm(Transaction& tr, int orderType, QWidget* parent = nullptr);
    ~TSatSipFrm() override;
    TSatSipFrm(const TSatSipFrm&) = delete;
    TSatSipFrm& operator=(const TSatSipFrm&) = delete;

    // The width the window opens at under the company's optional columns.
    static int designedWidth(const CompanySettingsRecord& cs);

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
    void setAlternateRate(const Rate& rate);
    // A cell typed into the grid (by its caption).
    void typeCell(int row, const QString& column, const QString& text);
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
    int column(const QString& caption) const;
    // Where a chosen stock's line goes on: the formula, else the width, else the quantity.
    QString firstEntryColumn() const;

    Transaction& tr_;
    const int orderType_;
    std::unique_ptr<trade::OrderEditor> editor_;
    bool prepared_ = false;
    bool filling_ = false;
    QStringList columns_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* depotLabel_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QComboBox* account_ = nullptr;
    QCheckBox* approved_ = nullptr;
    QComboBox* tope_ = nullptr;
    QComboBox* vatMode_ = nullptr;
    QLineEdit* note_ = nullptr;
    QComboBox* depot_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QLabel* vat_ = nullptr;
    QLabel* total_ = nullptr;
    QWidget* currencyBox_ = nullptr;
    QLabel* currencyName_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLabel* alternateTotal_ = nullptr;
    QGroupBox* discount_ = nullptr;
    QLineEdit* gross_ = nullptr;
    QLineEdit* discountText_ = nullptr;
    QLabel* discountQty_ = nullptr;
    QLabel* discounted_ = nullptr;
    QLabel* discountAmount_ = nullptr;
    int discountRow_ = -1;
    QAction* labelAction_ = nullptr;
    QList<QPointer<TIrsFatFrm>> invoices_;
};
