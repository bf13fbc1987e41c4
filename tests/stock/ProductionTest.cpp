// Recipes, production orders, production results and non-standard production through their
// stores: the stock rows they post, costs at the average, on hand after save, re-save and
// delete, loading by product stock, the refusals and numbering.
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"

#include "StockBuilders.h"
#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "core/UnfinishedLine.h"
#include "db/DbError.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fixed day for the documents under test. The opening receipts are dated the day before, so they
// count as of this day, and no cost depends on when the tests run.
const QDate kDay(2026, 5, 4);

// Gives each test its own database with two warehouses, five stocks and opening material in a: 20
// kg of wood worth 60.00 and 5 of glue worth 40.00. Results and non-standard productions take
// materials out of a and bring products into b, so the on hand figures in the tests are worked
// from these quantities.
class ProductionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        a = build::depot(tr, QStringLiteral("HAMMADDE DEPO"));
        b = build::depot(tr, QStringLiteral("MAMUL DEPO"));
        product = build::stock(tr, QStringLiteral("MASA"),
                               {{QStringLiteral("BARKOD"), QStringLiteral("M1")}});
        other = build::stock(tr, QStringLiteral("SANDALYE"));
        noRecipe = build::stock(tr, QStringLiteral("DOLAP"));
        wood = build::stock(tr, QStringLiteral("KERESTE"));
        glue = build::stock(tr, QStringLiteral("TUTKAL"));
        // Wood: 10 at 2.00 and 10 at 4.00 into A: average 3.00. Glue: 5 at 8.00.
        receive(1, wood, 10, 2.00);
        receive(2, wood, 10, 4.00);
        receive(3, glue, 5, 8.00);
        tr.commit();
    }

    // Posts one warehouse entry into a through the movement writer, the same path the tests use
    // for later receipts and exits. The key keeps the three opening documents apart: it is the
    // document number and, added to 1000, the document key.
    void receive(int key, int stock, double qty, double price)
    {
        stock::StockDocument d;
        d.EVRAKREFNO = 1000 + key;
        d.EVRAKTIPI = stockkind::depoGiris();
        d.EVRAKNO = key;
        d.EVRAKTARIHI = kDay.addDays(-1);
        stock::StockMovementLine l = build::line(stockkind::in(), a, 0, stock, qty);
        // The price goes on the line because the average costs in these tests come from what
        // receipts paid.
        l.BFIYAT = db::Decimal::fromDouble(price);
        stock::StockMovementWriter(db.tr()).insertLines(d, {l},
                                                        stock::StockMovementWriter::Options{});
    }

    // Asks for the sums of one stock in one warehouse as of kDay, so tests compare a plain number
    // after saves, re-saves and deletes.
    double onHand(int stock, int depot)
    {
        return stock::stockSums(db.tr(), stock, depot, kDay).onHand().toDouble();
    }

    // Counts a document's movements by its key and a LIKE pattern on the kind. The key alone would
    // not do: EVRAKREFNO holds keys of results, non-standard productions and invoices, which come
    // from different tables and may be equal.
    int rowCount(int doc, const QString& kindPattern)
    {
        return db::Query::scalar(
                   db.tr(),
                   QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE EVRAKREFNO = :R "
                                  "AND EVRAKTIPI LIKE :K"),
                   {{QStringLiteral("R"), doc}, {QStringLiteral("K"), kindPattern}})
            .toInt();
    }

    // Batch 50 of the product: 2 kg wood, 1 glue, product pieces 2 per batch.
    int tableRecipe()
    {
        stock::Recipe r;
        r.STOKREFNO = product;
        r.URETIMMIKTARI = 50;
        r.EN = 80.0;
        r.BOY = 120.0;
        r.ADET = 2.0;
        // The fourth value is the material's pieces per batch, given for wood and left out for
        // glue. An order of 100 is two batches, so it takes 4 kg of wood in 6 pieces and 2 of
        // glue.
        r.lines = {{1, wood, 2, 3.0, 10.0, 20.0}, {2, glue, 1, {}, {}, {}}};
        return stock::RecipeStore(db.tr()).save(r);
    }

    // Saves an order numbered US 1 whatever its lines, so a test that needs a second one deletes
    // the first. A line holds the recipe's key, the product and the quantity; with recipe key 0
    // the recipe is found by the product.
    int order(QVector<stock::OrderLine> lines)
    {
        stock::ProductionOrderDoc o;
        o.EVRAKSERI = QStringLiteral("US");
        o.EVRAKNO = 1;
        o.TARIH = kDay;
        o.lines = lines;
        return stock::ProductionOrderStore(db.tr()).save(o);
    }

    // Builds a result for an order without saving it, so a test can still change it. Materials
    // leave a and products enter b. The lines come from the order with the produced quantity
    // already equal to the ordered one, which is why many tests save it as it is.
    stock::ProductionResultDoc result(int orderKey)
    {
        stock::ProductionResultDoc d;
        d.header.EVRTARIHI = kDay;
        d.header.EVRSERI = QStringLiteral("SF");
        d.header.EVRNO = 1;
        d.header.SEVKREFNO = orderKey;
        d.header.DEPOREFNO = b;
        d.header.KAYNAKDEPO = a;
        d.lines = stock::ProductionResultStore(db.tr()).orderLines(orderKey);
        return d;
    }

    TempDatabase db;
    // Filled in SetUp. The tests store no recipe for noRecipe and receive none of it, so it serves
    // both as a product that cannot be made and as a material without movements.
    int a = 0, b = 0, product = 0, other = 0, noRecipe = 0, wood = 0, glue = 0;
};

// Each step below fills in one missing thing and meets the next refusal, which fixes the order of
// the checks: product, batch quantity, materials, then the quantity of each material.
TEST_F(ProductionTest, RecipeChecksAndOneRecipePerProduct)
{
    stock::Recipe r;
    EXPECT_EQ(recipe::saveRefusal(r)->message, QStringLiteral("ÜRÜN SEÇMEDEN KAYIT YAPILAMAZ"));
    r.STOKREFNO = product;
    EXPECT_EQ(recipe::saveRefusal(r)->message, QStringLiteral("MİKTAR GİRMEDEN KAYIT YAPILAMAZ"));
    r.URETIMMIKTARI = 10;
    EXPECT_EQ(recipe::saveRefusal(r)->message,
              QStringLiteral("ÜRÜNÜN HAMMADDELERİ OLMADAN KAYIT YAPILAMAZ"));
    // Wood has a quantity and glue has none, so one empty material among good ones is enough to
    // refuse the recipe.
    r.lines = {{1, wood, 2, {}, {}, {}}, {2, glue, 0, {}, {}, {}}};
    EXPECT_EQ(recipe::saveRefusal(r)->message,
              QStringLiteral("ÜRÜN HAMMADDELERİNDE MIKTAR OLMADAN KAYIT YAPILAMAZ"));
    // fromScaled(5, 1) is 0.5: a quantity below one is still a quantity.
    r.lines[1].MIKTAR = db::Decimal::fromScaled(5, 1);
    EXPECT_FALSE(recipe::saveRefusal(r).has_value());
    // 200 x 50 x 3 is 30000, and the expected 3 is that divided by 10000, as when centimetres are
    // turned into square metres.
    EXPECT_EQ(recipe::areaQuantity(200, 50, 3), db::Decimal(3));

    stock::RecipeStore store(db.tr());
    const int key = store.save(r);
    EXPECT_EQ(store.findByProduct(product), key);
    r.REFNO = key;
    r.lines[0].MIKTAR = 7; // only a line changed
    // With REFNO set the save updates the stored recipe. The line count of 2 below shows that the
    // lines were replaced, not added to.
    store.save(r);
    EXPECT_EQ(store.load(key)->lines[0].MIKTAR, db::Decimal(7));
    EXPECT_EQ(store.load(key)->lines.size(), 2);

    // The same recipe with key 0 counts as a new one for a product that already has a recipe.
    stock::Recipe second = r;
    second.REFNO = 0;
    // The check returns the key of the recipe in the way and leaves out the recipe being saved.
    // That is why the stored recipe itself gets 0; otherwise it could not be saved again.
    EXPECT_EQ(recipe::otherRecipeOfProduct(db.tr(), second), key);
    EXPECT_EQ(recipe::otherRecipeOfProduct(db.tr(), r), 0);
    EXPECT_THROW(store.save(second), db::DbError); // the unique index is the last word

    store.remove(key);
    EXPECT_FALSE(store.load(key).has_value());
    // The whole table can be counted because this test stores just one recipe: its material lines
    // must go with it.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM HAMMADDE")).toInt(),
              0);
}

