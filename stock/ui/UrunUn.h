#pragma once
// TUrunFrm ("Ürün ve Ürün İçeriği Tanımları"): one recipe per product stock, its batch quantity
// and its materials; TUrunLstFrm ("Ürün Listesi") picks a recipe.
#include "core/ui/ModuleWindow.h"
#include "stock/ProductionRecipe.h"
#include "stock/ui/ProductionUi.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}
class Report;

class TUrunFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TUrunFrm(db::Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "UrunFrm";

    // Column numbers of the line grid.
    enum Column { ColSira, ColStok, ColMiktar, ColBirim, ColEn, ColBoy, ColAdet };

    // "&Ekle": a new, empty recipe.
    void newRecipe();
    // Opens a stored recipe; false when it does not exist.
    bool openRecipe(int refNo);
    // The product box was left on this stock: its stored recipe opens instead.
    void chooseProduct(int stockRefNo);
    void setBatchQuantity(const db::Decimal& quantity);
    // Puts a material and quantity into a line (appending one past the last).
    void setLine(int row, int stockRefNo, const db::Decimal& quantity);
    // "&Kaydet", "&Sil", "Ürün Bilgisi Yazdır" (F8), "Ürün Listesi" (F6), "Stok Listesi" (F10).
    void save();
    void remove();
    bool buildReport(Report& report, QString* error) const;
    void print();
    void recipeList();
    void productFromStockList();

    // The recipe as the window would save it.
    stock::Recipe currentRecipe() const;
    bool modified() const { return modified_; }
    bool hasRecord() const { return hasRecord_; }

private:
    void showRecipe(const stock::Recipe& r);
    void ensureTrailingLine();
    void lineChanged(int row, int column);
    // Checks a number cell just typed into and, for a measure, fills the area quantity.
    void takeNumberCell(int row, int column);
    void productMeasuresChanged();
    QComboBox* lineStockBox(int row) const;

    db::Transaction& tr_;
    QList<production::StockChoice> stocks_;
    int refNo_ = 0;
    core::StoredState loaded_; // the stored recipe as it was shown or last saved
    bool modified_ = false;
    bool hasRecord_ = true;
    bool loading_ = false;
    QComboBox* product_ = nullptr;
    QLabel* unit_ = nullptr;
    QLineEdit* batch_ = nullptr;
    QLineEdit* en_ = nullptr;
    QLineEdit* boy_ = nullptr;
    QLineEdit* adet_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// "Ürün Listesi": every recipe by product name; pickKey hands the chosen recipe key back.
class TUrunLstFrm : public ProductionListDialog
{
    Q_OBJECT
public:
    TUrunLstFrm(db::Transaction& tr, QWidget* parent = nullptr);
};
