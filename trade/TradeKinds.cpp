#include "trade/TradeKinds.h"

#include "stock/StockKinds.h"

namespace tradekind {

bool isSales(const QString& kind)
{
    return kind == stockkind::satisIrsaliyesi() || kind == stockkind::satisFaturasi() ||
           kind == stockkind::faturalasmisSatisIrsaliyesi();
}

bool isPurchase(const QString& kind)
{
    return kind == stockkind::alisIrsaliyesi() || kind == stockkind::alisFaturasi() ||
           kind == stockkind::faturalasmisAlisIrsaliyesi();
}

bool isInvoiceWindowKind(const QString& kind)
{
    return kind == stockkind::alisFaturasi() || kind == stockkind::satisFaturasi();
}

bool isInvoicedWaybill(const QString& kind)
{
    return kind == stockkind::faturalasmisAlisIrsaliyesi() ||
           kind == stockkind::faturalasmisSatisIrsaliyesi();
}

QString movementCode(const QString& windowKind)
{
    return isPurchase(windowKind) ? stockkind::in() : stockkind::out();
}

QString kindToStore(const QString& windowKind, bool waybillDateFilled, bool invoiceDateFilled)
{
    if (!waybillDateFilled || !invoiceDateFilled)
        return windowKind;
    return isPurchase(windowKind) ? stockkind::faturalasmisAlisIrsaliyesi()
                                  : stockkind::faturalasmisSatisIrsaliyesi();
}

} // namespace tradekind
