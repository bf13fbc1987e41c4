/*
 * Lists one account's documents of a given kind, each with its grand total, and adds the totals
 * up. The list reads the headers, then totals every document from its stored lines, so each row
 * costs a further load of lines.
 */
#include "trade/UninvoicedWaybills.h"

#include "core/FormulaQuantity.h"
#include "db/Query.h"
#include "trade/DocumentTotals.h"
#include "trade/IrsFatStore.h"
#include "trade/LinePricing.h"

namespace trade {

namespace UninvoicedWaybills {

QList<UninvoicedWaybill> list(db::Transaction& tr, int cariRefNo, stock::DocKind kind)
{
    QList<UninvoicedWaybill> rows;
    // The stored kind alone decides what is listed: a waybill saved under its invoiced kind no
    // longer matches the plain one. REFNO comes last so that equal dates and numbers keep a fixed
    // order.
    for (const QVariantMap& r : db::Query::rows(
             tr,
             QStringLiteral("SELECT REFNO, IRTARIHI, IRSERI, IRNO, ISKONTO FROM IRSFAT "
                            "WHERE CARIREFNO = :C AND TIPI = :K "
                            "ORDER BY IRTARIHI, IRSERI, IRNO, REFNO"),
             {{QStringLiteral("C"), cariRefNo}, {QStringLiteral("K"), stock::docKindText(kind)}})) {
        UninvoicedWaybill w;
        w.REFNO = r.value(QStringLiteral("REFNO")).toInt();
        w.IRTARIHI = r.value(QStringLiteral("IRTARIHI")).toDate();
        w.IRSERI = r.value(QStringLiteral("IRSERI")).toString();
        w.IRNO = r.value(QStringLiteral("IRNO"));
        // Each waybill is totalled with its own discount, never the previous one's; the binary
        // column is read at every digit it holds, as the document window takes it.
        w.TUTAR = grandTotal(tr, w.REFNO, kind,
                             db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO"))));
        rows.append(w);
    }
    return rows;
}

db::Decimal grandTotal(db::Transaction& tr, int refNo, stock::DocKind kind,
                       const db::ExactDouble& discountPercent)
{
    QList<TotalsLine> lines;
    for (const StoredLine& l : IrsFatStore::loadLines(tr, refNo, kind, false, false)) {
        // Lines without a stock reference add nothing to the total.
        if (l.STOKREFNO <= 0)
            continue;
        TotalsLine t;
        t.TUTAR = core::storedLineAmount(l.BFIYAT, l.MIKTAR, l.MIKTARHESAP);
        t.KDVORAN = db::Decimal::fromVariant(l.KDVORAN);
        // Needs the rate and the amount set just above; the amount already takes a formula
        // quantity into account.
        t.KDVTUTAR = linepricing::lineVat(t.KDVORAN, t.TUTAR);
        lines.append(t);
    }
    DocumentTotals totals;
    totals.setLines(lines);
    // A discount of zero or less counts as none, so a negative one can't raise the total.
    totals.setDiscountPercent(discountPercent.sign() > 0 ? discountPercent : db::ExactDouble());
    return totals.grandTotal();
}

db::Decimal sum(const QList<UninvoicedWaybill>& rows)
{
    // An empty list sums to zero.
    db::Decimal total;
    for (const UninvoicedWaybill& w : rows)
        total += w.TUTAR;
    return total;
}

} // namespace UninvoicedWaybills

} // namespace trade
