#pragma once
// Production recipes: which materials, in which quantities, make one batch of a product
// (URUN with its HAMMADDE lines). One recipe per product stock.
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QString>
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
};

} // namespace stock

namespace recipe {

// The save checks in their order: the first refusal (caption "DİKKAT"), or nullopt.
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
    int save(const Recipe& r);
    // Deletes the recipe with its lines.
    void remove(int refNo);

private:
    db::Transaction& tr_;
};

} // namespace stock