TEST_F(ProductionTest, OrderNumberingLoadingAndDeleteRefusedWhileAResultUsesIt)
{
    tableRecipe();
    stock::ProductionOrderStore orders(db.tr());
    EXPECT_EQ(orders.nextNumber(QStringLiteral("US")), 1);
    const int key = order({{0, product, 100}});
    EXPECT_EQ(orders.nextNumber(QStringLiteral("US")), 2);
    EXPECT_EQ(orders.nextNumber(QStringLiteral("U%")), 1); // a typed series is not a pattern
    EXPECT_EQ(orders.findByNumber(QStringLiteral("US"), 1), key);
    EXPECT_FALSE(orders.findByNumber(QStringLiteral("U%"), 1).has_value());
    ASSERT_EQ(orders.load(key)->lines.size(), 1);

    stock::ProductionResultStore results(db.tr());
    // From here the order is in use by a result, so deleting it must be refused and leave it
    // loadable.
    const int res = results.save(result(key));
    EXPECT_TRUE(orders.usedByResult(key));
    EXPECT_THROW(orders.remove(key), core::RefusalError);
    EXPECT_TRUE(orders.load(key).has_value());

    // The order of these two deletes matters: the result has to go before the order can.
    results.remove(res);
    orders.remove(key);
    EXPECT_FALSE(orders.load(key).has_value());
    // Deleting the order must take its lines too, or rows without an owner would stay in
    // SEVKKALEM.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SEVKKALEM")).toInt(),
              0);
}

// A dispatch line of quantity 0 (its quantity emptied) is refused naming its row, nothing
// stored: it had been stored as a line of 0.
TEST_F(ProductionTest, AnOrderLineOfQuantityZeroIsRefusedNamingItsRow)
{
    tableRecipe();
    try {
        // The first line is good and the second is empty, so the message must name row 2: rows are
        // counted from 1 for the user, not from the index 1.
        order({{0, product, 100}, {0, product, 0}});
        // Reached if the save goes through, which would otherwise let the test pass without a
        // refusal.
        FAIL() << "saved a line of quantity 0";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("2. SATIRDA MİKTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ"));
    }
    // Counts the headers, not the lines: the refusal must come without leaving an order that has
    // no lines.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM URSEVK")).toInt(), 0);
}

// A result posted the order's lines: a save that would change them is refused naming the
// result, and the result's stock stays; the header may still change.
TEST_F(ProductionTest, AnOrderAResultUsesKeepsItsLines)
{
    tableRecipe();
    const int key = order({{0, product, 3}});
    stock::ProductionResultStore results(db.tr());
    results.save(result(key));
    // Checks the starting point, since the later claim that the stock stays at 3 means nothing if
    // the result posted something else.
    ASSERT_DOUBLE_EQ(onHand(product, b), 3);

    stock::ProductionOrderStore orders(db.tr());
    // The variants below are copies of the order as loaded, key included, so each save is an
    // update of the stored order and differs from it just by the change under test.
    const stock::ProductionOrderDoc stored = *orders.load(key);
    // The expected text comes from the product's own message function, so the wording is kept in
    // one place; the check below makes sure that it really names the result.
    const QString refusal = stock::orderLinesInUseMessage({QStringLiteral("SF 1")});
    EXPECT_TRUE(refusal.contains(QStringLiteral("SF 1")));

    stock::ProductionOrderDoc otherProduct = stored;
    otherProduct.lines[0].STKREFNO = other;
    otherProduct.lines[0].MIKTAR = 7;
    stock::ProductionOrderDoc otherQuantity = stored;
    otherQuantity.lines[0].MIKTAR = 7;
    stock::ProductionOrderDoc extraLine = stored;
    extraLine.lines.append({0, other, 1});
    stock::ProductionOrderDoc noLines = stored;
    noLines.lines.clear();
    // Covers the ways in which the lines can differ: another product, another quantity, a line
    // more and no lines at all.
    for (const stock::ProductionOrderDoc& changed :
         {otherProduct, otherQuantity, extraLine, noLines}) {
        try {
            orders.save(changed);
            ADD_FAILURE() << "a changed order was saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), refusal);
        }
    }
    // After four refused saves the stored line must be the original one, so a refusal may not come
    // after part of the lines has been written.
    EXPECT_EQ(orders.load(key)->lines.size(), 1);
    EXPECT_EQ(orders.load(key)->lines[0].STKREFNO, product);
    EXPECT_EQ(orders.load(key)->lines[0].MIKTAR, db::Decimal(3));

    // Description and date are changed while the lines stay equal to the stored ones, which is
    // what lets this save through.
    stock::ProductionOrderDoc described = stored;
    described.ACK = QStringLiteral("ACELE");
    described.TARIH = kDay.addDays(1);
    EXPECT_NO_THROW(orders.save(described));
    EXPECT_EQ(orders.load(key)->ACK, QStringLiteral("ACELE"));

    // The result saved again still makes what it made.
    stock::ProductionResultDoc again =
        *results.load(*results.findByNumber(QStringLiteral("SF"), 1));
    // Saving the result again reads the order once more, so it would show at once if a refused
    // change had reached the order's lines.
    results.save(again);
    EXPECT_DOUBLE_EQ(onHand(product, b), 3);
    EXPECT_DOUBLE_EQ(onHand(other, b), 0);
}

