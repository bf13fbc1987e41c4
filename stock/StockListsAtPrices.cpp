/*
 * Builds two read-only stock reports, each from one joined statement run on the caller's
 * transaction and copied row by row into plain structs. The valuation leaves out rows with nothing
 * on hand, then multiplies quantity, price and the day's rate; the total adds up the amounts that
 * remain. The colour and size list does no pricing: it picks its row source by warehouse and
 * leaves quantities empty where the outer joins found nothing.
 */
#include "stock/StockListsAtPrices.h"

#include "core/CurrencyRates.h"
#include "db/Query.h"
#include "stock/StockOnHand.h"

#include <algorithm>

namespace stock {

db::Decimal SalePriceValuation::total() const
{
    // Adds the amounts as already rounded per row, so the total agrees with the sum of the TUTAR
    // values in the list.
    db::Decimal sum;
    for (const SalePriceValuationRow& r : rows)
        sum += r.TUTAR;
    return sum;
}

SalePriceValuation salePriceValuation(db::Transaction& tr, int depotRefNo, const QDate& date,
                                      int priceIndex)
{
    // Turns 1..4 into an array index and keeps it inside the four prices: 0 gives index 0 (SF1), 9
    // gives index 3 (SF4).
    const int index = std::clamp(priceIndex, 1, 4) - 1;
    // The inner join on SFIYAT drops a stock without a price row and repeats one with several,
    // each time with its full quantity. A comparison with NULL is not true in SQL, so a stock with
    // nothing issued needs the second condition. Both REFNO keys in the order keep equal names in
    // a fixed sequence.
    db::Query q(
        tr,
        QStringLiteral("SELECT P.REFNO, G.GRUPADI, M.MARKAADI, P.STOKADI, P.GIRMIKTAR, "
                       "P.CIKMIKTAR, F.SF1, F.SF2, F.SF3, F.SF4, F.DVZREFNO "
                       "FROM SFIYAT F JOIN STKLISTPRCP(:DREFNO, :TARIH) P ON F.STOKREFNO = P.REFNO "
                       "LEFT JOIN STKGRP G ON G.REFNO = P.GRUPREFNO "
                       "LEFT JOIN STKMRK M ON M.REFNO = P.MARKAREFNO "
                       "WHERE P.GIRMIKTAR > P.CIKMIKTAR "
                       "OR (P.GIRMIKTAR IS NOT NULL AND P.CIKMIKTAR IS NULL) "
                       "ORDER BY P.STOKADI, P.REFNO, F.REFNO"));
    q.bind(QStringLiteral("DREFNO"), depotArgument(depotRefNo));
    q.bind(QStringLiteral("TARIH"), date);
    q.exec();
    SalePriceValuation out;
    core::CurrencyRates rates(tr);
    while (q.next()) {
        SalePriceValuationRow r;
        r.REFNO = q.value(0).toInt();
        r.GRUP = q.value(1).toString();
        r.MARKA = q.value(2).toString();
        r.STOKADI = q.value(3).toString();
        // The server compares binary sums: 0.1 + 0.2 received against 0.3 issued passes its
        // test by a residue, but nothing is on hand.
        r.MIKTAR = db::Decimal::fromVariant(q.value(4)) - db::Decimal::fromVariant(q.value(5));
        // A row with no issued figure is kept whatever was received, matching the statement's
        // second condition.
        if (!q.value(5).isNull() && r.MIKTAR <= 0)
            continue;
        r.DVZREFNO = q.value(10).toInt();
        // Looked up after the skip above, so a currency is reported only when a listed row uses
        // it, and once however many rows do.
        const core::RateResult rate = rates.rate(r.DVZREFNO, date);
        if (rate.missing && !out.currenciesWithoutRate.contains(r.DVZREFNO))
            out.currenciesWithoutRate.append(r.DVZREFNO);
        const db::Rate factor = rate.rate;
        std::array<db::Decimal, 4> stored;
        for (int i = 0; i < 4; ++i) {
            stored[i] = db::Decimal::fromVariant(q.value(6 + i));
            r.SF[i] = db::Decimal::mulDiv(stored[i], factor, db::Decimal(1));
        }
        // Starts from the stored price, not the converted SF. For 1000 pieces at 0.0333 and rate
        // 1.3 this gives 43.29; the converted price rounded to 0.0433 would give 43.30.
        r.TUTAR = db::Decimal::mulMulDiv(r.MIKTAR, stored[index], factor, db::Decimal(1));
        out.rows.append(r);
    }
    return out;
}

QList<ColourSizeRow> colourSizeList(db::Transaction& tr, int depotRefNo)
{
    // Only the first source has the :DREFNO marker, so the bind below has to test the same
    // condition.
    const QString source =
        depotRefNo != 0 ? QStringLiteral("RBLISTDEPO(:DREFNO)") : QStringLiteral("RBLIST");
    db::Query q(tr, QStringLiteral("SELECT L.REFNO, L.STOKADI, L.GRUPADI, L.MARKAADI, K.RENK, "
                                   "B.BEDEN, R.TOPGMIK, R.TOPCMIK, R.RENKREFNO "
                                   "FROM STKLIST L LEFT JOIN ") +
                        source +
                        QStringLiteral(" R ON R.STKREFNO = L.REFNO "
                                       "LEFT JOIN STKRENK K ON K.REFNO = R.RENKREFNO "
                                       "LEFT JOIN STKBEDEN B ON B.REFNO = R.BEDENREFNO "
                                       "ORDER BY L.STOKADI, L.REFNO, K.RENK, B.BEDEN"));
    if (depotRefNo != 0)
        q.bind(QStringLiteral("DREFNO"), depotRefNo);
    q.exec();
    QList<ColourSizeRow> rows;
    while (q.next()) {
        ColourSizeRow r;
        r.REFNO = q.value(0).toInt();
        r.STOKADI = q.value(1).toString();
        r.GRUPADI = q.value(2).toString();
        r.MARKAADI = q.value(3).toString();
        r.RENK = q.value(4).toString();
        r.BEDEN = q.value(5).toString();
        r.TOPGMIK = q.value(6);
        r.TOPCMIK = q.value(7);
        // With both sums missing BAKIYE stays an invalid QVariant, so a card without colour or
        // size rows is told apart from one with 5 in and 5 out, whose balance is a real 0.
        if (!r.TOPGMIK.isNull() || !r.TOPCMIK.isNull())
            r.BAKIYE = (db::Decimal::fromVariant(r.TOPGMIK) - db::Decimal::fromVariant(r.TOPCMIK))
                           .toDouble();
        rows.append(r);
    }
    return rows;
}

} // namespace stock
