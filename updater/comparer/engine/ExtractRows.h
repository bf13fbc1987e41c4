#pragma once
// Reading one column of the current row of a system-table query, NULL-aware: a NULL number
// reads as 0 and a NULL text as empty.

#include "updater/comparer/connection/DBCQuery.h"
#include "updater/comparer/engine/ExtractDecoding.h"

namespace comparer::rows {

inline QVariant col(const TDBCQuery& q, const char* name)
{
    return q.FieldByName(QString::fromLatin1(name));
}

inline QString text(const TDBCQuery& q, const char* name)
{
    return TrimmedText(col(q, name));
}

inline int number(const TDBCQuery& q, const char* name)
{
    return IntOf(col(q, name));
}

} // namespace comparer::rows