// A result consumed its recipe as the recipe was: what it consumes (batch, measures, materials
// and their quantities) stays while the result is stored, so saving the result again leaves the
// stock and the product's cost as they were; the product stays while an order names it. Their
// order may change, and once the result is gone the materials may too.
TEST_F(ProductionTest, ARecipeAResultUsesKeepsWhatTheResultConsumed)
{
    // A batch of 1 keeps the sums easy: three products take 6 kg of wood and 3 of glue.
    stock::Recipe r;
    r.STOKREFNO = product;
    r.URETIMMIKTARI = 1;
    r.lines = {{1, wood, 2, {}, {}, {}}, {2, glue, 1, {}, {}, {}}};
    stock::RecipeStore recipes(db.tr());
    const int key = recipes.save(r);
    r.REFNO = key;
    // The line names the recipe by its key here, not just by its product.
    const int orderKey = order({{key, product, 3}});
    stock::ProductionResultStore results(db.tr());
    const int res = results.save(result(orderKey));
    // Reads the price of the result's receipt row. TIPI 'G' picks the product's row and leaves out
    // the rows of the materials.
    const auto productCost = [&] {
        return db::Query::scalar(
                   db.tr(),
                   QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = "
                                  ":R AND EVRAKTIPI = :K AND TIPI = 'G'"),
                   {{QStringLiteral("R"), res}, {QStringLiteral("K"), stockkind::uretimSonuc()}})
            .toDouble();
    };
    ASSERT_DOUBLE_EQ(onHand(wood, a), 14); // 20 - 3 x 2
    ASSERT_DOUBLE_EQ(productCost(), 14);   // (6 x 3.00 + 3 x 8.00) / 3

    // A named edit of a recipe. It is applied to a fresh copy of the stored recipe, so one case
    // cannot hide or cause the refusal of another.
    struct Change
    {
        const char* name;
        std::function<void(stock::Recipe&)> apply;
    };
    // Between them the cases touch what the result's rows are worked out from: material quantity,
    // material, number of materials, batch size, and the pieces of product and material.
    const Change changes[] = {
        {"more wood", [](stock::Recipe& x) { x.lines[0].MIKTAR = 5; }},
        {"another material", [&](stock::Recipe& x) { x.lines[1].STKREFNO = noRecipe; }},
        {"a material less", [](stock::Recipe& x) { x.lines.removeLast(); }},
        {"a material more",
         [&](stock::Recipe& x) {
             x.lines.append({3, noRecipe, 1, {}, {}, {}});
         }},
        {"another batch", [](stock::Recipe& x) { x.URETIMMIKTARI = 2; }},
        {"product pieces", [](stock::Recipe& x) { x.ADET = 2.0; }},
        {"material pieces", [](stock::Recipe& x) { x.lines[0].ADET = 4.0; }},
    };
    // These refusals name the result, SF 1, because it is the result that consumed the materials.
    const QString refused = stock::recipeMaterialsInUseMessage({QStringLiteral("SF 1")});
    for (const Change& c : changes) {
        stock::Recipe changed = r;
        c.apply(changed);
        EXPECT_EQ(refusalOf([&] { recipes.save(changed); }), refused) << c.name;
    }
    // Changing the product meets another refusal, which names the order US 1: the order line
    // points at this recipe for that product.
    stock::Recipe otherProduct = r;
    otherProduct.STOKREFNO = other;
    EXPECT_EQ(refusalOf([&] { recipes.save(otherProduct); }),
              stock::recipeProductInUseMessage({QStringLiteral("US 1")}));
    EXPECT_EQ(recipes.load(key)->lines[0].MIKTAR, db::Decimal(2));
    EXPECT_EQ(recipes.load(key)->STOKREFNO, product);

    stock::Recipe reordered = r;
    // The same materials in another order consume the same quantities, so this save must go
    // through; a comparison by position would wrongly refuse it.
    std::swap(reordered.lines[0], reordered.lines[1]);
    EXPECT_EQ(refusalOf([&] { recipes.save(reordered); }), QString());

    // The result saved again with only its description changed makes and costs what it did.
    stock::ProductionResultDoc again = *results.load(res);
    again.header.ACIKLAMA = QStringLiteral("DÜZELTME");
    results.save(again);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 14);
    // 5 less 3 x 1. A re-save that added rows without removing the old ones would leave less.
    EXPECT_DOUBLE_EQ(onHand(glue, a), 2);
    EXPECT_DOUBLE_EQ(productCost(), 14);

    // Without the result the order consumes nothing yet: the materials may change, the product
    // the order names may not.
    results.remove(res);
    // A copy of the original recipe with 5 kg of wood, a change that was refused as long as the
    // result existed.
    stock::Recipe moreWood = r;
    moreWood.lines[0].MIKTAR = 5;
    EXPECT_EQ(refusalOf([&] { recipes.save(moreWood); }), QString());
    // 5 of wood plus 1 of glue. Adding the two lines checks the change without relying on the
    // order in which they are loaded.
    EXPECT_EQ(recipes.load(key)->lines[0].MIKTAR + recipes.load(key)->lines[1].MIKTAR,
              db::Decimal(6));
    // Removing the result does not free the product, because the order US 1 still names it.
    EXPECT_EQ(refusalOf([&] { recipes.save(otherProduct); }),
              stock::recipeProductInUseMessage({QStringLiteral("US 1")}));
}

// A recipe an order makes (by the recipe's key, or by its product alone, as a result finds it)
// stays with its materials; once no order makes it, it goes.
TEST_F(ProductionTest, ARecipeAnOrderUsesIsNotDeleted)
{
    const int key = tableRecipe();
    stock::RecipeStore recipes(db.tr());
    stock::ProductionOrderStore orders(db.tr());
    const QString refused = stock::recipeInUseMessage({QStringLiteral("US 1")});
    EXPECT_TRUE(refused.contains(QStringLiteral("US 1")));
    // The first pass has the order line name the recipe by key; the second leaves the key at 0, so
    // the link goes through the product alone. Both must protect the recipe.
    for (const int named : {key, 0}) {
        const int orderKey = order({{named, product, 3}});
        stock::ProductionResultStore results(db.tr());
        const int res = results.save(result(orderKey));
        EXPECT_EQ(refusalOf([&] { recipes.remove(key); }), refused) << named;
        EXPECT_TRUE(recipes.load(key).has_value());
        EXPECT_EQ(recipes.load(key)->lines.size(), 2);
        // The result can still be saved again.
        EXPECT_NO_THROW(results.save(*results.load(res)));
        results.remove(res);
        // The refusal must be the same with the result gone: the order alone holds the recipe.
        EXPECT_EQ(refusalOf([&] { recipes.remove(key); }), refused) << named;
        // Frees the recipe from this order and also the number US 1, which the next pass uses
        // again.
        orders.remove(orderKey);
    }
    EXPECT_EQ(refusalOf([&] { recipes.remove(key); }), QString());
    EXPECT_FALSE(recipes.load(key).has_value());
}

// Follows one result through save, re-save and delete. It checks the rows in the order they were
// written, then the stock in both warehouses after each step.
TEST_F(ProductionTest, ResultPostsProductsInAndMaterialsOutAtAverageCost)
{
    tableRecipe();
    const int orderKey = order({{0, product, 100}});
    stock::ProductionResultDoc d = result(orderKey);
    ASSERT_EQ(d.lines.size(), 1);
    // The barcode comes from the product's stock card; neither the order nor the result was given
    // one.
    EXPECT_EQ(d.lines[0].BARKOD, QStringLiteral("M1"));
    // Producing less than ordered separates the two quantities, so the rows show which of them
    // each figure is worked from.
    d.lines[0].SONUCMIKTAR = 90; // ordered 100, produced 90
    stock::ProductionResultStore store(db.tr());
    const int key = store.save(d);

    // Sorting by REFNO gives the rows as they were written: the product's receipt first, then the
    // recipe's materials in line order.
    const auto rows = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT TIPI, EVRAKTIPI, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, "
                       "EN, BOY, ADET FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI = :K "
                       "ORDER BY REFNO"),
        {{QStringLiteral("R"), key}, {QStringLiteral("K"), stockkind::uretimSonuc()}});
    ASSERT_EQ(rows.size(), 3);
    // Materials follow the ordered quantity: 100 / 50 × 2 kg wood at 3.00, 2 glue at 8.00.
    EXPECT_EQ(rows[0].value(QStringLiteral("TIPI")).toString(), QStringLiteral("G"));
    EXPECT_EQ(rows[0].value(QStringLiteral("KABULDEPO")).toInt(), b);
    // A receipt names the warehouse it enters and no other, and an issue the one it leaves; a
    // filled second warehouse would make one row count in two places.
    EXPECT_TRUE(rows[0].value(QStringLiteral("VERENDEPO")).isNull());
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("MIKTAR")).toDouble(), 90);
    // (12.00 + 16.00) / 90 = 0.31111…, kept to four decimals.
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("BFIYAT")).toDouble(), 0.3111);
    // The width is copied from the recipe, while the pieces are worked out: 90 / 50 = 1.8 is
    // rounded to 2 batches, each with 2 pieces.
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("EN")).toDouble(), 80);
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("ADET")).toDouble(), 4); // 2 × round(90/50)
    EXPECT_EQ(rows[1].value(QStringLiteral("TIPI")).toString(), QStringLiteral("Ç"));
    EXPECT_EQ(rows[1].value(QStringLiteral("STOKREFNO")).toInt(), wood);
    EXPECT_EQ(rows[1].value(QStringLiteral("VERENDEPO")).toInt(), a);
    EXPECT_TRUE(rows[1].value(QStringLiteral("KABULDEPO")).isNull());
    EXPECT_DOUBLE_EQ(rows[1].value(QStringLiteral("MIKTAR")).toDouble(), 4);
    // The material rows carry no price of their own, since their cost of 28.00 is already in the
    // product's price.
    EXPECT_DOUBLE_EQ(rows[1].value(QStringLiteral("BFIYAT")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[1].value(QStringLiteral("ADET")).toDouble(), 6); // 100/50 × 3
    EXPECT_EQ(rows[2].value(QStringLiteral("STOKREFNO")).toInt(), glue);
    EXPECT_DOUBLE_EQ(rows[2].value(QStringLiteral("MIKTAR")).toDouble(), 2);

    EXPECT_DOUBLE_EQ(onHand(product, b), 90);
    // 20 less 4 of wood, and below 5 less 2 of glue.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 16);
    EXPECT_DOUBLE_EQ(onHand(glue, a), 3);

    // Re-save with another produced quantity: one set of rows, on hand follows.
    d.header.REFNO = key;
    // With the header's key set above, this save replaces the stored result instead of adding one.
    d.lines[0].SONUCMIKTAR = 100;
    store.save(d);
    EXPECT_EQ(rowCount(key, QStringLiteral("Üretim%")), 3);
    EXPECT_DOUBLE_EQ(onHand(product, b), 100);
    // Wood and glue do not move although more was produced, because materials follow the ordered
    // 100 and not the produced quantity.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 16);
    EXPECT_DOUBLE_EQ(onHand(glue, a), 3);
    EXPECT_EQ(store.load(key)->lines[0].SONUCMIKTAR, db::Decimal(100));

    // Delete takes the stock rows with the header.
    store.remove(key);
    EXPECT_EQ(rowCount(key, QStringLiteral("Üretim%")), 0);
    EXPECT_FALSE(store.load(key).has_value());
    EXPECT_DOUBLE_EQ(onHand(product, b), 0);
    // Removing the rows is enough to bring the materials back to their opening quantities; no
    // opposite movement is posted.
    EXPECT_DOUBLE_EQ(onHand(wood, a), 20);
    EXPECT_DOUBLE_EQ(onHand(glue, a), 5);
}

