#pragma once
// The company template of a package is held against what the firms keep before it replaces
// the installed one: every period database is brought up to it, and the structure update
// drops what the template lacks. A template that lacks a table holding rows, or a column
// holding values, in any period (an older release's template, a file that only passes for a
// company template) would take that data with it; one older than the installed template would
// take the installation back. Either is refused, naming what it would take and where.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}

namespace updater {

// The stored tables of a database and their stored columns (no views, no computed columns, no
// system tables), by name.
using StoredColumns = QHash<QString, QStringList>;
StoredColumns storedColumns(db::Transaction& tr);

// A table (column empty) or column of a period database that the template lacks and that holds
// data there.
struct DataTheTemplateLacks
{
    QString table;
    QString column;
};

// What of the database's data the template's structure has no place for.
QList<DataTheTemplateLacks> dataTheTemplateLacks(db::Transaction& tr,
                                                 const StoredColumns& templateColumns);

// The version kept in the company template's generator SABLON_VERSION; 0 when there is none.
qint64 readCompanyTemplateVersion(db::Transaction& tr);

} // namespace updater
