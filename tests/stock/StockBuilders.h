/*
 * Inserts depots, units, groups, brands and stock cards through the shared row helper and hands
 * back each new key, and fills movement lines in memory. The inserts run in the caller's
 * transaction and are not committed here.
 */
#pragma once
// One-line builders of stock reference rows for the stock tests.
#include "stock/StockMovement.h"
#include "support/TableRows.h"

#include <QString>

namespace build {

using testrows::row;

inline int depot(db::Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("DEPO"), {{QStringLiteral("DEPOADI"), name}});
}

inline int unit(db::Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("STKBIRIM"), {{QStringLiteral("BIRIM"), name}});
}

inline int group(db::Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("STKGRP"), {{QStringLiteral("GRUPADI"), name}});
}

inline int brand(db::Transaction& tr, const QString& name)
{
    return row(tr, QStringLiteral("STKMRK"), {{QStringLiteral("MARKAADI"), name}});
}

// The name is inserted last, so it replaces any STOKADI already in more.
inline int stock(db::Transaction& tr, const QString& name, QVariantMap more = {})
{
    more.insert(QStringLiteral("STOKADI"), name);
    return row(tr, QStringLiteral("STOK"), more);
}

// Writes nothing to the database; the line counts only once a movement writer gets it. Without
// adet, ADET is a null QVariant.
inline stock::StockMovementLine line(const QString& tipi, int kabul, int veren, int stock,
                                     double miktar, QVariant adet = {})
{
    stock::StockMovementLine l;
    l.TIPI = tipi;
    l.KABULDEPO = kabul;
    l.VERENDEPO = veren;
    l.STOKREFNO = stock;
    l.MIKTAR = db::Decimal::fromDouble(miktar);
    l.ADET = adet;
    return l;
}

} // namespace build
