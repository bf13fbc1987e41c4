#pragma once
// TStdDisUrFrm ("Standart Dışı Üretim"): products made without a recipe and, for each product,
// the materials used; posted by NonStandardProductionStore. TStdDisiListFrm lists the documents.
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "stock/NonStandardProduction.h"
#include "stock/ui/ProductionUi.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class SeriesNumberEdits;
class Transaction;
class Report;

class TStdDisUrFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TStdDisUrFrm(Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "StdDisUrFrm";
    // Columns of both grids: stock, measures, quantity, unit.
    enum Column { ColStok, ColEn, ColBoy, ColAdet, ColMiktar, ColBirim };

    void newDocument(); // "&Yeni"
    bool openDocument(int refNo);
    // The navigator: "Düzenle" (refused to a clerk who may not change a loaded document),
    // "Vazgeç" and "Yenile" (the stored document read again; a new one when it was never saved).
    void editDocument();
    void cancelEdit();
    void refresh();
    void applyDefaultSeries();
    void setSeries(const QString& series);
    void setNumber(const QString& number);
    void setDate(const QDate& date);
    void setDepots(int source, int target);
    // A product line's stock and quantity (row past the end: a new line). False when refused
    // (a second line of the same stock).
    bool setProduct(int row, int stockRefNo, const Decimal& quantity);
    void selectProduct(int row);
    // A material line of the current product.
    void setMaterial(int row, int stockRefNo, const Decimal& quantity);
    void setMeasures(bool productGrid, int row, const Decimal& en, const Decimal& boy,
                     const Decimal& adet);
    void deleteProduct(int row);
    void save();            // "&Kaydet"
    void remove();          // "&Sil"
    void documentList();    // F6
    void productionSales(); // "Üretim Satışları"
    // F10 and Ctrl+B on the grid that has the focus.
    void stockList(bool productGrid);
    void alternativeUnits(bool productGrid);
    bool buildReport(Report& report, QString* error) const;
    void print(); // "Yazdır"

    const DuretimDoc& document() const { return doc_; }
    // The materials shown for the current product and their cost footer.
    QVector<DuretimMaterial> shownMaterials() const;
    Decimal materialsFooter() const;
    int currentProduct() const { return currentProduct_; }
    QTableWidget* productGrid() const { return products_; }
    QTableWidget* materialGrid() const { return materials_; }

private:
    void showDocument();
    void showProducts();
    void showMaterials();
    void readHeader();
    void productCellChanged(int row, int column);
    void materialCellChanged(int row, int column);
    void costMaterial(DuretimMaterial& m);
    QString unitOf(int stockRefNo) const;
    QString nameOf(int stockRefNo) const;
    QComboBox* stockBox(QTableWidget* grid, int row) const;
    void putStockCombo(QTableWidget* grid, int row, int stockRefNo, bool productGrid);
    int productStockOfRow(int row) const;

    Transaction& tr_;
    DuretimDoc doc_;
    EditGuard guard_;
    QList<production::StockChoice> stocks_;
    QVector<int> shownMaterials_; // indexes into doc_.materials of the rows shown
    int currentProduct_ = 0; // stock key of the current product line
    bool modified_ = false;
    bool loading_ = false;
    QDateEdit* date_ = nullptr;
    QLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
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
    TStdDisiListFrm(Transaction& tr, QWidget* parent = nullptr);
};
