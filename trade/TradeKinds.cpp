#include "trade/TradeKinds.h"

#include "stock/StockKinds.h"

namespace trade {

QString docKindText(DocKind kind)
{
    switch (kind) {
    case DocKind::None:
        return QString();
    case DocKind::AlisIrsaliyesi:
        return stockkind::alisIrsaliyesi();
    case DocKind::AlisFaturasi:
        return stockkind::alisFaturasi();
    case DocKind::SatisIrsaliyesi:
        return stockkind::satisIrsaliyesi();
    case DocKind::SatisFaturasi:
        return stockkind::satisFaturasi();
    case DocKind::FaturalasmisAlisIrsaliyesi:
        return stockkind::faturalasmisAlisIrsaliyesi();
    case DocKind::FaturalasmisSatisIrsaliyesi:
        return stockkind::faturalasmisSatisIrsaliyesi();
    }
    return QString();
}

std::optional<DocKind> docKindOf(const QString& text)
{
    if (text.isEmpty())
        return DocKind::None;
    for (const DocKind kind : kDocKinds) {
        if (docKindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

DocKind docKindOrNone(const QString& text)
{
    return docKindOf(text).value_or(DocKind::None);
}

} // namespace trade

namespace tradekind {

using trade::DocKind;

bool isSales(DocKind kind)
{
    return kind == DocKind::SatisIrsaliyesi || kind == DocKind::SatisFaturasi ||
           kind == DocKind::FaturalasmisSatisIrsaliyesi;
}

bool isPurchase(DocKind kind)
{
    return kind == DocKind::AlisIrsaliyesi || kind == DocKind::AlisFaturasi ||
           kind == DocKind::FaturalasmisAlisIrsaliyesi;
}

bool isInvoiceWindowKind(DocKind kind)
{
    return kind == DocKind::AlisFaturasi || kind == DocKind::SatisFaturasi;
}

bool isInvoicedWaybill(DocKind kind)
{
    return kind == DocKind::FaturalasmisAlisIrsaliyesi ||
           kind == DocKind::FaturalasmisSatisIrsaliyesi;
}

bool isSales(const QString& kind)
{
    return isSales(trade::docKindOrNone(kind));
}

bool isPurchase(const QString& kind)
{
    return isPurchase(trade::docKindOrNone(kind));
}

bool isInvoiceWindowKind(const QString& kind)
{
    return isInvoiceWindowKind(trade::docKindOrNone(kind));
}

bool isInvoicedWaybill(const QString& kind)
{
    return isInvoicedWaybill(trade::docKindOrNone(kind));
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
