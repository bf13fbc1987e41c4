#include "trade/OrderInvoicing.h"

#include "stock/StockKinds.h"
#include "trade/LinePricing.h"
#include "trade/OrderClosing.h"

#include <algorithm>
#include <cmath>

namespace OrderInvoicing {

QString invoiceKind(int orderType)
{
    return orderType == order::kPurchase ? stockkind::alisFaturasi() : stockkind::satisFaturasi();
}

QString invoiceNote(const QString& series, const QVariant& number)
{
    const double n = number.toDouble();
    const QString no = n == std::floor(n) ? QString::number(n, 'f', 0) : QString::number(n, 'f', 1);
    return series + QLatin1Char('-') + no + QStringLiteral(" Nolu Sipariş");
}

IrsFatDocument invoiceFromOrder(const OrderHeader& order, const QList<OrderLine>& lines,
                                const QMap<int, double>& closedByStock, int depoRefNo,
                                const QDate& day)
{
    IrsFatDocument doc;
    doc.windowKind = invoiceKind(order.TIP);
    IrsFatHeader& h = doc.header;
    h.CARIREFNO = order.CARIREFNO;
    h.DEPOREFNO = depoRefNo;
    h.TOPE = order.TOPE.isEmpty() ? QStringLiteral("P") : order.TOPE;
    h.FATTARIHI = day;
    h.VADTAR = day;
    h.FATACK = invoiceNote(order.EVRAKSERI, order.EVRAKNO);
    doc.alternateRate = Decimal::fromDouble(order.KUR);

    QMap<int, double> closedLeft = closedByStock;
    const bool vatIncluded = order.KDVDAHIL == 1;
    for (const OrderLine& o : lines) {
        double closedHere = 0;
        if (auto it = closedLeft.find(o.STOKREFNO); it != closedLeft.end()) {
            closedHere = std::clamp(*it, 0.0, std::max(o.MIKTAR, 0.0));
            *it -= closedHere;
        }
        const double rest = o.MIKTAR - closedHere;
        if (closedHere > 0 && !(rest > 0))
            continue; // closed in full
        StoredLine l;
        l.STOKREFNO = o.STOKREFNO;
        l.MIKTAR = Decimal::fromDouble(rest);
        l.KDVORAN = o.KDVORAN;
        l.MIKTARHESAP = o.MIKTARHESAP;
        l.EN = o.EN;
        l.BOY = o.BOY;
        l.ADET = o.ADET;
        l.GEOMETRI = o.GEOMETRI;
        l.ALCEV = o.ALCEV;
        l.YATCAP = o.YATCAP;
        l.DIKCAP = o.DIKCAP;
        auto net = [&](double price) {
            return vatIncluded ? linepricing::vatExclusive(price, o.KDVORAN) : price;
        };
        l.BFIYAT = Decimal::fromDouble(net(o.BFIYAT));
        if (o.ORAN > 0 && o.GBFIYAT > 0) {
            l.hasDiscount = true;
            l.GBFIYAT = Decimal::fromDouble(net(o.GBFIYAT));
            l.ORANTEXT = o.ORANTEXT;
            l.ORAN = Decimal::fromDouble(o.ORAN);
        }
        doc.lines.append(l);
    }
    return doc;
}

std::optional<IrsFatDocument> invoiceFromStoredOrder(Transaction& tr, int orderRefNo, int depoRefNo,
                                                     const QDate& day)
{
    const auto order = OrderStore::load(tr, orderRefNo);
    if (!order)
        return std::nullopt;
    return invoiceFromOrder(*order, OrderStore::loadLines(tr, orderRefNo),
                            OrderClosing::closedByStock(tr, orderRefNo), depoRefNo, day);
}

} // namespace OrderInvoicing
