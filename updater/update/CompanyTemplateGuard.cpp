/*
 * Finds what a database holds that a template has no place for, and reads a template's version.
 * The caller passes in the template's columns; dataTheTemplateLacks lists those of the connected
 * database through storedColumns and compares the two by name. A missing table or column is
 * reported only when a query finds data in it, so empty ones pass.
 */
#include "updater/update/CompanyTemplateGuard.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace updater {

namespace {

QString quotedName(const QString& name)
{
    // Inner quotes are doubled so that the name stays one identifier: A"B becomes "A""B". The
    // quoting also keeps Firebird from folding the name to upper case.
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool anyRow(db::Transaction& tr, const QString& sql)
{
    return !db::Query::scalar(tr, sql).isNull();
}

} // namespace

StoredColumns storedColumns(db::Transaction& tr)
{
    StoredColumns columns;
    const auto rows = db::Query::rows(
        tr, QStringLiteral("select rf.RDB$RELATION_NAME as T, rf.RDB$FIELD_NAME as C, "
                           "f.RDB$COMPUTED_BLR as X "
                           "from RDB$RELATIONS r "
                           "join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = "
                           "r.RDB$RELATION_NAME "
                           "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null "
                           "and coalesce(r.RDB$RELATION_TYPE, 0) = 0 "
                           "order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    for (const QVariantMap& row : rows) {
        // The entry is made before the computed test, so a table with only computed columns is
        // still listed, with an empty list. Names are trimmed because the catalogue pads them with
        // blanks.
        QStringList& list = columns[row.value(QStringLiteral("T")).toString().trimmed()];
        if (row.value(QStringLiteral("X")).isNull())
            list << row.value(QStringLiteral("C")).toString().trimmed();
    }
    return columns;
}

QList<DataTheTemplateLacks> dataTheTemplateLacks(db::Transaction& tr,
                                                 const StoredColumns& templateColumns)
{
    QList<DataTheTemplateLacks> lacking;
    const StoredColumns held = storedColumns(tr);
    QStringList tables = held.keys();
    // Hash keys come in no fixed order; sorting keeps the report's order steady.
    tables.sort();
    for (const QString& table : tables) {
        const QString from = QStringLiteral(" from ") + quotedName(table);
        if (!templateColumns.contains(table)) {
            // Names come from the database's own catalogue.
            if (anyRow(tr, QStringLiteral("select first 1 1") + from))
                lacking.append({table, QString()});
            continue;
        }
        const QStringList& kept = templateColumns.value(table);
        for (const QString& column : held.value(table))
            if (!kept.contains(column) &&
                anyRow(tr, QStringLiteral("select first 1 1") + from + QStringLiteral(" where ") +
                               quotedName(column) + QStringLiteral(" is not null")))
                lacking.append({table, column});
    }
    return lacking;
}

qint64 readCompanyTemplateVersion(db::Transaction& tr)
{
    // A template made before the generator existed counts as version 0.
    if (db::Query::scalar(tr, QStringLiteral("select count(*) from RDB$GENERATORS "
                                             "where RDB$GENERATOR_NAME = 'SABLON_VERSION'"))
            .toInt() == 0)
        return 0;
    // An increment of 0 reads the generator without moving it. Naming one that does not exist is
    // an error, hence the count above.
    return db::Query::scalar(tr,
                             QStringLiteral("select gen_id(SABLON_VERSION, 0) from RDB$DATABASE"))
        .toLongLong();
}

} // namespace updater
