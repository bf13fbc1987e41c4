/*
 * Checks, loads, saves and deletes recipes: a product with its batch quantity and measures, and
 * the materials it consumes. The free functions answer questions about a recipe before it is
 * stored, while the store does the reading and writing. A save compares the new recipe with the
 * stored one and, depending on what differs, asks for the orders or the results concerned; a
 * returned name stops it. It then writes the header, rewrites the materials and records the stored
 * state, all in one transaction scope. The state from load() or savedState() goes into the next
 * save or delete to detect changes made in between.
 */
#include "stock/ProductionRecipe.h"

#include "core/PostingRights.h"
#include "core/UnfinishedLine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/DocumentNames.h"

#include <algorithm>
#include <tuple>

namespace recipe {

// Returns the first reason found instead of throwing, and nullopt when there is none. The order of
// the checks decides which message the user sees. save() itself repeats only the check for a line
// without its material, so the other conditions have to be asked here before it is called.
std::optional<core::Refusal> saveRefusal(const stock::Recipe& r)
{
    if (r.STOKREFNO <= 0)
        return core::Refusal{QStringLiteral("ÜRÜN SEÇMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    if (r.URETIMMIKTARI.isZero())
        return core::Refusal{QStringLiteral("MİKTAR GİRMEDEN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    // Runs before the test for an empty list, which is harmless because the loop then does
    // nothing. A row without its stock is reported ahead of missing quantities, since its quantity
    // means nothing yet.
    for (int row = 0; row < r.lines.size(); ++row)
        if (r.lines[row].STKREFNO <= 0)
            return core::unfinishedLineRefusal(row, QStringLiteral("STOK"));
    if (r.lines.isEmpty())
        return core::Refusal{QStringLiteral("ÜRÜNÜN HAMMADDELERİ OLMADAN KAYIT YAPILAMAZ"),
                             QStringLiteral("DİKKAT")};
    // Written as "not greater than zero" so that negative quantities are refused along with zero.
    for (const stock::RecipeLine& l : r.lines)
        if (!(l.MIKTAR > 0))
            return core::Refusal{
                QStringLiteral("ÜRÜN HAMMADDELERİNDE MIKTAR OLMADAN KAYIT YAPILAMAZ"),
                QStringLiteral("DİKKAT")};
    return std::nullopt;
}

// Returns the key of another recipe for the same product, or 0 when there is none. The recipe's
// own key is excluded, so saving a stored recipe again does not report itself. A new recipe has
// key 0, which excludes no stored one.
int otherRecipeOfProduct(db::Transaction& tr, const stock::Recipe& r)
{
    const QVariant key = db::Query::scalar(
        tr, QStringLiteral("SELECT FIRST 1 REFNO FROM URUN WHERE STOKREFNO = :S AND REFNO <> :R"),
        {{QStringLiteral("S"), r.STOKREFNO}, {QStringLiteral("R"), r.REFNO}});
    return key.isNull() ? 0 : key.toInt();
}

QString duplicateProductMessage()
{
    return QStringLiteral("BU ÜRÜNÜN REÇETESİ ZATEN TANIMLI, AYNI ÜRÜNE İKİNCİ REÇETE "
                          "KAYDEDİLEMEZ");
}

// Multiplies the three measures and divides by 10000: 250 by 80 by 3 gives 60000, so the quantity
// is 6.
db::Decimal areaQuantity(const db::Decimal& en, const db::Decimal& boy, const db::Decimal& adet)
{
    return db::Decimal::mulMulDiv(en, boy, adet, 10000);
}

} // namespace recipe

namespace {

// A measure as the result reads it: empty stays empty, a number is compared exactly.
bool sameMeasure(const QVariant& a, const QVariant& b)
{
    // An empty measure and a measure of 0 count as different, while two empty ones are equal. The
    // empty case is settled first, so that the conversion below sees only real values and cannot
    // make null look like a number.
    const bool emptyA = a.isNull() || !a.isValid();
    const bool emptyB = b.isNull() || !b.isValid();
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return db::Decimal::fromVariant(a) == db::Decimal::fromVariant(b);
}

// What a production result consumes by the recipe: its batch and measures and, in any order,
// its materials with their quantities and measures.
bool sameConsumption(const stock::Recipe& a, const stock::Recipe& b)
{
    // The header values and the number of lines are compared first. The equal size also lets the
    // loop below index both lists together.
    if (a.URETIMMIKTARI != b.URETIMMIKTARI || !sameMeasure(a.EN, b.EN) ||
        !sameMeasure(a.BOY, b.BOY) || !sameMeasure(a.ADET, b.ADET) ||
        a.lines.size() != b.lines.size())
        return false;
    QVector<stock::RecipeLine> x = a.lines;
    QVector<stock::RecipeLine> y = b.lines;
    const auto before = [](const stock::RecipeLine& l, const stock::RecipeLine& r) {
        return std::tie(l.STKREFNO, l.MIKTAR) < std::tie(r.STKREFNO, r.MIKTAR);
    };
    // Works on copies, so the recipes keep their line order. Sorting is by material and quantity
    // only, and lines equal in both stay in their given sequence, in which their measures are then
    // compared. SIRANO is not compared, so renumbering the materials does not count as a change in
    // consumption.
    std::stable_sort(x.begin(), x.end(), before);
    std::stable_sort(y.begin(), y.end(), before);
    for (int i = 0; i < x.size(); ++i)
        if (x[i].STKREFNO != y[i].STKREFNO || x[i].MIKTAR != y[i].MIKTAR ||
            !sameMeasure(x[i].EN, y[i].EN) || !sameMeasure(x[i].BOY, y[i].BOY) ||
            !sameMeasure(x[i].ADET, y[i].ADET))
            return false;
    return true;
}

// The orders' lines that make a recipe: named by its key, or by its product (a result finds
// its recipe by the product).
const char* const kLinesOfRecipe =
    "SEVKKALEM K WHERE K.URREFNO = :R OR K.STKREFNO = (SELECT U.STOKREFNO FROM URUN U WHERE "
    "U.REFNO = :R)";

} // namespace

namespace stock {

QString recipeInUseMessage(const QStringList& orders)
{
    return QStringLiteral("BU REÇETE %1 NOLU SEVK EMRİNDE KULLANILIYOR, REÇETE SİLİNEMEZ")
        .arg(orders.join(QStringLiteral(", ")));
}

QString recipeProductInUseMessage(const QStringList& orders)
{
    return QStringLiteral("BU REÇETE %1 NOLU SEVK EMRİNDE KULLANILIYOR, REÇETENİN ÜRÜNÜ "
                          "DEĞİŞTİRİLEMEZ")
        .arg(orders.join(QStringLiteral(", ")));
}

QString recipeMaterialsInUseMessage(const QStringList& results)
{
    return QStringLiteral("BU REÇETE %1 NOLU ÜRETİM SONUÇ FİŞİNDE KULLANILIYOR, REÇETENİN "
                          "HAMMADDELERİ VE MİKTARLARI DEĞİŞTİRİLEMEZ")
        .arg(results.join(QStringLiteral(", ")));
}

QStringList RecipeStore::ordersUsing(int refNo)
{
    return documentNames(
        tr_,
        QStringLiteral("SELECT O.EVRAKSERI, O.EVRAKNO FROM URSEVK O WHERE EXISTS (SELECT 1 FROM "
                       "%1 AND K.URSEVKREFNO = O.REFNO) ORDER BY O.REFNO")
            .arg(QString::fromLatin1(kLinesOfRecipe)),
        {{QStringLiteral("R"), refNo}}, QStringLiteral("EVRAKSERI"), QStringLiteral("EVRAKNO"));
}

QStringList RecipeStore::resultsUsing(int refNo)
{
    return documentNames(
        tr_,
        QStringLiteral("SELECT S.EVRSERI, S.EVRNO FROM URSONUC S WHERE EXISTS (SELECT 1 FROM "
                       "%1 AND K.URSEVKREFNO = S.SEVKREFNO) ORDER BY S.REFNO")
            .arg(QString::fromLatin1(kLinesOfRecipe)),
        {{QStringLiteral("R"), refNo}}, QStringLiteral("EVRSERI"), QStringLiteral("EVRNO"));
}

RecipeStore::RecipeStore(db::Transaction& tr) : tr_(tr)
{
}

namespace {

// What a save or delete of a recipe compares: its header and its materials, keys included.
const core::StoredShape& recipeShape()
{
    // One shape serves both reading and checking. It covers more than sameConsumption(): the
    // product, the line keys and KALEMSIRANO count too, so another clerk's mere reordering of the
    // materials is noticed. The lines are sorted by key, so that unchanged rows are read in the
    // same sequence each time.
    static const core::StoredShape shape{
        QStringLiteral("URUN"),
        QStringLiteral("REFNO"),
        {{QStringLiteral("SELECT STOKREFNO, URETIMMIKTARI, EN, BOY, ADET FROM URUN WHERE REFNO = "
                         ":R"),
          {}},
         {QStringLiteral("SELECT REFNO, KALEMSTKREFNO, KALEMSIRANO, KALEMTUKMIKTARI, ADET, EN, BOY "
                         "FROM HAMMADDE WHERE URUNREFNO = :R ORDER BY REFNO"),
          {}}}};
    return shape;
}

// "<product> REÇETESİ": how a refusal names the recipe.
QString recipeName(db::Transaction& tr, int refNo)
{
    // The name comes from the stored recipe, not from the one being saved, so a refusal names the
    // product as it stands in the database. Without a row or with a blank name the general word is
    // used.
    const QString product =
        db::Query::scalar(tr,
                          QStringLiteral("SELECT S.STOKADI FROM URUN U JOIN STOK S ON S.REFNO = "
                                         "U.STOKREFNO WHERE U.REFNO = :R"),
                          {{QStringLiteral("R"), refNo}})
            .toString()
            .trimmed();
    return product.isEmpty() ? QStringLiteral("REÇETE") : product + QStringLiteral(" REÇETESİ");
}

} // namespace

core::StoredState RecipeStore::storedState(int refNo)
{
    return core::StoredState::read(tr_, recipeShape(), refNo, recipeName(tr_, refNo));
}

std::optional<Recipe> RecipeStore::load(int refNo)
{
    // Read first: a change committed while the recipe is read makes its save refuse.
    core::StoredState state = storedState(refNo);
    const auto heads = db::Query::rows(tr_, QStringLiteral("SELECT * FROM URUN WHERE REFNO = :R"),
                                       {{QStringLiteral("R"), refNo}});
    // A missing recipe is an ordinary answer here, not an error; save() simply skips its
    // comparisons in that case.
    if (heads.isEmpty())
        return std::nullopt;
    const QVariantMap& h = heads.first();
    Recipe r;
    r.REFNO = refNo;
    r.STOKREFNO = h.value(QStringLiteral("STOKREFNO")).toInt();
    r.URETIMMIKTARI = db::Decimal::fromVariant(h.value(QStringLiteral("URETIMMIKTARI")));
    // The measures stay variants, so that an empty one remains null through load and save instead
    // of turning into 0.
    r.EN = h.value(QStringLiteral("EN"));
    r.BOY = h.value(QStringLiteral("BOY"));
    r.ADET = h.value(QStringLiteral("ADET"));
    // Sorted by line number as the user arranged them; the key decides between lines with the same
    // number, which keeps the sequence stable.
    for (const QVariantMap& m : db::Query::rows(
             tr_,
             QStringLiteral("SELECT * FROM HAMMADDE WHERE URUNREFNO = :R ORDER BY KALEMSIRANO, "
                            "REFNO"),
             {{QStringLiteral("R"), refNo}})) {
        RecipeLine l;
        l.SIRANO = m.value(QStringLiteral("KALEMSIRANO")).toInt();
        l.STKREFNO = m.value(QStringLiteral("KALEMSTKREFNO")).toInt();
        l.MIKTAR = db::Decimal::fromVariant(m.value(QStringLiteral("KALEMTUKMIKTARI")));
        l.ADET = m.value(QStringLiteral("ADET"));
        l.EN = m.value(QStringLiteral("EN"));
        l.BOY = m.value(QStringLiteral("BOY"));
        r.lines.append(l);
    }
    r.loaded = std::move(state);
    return r;
}

// 0 stands for no recipe, as in otherRecipeOfProduct().
int RecipeStore::findByProduct(int stockRefNo)
{
    const QVariant key = db::Query::scalar(
        tr_, QStringLiteral("SELECT FIRST 1 REFNO FROM URUN WHERE STOKREFNO = :S"),
        {{QStringLiteral("S"), stockRefNo}});
    return key.isNull() ? 0 : key.toInt();
}

int RecipeStore::save(const Recipe& r)
{
    core::requireRight(QStringLiteral("UrunFrm"));
    // Checked before the scope opens, so an unfinished row is refused by its position without any
    // write.
    for (int row = 0; row < r.lines.size(); ++row)
        if (r.lines[row].STKREFNO <= 0)
            throw core::RefusalError(core::unfinishedLineRefusal(row, QStringLiteral("STOK")));
    db::TransactionScope scope(tr_);
    // A result consumed by the recipe as it was and is re-posted from it on its next save; an
    // order names the product the recipe makes.
    if (r.REFNO > 0) {
        // Must precede the comparisons below: they read the stored recipe again, and their outcome
        // is meaningful only if it is still the one the caller edited.
        core::requireUnchanged(tr_, recipeShape(), r.REFNO, r.loaded, recipeName(tr_, r.REFNO));
        if (const auto stored = load(r.REFNO)) {
            // The orders are looked up only when the product changes, so an edit that keeps it
            // never fails for this reason.
            if (stored->STOKREFNO != r.STOKREFNO) {
                const QStringList orders = ordersUsing(r.REFNO);
                if (!orders.isEmpty())
                    throw core::RefusalError(recipeProductInUseMessage(orders),
                                             QStringLiteral("DİKKAT"));
            }
            // Separate from the product check, because both can apply to one save. Raising the
            // batch from 100 to 120 changes what each produced unit consumes even if no line is
            // touched, so the batch counts like the materials. Reordering the lines passes.
            if (!sameConsumption(*stored, r)) {
                const QStringList results = resultsUsing(r.REFNO);
                if (!results.isEmpty())
                    throw core::RefusalError(recipeMaterialsInUseMessage(results),
                                             QStringLiteral("DİKKAT"));
            }
        }
    }
    // A stored recipe keeps its key, since order lines may hold it in URREFNO; a new one draws the
    // next key.
    const int refNo =
        r.REFNO > 0 ? r.REFNO : static_cast<int>(db::nextKey(tr_, QStringLiteral("URUN")));
    const QVariantMap values{{QStringLiteral("REFNO"), refNo},
                             {QStringLiteral("STOKREFNO"), r.STOKREFNO},
                             {QStringLiteral("URETIMMIKTARI"), r.URETIMMIKTARI.toVariant()},
                             {QStringLiteral("EN"), r.EN},
                             {QStringLiteral("BOY"), r.BOY},
                             {QStringLiteral("ADET"), r.ADET}};
    if (r.REFNO > 0)
        db::Query::run(tr_,
                       QStringLiteral("UPDATE URUN SET STOKREFNO = :STOKREFNO, URETIMMIKTARI = "
                                      ":URETIMMIKTARI, EN = :EN, BOY = :BOY, ADET = :ADET WHERE "
                                      "REFNO = :REFNO"),
                       values);
    else
        db::Query::run(
            tr_,
            QStringLiteral("INSERT INTO URUN (REFNO, STOKREFNO, URETIMMIKTARI, EN, BOY, "
                           "ADET) VALUES (:REFNO, :STOKREFNO, :URETIMMIKTARI, :EN, :BOY, "
                           ":ADET)"),
            values);
    // The materials are replaced as a whole, so removed lines need no tracking. It follows that
    // the rows have new keys after each save, even when nothing in them changed.
    db::Query::run(tr_, QStringLiteral("DELETE FROM HAMMADDE WHERE URUNREFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    // Prepared once and executed for each line with new values; the key comes from the generator
    // inside the statement.
    db::Query insert(tr_);
    insert.prepare(QStringLiteral(
        "INSERT INTO HAMMADDE (REFNO, URUNREFNO, KALEMSTKREFNO, KALEMSIRANO, KALEMTUKMIKTARI, "
        "ADET, EN, BOY) VALUES (GEN_ID(HAMMADDE_REFGEN, 1), :URUNREFNO, :KALEMSTKREFNO, "
        ":KALEMSIRANO, :KALEMTUKMIKTARI, :ADET, :EN, :BOY)"));
    for (const RecipeLine& l : r.lines) {
        // SIRANO is stored as the caller set it, not derived from the position in the list. load()
        // sorts by it, so the caller has to number the lines in the order they should return.
        insert.bind({{QStringLiteral("URUNREFNO"), refNo},
                     {QStringLiteral("KALEMSTKREFNO"), l.STKREFNO},
                     {QStringLiteral("KALEMSIRANO"), l.SIRANO},
                     {QStringLiteral("KALEMTUKMIKTARI"), l.MIKTAR.toVariant()},
                     {QStringLiteral("ADET"), l.ADET},
                     {QStringLiteral("EN"), l.EN},
                     {QStringLiteral("BOY"), l.BOY}});
        insert.exec();
    }
    // Taken after the rewrite and inside the scope, so it holds the new line keys. A further save
    // from the same window needs this state, because the one loaded earlier describes rows that
    // were replaced.
    saved_ = storedState(refNo);
    scope.commit();
    return refNo;
}

void RecipeStore::remove(int refNo, const core::StoredState& loaded)
{
    core::requireRight(QStringLiteral("UrunFrm"));
    db::TransactionScope scope(tr_);
    // The recipe must still be what the caller read before its use by orders is examined;
    // otherwise the refusal or the deletion would concern a recipe the user has not seen.
    core::requireUnchanged(tr_, recipeShape(), refNo, loaded, recipeName(tr_, refNo));
    // An order would name a recipe that is gone, and its result could not be saved again.
    const QStringList orders = ordersUsing(refNo);
    // Throwing here leaves the scope uncommitted, and nothing has been written at this point.
    if (!orders.isEmpty())
        throw core::RefusalError(recipeInUseMessage(orders), QStringLiteral("DİKKAT"));
    db::Query::run(tr_, QStringLiteral("DELETE FROM URUN WHERE REFNO = :R"),
                   {{QStringLiteral("R"), refNo}});
    scope.commit();
}

} // namespace stock
