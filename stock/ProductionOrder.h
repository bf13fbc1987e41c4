#pragma once
// Production orders ("Üretime Sevk"): quantities of products that have a recipe, asked for
// production (URSEVK with its SEVKKALEM lines). An order moves no stock by itself.
#include "core/DocumentNumberClaims.h"
#include "core/Refusal.h"
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace stock {
struct OrderLine
{
    int URREFNO = 0;  // the recipe
    int STKREFNO = 0; // the recipe's product
    db::Decimal MIKTAR;
};
} // namespace stock

namespace stock {

struct ProductionOrderDoc
{
    int REFNO = 0; // 0 for a new order
    QString EVRAKSERI;
    QVariant EVRAKNO; // null while not numbered
    QDate TARIH;
    QString ACK;
    QVector<stock::OrderLine> lines;
    // What was read of the stored order (header and lines) when it was loaded or last saved:
    // its save and delete are refused when another clerk changed or deleted it since.
    core::StoredState loaded;
};

// Throws std::overflow_error when the line's quantity gives its result amounts that do not fit
// (costResultLine at the date, the quantity ordered and produced: the material quantities and
// costs and the product's material total); a line without a recipe passes.
void checkOrderLineAmounts(db::Transaction& tr, const QDate& date, const stock::OrderLine& line);

class ProductionOrderStore
{
public:
    explicit ProductionOrderStore(db::Transaction& tr);

    // The largest number of exactly this series plus 1; 1 for the first.
    qint64 nextNumber(const QString& series);
    // The order of this series and number (an empty series matches those without one).
    std::optional<int> findByNumber(const QString& series, double number);
    std::optional<ProductionOrderDoc> load(int refNo);
    // Header and lines in one unit of work; returns the key. A stored order a result uses
    // keeps its lines (product, recipe and quantity; their order may change): a save that changes
    // them throws core::RefusalError, nothing written. Its header may still change. An order whose
    // lines' amounts do not fit (checkOrderLineAmounts) throws core::RefusalError
    // (totalsOverflowMessage()), nothing written; so does a line without its product, named by
    // its row (core/UnfinishedLine). A stored order is saved only over what doc.loaded read
    // (core::requireUnchanged); savedState() then holds what the save wrote.
    int save(const ProductionOrderDoc& doc);
    const core::StoredState& savedState() const { return saved_; }
    // Deletes the order with its lines; throws core::RefusalError when a result refers to it,
    // and like save() when the order is no longer what `loaded` read.
    void remove(int refNo, const core::StoredState& loaded = {});
    // Whether a production result refers to the order.
    bool usedByResult(int refNo);
    // The results that use the order as "series number" in key order ("1" without series).
    QStringList resultsUsing(int refNo);

private:
    core::StoredState storedState(int refNo);

    db::Transaction& tr_;
    core::DocumentNumberSync numbers_{tr_}; // the claim statements, prepared once
    core::StoredState saved_;
};

// "BU SEVK EMRİ ... SİLİNEMEZ": the refusal of deleting an order a result uses.
QString orderInUseMessage();
// The refusal of changing the lines of an order the named results use.
QString orderLinesInUseMessage(const QStringList& results);

} // namespace stock
