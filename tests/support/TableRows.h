#pragma once
// Inserts a test row with the table's next key: the shared core of the folders' builders.
#include "db/Query.h"
#include "db/Transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testrows {

// Stores values (column to value) in table under a new REFNO and returns that key.
inline int row(db::Transaction& tr, const QString& table, QVariantMap values)
{
    const int refNo = static_cast<int>(db::nextKey(tr, table));
    values.insert(QStringLiteral("REFNO"), refNo);
    QStringList names = values.keys();
    QStringList markers;
    for (const QString& n : names)
        markers << QLatin1Char(':') + n;
    db::Query::run(tr,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, names.join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
                   values);
    return refNo;
}

// Every row of the tables as text, a line per row in key order: what a refused write is to
// leave as it was.
inline QStringList rowsAsText(db::Transaction& tr, const QStringList& tables)
{
    QStringList out;
    for (const QString& table : tables)
        for (const QVariantMap& r :
             db::Query::rows(tr, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table))) {
            QStringList values;
            for (auto it = r.begin(); it != r.end(); ++it)
                values << it.key() + QLatin1Char('=') + it.value().toString();
            out << table + QLatin1Char(' ') + values.join(QLatin1Char(','));
        }
    return out;
}

} // namespace testrows
