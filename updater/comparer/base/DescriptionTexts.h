#pragma once
// Description statements of the object kinds, in the three description modes.
// Firebird 3 refuses writes to its system tables, so the system-table mode writes the
// COMMENT ON statement that has the same effect.

#include "updater/comparer/base/ComparerTypes.h"

#include <functional>

namespace comparer {

// What a description statement is about, independent of any object.
enum class TDescribedKind {
    None,
    Domain,
    Table,
    View,
    Procedure,
    Trigger,
    Exception,
    Index,
    Function,
    Generator,
    Role,
    Column,     // of a table
    ViewColumn, // of a view
    Parameter,  // of a procedure
    Database
};

TDescribedKind DescribedKindOfObjType(std::uint8_t objType);

// The COMMENT ON statement for one object; empty for kinds that cannot carry one. `quote`
// turns a name into its DDL form.
QString CommentOnText(TDescribedKind kind, const QString& name, const QString& ownerName,
                      const QString& description,
                      const std::function<QString(const QString&)>& quote);

// The statement of one description mode; `commentLine` is used where a mode writes only a
// comment (constraints, grants).
QString DescriptionStatement(TUpdateDescriptionType mode, TDescribedKind kind, const QString& name,
                             const QString& ownerName, const QString& description,
                             const std::function<QString(const QString&)>& quote,
                             const QString& commentLine);

} // namespace comparer
