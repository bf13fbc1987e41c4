#pragma once
// TStdDisUrFrm ("Standart Dışı Üretim"): products made without a recipe and, for each product,
// the materials used; posted by NonStandardProductionStore. TStdDisiListFrm lists the documents.
#include "stock/NonStandardProduction.h"
#include "stock/ui/ProductionDocumentWindow.h"
#include "stock/ui/ProductionUi.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}
class Report;

class TStdDisUrFrm : public ProductionDocumentWindow
{
    Q_OBJECT
public:
    explicit TStdDisUrFrm(db::Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "StdDisUrFrm";
    // Columns of both grids: stock, measures, quantity, unit.
    enum Column { ColStok, ColEn, ColBoy, ColAdet, ColMiktar, ColBirim };

    void newDocument(); // "&Yeni"
    bool openDocument(int refNo);
    void setDate(const QDate& date);
    void setDepots(int source, int target);
    // A product line's stock and quantity (row past the end: a new line). False when refused
    // (a second line of the same stock).
    bool setProduct(int row, int stockRefNo, const db::Decimal& quantity);
    void selectProduct(int row);
    // A material line of the current product.
    void setMaterial(int row, int stockRefNo, const db::Decimal& quantity);
    void setMeasures(bool productGrid, int row, const db::Decimal& en, const db::Decimal& boy,
                     const db::Decimal& adet);
    void deleteProduct(int row);
    void save();            // "&Kaydet"
    void remove();          // "&Sil"
    void documentList();    // F6
    void productionSales(); // "Üretim Satışları"
    // F10 and Ctrl+B on the grid that has the focus.
    void stockList(bool productGrid);
    void alternativeUnits(bool productGrid);
    bool buildReport(Report& report, QString* error) const override; // "Yazdır" prints it

    const stock::DuretimDoc& document() const { return doc_; }
    // The materials shown for the current product and their cost footer.
    QVector<stock::DuretimMaterial> shownMaterials() const;
    db::Decimal materialsFooter() const;
    int currentProduct() const { return currentProduct_; }
    QTableWidget* productGrid() const { return products_; }
    QTableWidget* materialGrid() const { return materials_; }

protected:
    int documentKey() const override { return doc_.header.REFNO; }
    bool openStored(int key) override { return openDocument(key); }
    void startNew() override { newDocument(); }
    qint64 nextNumber(const QString& series) override;
    std::optional<int> findByNumber(const QString& series, double number) override;

private:
    void showDocument();
    void showProducts();
    void showMaterials();
    void readHeader();
    void productCellChanged(int row, int column);
    void materialCellChanged(int row, int column);
    void costMaterial(stock::DuretimMaterial& m);
    QComboBox* stockBox(QTableWidget* grid, int row) const;
    void putStockCombo(QTableWidget* grid, int row, int stockRefNo, bool productGrid);
    int productStockOfRow(int row) const;

    db::Transaction& tr_;
    stock::DuretimDoc doc_;
    QList<production::StockChoice> stocks_;
    QVector<int> shownMaterials_; // indexes into doc_.materials of the rows shown
    int currentProduct_ = 0;      // stock key of the current product line
    QComboBox* source_ = nullptr;
    QComboBox* target_ = nullptr;
    QLineEdit* ack_ = nullptr;
    QTableWidget* products_ = nullptr;
    QTableWidget* materials_ = nullptr;
    QLabel* footer_ = nullptr;
};

// "Evrak Listesi" of the non-standard production documents.
class TStdDisiListFrm : public ProductionListDialog
{
    Q_OBJECT
public:
    TStdDisiListFrm(db::Transaction& tr, QWidget* parent = nullptr);
};