// Two products of one result share a material and the first uses up all there is: the second
// is costed at the average receipt price V/Q (60.00 / 20 = 3.00), not at nothing. Each case
// gives the wood the first product takes; the second always takes 2 kg.
TEST_F(ProductionTest, AMaterialUsedUpWithinTheResultKeepsItsAverageReceiptPrice)
{
    // Stores a recipe of one material for one piece, so the ordered quantity times woodPerPiece is
    // the wood that is used.
    const auto recipeOf = [&](int stock, int woodPerPiece) {
        stock::Recipe r;
        r.STOKREFNO = stock;
        r.URETIMMIKTARI = 1;
        r.lines = {{1, wood, woodPerPiece, {}, {}, {}}};
        stock::RecipeStore(db.tr()).save(r);
    };
    recipeOf(product, 20); // the table: 20 kg, all the wood there is
    recipeOf(other, 2);    // the chair: 2 kg
    // The line order matters here: the table comes first and takes the 20 kg, so nothing is left
    // when the chair is costed.
    const int orderKey = order({{0, product, 1}, {0, other, 1}});
    const int key = stock::ProductionResultStore(db.tr()).save(result(orderKey));

    const auto price = [&](int stock) {
        return db::Query::scalar(
                   db.tr(),
                   QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R "
                                  "AND EVRAKTIPI = :K AND TIPI = 'G' AND STOKREFNO = :S"),
                   {{QStringLiteral("R"), key},
                    {QStringLiteral("K"), stockkind::uretimSonuc()},
                    {QStringLiteral("S"), stock}})
            .toDouble();
    };
    // 20 kg x 3.00 for one table.
    EXPECT_NEAR(price(product), 60.0, 1e-9);
    EXPECT_NEAR(price(other), 6.0, 1e-9); // 2 kg × 3.00
    // The result has now issued 22 kg of the 20 received, and the unit cost is still the price
    // paid, 3.
    EXPECT_EQ(*stock::productionUnitCost(db.tr(), wood, kDay), 3);
    // A stock without movements gives no value at all, which callers can tell apart from a cost of
    // 0.
    EXPECT_FALSE(stock::productionUnitCost(db.tr(), noRecipe, kDay).has_value());
}

// A result is costed as of its own date: a later receipt at another price and a save on a later
// working day with only the description changed leave its product price as it was (2 kg wood
// at 3.00 = 6.00).
TEST_F(ProductionTest, ResavingAResultCostsItAsOfItsOwnDate)
{
    // One table takes 2 kg of wood, so a change in the price of wood would show doubled in the
    // product's price.
    stock::Recipe r;
    r.STOKREFNO = product;
    r.URETIMMIKTARI = 1;
    r.lines = {{1, wood, 2, {}, {}, {}}};
    stock::RecipeStore(db.tr()).save(r);
    stock::ProductionResultStore store(db.tr());
    const int key = store.save(result(order({{0, product, 1}})));
    // Reads the stored price as a Decimal, so the comparisons below are exact and need no
    // tolerance.
    const auto productPrice = [&] {
        return db::Decimal::fromVariant(db::Query::scalar(
            db.tr(),
            QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R "
                           "AND EVRAKTIPI = :K AND TIPI = 'G'"),
            {{QStringLiteral("R"), key}, {QStringLiteral("K"), stockkind::uretimSonuc()}}));
    };
    EXPECT_EQ(productPrice(), db::Decimal(6));

    // 20 kg at 9.00 arrive ten days after the result. From then on the average is (60.00 + 180.00)
    // / 40 = 6.00.
    stock::StockDocument later;
    later.EVRAKREFNO = 2001;
    later.EVRAKTIPI = stockkind::depoGiris();
    later.EVRAKNO = 9;
    later.EVRAKTARIHI = kDay.addDays(10);
    stock::StockMovementLine l = build::line(stockkind::in(), a, 0, wood, 20);
    l.BFIYAT = 9;
    stock::StockMovementWriter(db.tr()).insertLines(later, {l},
                                                    stock::StockMovementWriter::Options{});
    // Makes sure that the later receipt does change the average. Without this the test would prove
    // nothing: a save costed at the later date would give 2 x 6.00 = 12.00 for the product.
    ASSERT_EQ(*stock::productionUnitCost(db.tr(), wood, kDay.addDays(30)), db::Decimal(6));

    stock::ProductionResultDoc again = *store.load(key);
    again.header.ACIKLAMA = QStringLiteral("YALNIZ AÇIKLAMA");
    store.save(again);
    EXPECT_EQ(productPrice(), db::Decimal(6));
}

// Rounding halves up would make 3 batches and 6 pieces; rounding to even makes 2 batches and 4
// pieces.
TEST_F(ProductionTest, ProductPiecesRoundHalvesToEven)
{
    tableRecipe();
    const int orderKey = order({{0, product, 125}});
    stock::ProductionResultDoc d = result(orderKey);
    const int key = stock::ProductionResultStore(db.tr()).save(d); // 125/50 = 2.5 -> 2
    EXPECT_DOUBLE_EQ(
        db::Query::scalar(db.tr(),
                          QStringLiteral("SELECT ADET FROM STKHAREKET WHERE EVRAKREFNO = "
                                         ":R AND TIPI = 'G'"),
                          {{QStringLiteral("R"), key}})
            .toDouble(),
        4);
    // Half added to 3 and to 2, and taken from -2, tests the rule beside an odd number, an even
    // number and below zero: 3.5 gives 4, 2.5 gives 2 and -2.5 gives -2.
    const db::Decimal half = db::Decimal::fromScaled(5, 1);
    EXPECT_EQ(stock::wholeHalfEven(db::Decimal(3) + half, 1, 1), db::Decimal(4));
    EXPECT_EQ(stock::wholeHalfEven(db::Decimal(2) + half, 1, 1), db::Decimal(2));
    EXPECT_EQ(stock::wholeHalfEven(db::Decimal(-2) - half, 1, 1), db::Decimal(-2));
}

// The first line has a recipe and could be posted; the second has none. The refusal must cover
// both, so no header, movement or material issue may stay behind.
TEST_F(ProductionTest, AProductWithoutRecipeRefusesTheWholeSave)
{
    tableRecipe();
    const int orderKey = order({{0, product, 50}, {0, noRecipe, 5}});
    stock::ProductionResultStore store(db.tr());
    EXPECT_THROW(store.save(result(orderKey)), core::RefusalError);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM URSONUC")).toInt(),
              0);
    // Two counts are added so that one check covers both traces a failed save could leave:
    // movements without a document key and movements of the result kind.
    EXPECT_EQ(rowCount(0, QStringLiteral("%")) +
                  db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET WHERE "
                                                            "EVRAKTIPI = 'Üretim Sonuç Fişi'"))
                      .toInt(),
              0);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 20);
}

