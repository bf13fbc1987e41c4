#pragma once
// Turns SQL with :NAME parameters into SQL with positional markers. Names may
// repeat; a colon inside a string, a quoted name or a comment is left alone.
#include <QString>
#include <QStringList>

namespace db {

struct ParsedSql
{
    QString sql;       // with '?' in place of each :NAME
    QStringList names; // upper-cased, one per marker, in order
};

ParsedSql parseNamedParameters(const QString& sql);

} // namespace db
