#include "stock/BulkStockAnalysis.h"

#include "core/AmountOverflow.h"
#include "core/DocumentSums.h"
#include "core/FormulaQuantity.h"
#include "db/Query.h"
#include "stock/SalesFigures.h"

namespace stock {

db::Decimal discountedPrice(const db::Decimal& price, const db::ExactDouble& discountPercent)
{
    return discountPercent.sign() > 0 ? price - core::percentOf(price, discountPercent, 4) : price;
}

db::Decimal discountedAmount(const db::Decimal& quantity, const db::Decimal& price,
                             const db::ExactDouble& discountPercent)
{
    if (!(discountPercent.sign() > 0))
        return quantity * price;
    // quantity x (price - percent / 100 x price) = quantity x price x (100 - percent) / 100,
    // every digit of the percentage, rounded once.
    const core::KeptShare share = core::keptShare(discountPercent);
    return ExactValue(static_cast<__int128>(quantity.units()) * price.units(),
                      2 * db::Decimal::Places)
        .times(share.kept, 2 + discountPercent.places())
        .rounded(db::Decimal::Places);
}

namespace {

QList<BulkStockRow> analysisRows(db::Transaction& tr, TradeSide side, const QDate& from,
                                 const QDate& to, int groupRefNo, int brandRefNo)
{
    QString sql = QStringLiteral("SELECT S.REFNO, S.STOKADI, H.MIKTAR, H.BFIYAT, H.ISKONTO, "
                                 "H.MIKTARHESAP "
                                 "FROM STOK S JOIN STKHAREKET H ON H.STOKREFNO = S.REFNO "
                                 "WHERE H.EVRAKTARIHI BETWEEN :BAS AND :SON "
                                 "AND H.EVRAKTIPI IN (:K1, :K2, :K3)");
    if (groupRefNo != 0)
        sql += QStringLiteral(" AND S.GRUPREFNO = :GRUP");
    if (brandRefNo != 0)
        sql += QStringLiteral(" AND S.MARKAREFNO = :MARKA");
    sql += QStringLiteral(" ORDER BY S.STOKADI, S.REFNO, H.EVRAKTARIHI, H.REFNO");
    db::Query q(tr, sql);
    const QStringList kinds = side == TradeSide::Sales ? salesKinds() : purchaseKinds();
    for (int i = 0; i < kinds.size(); ++i)
        q.bind(QStringLiteral("K%1").arg(i + 1), kinds[i]);
    q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
    if (groupRefNo != 0)
        q.bind(QStringLiteral("GRUP"), groupRefNo);
    if (brandRefNo != 0)
        q.bind(QStringLiteral("MARKA"), brandRefNo);
    q.exec();

    QList<BulkStockRow> rows;
    while (q.next()) {
        const int stock = q.value(0).toInt();
        if (rows.isEmpty() || rows.last().STOKREFNO != stock) {
            BulkStockRow r;
            r.STOKREFNO = stock;
            r.STOKLOOK = q.value(1).toString();
            rows.append(r);
        }
        BulkStockRow& r = rows.last();
        const db::Decimal qty = db::Decimal::fromVariant(q.value(2));
        const QString formula = q.value(5).toString();
        r.MIKTAR += qty;
        r.exactQuantity += core::exactStoredQuantity(qty, formula);
        // A formula quantity's line counts with the amount the document gave it; the price is
        // taken whole, as the save stored it (one derived from a typed amount keeps more than
        // four decimals, and only whole does it give the typed amount back).
        const core::LineFactors line =
            core::storedLineFactors(db::ExactDouble::fromVariant(q.value(3)), qty, formula);
        // The line's amount as the document keeps it (to four decimals), less its discount.
        r.TUTAR += discountedAmount(1, line.quantity * line.price,
                                    db::ExactDouble::fromVariant(q.value(4)));
    }
    for (BulkStockRow& r : rows)
        if (r.MIKTAR > 0 && r.exactQuantity > db::Rate())
            r.BFIYAT = db::Decimal::mulDiv(r.TUTAR, db::Decimal(1), r.exactQuantity).toVariant();
    return rows;
}

} // namespace

QList<BulkStockRow> bulkStockAnalysis(db::Transaction& tr, TradeSide side, const QDate& from,
                                      const QDate& to, int groupRefNo, int brandRefNo)
{
    // A sum or an average price too large for the exact type (a large amount over a tiny
    // quantity) is refused in Turkish.
    return core::refusingOverflow(
        [&] { return analysisRows(tr, side, from, to, groupRefNo, brandRefNo); });
}

} // namespace stock
