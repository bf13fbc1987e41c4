/*
 * Builds the text by which messages name stored documents, for a single one or for a query's rows.
 */
#include "stock/DocumentNames.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace stock {

QString documentName(const QString& series, const QVariant& number)
{
    // Fifteen significant digits keep a long number out of exponent form: 1234567 stays 1234567,
    // where the default six would give 1.23457e+06.
    const QString numberText =
        number.isNull() ? QString() : QString::number(number.toDouble(), 'g', 15);
    return (series.trimmed() + QLatin1Char(' ') + numberText).trimmed();
}

QStringList documentNames(db::Transaction& tr, const QString& sql, const QVariantMap& params,
                          const QString& seriesColumn, const QString& numberColumn)
{
    QStringList names;
    for (const QVariantMap& r : db::Query::rows(tr, sql, params)) {
        const QString name = documentName(r.value(seriesColumn).toString(), r.value(numberColumn));
        if (!names.contains(name))
            names << name;
    }
    return names;
}

} // namespace stock