// A material with no known cost does not stop the production; it adds nothing, and the product's
// price reads as 0.
TEST_F(ProductionTest, MaterialWithoutMovementsCostsNothing)
{
    stock::Recipe r;
    r.STOKREFNO = other;
    r.URETIMMIKTARI = 1;
    r.lines = {{1, noRecipe, 3, {}, {}, {}}};
    stock::RecipeStore(db.tr()).save(r);
    const int orderKey = order({{0, other, 2}});
    const int key = stock::ProductionResultStore(db.tr()).save(result(orderKey));
    EXPECT_DOUBLE_EQ(
        db::Query::scalar(db.tr(),
                          QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO "
                                         "= :R AND TIPI = 'G'"),
                          {{QStringLiteral("R"), key}})
            .toDouble(),
        0);
}

// The produced quantities are read back from the stock rows, so they must find their order line by
// product once the lines have changed places.
TEST_F(ProductionTest, LoadingMatchesStoredRowsByProductStockNotPosition)
{
    tableRecipe();
    stock::Recipe r;
    r.STOKREFNO = other;
    r.URETIMMIKTARI = 1;
    r.lines = {{1, glue, 1, {}, {}, {}}};
    stock::RecipeStore(db.tr()).save(r);
    const int orderKey = order({{0, product, 100}, {0, other, 4}});
    stock::ProductionResultDoc d = result(orderKey);
    // The two produced quantities differ from each other and from the ordered ones, so a mix-up by
    // position would show.
    d.lines[0].SONUCMIKTAR = 90;
    d.lines[1].SONUCMIKTAR = 3;
    stock::ProductionResultStore store(db.tr());
    const int key = store.save(d);

    // The order is saved with its lines swapped (the result stays what it was, so the save
    // goes through), and a third line is found under it as an older version could write it.
    stock::ProductionOrderStore orders(db.tr());
    stock::ProductionOrderDoc o = *orders.load(orderKey);
    o.lines = {{0, other, 4}, {0, product, 100}};
    orders.save(o);
    // Written straight into the table, because the order's store refuses an extra line while a
    // result uses the order.
    db::Query::run(db.tr(),
                   QStringLiteral("INSERT INTO SEVKKALEM (REFNO, URSEVKREFNO, STKREFNO, MIKTAR) "
                                  "VALUES (GEN_ID(SEVKKALEM_REFGEN, 1), :O, :S, 7)"),
                   {{QStringLiteral("O"), orderKey}, {QStringLiteral("S"), noRecipe}});

    const stock::ProductionResultDoc loaded = *store.load(key);
    ASSERT_EQ(loaded.lines.size(), 3);
    EXPECT_EQ(loaded.lines[0].STKREFNO, other);
    EXPECT_EQ(loaded.lines[0].SONUCMIKTAR, db::Decimal(3));
    EXPECT_EQ(loaded.lines[1].STKREFNO, product);
    EXPECT_EQ(loaded.lines[1].SONUCMIKTAR, db::Decimal(90));
    EXPECT_EQ(loaded.lines[2].STKREFNO, noRecipe);
    // No receipt was posted for this product, so its produced quantity is 0 while its ordered
    // quantity of 7 is still shown.
    EXPECT_EQ(loaded.lines[2].SONUCMIKTAR, db::Decimal(0));
    EXPECT_EQ(loaded.lines[2].SEVKMIKTAR, db::Decimal(7));
}

// In SQL LIKE the underscore stands for any one character and the percent sign for any text. A
// series typed as S_1 must therefore not count as SX1, nor S% find S_1.
TEST_F(ProductionTest, ResultNumberingMatchesTheTypedSeriesLiterally)
{
    tableRecipe();
    const int orderKey = order({{0, product, 50}});
    stock::ProductionResultStore store(db.tr());
    stock::ProductionResultDoc d = result(orderKey);
    d.header.EVRSERI = QStringLiteral("S_1");
    d.header.EVRNO = 4;
    const int key = store.save(d);
    // One more than the number 4 stored under this series; the series without documents below
    // starts at 1.
    EXPECT_EQ(store.nextNumber(QStringLiteral("S_1")), 5);
    EXPECT_EQ(store.nextNumber(QStringLiteral("SX1")), 1);
    EXPECT_EQ(store.findByNumber(QStringLiteral("S_1"), 4), key);
    EXPECT_FALSE(store.findByNumber(QStringLiteral("S%"), 4).has_value());
}

// Adds a ready document to the same warehouses and opening stock, for productions whose materials
// are listed in the document and not taken from a recipe.
class NonStandardProductionTest : public ProductionTest
{
protected:
    // Builds an unsaved document with two products and three materials. Each material starts with
    // the key of the product it goes into, then its own stock, quantity and cost. The number is a
    // QVariant so that a test can leave it out.
    stock::DuretimDoc document(const QString& series, QVariant number)
    {
        stock::DuretimDoc d;
        d.header.TARIH = kDay;
        d.header.EVRSERI = series;
        d.header.EVRNO = number;
        d.header.KAYNAKDEPO = a;
        d.header.HEDEFDEPO = b;
        d.products = {{product, 10, {}, {}, {}}, {other, 4, {}, {}, {}}};
        d.materials = {{product, wood, 2, 0, {}, {}, {}},
                       {product, glue, 1, 0, {}, {}, {}},
                       {other, glue, 1, 0, {}, {}, {}}};
        // The costs start at 0 and are filled in from the average as of kDay, which gives 6.00 for
        // the wood and 8.00 for each of the two glue lines.
        for (stock::DuretimMaterial& m : d.materials)
            duretim::costMaterial(db.tr(), m, kDay);
        return d;
    }
};

TEST_F(NonStandardProductionTest, PostsProductsAtTheirMaterialsCost)
{
    stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
    EXPECT_EQ(d.materials[0].MALFIYAT, db::Decimal(6)); // 2 × 3.00
    EXPECT_EQ(d.materials[1].MALFIYAT, db::Decimal(8)); // 1 × 8.00
    stock::NonStandardProductionStore store(db.tr());
    const int key = store.save(d);

    const auto rows = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT TIPI, EVRAKTIPI, KABULDEPO, VERENDEPO, STOKREFNO, MIKTAR, BFIYAT, "
                       "MIKTARHESAP FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI LIKE "
                       "'Standart%' ORDER BY REFNO"),
        {{QStringLiteral("R"), key}});
    // Two products and three materials, with the products' rows written first.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].value(QStringLiteral("EVRAKTIPI")).toString(),
              stockkind::standartDisiUretim());
    EXPECT_EQ(rows[0].value(QStringLiteral("KABULDEPO")).toInt(), b);
    // The product bears the cost of its own materials alone: (6.00 + 8.00) / 10 = 1.40.
    EXPECT_NEAR(rows[0].value(QStringLiteral("BFIYAT")).toDouble(), 14.0 / 10, 1e-9);
    EXPECT_EQ(db::Decimal::fromVariant(rows[1].value(QStringLiteral("BFIYAT"))),
              db::Decimal(2)); // 1 × 8.00 of glue over 4
    // Product and material rows have different kinds, though both start with Standart, which is
    // why the query above uses a pattern.
    EXPECT_EQ(rows[2].value(QStringLiteral("EVRAKTIPI")).toString(),
              stockkind::standartDisiUretimHm());
    EXPECT_EQ(rows[2].value(QStringLiteral("TIPI")).toString(), QStringLiteral("Ç"));
    EXPECT_EQ(rows[2].value(QStringLiteral("VERENDEPO")).toInt(), a);
    EXPECT_DOUBLE_EQ(rows[2].value(QStringLiteral("BFIYAT")).toDouble(), 0);
    // A material's row keeps the key of its product as text. It ties the issue to the product it
    // went into, and the loaded materials must name the same products again.
    EXPECT_EQ(rows[2].value(QStringLiteral("MIKTARHESAP")).toString(), QString::number(product));
    EXPECT_EQ(rows[4].value(QStringLiteral("MIKTARHESAP")).toString(), QString::number(other));

    EXPECT_DOUBLE_EQ(onHand(product, b), 10);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 18);
    // Both products take glue, so 5 less 1 and 1 leaves 3.
    EXPECT_DOUBLE_EQ(onHand(glue, a), 3);

    const stock::DuretimDoc loaded = *store.load(key);
    ASSERT_EQ(loaded.products.size(), 2);
    ASSERT_EQ(loaded.materials.size(), 3);
    EXPECT_EQ(loaded.materials[0].URREFNO, product);
    EXPECT_EQ(loaded.materials[2].URREFNO, other);
}

