/*
 * Converts trade kinds to and from their text and sorts them by direction and by invoicing state.
 * The tests compare an optional with plain values, so an empty kind matches none of them.
 */
#include "trade/TradeKinds.h"

#include "stock/StockKinds.h"

namespace trade {

QString windowKindText(WindowKind kind)
{
    return kind ? stock::docKindText(*kind) : QString();
}

WindowKind windowKindOf(const QString& text)
{
    const auto kind = stock::docKindOf(text);
    // Two gates: the text must name a stock kind, and that kind must be a trade kind.
    if (!kind || !stock::isTradeKind(*kind))
        return std::nullopt;
    return kind;
}

} // namespace trade

namespace tradekind {

using stock::DocKind;

bool isSales(trade::WindowKind kind)
{
    return kind == DocKind::SatisIrsaliyesi || kind == DocKind::SatisFaturasi ||
           kind == DocKind::FaturalasmisSatisIrsaliyesi;
}

bool isPurchase(trade::WindowKind kind)
{
    return kind == DocKind::AlisIrsaliyesi || kind == DocKind::AlisFaturasi ||
           kind == DocKind::FaturalasmisAlisIrsaliyesi;
}

bool isInvoiceWindowKind(trade::WindowKind kind)
{
    return kind == DocKind::AlisFaturasi || kind == DocKind::SatisFaturasi;
}

bool isInvoicedWaybill(trade::WindowKind kind)
{
    return kind == DocKind::FaturalasmisAlisIrsaliyesi ||
           kind == DocKind::FaturalasmisSatisIrsaliyesi;
}

QString movementCode(trade::WindowKind windowKind)
{
    // Whatever is not a purchase gets the out code, an empty kind included.
    return isPurchase(windowKind) ? stockkind::in() : stockkind::out();
}

trade::WindowKind kindToStore(trade::WindowKind windowKind, bool waybillDateFilled,
                              bool invoiceDateFilled)
{
    if (!waybillDateFilled || !invoiceDateFilled)
        return windowKind;
    // With both dates filled, AlisIrsaliyesi and AlisFaturasi alike become
    // FaturalasmisAlisIrsaliyesi.
    return isPurchase(windowKind) ? DocKind::FaturalasmisAlisIrsaliyesi
                                  : DocKind::FaturalasmisSatisIrsaliyesi;
}

} // namespace tradekind
