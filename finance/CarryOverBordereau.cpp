#include "finance/CarryOverBordereau.h"

#include "db/Query.h"

namespace carryover {

bool isCarryOverHeader(portfolio::Family family, const QString& series, const QVariant& number)
{
    if (family == portfolio::Family::Cheque)
        return series.trimmed() == ChequeSeries;
    return series.trimmed().isEmpty() && (number.isNull() || !number.isValid());
}

bool isCarryOverBordereau(Transaction& tr, portfolio::Family family, int refNo)
{
    if (refNo <= 0)
        return false;
    const QList<QVariantMap> rows =
        Query::rows(tr,
                    QStringLiteral("select EVRAKSERI, EVRAKNO from ") +
                        portfolio::tables(family).header + QStringLiteral(" where REFNO = :R"),
                    {{QStringLiteral("R"), refNo}});
    if (rows.isEmpty())
        return false;
    return isCarryOverHeader(family, rows[0].value(QStringLiteral("EVRAKSERI")).toString(),
                             rows[0].value(QStringLiteral("EVRAKNO")));
}

QString carryOverRefusalMessage()
{
    return QStringLiteral("BU BORDRO DÖNEM DEVRİNDEN GELMİŞTİR, DEĞİŞTİRİLEMEZ VE SİLİNEMEZ.");
}

} // namespace carryover
