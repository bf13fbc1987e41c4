/*
 * Asks Firebird's system tables for a column's declared length on each call and compares the
 * text's size with it; nothing is cached.
 */
#include "db/ColumnFit.h"

#include "db/Query.h"

namespace db {

int textColumnLength(Transaction& tr, const QString& table, const QString& column)
{
    const QVariant length = Query::scalar(
        tr,
        QStringLiteral("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS "
                       "F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = "
                       ":T and R.RDB$FIELD_NAME = :C and F.RDB$FIELD_TYPE in (14, 37)"),
        {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}});
    // Null means no row matched the table, column and type; with 0 a one-character text fails, as
    // 1 <= 0 is false.
    return length.isNull() ? 0 : length.toInt();
}

bool fitsColumn(Transaction& tr, const QString& table, const QString& column, const QString& text)
{
    return text.size() <= textColumnLength(tr, table, column);
}

} // namespace db
