/*
 * Reads stock cards with one price row each for a grid, and writes a single edited row back to
 * STOK and SFIYAT. load and saveRow share one SELECT, so the state kept at load time can be
 * compared with what the database holds when the row is saved. A save keeps a fixed order: rights,
 * comparison, barcode, card, price, then a fresh read of the state. The caller's row gets its keys
 * and state after the commit, so an exception on the way leaves it as it was.
 */
#include "stock/QuickStock.h"

#include "core/CurrencyRates.h"
#include "core/PostingRights.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockCard.h"

namespace {

// A reference of 0 in a row means none and is bound as an empty QVariant, which Qt passes as NULL.
// load goes the other way, as toInt() turns NULL into 0.
QVariant key(int refNo)
{
    return refNo == 0 ? QVariant() : QVariant(refNo);
}

} // namespace

namespace quickstock {

namespace {

// A grid row: the card's columns with its first price row. The grid reads every card with it
// and a save reads the one card the same way, so the row the grid read is its state.
const QString kRowSql = QStringLiteral(
    "SELECT S.REFNO, S.STOKADI, S.MARKAREFNO, S.GRUPREFNO, S.BIRIMREFNO, S.BARKOD, F.REFNO AS "
    "FREFNO, F.SF1 FROM STOK S LEFT JOIN SFIYAT F ON F.REFNO = (SELECT MIN(X.REFNO) FROM SFIYAT X "
    "WHERE X.STOKREFNO = S.REFNO)");

const core::StoredShape& rowShape()
{
    // Built once, from the grid's own SELECT plus a key filter. A column added to kRowSql
    // therefore enters the loaded state and the later comparison together. The LEFT JOIN still
    // yields a row for a card without a price, with FREFNO and SF1 null.
    static const core::StoredShape shape{QStringLiteral("STOK"),
                                         QStringLiteral("REFNO"),
                                         {{kRowSql + QStringLiteral(" WHERE S.REFNO = :R"), {}}}};
    return shape;
}

QString rowName(const QVariantMap& r)
{
    const QString name = r.value(QStringLiteral("STOKADI")).toString().trimmed();
    return name.isEmpty() ? QStringLiteral("STOK KARTI") : name + QStringLiteral(" STOK KARTI");
}

} // namespace

QVector<stock::QuickStockRow> load(db::Transaction& tr)
{
    QVector<stock::QuickStockRow> rows;
    for (const QVariantMap& q :
         db::Query::rows(tr, kRowSql + QStringLiteral(" ORDER BY S.REFNO"), {})) {
        stock::QuickStockRow r;
        r.REFNO = q.value(QStringLiteral("REFNO")).toInt();
        r.STOKADI = q.value(QStringLiteral("STOKADI")).toString();
        r.MARKAREFNO = q.value(QStringLiteral("MARKAREFNO")).toInt();
        r.GRUPREFNO = q.value(QStringLiteral("GRUPREFNO")).toInt();
        r.BIRIMREFNO = q.value(QStringLiteral("BIRIMREFNO")).toInt();
        r.BARKOD = q.value(QStringLiteral("BARKOD")).toString();
        r.FREFNO = q.value(QStringLiteral("FREFNO")).toInt();
        r.SF1 = db::Decimal::fromVariant(q.value(QStringLiteral("SF1")));
        // The state takes the raw map q, not the converted fields: r turns NULL into 0 or empty
        // text, a difference the comparison would otherwise lose.
        r.loaded = core::StoredState::ofRows({{q}}, rowName(q));
        rows.append(r);
    }
    return rows;
}

QStringList rightsNeeded(db::Transaction& tr, const stock::QuickStockRow& row)
{
    QStringList ids{QStringLiteral("StokTanitFrm")};
    if (row.REFNO == 0)
        return ids; // a new stock with its first price: the grid's own work
    // The price is read from the database now, not taken from row.loaded. Without a price row,
    // before stays 0, so leaving SF1 at 0 needs no second right while entering 12.50 does.
    const QVariant stored =
        row.FREFNO == 0
            ? QVariant()
            : db::Query::scalar(tr, QStringLiteral("SELECT SF1 FROM SFIYAT WHERE REFNO = :R"),
                                {{QStringLiteral("R"), row.FREFNO}});
    const db::Decimal before = stored.isNull() ? db::Decimal() : db::Decimal::fromVariant(stored);
    if (before != row.SF1)
        ids << QStringLiteral("SatFiyatFrm");
    return ids;
}

void saveRow(db::Transaction& tr, stock::QuickStockRow& row)
{
    core::requireRights(rightsNeeded(tr, row));
    db::TransactionScope scope(tr);
    int refNo = row.REFNO;
    // A new row has no stored state to compare with, so the check is for existing cards and comes
    // before the first write.
    if (refNo != 0)
        core::requireUnchanged(tr, rowShape(), refNo, row.loaded,
                               stock::StockCardStore::storedName(tr, refNo));
    if (const auto refusal = stock::StockCardStore(tr).barcodeRefusal(row.BARKOD, refNo))
        throw core::RefusalError(*refusal);
    if (refNo == 0) {
        stock::StockCardRecord card;
        card.STOKADI = row.STOKADI;
        card.MARKAREFNO = row.MARKAREFNO;
        card.GRUPREFNO = row.GRUPREFNO;
        card.BIRIMREFNO = row.BIRIMREFNO;
        card.BARKOD = row.BARKOD;
        // From here on refNo is the new card's key, which the price insert below stores as
        // STOKREFNO.
        refNo = stock::StockCardStore(tr).save(card, std::nullopt);
    } else {
        // Only the grid's columns: the card's other settings stay as they are.
        db::Query::run(
            tr,
            QStringLiteral("UPDATE STOK SET GRUPREFNO = :G, STOKADI = :N, MARKAREFNO = :M, "
                           "BARKOD = :B, BIRIMREFNO = :U WHERE REFNO = :R"),
            {{QStringLiteral("G"), key(row.GRUPREFNO)},
             {QStringLiteral("N"), db::textOrNull(row.STOKADI)},
             {QStringLiteral("M"), key(row.MARKAREFNO)},
             {QStringLiteral("B"), db::textOrNull(row.BARKOD)},
             {QStringLiteral("U"), key(row.BIRIMREFNO)},
             {QStringLiteral("R"), refNo}});
    }
    int priceRow = row.FREFNO;
    if (priceRow == 0) {
        // The base currency, as everywhere else: the first active one by key.
        const int base = core::baseCurrency(tr);
        priceRow = static_cast<int>(db::nextKey(tr, QStringLiteral("SFIYAT")));
        db::Query::run(tr,
                       QStringLiteral("INSERT INTO SFIYAT (REFNO, STOKREFNO, SF1, SF2, SF3, SF4, "
                                      "DVZREFNO) VALUES (:R, :S, :P, 0, 0, 0, :D)"),
                       {{QStringLiteral("R"), priceRow},
                        {QStringLiteral("S"), refNo},
                        {QStringLiteral("P"), row.SF1.toVariant()},
                        {QStringLiteral("D"), base > 0 ? QVariant(base) : QVariant()}});
    } else {
        // SF2 to SF4 and the currency of an existing price row are left alone, because the grid
        // shows only SF1.
        db::Query::run(
            tr, QStringLiteral("UPDATE SFIYAT SET SF1 = :P WHERE REFNO = :R"),
            {{QStringLiteral("P"), row.SF1.toVariant()}, {QStringLiteral("R"), priceRow}});
    }
    // Read inside the transaction, before the commit, so the state holds this save's own values
    // and not a change made right after it.
    core::StoredState state = core::StoredState::read(tr, rowShape(), refNo,
                                                      stock::StockCardStore::storedName(tr, refNo));
    scope.commit();
    row.REFNO = refNo;
    row.FREFNO = priceRow;
    row.loaded = std::move(state);
}

} // namespace quickstock
