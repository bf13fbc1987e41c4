/*
 * Builds the invoice document for an order, in memory only. invoiceFromStoredOrder reads the
 * header, the lines and the closed quantities through one transaction and hands them to
 * invoiceFromOrder, which itself touches no database. The order of the lines matters, because each
 * stock's closed quantity is used up from the first line onwards.
 */
#include "trade/OrderInvoicing.h"

#include "stock/StockKinds.h"
#include "trade/LinePricing.h"
#include "trade/OrderClosing.h"

#include <algorithm>
#include <cmath>

namespace trade {

namespace OrderInvoicing {

stock::DocKind invoiceKind(int orderType)
{
    return orderType == order::kPurchase ? stock::DocKind::AlisFaturasi
                                         : stock::DocKind::SatisFaturasi;
}

QString invoiceNote(const QString& series, const QVariant& number)
{
    const double n = number.toDouble();
    // A whole number is written without decimals and other numbers with one: 12 gives "12" and
    // 12.5 gives "12.5".
    const QString no = n == std::floor(n) ? QString::number(n, 'f', 0) : QString::number(n, 'f', 1);
    return series + QLatin1Char('-') + no + QStringLiteral(" Nolu Sipariş");
}

IrsFatDocument invoiceFromOrder(const OrderHeader& order, const QList<trade::OrderLine>& lines,
                                const QMap<int, db::Decimal>& closedByStock, int depoRefNo,
                                const QDate& day)
{
    IrsFatDocument doc;
    doc.windowKind = invoiceKind(order.TIP);
    IrsFatHeader& h = doc.header;
    h.CARIREFNO = order.CARIREFNO;
    h.DEPOREFNO = depoRefNo;
    // An order without a trade type is invoiced as "P", the same default OrderStore::load applies.
    h.TOPE = order.TOPE.isEmpty() ? QStringLiteral("P") : order.TOPE;
    h.FATTARIHI = day;
    h.VADTAR = day;
    h.FATACK = invoiceNote(order.EVRAKSERI, order.EVRAKNO);
    doc.alternateRate = order.KUR;

    // The closed quantities are exact: a line of 0,3 closed by 0,1 and 0,2 has nothing left.
    QMap<int, db::Decimal> closedLeft = closedByStock;
    const bool vatIncluded = order.KDVDAHIL == 1;
    for (const trade::OrderLine& o : lines) {
        const db::Decimal quantity = o.MIKTAR;
        db::Decimal closedHere;
        if (auto it = closedLeft.find(o.STOKREFNO); it != closedLeft.end()) {
            // The upper bound is raised to zero for a negative quantity, since std::clamp needs
            // its low bound not above its high one. With 5 closed and lines of 3 and 4, the first
            // takes 3 and is skipped, the second takes the other 2 and is invoiced for 2.
            closedHere = std::clamp(*it, db::Decimal(), std::max(quantity, db::Decimal()));
            *it -= closedHere;
        }
        const db::Decimal rest = quantity - closedHere;
        // Both conditions are needed: a line with quantity 0 and nothing closed is still carried
        // over.
        if (closedHere > db::Decimal() && !(rest > db::Decimal()))
            continue; // closed in full
        StoredLine l;
        l.STOKREFNO = o.STOKREFNO;
        l.MIKTAR = rest;
        l.KDVORAN = o.KDVORAN.toVariant();
        l.MIKTARHESAP = o.MIKTARHESAP;
        l.EN = o.EN;
        l.BOY = o.BOY;
        l.ADET = o.ADET;
        l.GEOMETRI = o.GEOMETRI;
        l.ALCEV = o.ALCEV;
        l.YATCAP = o.YATCAP;
        l.DIKCAP = o.DIKCAP;
        auto net = [&](const db::Decimal& price) {
            return vatIncluded ? linepricing::vatExclusive(price, o.KDVORAN) : price;
        };
        // A price derived from a typed amount goes over as the order holds it, so the invoice's
        // line keeps the order's amount.
        l.BFIYAT = vatIncluded ? db::ExactDouble(net(o.BFIYAT.rounded())) : o.BFIYAT;
        // Without both a rate and a price before discount, the line's discount fields stay at
        // their defaults.
        if (o.ORAN > db::Decimal() && o.GBFIYAT > db::Decimal()) {
            l.hasDiscount = true;
            l.GBFIYAT = net(o.GBFIYAT);
            l.ORANTEXT = o.ORANTEXT;
            l.ORAN = o.ORAN;
        }
        doc.lines.append(l);
    }
    return doc;
}

std::optional<IrsFatDocument> invoiceFromStoredOrder(db::Transaction& tr, int orderRefNo,
                                                     int depoRefNo, const QDate& day)
{
    const auto order = OrderStore::load(tr, orderRefNo);
    if (!order)
        return std::nullopt;
    return invoiceFromOrder(*order, OrderStore::loadLines(tr, orderRefNo),
                            OrderClosing::closedByStock(tr, orderRefNo), depoRefNo, day);
}

} // namespace OrderInvoicing

} // namespace trade
