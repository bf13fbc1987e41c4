#pragma once
// One-line builders of stock reference rows for the stock tests.
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockMovement.h"

#include <QString>

namespace build {

inline int row(Transaction& tr, const QString& table, QVariantMap values)
{
    const int refNo = static_cast<int>(nextKey(tr, table));
    values.insert(QStringLiteral("REFNO"), refNo);
    QStringList names = values.keys();
    QStringList markers;
    for (const QString& n : names)
        markers << QLatin1Char(':') + n;
    Query::run(tr,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
               values);
    return refNo;
}

inline int depot(Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("DEPO"), {{QStringLiteral("DEPOADI"), name}});
}

inline int unit(Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("STKBIRIM"), {{QStringLiteral("BIRIM"), name}});
}

inline int group(Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("STKGRP"), {{QStringLiteral("GRUPADI"), name}});
}

inline int brand(Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("STKMRK"), {{QStringLiteral("MARKAADI"), name}});
}

inline int stock(Transaction& tr, const QString& name, QVariantMap more = {})
{
    more.insert(QStringLiteral("STOKADI"), name);
    return row(tr, QStringLiteral("STOK"), more);
}

inline StockMovementLine line(const QString& tipi, int kabul, int veren, int stock, double miktar)
{
    StockMovementLine l;
    l.TIPI = tipi;
    l.KABULDEPO = kabul;
    l.VERENDEPO = veren;
    l.STOKREFNO = stock;
    l.MIKTAR = miktar;
    return l;
}

} // namespace build
