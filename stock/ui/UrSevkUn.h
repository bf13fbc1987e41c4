#pragma once
// TUrSevkFrm ("Üretime Sevk"): production orders for products that have a recipe;
// TSevkListFrm ("Üretime Sevk Listesi") picks an order for it and for the production result.
#include "core/EditGuard.h"
#include "core/ui/ModuleWindow.h"
#include "stock/ProductionOrder.h"
#include "stock/ui/ProductionUi.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;
class SeriesNumberEdits;
class Transaction;
class Report;

class TUrSevkFrm : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TUrSevkFrm(Transaction& tr, QWidget* parent = nullptr);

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
    // The navigator: "Düzenle" (refused to a clerk who may not change a loaded order),
    // "Vazgeç" and "Yenile" (the stored order read again; a new one when it was never saved).
    void editOrder();
    void cancelEdit();
    void refresh();
    void applyDefaultSeries();             // entering the empty series box of a new order
    void setSeries(const QString& series); // leaving the series box
    void setNumber(const QString& number); // leaving the number box
    void setLine(int row, int recipeRefNo, const Decimal& quantity);
    void setDescription(const QString& text);
    void save();         // "&Kaydet"
    void remove();       // "&Sil"
    void orderList();    // F6
    void areaQuantity(); // Ctrl+A on the quantity column
    bool buildReport(Report& report, QString* error) const;
    void print(); // F8

    ProductionOrderDoc currentOrder() const;
    int refNo() const { return refNo_; }
    QString defaultSeries() const;

private:
    void showOrder(const ProductionOrderDoc& d);
    void addLine(int recipeRefNo, const Decimal& quantity);
    void ensureTrailingLine();
    QComboBox* lineBox(int row) const;
    const RecipeChoice* recipeOf(int urRefNo) const;
    void lineChanged(int row);

    Transaction& tr_;
    QList<RecipeChoice> recipes_;
    int refNo_ = 0;
    EditGuard guard_;
    bool modified_ = false;
    bool loading_ = false;
    QDateEdit* date_ = nullptr;
    QLineEdit* series_ = nullptr;
    QLineEdit* number_ = nullptr;
    SeriesNumberEdits* numbering_ = nullptr;
    QLineEdit* ack_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// "Üretime Sevk Listesi": orders of a date range with the date of their result.
class TSevkListFrm : public ProductionListDialog
{
    Q_OBJECT
public:
    TSevkListFrm(Transaction& tr, QWidget* parent = nullptr);
};