TEST_F(NonStandardProductionTest, ResaveWithAnEmptySeriesReplacesTheRowsAndDeleteTakesThem)
{
    stock::NonStandardProductionStore store(db.tr());
    // The number is asked for with an empty series too, so numbering, saving and finding are all
    // tried without one.
    stock::DuretimDoc d = document(QString(), store.nextNumber(QString()));
    EXPECT_EQ(d.header.EVRNO.toLongLong(), 1);
    const int key = store.save(d);
    // The empty series is stored as NULL. In SQL a comparison with = does not match NULL, so
    // finding and numbering need a condition of their own for it.
    EXPECT_TRUE(db::Query::scalar(db.tr(),
                                  QStringLiteral("SELECT EVRSERI FROM DURETIM WHERE REFNO = :R"),
                                  {{QStringLiteral("R"), key}})
                    .isNull());
    d.header.REFNO = key;
    d.products[0].MIKTAR = 12;
    // Saved twice on purpose: the rows must still be five, and the stock must follow the 12 made
    // instead of adding up.
    store.save(d);
    store.save(d);
    EXPECT_EQ(rowCount(key, QStringLiteral("Standart%")), 5);
    EXPECT_DOUBLE_EQ(onHand(product, b), 12);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 18);
    EXPECT_EQ(store.findByNumber(QString(), 1), key);

    store.remove(key);
    EXPECT_EQ(rowCount(key, QStringLiteral("Standart%")), 0);
    EXPECT_FALSE(store.load(key).has_value());
    EXPECT_DOUBLE_EQ(onHand(product, b), 0);
    EXPECT_DOUBLE_EQ(onHand(wood, a), 20);
    EXPECT_DOUBLE_EQ(onHand(glue, a), 5);
}

TEST_F(NonStandardProductionTest, NumberingWithAnEmptySeriesFollowsTheDocumentsWithoutOne)
{
    stock::NonStandardProductionStore store(db.tr());
    EXPECT_EQ(store.nextNumber(QString()), 1);
    store.save(document(QString(), 1));
    store.save(document(QString(), 2));
    // A higher number under the series A must not push up the numbering of the documents that have
    // no series.
    store.save(document(QStringLiteral("A"), 9));
    EXPECT_EQ(store.nextNumber(QString()), 3);
    EXPECT_EQ(store.nextNumber(QStringLiteral("A")), 10);
    EXPECT_EQ(store.nextNumber(QStringLiteral("B")), 1);
    // Number 9 exists under A alone, so an empty series must mean documents without one and not
    // documents of any series.
    EXPECT_FALSE(store.findByNumber(QString(), 9).has_value());
}

// A product's unit cost is its materials' cost over its quantity: a product made in a quantity
// of 0 takes no cost, and one whose unit cost leaves the exact type (900.000.000.000.000 of
// material over 0,0001) is refused in Turkish before anything is written.
TEST_F(NonStandardProductionTest, AUnitCostBeyondTheRangeIsRefusedAndNoQuantityTakesNoCost)
{
    stock::NonStandardProductionStore store(db.tr());
    stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
    // With a quantity of 0 there is nothing to divide by, and the unit cost is zero instead of an
    // error.
    EXPECT_EQ(d.unitCost(stock::DuretimProduct{other, 0, {}, {}, {}}), db::Decimal());
    // (6.00 + 8.00) / 10, worked out exactly.
    EXPECT_EQ(d.unitCost(d.products[0]), *db::Decimal::fromCText(QStringLiteral("1.4")));
    d.products[0].MIKTAR = *db::Decimal::fromCText(QStringLiteral("0.0001"));
    // The cost is set by hand because the stock cannot give one this large. The second material's
    // cost is cleared below, so the overflow comes from this division alone.
    d.materials[0].MALFIYAT = *db::Decimal::fromCText(QStringLiteral("900000000000000"));
    d.materials[1].MALFIYAT = db::Decimal();
    try {
        store.save(d);
        FAIL() << "saved a unit cost beyond the range";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), core::totalsOverflowMessage());
    }
    // The header must be missing as well, so the unit cost has to be checked before the first
    // write.
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DURETIM")).toInt(),
              0);
}

// A product or a material left at quantity 0 would store a movement of nothing: the save
// refuses it naming its row (a material by its row among its product's materials) and writes
// nothing.
TEST_F(NonStandardProductionTest, ALineOfQuantityZeroIsRefusedNamingItsRow)
{
    stock::NonStandardProductionStore store(db.tr());
    // Each case empties one line of an otherwise good document and gives the row expected in the
    // refusal, counted from 0. The last case empties materials[2], which is the first material of
    // its own product, so its row is 0 and not 2.
    const struct
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*empty)(stock::DuretimDoc&);
        int row;
    } cases[] = {
        {"the second product", [](stock::DuretimDoc& d) { d.products[1].MIKTAR = 0; }, 1},
        {"the first product", [](stock::DuretimDoc& d) { d.products[0].MIKTAR = 0; }, 0},
        {"the product's second material", [](stock::DuretimDoc& d) { d.materials[1].MIKTAR = 0; },
         1},
        {"the other product's material", [](stock::DuretimDoc& d) { d.materials[2].MIKTAR = 0; },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that the refusal comes from the line emptied here.
        stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
        c.empty(d);
        try {
            store.save(d);
            ADD_FAILURE() << "saved a line of quantity 0";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), core::noQuantityLineRefusal(c.row).message);
            EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
        }
        EXPECT_EQ(
            db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DURETIM")).toInt(), 0);
        EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET "
                                                            "WHERE EVRAKTIPI LIKE 'Standart%'"))
                      .toInt(),
                  0);
    }
    // The same document without an empty line is saved, so the refusals above came from the
    // quantity and left nothing behind that blocks the number.
    EXPECT_GT(store.save(document(QStringLiteral("SD"), 1)), 0);
}

TEST_F(NonStandardProductionTest, RefusesAMissingNumberAndASecondLineOfOneProduct)
{
    stock::NonStandardProductionStore store(db.tr());
    // A null number is a missing one, and the refusal has to come before the document is stored.
    stock::DuretimDoc noNumber = document(QStringLiteral("SD"), QVariant());
    try {
        store.save(noNumber);
        FAIL() << "saved without a number";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("EVRAK NUMARASI GİRMEDEN KAYIT YAPILAMAZ"));
    }
    stock::DuretimDoc twice = document(QStringLiteral("SD"), 1);
    // Materials name their product by its stock key. With two lines of one product, nothing would
    // say which of them a material belongs to.
    twice.products.append({product, 3, {}, {}, {}});
    EXPECT_TRUE(twice.hasDuplicateProduct());
    EXPECT_THROW(store.save(twice), core::RefusalError);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DURETIM")).toInt(),
              0);
}

