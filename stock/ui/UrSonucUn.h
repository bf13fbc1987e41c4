#pragma once
// TUrSonucFrm ("Üretim Sonuç Fişi"): what an order produced, posted by ProductionResultStore;
// TUrSonListFrm lists results and TBarkodGirFrm adds produced quantities by scanned barcodes.
#include "stock/ProductionResult.h"
#include "stock/ui/ProductionDocumentWindow.h"
#include "stock/ui/ProductionUi.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
namespace db {
class Transaction;
}
class Report;

class TUrSonucFrm : public ProductionDocumentWindow
{
    Q_OBJECT
public:
    explicit TUrSonucFrm(db::Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "UrSonucFrm";
    enum Column { ColBarkod, ColStok, ColSevk, ColSonuc };

    void newResult(); // "&Ekle"
    bool openResult(int refNo);
    void editResult() { editDocument(); } // "Düzenle"
    void setSeries(const QString& series) override;
    // Choosing an order: its lines with produced = ordered.
    void chooseOrder(int orderRefNo);
    void setDepots(int source, int target);
    void setProduced(int row, const db::Decimal& quantity);
    // A scanned barcode adds the increment to its line; false when no line has it.
    bool addByBarcode(const QString& barcode, int increment);
    void save();         // "&Kaydet"
    void remove();       // "&Sil"
    void resultList();   // F6
    void orderList();    // F10 on the order box
    void barcodeEntry(); // F9
    // F8 prints it.
    bool buildReport(Report& report, QString* error) const override;

    stock::ProductionResultDoc currentResult() const;
    int refNo() const { return header_.REFNO; }
    bool orderBoxEnabled() const;

protected:
    int documentKey() const override { return header_.REFNO; }
    bool openStored(int key) override { return openResult(key); }
    void startNew() override { newResult(); }
    qint64 nextNumber(const QString& series) override;
    std::optional<int> findByNumber(const QString& series, double number) override;
    // A stored result opened by its number says so.
    void numberFound(int key) override;

private:
    void showResult(const stock::ProductionResultDoc& d);
    void showLines();
    void loadOrders();
    // Takes the produced quantity typed into the row; one whose amounts do not fit is refused
    // and the cell shows the line's quantity again.
    void takeProduced(int row);

    db::Transaction& tr_;
    stock::ResultHeader header_;
    QVector<stock::ResultLine> lines_;
    QList<production::StockChoice> stocks_;
    QComboBox* order_ = nullptr;
    QLineEdit* orderNumber_ = nullptr;
    QLineEdit* ack_ = nullptr;
    QComboBox* source_ = nullptr;
    QComboBox* target_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// "Ürün Barkod Girişi": scanned barcodes raise the produced quantities of the result window.
class TBarkodGirFrm : public QDialog
{
    Q_OBJECT
public:
    TBarkodGirFrm(TUrSonucFrm* result, QWidget* parent = nullptr);
    // Leaving the barcode edit.
    void scan(const QString& barcode);
    QLineEdit* barcodeEdit() const { return barcode_; }
    QString lastNotice() const { return notice_; }

private:
    TUrSonucFrm* result_;
    QLineEdit* barcode_ = nullptr;
    QSpinBox* increment_ = nullptr;
    QString notice_;
};

// "Üretim Sonuç Fişi Listesi".
class TUrSonListFrm : public ProductionListDialog
{
    Q_OBJECT
public:
    TUrSonListFrm(db::Transaction& tr, QWidget* parent = nullptr);
};
