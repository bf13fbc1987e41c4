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

} // namespace testrows