// A stored document that used up its material, opened again and saved with only its
// description changed: the material is costed without the document's own issue, so the
// product keeps its cost (20 kg wood at 3.00 = 60.00 for 5 tables: 12.00 each).
TEST_F(NonStandardProductionTest, ReopenedDocumentThatUsedUpItsMaterialKeepsItsCost)
{
    // The ready document is cut down to one product and one material that takes the whole 20 kg of
    // wood.
    stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
    d.products = {{product, 5, {}, {}, {}}};
    d.materials = {{product, wood, 20, 0, {}, {}, {}}};
    duretim::costMaterials(db.tr(), d);
    EXPECT_EQ(d.materials[0].MALFIYAT, db::Decimal(60));
    stock::NonStandardProductionStore store(db.tr());
    const int key = store.save(d);

    stock::DuretimDoc loaded = *store.load(key);
    // Costed again as when the document is reopened: its own issue of 20 kg is now among the
    // movements and must not count against it.
    duretim::costMaterials(db.tr(), loaded);
    EXPECT_EQ(loaded.materials[0].MALFIYAT, db::Decimal(60));
    loaded.header.ACK = QStringLiteral("YALNIZ AÇIKLAMA");
    store.save(loaded);
    EXPECT_NEAR(
        db::Query::scalar(
            db.tr(),
            QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R "
                           "AND EVRAKTIPI = :K"),
            {{QStringLiteral("R"), key}, {QStringLiteral("K"), stockkind::standartDisiUretim()}})
            .toDouble(),
        12.0, 1e-9);
    // Another stored document's issues still count: only the document's own rows are left
    // out, and with nothing left the material takes its average receipt price.
    stock::DuretimMaterial more{product, wood, 1, 0, {}, {}, {}};
    // The key left out here is that of another document, so the stored issue of 20 kg counts and
    // nothing is left; the price is then 60.00 / 20 = 3.00.
    duretim::costMaterial(db.tr(), more, kDay, key + 1);
    EXPECT_EQ(more.MALFIYAT, db::Decimal(3));
}

// A material whose remaining quantity is exactly 0 after an exit: the non-standard production
// costs it as the production result does, at its average receipt price (20 kg for 60.00), not
// at nothing.
TEST_F(NonStandardProductionTest, AMaterialWithNothingLeftTakesItsAverageReceiptPriceAsInAResult)
{
    // An ordinary warehouse exit, dated before the production, takes the whole 20 kg, so no
    // production has touched the wood yet.
    stock::StockDocument exit;
    exit.EVRAKREFNO = 2001;
    exit.EVRAKTIPI = stockkind::depoCikis();
    exit.EVRAKNO = 1;
    exit.EVRAKTARIHI = kDay.addDays(-1);
    stock::StockMovementWriter(db.tr()).insertLines(exit,
                                                    {build::line(stockkind::out(), 0, a, wood, 20)},
                                                    stock::StockMovementWriter::Options{});
    // The case rests on exactly 0 being left.
    ASSERT_DOUBLE_EQ(onHand(wood, a), 0);

    stock::DuretimMaterial m{product, wood, 2, 0, {}, {}, {}};
    duretim::costMaterial(db.tr(), m, kDay);
    EXPECT_EQ(m.MALFIYAT, db::Decimal(6));
    EXPECT_EQ(*stock::productionUnitCost(db.tr(), wood, kDay), db::Decimal(3));

    stock::Recipe r;
    r.STOKREFNO = product;
    r.URETIMMIKTARI = 1;
    r.lines = {{1, wood, 2, {}, {}, {}}};
    stock::RecipeStore(db.tr()).save(r);
    // One table made from the same 2 kg, this time through a recipe and a result.
    const int key = stock::ProductionResultStore(db.tr()).save(result(order({{0, product, 1}})));
    // With one piece made, the product's price equals the cost of its material, so it can be
    // compared directly with the 6.00 that the non-standard production worked out.
    EXPECT_EQ(db::Decimal::fromVariant(db::Query::scalar(
                  db.tr(),
                  QStringLiteral("SELECT BFIYAT FROM STKHAREKET WHERE EVRAKREFNO = :R AND "
                                 "EVRAKTIPI = :K AND TIPI = 'G'"),
                  {{QStringLiteral("R"), key}, {QStringLiteral("K"), stockkind::uretimSonuc()}})),
              m.MALFIYAT);
}

TEST_F(NonStandardProductionTest, MaterialWithoutMovementsKeepsItsCost)
{
    // fromScaled(75, 1) is 7.5, a cost given by hand. With no movements to take an average from,
    // costing must leave it alone instead of setting it to 0.
    stock::DuretimMaterial m{product, noRecipe, 4, db::Decimal::fromScaled(75, 1), {}, {}, {}};
    duretim::costMaterial(db.tr(), m, kDay);
    EXPECT_EQ(m.MALFIYAT, db::Decimal::fromCText(QStringLiteral("7.5")).value());
}

TEST_F(NonStandardProductionTest, SalesListRemaindersSkipFullyInvoicedProducts)
{
    stock::NonStandardProductionStore store(db.tr());
    stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
    // The quantities are set against the invoice below: 30 of 100 leaves something to invoice, 5
    // of 5 leaves nothing.
    d.products = {{product, 100, {}, {}, {}}, {other, 5, {}, {}, {}}};
    const int key = store.save(d);
    const int cari = testrows::row(db.tr(), QStringLiteral("CARI"),
                                   {{QStringLiteral("UNVANI"), QStringLiteral("MÜŞTERİ")}});
    // KAYNAKEVRREFNO holds the key of the production the invoice was made from; through it the
    // sales find their way back to this document.
    const int invoice = testrows::row(db.tr(), QStringLiteral("IRSFAT"),
                                      {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                       {QStringLiteral("CARIREFNO"), cari},
                                       {QStringLiteral("KAYNAKEVRREFNO"), key}});
    stock::StockDocument sd;
    sd.EVRAKREFNO = invoice;
    sd.EVRAKTIPI = stockkind::satisFaturasi();
    sd.EVRAKNO = 1;
    sd.EVRAKTARIHI = kDay;
    // The sold quantities are the invoice's own issues from b, the warehouse the products were
    // made into.
    stock::StockMovementWriter(db.tr()).insertLines(
        sd,
        {build::line(stockkind::out(), 0, b, product, 30),
         build::line(stockkind::out(), 0, b, other, 5)},
        stock::StockMovementWriter::Options{});

    const QList<stock::ProductionSaleProduct> products = productionsale::products(db.tr(), key);
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].sold, db::Decimal(30));
    const auto sales = productionsale::sales(db.tr(), key, product);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0].UNVANI, QStringLiteral("MÜŞTERİ"));

    // Collects the names of products left off the invoice, so the caller can tell the user about
    // them.
    QStringList skipped;
    const auto lines = productionsale::invoiceLines(products, &skipped);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].STOKREFNO, product);
    // 100 made less 30 sold.
    EXPECT_EQ(lines[0].MIKTAR, db::Decimal(70));
    EXPECT_EQ(skipped, QStringList{QStringLiteral("SANDALYE")});
}

// What invoices sold from a non-standard production stays made: the document cannot make less
// of a sold product than was sold, move its products to another warehouse, or go; it may make
// more, or change a product nothing was sold of.
TEST_F(NonStandardProductionTest, WhatAnInvoiceSoldFromTheProductionStaysMade)
{
    stock::NonStandardProductionStore store(db.tr());
    stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
    d.products = {{product, 5, {}, {}, {}}, {other, 2, {}, {}, {}}};
    // Stores the key in the document itself, so the copies made below are saved as changes to this
    // production and not as new ones.
    d.header.REFNO = store.save(d);
    const int invoice = testrows::row(db.tr(), QStringLiteral("IRSFAT"),
                                      {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                       {QStringLiteral("KAYNAKEVRREFNO"), d.header.REFNO}});
    stock::StockDocument sd;
    sd.EVRAKREFNO = invoice;
    sd.EVRAKTIPI = stockkind::satisFaturasi();
    sd.EVRAKSERI = QStringLiteral("F");
    sd.EVRAKNO = 7;
    sd.EVRAKTARIHI = kDay;
    // Sells the 5 tables made, the whole quantity, and none of the other product.
    stock::StockMovementWriter(db.tr()).insertLines(
        sd, {build::line(stockkind::out(), 0, b, product, 5)},
        stock::StockMovementWriter::Options{});
    const QStringList invoices{QStringLiteral("F 7")};

    // Three ways of making less than the 5 sold: a lower quantity, the line removed, and the line
    // turned into another product. They must all meet the same refusal, which names the table and
    // the invoice.
    stock::DuretimDoc lowered = d;
    lowered.products[0].MIKTAR = 2;
    stock::DuretimDoc dropped = d;
    dropped.products.removeFirst();
    stock::DuretimDoc swapped = d;
    swapped.products[0].STKREFNO = noRecipe;
    const QString below = duretim::soldBelowMessage(QStringLiteral("MASA"), invoices, 5);
    EXPECT_TRUE(below.contains(QStringLiteral("F 7")));
    for (const stock::DuretimDoc& changed : {lowered, dropped, swapped})
        EXPECT_EQ(refusalOf([&] { store.save(changed); }), below);
    stock::DuretimDoc moved = d;
    // The invoice issued the tables from b. Making them in a instead would leave b short by 5.
    moved.header.HEDEFDEPO = a;
    EXPECT_EQ(refusalOf([&] { store.save(moved); }), duretim::soldDepotMessage(invoices));
    EXPECT_EQ(refusalOf([&] { store.remove(d.header.REFNO); }),
              duretim::soldDeleteMessage(invoices));

    // 5 made and 5 sold, as before the refused saves, so none of them touched the movements.
    EXPECT_DOUBLE_EQ(onHand(product, b), 0);
    const QList<stock::ProductionSaleProduct> made =
        productionsale::products(db.tr(), d.header.REFNO);
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0].MIKTAR, db::Decimal(5));
    EXPECT_EQ(made[0].remainder(), db::Decimal());

    stock::DuretimDoc more = d;
    // The sold product goes up to 6 and the unsold one down from 2 to 1: both are allowed, the
    // second because no invoice holds it.
    more.products[0].MIKTAR = 6;
    more.products[1].MIKTAR = 1;
    EXPECT_EQ(refusalOf([&] { store.save(more); }), QString());
    EXPECT_DOUBLE_EQ(onHand(product, b), 1);
}

