#include "core/RightsObjects.h"

#include "db/Query.h"

#include <QRegularExpression>

#include "NesneScript.inc"

namespace core {

QString rightsObjectRefillScript()
{
    return QString::fromUtf8(kNesneScript);
}

QList<RightsObject> rightsObjectCatalogue()
{
    static const QList<RightsObject> catalogue = [] {
        QList<RightsObject> rows;
        static const QRegularExpression row(
            QStringLiteral("VALUES \\((\\d+), '((?:[^']|'')*)'\\);"));
        auto it = row.globalMatch(rightsObjectRefillScript());
        while (it.hasNext()) {
            const auto m = it.next();
            rows.append({m.captured(1).toInt(),
                         m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))});
        }
        return rows;
    }();
    return catalogue;
}

void refillRightsObjects(db::Transaction& tr)
{
    db::Query::run(tr, QStringLiteral("DELETE FROM NESNE"));
    db::Query insert(
        tr, QStringLiteral("INSERT INTO NESNE (NUMARA, NESNEADI) VALUES (:NUMARA, :NESNEADI)"));
    for (const RightsObject& o : rightsObjectCatalogue()) {
        insert.bind(QStringLiteral("NUMARA"), o.NUMARA)
            .bind(QStringLiteral("NESNEADI"), o.NESNEADI);
        insert.exec();
    }
}

} // namespace core
