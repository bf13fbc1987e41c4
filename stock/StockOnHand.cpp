#include "stock/StockOnHand.h"

#include "db/Query.h"

namespace {

// The warehouse condition of one side, from fixed pieces: all warehouses need the column
// filled, one warehouse compares the key, anything else is matched as a bound pattern.
QString depotCondition(const QString& column, const QString& depot, QVariantMap& params)
{
    const QString d = depot.trimmed();
    if (d.isEmpty() || d == allDepots())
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

QString allDepots()
{
    return QStringLiteral("%");
}

QString depotArgument(int depotRefNo)
{
    return depotRefNo > 0 ? QString::number(depotRefNo) : allDepots();
}

StockSums stockSums(Transaction& tr, int stockRefNo, const QString& depot, const QDate& date)
{
    StockSums sums;
    QVariantMap inParams{{QStringLiteral("REFNO"), stockRefNo}, {QStringLiteral("TARIH"), date}};
    QVariantMap outParams = inParams;
    const QString inSql =
        QStringLiteral("SELECT SUM(MIKTAR) AS GIRMIKTAR, SUM(ADET) AS GIRADET FROM STKHAREKET "
                       "WHERE STOKREFNO = :REFNO AND %1 AND EVRAKTARIHI <= :TARIH "
                       "AND TIPI IN ('G', 'S')")
            .arg(depotCondition(QStringLiteral("KABULDEPO"), depot, inParams));
    const QString outSql =
        QStringLiteral("SELECT SUM(MIKTAR) AS CIKMIKTAR, SUM(ADET) AS CIKADET FROM STKHAREKET "
                       "WHERE STOKREFNO = :REFNO AND %1 AND EVRAKTARIHI <= :TARIH "
                       "AND TIPI IN ('Ç', 'S')")
            .arg(depotCondition(QStringLiteral("VERENDEPO"), depot, outParams));
    const auto in = Query::rows(tr, inSql, inParams);
    if (!in.isEmpty()) {
        sums.GIRMIKTAR = in[0].value(QStringLiteral("GIRMIKTAR")).toDouble();
        sums.GIRADET = in[0].value(QStringLiteral("GIRADET")).toDouble();
    }
    const auto out = Query::rows(tr, outSql, outParams);
    if (!out.isEmpty()) {
        sums.CIKMIKTAR = out[0].value(QStringLiteral("CIKMIKTAR")).toDouble();
        sums.CIKADET = out[0].value(QStringLiteral("CIKADET")).toDouble();
    }
    return sums;
}

StockSums stockSums(Transaction& tr, int stockRefNo, int depotRefNo, const QDate& date)
{
    return stockSums(tr, stockRefNo, depotArgument(depotRefNo), date);
}