// Quantities that binary arithmetic got wrong, each taken exactly now: the pieces of an exact
// half go to the even neighbour (0.3 / 0.2 x 5 = 7.5 gives 8, where 1.4999… x 5 gave 7), and a
// material used leaves no residue (0.3 / 0.1 x 0.1 is exactly 0.3, not 0.29999999999999993).
struct ExactResultCase
{
    // The quantities are text so that they reach the recipe and the order as exact decimals;
    // written as doubles they would already carry the binary error that these cases look for.
    const char* name;
    const char* ordered;
    const char* batch;
    const char* perBatch;
    const char* piecesPerBatch; // material pieces per batch
    const char* productPieces;  // product pieces per batch
    const char* produced;
    // From here on the expected values of the posted rows. The material's pieces follow the
    // ordered quantity, the product's pieces the produced one.
    double materialQty;
    double materialPieces;
    // The trailing underscore sets the expected pieces apart from the recipe's pieces per batch
    // above.
    double productPieces_;
};

void PrintTo(const ExactResultCase& c, std::ostream* os)
{
    *os << c.name;
}

// Reads a number with a point as decimal separator straight into a Decimal, without passing
// through a double, so 0.1 is exactly one tenth.
db::Decimal dec(const char* text)
{
    return db::Decimal::fromCText(QString::fromLatin1(text)).value();
}

// The shared fixture is not parameterised, so the case type is added through WithParamInterface;
// the warehouses and opening stock come with ProductionTest.
class ExactResultTest : public ProductionTest, public ::testing::WithParamInterface<ExactResultCase>
{
};

TEST_P(ExactResultTest, PostsTheExactQuantitiesAndPieces)
{
    const ExactResultCase& c = GetParam();
    stock::Recipe r;
    r.STOKREFNO = product;
    r.URETIMMIKTARI = dec(c.batch);
    // Pieces may be missing from a recipe, so the field is a variant and the decimal has to be
    // converted.
    r.ADET = dec(c.productPieces).toVariant();
    r.lines = {{1, wood, dec(c.perBatch), dec(c.piecesPerBatch).toVariant(), {}, {}}};
    stock::RecipeStore(db.tr()).save(r);
    const int orderKey = order({{0, product, dec(c.ordered)}});
    stock::ProductionResultDoc d = result(orderKey);
    d.lines[0].SONUCMIKTAR = dec(c.produced);
    const int key = stock::ProductionResultStore(db.tr()).save(d);
    const auto rows = db::Query::rows(
        db.tr(),
        QStringLiteral("SELECT MIKTAR, ADET FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI "
                       "= :K ORDER BY REFNO"),
        {{QStringLiteral("R"), key}, {QStringLiteral("K"), stockkind::uretimSonuc()}});
    // One product and one material, in the order written: the product's receipt, then the issue of
    // wood.
    ASSERT_EQ(rows.size(), 2);
    // EXPECT_EQ is used on doubles here on purpose. EXPECT_DOUBLE_EQ accepts neighbouring values
    // and would let 0.29999999999999993 pass for 0.3.
    EXPECT_EQ(rows[0].value(QStringLiteral("ADET")).toDouble(), c.productPieces_);
    EXPECT_EQ(rows[1].value(QStringLiteral("MIKTAR")).toDouble(), c.materialQty);
    EXPECT_EQ(rows[1].value(QStringLiteral("ADET")).toDouble(), c.materialPieces);
}

// In the first two cases 0.3 / 0.2 is 1.5 batches. Material pieces are multiplied before rounding:
// 1.5 x 5 = 7.5 gives 8. Product pieces round the batches first: 1.5 gives 2, and 2 x 2 gives 4.
// In the third case 3 batches of 0.1 are exactly 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactResultTest,
    ::testing::Values(ExactResultCase{"MaterialPiecesOfAnExactHalfGoToEven", "0.3", "0.2", "1", "5",
                                      "0", "0.3", 1.5, 8, 0},
                      ExactResultCase{"ProductPiecesOfAnExactHalfGoToEven", "0.3", "0.2", "1", "0",
                                      "2", "0.3", 1.5, 0, 4},
                      ExactResultCase{"MaterialUsedLeavesNoResidue", "0.3", "0.1", "0.1", "0", "0",
                                      "0.3", 0.3, 0, 0}),
    [](const ::testing::TestParamInfo<ExactResultCase>& info) {
        // The case name becomes part of the test's name, so it must stay unique and free of
        // spaces.
        return std::string(info.param.name);
    });

// Made 0.8 and invoiced 0.1 and 0.7 from the document: nothing remains to invoice (the binary
// sum left 1.1e-16, which became an invoice line).
TEST_F(NonStandardProductionTest, AFullyInvoicedDecimalQuantityLeavesNoRemainder)
{
    stock::NonStandardProductionStore store(db.tr());
    stock::DuretimDoc d = document(QStringLiteral("SD"), 1);
    d.products = {{product, dec("0.8"), {}, {}, {}}};
    // Materials play no part in what remains to invoice, and the document can be saved without
    // them.
    d.materials.clear();
    const int key = store.save(d);
    const int invoice = testrows::row(db.tr(), QStringLiteral("IRSFAT"),
                                      {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                                       {QStringLiteral("KAYNAKEVRREFNO"), key}});
    stock::StockDocument sd;
    sd.EVRAKREFNO = invoice;
    sd.EVRAKTIPI = stockkind::satisFaturasi();
    sd.EVRAKNO = 1;
    sd.EVRAKTARIHI = kDay;
    // Two lines of the same product on one invoice, so the sold quantity has to be added up before
    // it is taken from the 0.8 made.
    stock::StockMovementWriter(db.tr()).insertLines(
        sd,
        {build::line(stockkind::out(), 0, b, product, 0.1),
         build::line(stockkind::out(), 0, b, product, 0.7)},
        stock::StockMovementWriter::Options{});
    const QList<stock::ProductionSaleProduct> products = productionsale::products(db.tr(), key);
    ASSERT_EQ(products.size(), 1);
    // Compared with an exact zero: even a tiny remainder would count as something left to invoice.
    EXPECT_EQ(products[0].remainder(), db::Decimal());
    QStringList skipped;
    EXPECT_TRUE(productionsale::invoiceLines(products, &skipped).isEmpty());
    // The product that is fully invoiced must be reported by name and not just left out.
    EXPECT_EQ(skipped, QStringList{QStringLiteral("MASA")});
}

} // namespace
