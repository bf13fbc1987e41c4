#pragma once
// Production recipes: which materials, in which quantities, make one batch of a product
// (URUN with its HAMMADDE lines). One recipe per product stock.
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class Transaction;
}

namespace stock {

struct RecipeLine
{
    int SIRANO = 0; // 1-based line number
    int STKREFNO = 0;
    db::Decimal MIKTAR; // material used per batch
    QVariant ADET;
    QVariant EN;
    QVariant BOY;
};

struct Recipe
{
    int REFNO = 0; // 0 for a new recipe
    int STOKREFNO = 0;
    db::Decimal URETIMMIKTARI; // batch quantity
    QVariant EN;
    QVariant BOY;
    QVariant ADET;
    QVector<RecipeLine> lines;
    // What was read of the stored recipe (header and materials) when it was loaded or last
    // saved: its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

} // namespace stock

namespace recipe {

// The save checks in their order: the first refusal (caption "DİKKAT"), or nullopt. A line
// without a stock is refused naming its row (core/UnfinishedLine); the window hands every row
// the clerk typed into.
std::optional<core::Refusal> saveRefusal(const stock::Recipe& r);
// Another recipe already kept for the product: its key, or 0.
int otherRecipeOfProduct(db::Transaction& tr, const stock::Recipe& r);
// "BU ÜRÜNÜN REÇETESİ ZATEN VAR" style refusal of a second recipe for one product.
QString duplicateProductMessage();

// Square metres from centimetres and a count: en/100 × boy/100 × adet, rounded once to four
// decimals.
db::Decimal areaQuantity(const db::Decimal& en, const db::Decimal& boy, const db::Decimal& adet);

} // namespace recipe

namespace stock {

class RecipeStore
{
public:
    explicit RecipeStore(db::Transaction& tr);

    std::optional<Recipe> load(int refNo);
    // The recipe key of a product stock, or 0.
    int findByProduct(int stockRefNo);
    // Header and lines in one unit of work; returns the key. Throws DbError (rolled back).
    // A stored recipe keeps what its users read while they exist: a save that changes its
    // product while an order names it, or its batch, measures or materials (their order may
    // change) while a result made by it is stored, throws core::RefusalError naming them,
    // nothing written. A stored recipe is saved only over what r.loaded read
    // (core::requireUnchanged); savedState() then holds what the save wrote.
    int save(const Recipe& r);
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the recipe with its lines; throws core::RefusalError naming the orders that use
    // it (by its key or by its product), nothing deleted; refused like save() when it is no
    // longer what `loaded` read.
    void remove(int refNo, const core::StoredState& loaded = {});
    // The production orders that make the recipe's product ("series number", key order).
    QStringList ordersUsing(int refNo);
    // The production results made by the recipe, through their orders.
    QStringList resultsUsing(int refNo);

private:
    core::StoredState storedState(int refNo);

    db::Transaction& tr_;
    core::StoredState saved_;
};

// The refusals of a recipe its documents use: deleting it, changing its product, changing
// what a result consumed by it.
QString recipeInUseMessage(const QStringList& orders);
QString recipeProductInUseMessage(const QStringList& orders);
QString recipeMaterialsInUseMessage(const QStringList& results);

} // namespace stock
