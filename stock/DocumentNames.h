#pragma once
// How a refusal names a stored document: its series and number as the clerk reads them
// ("SF 1"; the number alone without a series).
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Transaction;
}

namespace stock {

// "<series> <number>", trimmed; an empty number leaves the series alone.
QString documentName(const QString& series, const QVariant& number);
// The documents the query lists, each named by its `series` and `number` columns, in the
// query's order, each once.
QStringList documentNames(db::Transaction& tr, const QString& sql, const QVariantMap& params,
                          const QString& seriesColumn, const QString& numberColumn);

} // namespace stock
