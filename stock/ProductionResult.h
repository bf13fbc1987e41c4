#pragma once
// Production results ("Üretim Sonuç Fişi"): what an order produced, posted to the stock
// ledger. Products enter the target warehouse with the produced quantity; the materials of
// their recipes, in proportion to the ordered quantity, leave the source warehouse. Each
// material is costed at its average cost on the result's date (its average receipt price once
// an earlier line of the same result used it up) and the product's unit price is the material
// cost over the quantity produced. The result keeps no lines of its own: they are
// its order's lines, and the produced quantities live only in its STKHAREKET rows.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"
#include "stock/StockCost.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace stock {

struct ResultHeader
{
    int REFNO = 0; // 0 for a new result
    QDate EVRTARIHI;
    QString EVRSERI;
    QVariant EVRNO;
    int SEVKREFNO = 0;
    QString ACIKLAMA;
    int DEPOREFNO = 0;  // target warehouse: products enter
    int KAYNAKDEPO = 0; // source warehouse: materials leave
    // What was read of the stored result (header and stock rows) when it was loaded or last
    // saved: its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

struct ResultLine
{
    QString BARKOD;
    int STKREFNO = 0;
    db::Decimal SEVKMIKTAR;  // ordered
    db::Decimal SONUCMIKTAR; // produced
};

struct ProductionResultDoc
{
    ResultHeader header;
    QVector<ResultLine> lines;
};

// One material of one product as the save consumes it (TukKalem).
struct MaterialUse
{
    int STOKREFNO = 0;
    db::Decimal UURUNMIK;                // ordered quantity of the product
    db::Decimal RURUNMIK;                // recipe batch quantity
    db::Decimal RTUKMIK;                 // material per batch
    std::optional<db::Decimal> BMALIYET; // unit cost; none counts as 0
    QVariant EN;
    QVariant BOY;
    db::Decimal RTUKADET;

    // ordered × per batch / batch, rounded once to four decimals (0 without a batch)
    db::Decimal UTUKMIK() const;
    // ordered × pieces per batch / batch to a whole number, an exact half to even
    db::Decimal UTUKADET() const;
    // UTUKMIK × BMALIYET, rounded once to four decimals
    db::Decimal TOPMALIYET() const;
};

// The unit price of a product: the total material cost (the sum of TOPMALIYET, four decimals
// by construction) over the quantity produced, rounded once to four decimals; 0 when nothing
// was produced.
db::Decimal productUnitPrice(const QVector<MaterialUse>& uses, const db::Decimal& produced);

QString missingRecipeMessage(); // "ÜRÜNE AİT REÇETEDE BİR SORUN VAR LÜTFEN KONTROL EDİNİZ"

} // namespace stock

namespace stock {

// What a result's save computes for one product line from the product's recipe, reading only:
// the materials the ordered quantity consumes with their unit costs at the date (the rows of
// the document left out do not count), the product row's measures and unit price. Throws
// core::RefusalError (missingRecipeMessage()) without a recipe and std::overflow_error when a
// quantity, a cost or the material total does not fit.
struct ResultLineCosting
{
    QVector<MaterialUse> uses;
    QVariant EN; // the product row's measures: none unless the recipe counts pieces
    QVariant BOY;
    QVariant ADET;
    db::Decimal BFIYAT; // productUnitPrice(uses, produced)
};

} // namespace stock

namespace stock {

stock::ResultLineCosting costResultLine(db::Transaction& tr, const ResultLine& line,
                                        const QDate& date, const LeftOutDocument& leftOut = {});

// Throws std::overflow_error when the line's amounts (costResultLine) do not fit in the
// result; a product without a recipe passes (its save refuses it). A stored result is costed
// without its own rows, as its save costs it.
void checkResultLineAmounts(db::Transaction& tr, const ResultHeader& header,
                            const ResultLine& line);

// a × b / c taken exactly and rounded to a whole number, an exact half going to the even
// neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). c must not be 0.
db::Decimal wholeHalfEven(const db::Decimal& a, const db::Decimal& b, const db::Decimal& c);

class ProductionResultStore
{
public:
    explicit ProductionResultStore(db::Transaction& tr);

    // The largest number of the series (matched literally) plus 1; 1 for the first.
    qint64 nextNumber(const QString& series);
    std::optional<int> findByNumber(const QString& series, double number);

    // The lines of an order as a new result starts them: produced = ordered.
    QVector<ResultLine> orderLines(int orderRefNo);
    // A stored result: its order's lines, each with the produced quantity of the stored product
    // row of the same stock (rows taken in key order, each once); 0 for a line with no row.
    std::optional<ProductionResultDoc> load(int refNo);

    // Header, product and material rows in one unit of work; the materials are costed as of
    // the result's own date, so saving it again on a later day values it as before. Throws
    // core::RefusalError (totalsOverflowMessage(), "DİKKAT") before anything is written when a
    // line's amounts do not fit, core::RefusalError (missingRecipeMessage()) or DbError after
    // rolling back. Returns the key. A stored result is saved only over what header.loaded
    // read (core::requireUnchanged); savedState() then holds what the save wrote.
    int save(const ProductionResultDoc& doc);
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the result with its stock rows; refused like save() when it is no longer what
    // `loaded` read.
    void remove(int refNo, const core::StoredState& loaded = {});

private:
    core::StoredState storedState(int refNo);
    int writeHeader(const ResultHeader& h);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
    core::StoredState saved_;
};

} // namespace stock
