/*
 * Sets what production orders (URSEVK with its SEVKKALEM lines) asked for against what production
 * results posted to STKHAREKET. producedSql holds the one definition of a produced row, and the
 * three analyses build their queries on it. productionAnalysis first sums the produced rows per
 * stock into a hash, then walks the ordered sums and looks each stock up there. productionDetail
 * makes two passes that share a set of order keys, and monthlyProduction reruns one query month by
 * month. The optional filter adds its SQL text and its bound values in two steps that must match.
 */
#include "stock/ProductionAnalysis.h"

#include "db/Query.h"
#include "stock/StockKinds.h"
#include "stock/TurkishMonths.h"

#include <QHash>
#include <QSet>

namespace stock {

namespace {

// Sums are kept to four decimals: the database adds the binary quantities, the sum is read at
// its nearest four-decimal value.
db::Decimal fixed4(const QVariant& v)
{
    return db::Decimal::fromVariant(v);
}

// The filter's fixed conditions on the stock alias S; the keys are bound, never pasted.
QString filterSql(const ProductionFilter& f)
{
    // Each condition starts with " AND", so the text can only follow an existing WHERE condition,
    // and the query must join STOK as S. With both keys set, both conditions apply.
    QString sql;
    if (f.stockRefNo != 0)
        sql += QStringLiteral(" AND S.REFNO = :SREFNO");
    if (f.groupRefNo != 0)
        sql += QStringLiteral(" AND S.GRUPREFNO = :GREFNO");
    return sql;
}

void bindFilter(db::Query& q, const ProductionFilter& f)
{
    // These tests must stay the same as those in filterSql: a key of 0 put no placeholder in the
    // SQL, so there is nothing to bind for it.
    if (f.stockRefNo != 0)
        q.bind(QStringLiteral("SREFNO"), f.stockRefNo);
    if (f.groupRefNo != 0)
        q.bind(QStringLiteral("GREFNO"), f.groupRefNo);
}

// The product rows of production results.
QString producedSql()
{
    // The caller must name STKHAREKET H and bind URTIP itself before running the query.
    return QStringLiteral("H.EVRAKTIPI = :URTIP AND H.TIPI = 'G'");
}

} // namespace

QList<ProductionAnalysisRow> productionAnalysis(db::Transaction& tr, const QDate& from,
                                                const QDate& to, const ProductionFilter& filter)
{
    struct Produced
    {
        db::Decimal qty;
        db::Decimal pieces;
    };
    // Keyed by stock; the query groups by stock, so a key is inserted once.
    QHash<int, Produced> produced;
    {
        db::Query q(tr, QStringLiteral("SELECT H.STOKREFNO, SUM(H.MIKTAR) AS TDONMIK, "
                                       "SUM(H.ADET) AS TDONADET FROM STKHAREKET H "
                                       "JOIN STOK S ON S.REFNO = H.STOKREFNO WHERE ") +
                            producedSql() +
                            QStringLiteral(" AND H.EVRAKTARIHI BETWEEN :BAS AND :SON") +
                            filterSql(filter) + QStringLiteral(" GROUP BY H.STOKREFNO"));
        q.bind(QStringLiteral("URTIP"), stockkind::uretimSonuc());
        q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
        bindFilter(q, filter);
        q.exec();
        while (q.next())
            produced.insert(q.value(0).toInt(), {fixed4(q.value(1)), fixed4(q.value(2))});
    }

    QList<ProductionAnalysisRow> rows;
    // The grouping is by stock key alone, so the name and the recipe values go through MAX to be
    // selectable. The LEFT JOIN keeps ordered products that have no recipe. ORDER BY 2, 1 means by
    // name, then by key for equal names.
    db::Query q(tr, QStringLiteral("SELECT K.STKREFNO, MAX(S.STOKADI) AS STOKADI, "
                                   "SUM(K.MIKTAR) AS TSEVKMIK, SUM(K.ADET) AS TSEVKADET, "
                                   "MAX(R.ADET) AS RADET, MAX(R.URETIMMIKTARI) AS RMIKTAR "
                                   "FROM SEVKKALEM K JOIN URSEVK U ON U.REFNO = K.URSEVKREFNO "
                                   "JOIN STOK S ON S.REFNO = K.STKREFNO "
                                   "LEFT JOIN URUN R ON R.STOKREFNO = K.STKREFNO "
                                   "WHERE U.TARIH BETWEEN :BAS AND :SON") +
                        filterSql(filter) + QStringLiteral(" GROUP BY K.STKREFNO ORDER BY 2, 1"));
    q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
    bindFilter(q, filter);
    q.exec();
    while (q.next()) {
        ProductionAnalysisRow r;
        r.STKREFNO = q.value(0).toInt();
        r.STOKLOOK = q.value(1).toString();
        r.TSEVKMIK = fixed4(q.value(2));
        // Null both when the product has no recipe and when its recipe gives no pieces; the pieces
        // typed on the order lines are then summed instead. For example, a recipe of 12 pieces per
        // batch of 50 and an order of 200 give 12 × 200 / 50 = 48 pieces. The test on batch also
        // keeps the division away from zero.
        const QVariant recipePieces = q.value(4);
        const db::Decimal batch = db::Decimal::fromVariant(q.value(5));
        // A recipe that gives its pieces per batch says how many pieces the order means.
        if (!recipePieces.isNull() && batch > 0)
            r.TSEVKADET =
                db::Decimal::mulDiv(db::Decimal::fromVariant(recipePieces), r.TSEVKMIK, batch);
        else
            r.TSEVKADET = fixed4(q.value(3));
        // A stock without results in the period is not in the hash; value() then returns a default
        // Produced instead of failing.
        const Produced p = produced.value(r.STKREFNO);
        r.TDONMIK = p.qty;
        r.TDONADET = p.pieces;
        // Positive while less was produced than ordered: 200 ordered and 150 produced give 50,
        // while 230 produced give -30.
        r.FARKMIKTAR = r.TSEVKMIK - r.TDONMIK;
        rows.append(r);
    }
    return rows;
}

QList<ProductionDetailRow> productionDetail(db::Transaction& tr, int productRefNo,
                                            const QDate& from, const QDate& to)
{
    QList<ProductionDetailRow> rows;
    // Orders already listed. The first pass fills it and the second skips what is in it, so an
    // order shown beside its result does not come again.
    QSet<int> orders;
    // Picks one line of the order, the one with the lowest key. Joining SEVKKALEM by order and
    // product directly would repeat a result row for each line when an order holds the product
    // more than once.
    const QString orderLine =
        QStringLiteral("(SELECT MIN(X.REFNO) FROM SEVKKALEM X WHERE X.URSEVKREFNO = O.REFNO "
                       "AND X.STKREFNO = :P)");
    {
        // 1. The results of the period, each with its order's line of the product.
        db::Query q(tr, QStringLiteral("SELECT R.EVRTARIHI, R.EVRSERI, R.EVRNO, H.MIKTAR, "
                                       "O.REFNO AS OREF, O.TARIH, O.EVRAKSERI, O.EVRAKNO, "
                                       "K.MIKTAR AS KMIKTAR, K.REFNO AS KREF "
                                       "FROM STKHAREKET H JOIN URSONUC R ON R.REFNO = H.EVRAKREFNO "
                                       "LEFT JOIN URSEVK O ON O.REFNO = R.SEVKREFNO "
                                       "LEFT JOIN SEVKKALEM K ON K.REFNO = ") +
                            orderLine + QStringLiteral(" WHERE ") + producedSql() +
                            QStringLiteral(" AND H.STOKREFNO = :P AND H.EVRAKTARIHI BETWEEN :BAS "
                                           "AND :SON ORDER BY R.EVRTARIHI, R.EVRSERI, R.EVRNO, "
                                           "H.REFNO"));
        q.bind(QStringLiteral("URTIP"), stockkind::uretimSonuc());
        q.bind(QStringLiteral("P"), productRefNo);
        q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
        q.exec();
        while (q.next()) {
            ProductionDetailRow r;
            r.STKREFNO = productRefNo;
            r.DTARIH = q.value(0).toDate();
            r.DONSERI = q.value(1).toString();
            r.DONNO = q.value(2);
            r.DMIKTAR = q.value(3);
            // Column 9 is the key of the order line. It is null when the result has no order, or
            // when its order has no line of this product; the order side then stays empty and
            // SEVKREFNO stays 0.
            if (!q.value(9).isNull()) {
                r.SEVKREFNO = q.value(4).toInt();
                r.STARIH = q.value(5).toDate();
                r.SEVKSERI = q.value(6).toString();
                r.SEVKNO = q.value(7);
                r.SMIKTAR = q.value(8);
                // The order's own date is not checked here, so an order from before the period can
                // appear beside a result of the period. Several results of one order each get a
                // row; inserting the key again changes nothing.
                orders.insert(r.SEVKREFNO);
            }
            rows.append(r);
        }
    }
    // 2. The orders of the period not met above, with the first result of the product.
    db::Query first(tr, QStringLiteral("SELECT FIRST 1 R.EVRTARIHI, R.EVRSERI, R.EVRNO, H.MIKTAR "
                                       "FROM URSONUC R JOIN STKHAREKET H ON H.EVRAKREFNO = R.REFNO "
                                       "WHERE R.SEVKREFNO = :O AND ") +
                            producedSql() +
                            QStringLiteral(" AND H.STOKREFNO = :P "
                                           "ORDER BY R.EVRTARIHI, R.EVRSERI, R.EVRNO, H.REFNO"));
    // Sorting by K.REFNO last brings the lowest line key of an order first. The skip below keeps
    // that line and drops the order's further lines, which agrees with the MIN(X.REFNO) choice of
    // the first pass.
    db::Query q(tr, QStringLiteral("SELECT O.REFNO, O.TARIH, O.EVRAKSERI, O.EVRAKNO, K.MIKTAR "
                                   "FROM SEVKKALEM K JOIN URSEVK O ON O.REFNO = K.URSEVKREFNO "
                                   "WHERE K.STKREFNO = :P AND O.TARIH BETWEEN :BAS AND :SON "
                                   "ORDER BY O.TARIH, O.EVRAKSERI, O.EVRAKNO, K.REFNO"));
    q.bind(QStringLiteral("P"), productRefNo);
    q.bind(QStringLiteral("BAS"), from).bind(QStringLiteral("SON"), to);
    q.exec();
    while (q.next()) {
        const int order = q.value(0).toInt();
        if (orders.contains(order))
            continue;
        orders.insert(order);
        ProductionDetailRow r;
        r.STKREFNO = productRefNo;
        r.SEVKREFNO = order;
        r.STARIH = q.value(1).toDate();
        r.SEVKSERI = q.value(2).toString();
        r.SEVKNO = q.value(3);
        r.SMIKTAR = q.value(4);
        // The same statement is run again for each order, with only the order key changing. It has
        // no date condition, so the result found may lie outside the period.
        first.bind(QStringLiteral("URTIP"), stockkind::uretimSonuc());
        first.bind(QStringLiteral("O"), order).bind(QStringLiteral("P"), productRefNo);
        first.exec();
        // An order without a result of this product keeps an empty result side; its DTARIH stays
        // invalid, which resultOutside reads as not outside.
        if (first.next()) {
            r.DTARIH = first.value(0).toDate();
            r.DONSERI = first.value(1).toString();
            r.DONNO = first.value(2);
            r.DMIKTAR = first.value(3);
        }
        // Ends this order's result set before the next round binds and runs the statement again.
        first.close();
        rows.append(r);
    }
    return rows;
}

QString productionMonthLabel(int month)
{
    // Month 9 gives "9.Eylül" and month 10 gives "S.10.Ekim". Digits sort before letters, so the
    // text order of the twelve labels is the calendar order.
    const QString label = QString::number(month) + QLatin1Char('.') + turkishMonthName(month);
    // From October on the labels would sort before "2."; the prefix keeps them last.
    return month >= 10 ? QStringLiteral("S.") + label : label;
}

QList<MonthlyProductionRow> monthlyProduction(db::Transaction& tr, int year,
                                              const ProductionFilter& filter)
{
    // Without a GROUP BY the sums come back as one row even for a month with no production, where
    // both are null.
    db::Query q(tr, QStringLiteral("SELECT SUM(H.MIKTAR), SUM(H.ADET) FROM STKHAREKET H "
                                   "JOIN STOK S ON S.REFNO = H.STOKREFNO WHERE ") +
                        producedSql() + QStringLiteral(" AND H.EVRAKTARIHI BETWEEN :BAS AND :SON") +
                        filterSql(filter));
    QList<MonthlyProductionRow> rows;
    for (int month = 1; month <= 12; ++month) {
        const QDate start(year, month, 1);
        q.bind(QStringLiteral("URTIP"), stockkind::uretimSonuc());
        // The last day is found by going one month on and one day back, which handles every month
        // length: for February 2024 that is 1 March less a day, 29 February.
        q.bind(QStringLiteral("BAS"), start)
            .bind(QStringLiteral("SON"), start.addMonths(1).addDays(-1));
        bindFilter(q, filter);
        q.exec();
        MonthlyProductionRow r;
        r.AYADI = productionMonthLabel(month);
        if (q.next()) {
            r.TOPMIK = fixed4(q.value(0));
            r.TOPADET = fixed4(q.value(1));
        }
        q.close();
        // Appended whether or not a row was read, so the list always has twelve entries and month
        // m is at index m - 1.
        rows.append(r);
    }
    return rows;
}

} // namespace stock
