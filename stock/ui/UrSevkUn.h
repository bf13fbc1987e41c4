#pragma once
// TUrSevkFrm ("Üretime Sevk"): production orders for products that have a recipe;
// TSevkListFrm ("Üretime Sevk Listesi") picks an order for it and for the production result.
#include "stock/ProductionOrder.h"
#include "stock/ui/ProductionDocumentWindow.h"
#include "stock/ui/ProductionUi.h"

class QComboBox;
class QLineEdit;
class QTableWidget;
namespace db {
class Transaction;
}
class Report;

class TUrSevkFrm : public ProductionDocumentWindow
{
    Q_OBJECT
public:
    explicit TUrSevkFrm(db::Transaction& tr, QWidget* parent = nullptr);

    static constexpr const char* ModuleKey = "UrSevkFrm";
    enum Column { ColUrun, ColMiktar, ColBirim };

    struct RecipeChoice
    {
        int URREFNO = 0;
        int STOKREFNO = 0;
        QString STOKADI;
        QString BIRIM;
    };

    void newOrder(); // "&Ekle"
    bool openOrder(int refNo);
    void editOrder() { editDocument(); } // "Düzenle"
    void setLine(int row, int recipeRefNo, const db::Decimal& quantity);
    void setDescription(const QString& text);
    void save();         // "&Kaydet"
    void remove();       // "&Sil"
    void orderList();    // F6
    void areaQuantity(); // Ctrl+A on the quantity column
    bool buildReport(Report& report, QString* error) const override; // F8 prints it

    stock::ProductionOrderDoc currentOrder() const;
    int refNo() const { return refNo_; }

protected:
    int documentKey() const override { return refNo_; }
    bool openStored(int key) override { return openOrder(key); }
    void startNew() override { newOrder(); }
    qint64 nextNumber(const QString& series) override;
    std::optional<int> findByNumber(const QString& series, double number) override;

private:
    void showOrder(const stock::ProductionOrderDoc& d);
    void addLine(int recipeRefNo, const db::Decimal& quantity);
    void ensureTrailingLine();
    QComboBox* lineBox(int row) const;
    const RecipeChoice* recipeOf(int urRefNo) const;
    void lineChanged(int row);
    // Takes the row's typed quantity for its product (none yet on the trailing line); one too
    // large, or whose result amounts do not fit, is refused: the cell shows the quantity last
    // taken again and its editor opens on the text as typed.
    void takeQuantity(int row, const RecipeChoice* recipe);

    db::Transaction& tr_;
    QList<RecipeChoice> recipes_;
    int refNo_ = 0;
    core::StoredState loaded_; // the stored order as it was shown or last saved
    QLineEdit* ack_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// "Üretime Sevk Listesi": orders of a date range with the date of their result.
class TSevkListFrm : public ProductionListDialog
{
    Q_OBJECT
public:
    TSevkListFrm(db::Transaction& tr, QWidget* parent = nullptr);
};
