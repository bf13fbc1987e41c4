#include "stock/StockOnHand.h"

#include "db/Decimal.h"
#include "db/Query.h"
#include "stock/StockKinds.h"

#include <QMap>
#include <QPair>

namespace {

// The warehouse condition of one side, from fixed pieces: all warehouses need the column
// filled, one warehouse compares the key, anything else is matched as a bound pattern.
QString depotCondition(const QString& column, const QString& depot, QVariantMap& params)
{
    const QString d = depot.trimmed();
    if (d.isEmpty() || d == stock::allDepots())
        return column + QStringLiteral(" IS NOT NULL");
    bool isKey = false;
    const int key = d.toInt(&isKey);
    if (isKey) {
        params.insert(QStringLiteral("DEPO"), key);
        return column + QStringLiteral(" = :DEPO");
    }
    params.insert(QStringLiteral("DEPO"), d);
    return QStringLiteral("CAST(%1 AS VARCHAR(11)) LIKE :DEPO").arg(column);
}

} // namespace

namespace stock {

QString allDepots()
{
    return QStringLiteral("%");
}

QString depotArgument(int depotRefNo)
{
    return depotRefNo > 0 ? QString::number(depotRefNo) : allDepots();
}

} // namespace stock

namespace {

// A server's sum of a binary quantity column, at the decimal it stands for.
db::Decimal quantity(const QVariant& sum)
{
    return db::Decimal::fromVariant(sum);
}

} // namespace

namespace stock {

db::Decimal quantityDifference(double in, double out)
{
    return db::Decimal::fromDouble(in) - db::Decimal::fromDouble(out);
}

StockSums stockSums(db::Transaction& tr, int stockRefNo, const QString& depot, const QDate& date)
{
    // The in and out sums of the shared queries, taken in one statement over the stock's rows.
    QVariantMap params{{QStringLiteral("REFNO"), stockRefNo}, {QStringLiteral("TARIH"), date}};
    const QString in = depotCondition(QStringLiteral("KABULDEPO"), depot, params);
    const QString out = depotCondition(QStringLiteral("VERENDEPO"), depot, params);
    const QString sql =
        QStringLiteral("SELECT "
                       "SUM(IIF(TIPI IN ('G', 'S') AND %1, MIKTAR, NULL)) AS GIRMIKTAR, "
                       "SUM(IIF(TIPI IN ('G', 'S') AND %1, ADET, NULL)) AS GIRADET, "
                       "SUM(IIF(TIPI IN ('Ç', 'S') AND %2, MIKTAR, NULL)) AS CIKMIKTAR, "
                       "SUM(IIF(TIPI IN ('Ç', 'S') AND %2, ADET, NULL)) AS CIKADET "
                       "FROM STKHAREKET WHERE STOKREFNO = :REFNO AND EVRAKTARIHI <= :TARIH")
            .arg(in, out);
    StockSums sums;
    const auto rows = db::Query::rows(tr, sql, params);
    if (!rows.isEmpty()) {
        const QVariantMap& r = rows[0];
        sums.GIRMIKTAR = quantity(r.value(QStringLiteral("GIRMIKTAR")));
        sums.GIRADET = quantity(r.value(QStringLiteral("GIRADET")));
        sums.CIKMIKTAR = quantity(r.value(QStringLiteral("CIKMIKTAR")));
        sums.CIKADET = quantity(r.value(QStringLiteral("CIKADET")));
    }
    return sums;
}

StockSums stockSums(db::Transaction& tr, int stockRefNo, int depotRefNo, const QDate& date)
{
    return stockSums(tr, stockRefNo, depotArgument(depotRefNo), date);
}

} // namespace stock

namespace {

bool countsAt(const QVariant& depot, int depotRefNo)
{
    if (depot.isNull())
        return false;
    return depotRefNo <= 0 || depot.toInt() == depotRefNo;
}

} // namespace

namespace stock {

bool countsIn(const QString& tipi, const QVariant& kabulDepo, int depotRefNo)
{
    return (tipi == stockkind::in() || tipi == stockkind::transfer()) &&
           countsAt(kabulDepo, depotRefNo);
}

bool countsOut(const QString& tipi, const QVariant& verenDepo, int depotRefNo)
{
    return (tipi == stockkind::out() || tipi == stockkind::transfer()) &&
           countsAt(verenDepo, depotRefNo);
}

QList<DepotStockSums> stockSumsByDepot(db::Transaction& tr, const QDate& date)
{
    // Two grouped passes, the in side by KABULDEPO and the out side by VERENDEPO, merged by
    // (stock, warehouse) in key order. Each reads the whole table: one pass in storage order
    // with a sort, as the stock list's procedure does; left to itself the optimizer walks the
    // rows in index order, a page read per row.
    QMap<QPair<int, int>, DepotStockSums> sums;
    auto add = [&](const QString& sql, bool in) {
        db::Query q(tr, sql);
        q.bind(QStringLiteral("TARIH"), date);
        q.exec();
        while (q.next()) {
            const QPair<int, int> key(q.value(0).toInt(), q.value(1).toInt());
            DepotStockSums& s = sums[key];
            s.STOKREFNO = key.first;
            s.DEPO = key.second;
            (in ? s.GIRMIKTAR : s.CIKMIKTAR) = quantity(q.value(2));
        }
    };
    add(QStringLiteral("SELECT STOKREFNO, KABULDEPO, SUM(MIKTAR) FROM STKHAREKET "
                       "WHERE TIPI IN ('G', 'S') AND KABULDEPO IS NOT NULL "
                       "AND STOKREFNO IS NOT NULL AND EVRAKTARIHI <= :TARIH "
                       "GROUP BY STOKREFNO, KABULDEPO PLAN SORT (STKHAREKET NATURAL)"),
        true);
    add(QStringLiteral("SELECT STOKREFNO, VERENDEPO, SUM(MIKTAR) FROM STKHAREKET "
                       "WHERE TIPI IN ('Ç', 'S') AND VERENDEPO IS NOT NULL "
                       "AND STOKREFNO IS NOT NULL AND EVRAKTARIHI <= :TARIH "
                       "GROUP BY STOKREFNO, VERENDEPO PLAN SORT (STKHAREKET NATURAL)"),
        false);
    return sums.values();
}

} // namespace stock
