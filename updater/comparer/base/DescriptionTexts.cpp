/*
 * Builds the SQL that stores an object's description. A script record's object type is first
 * mapped to a described kind; the kind and the mode then select COMMENT ON, DESCRIBE or the
 * caller's comment line. An empty result means there is no statement to write, so callers must
 * test for it.
 */
#include "updater/comparer/base/DescriptionTexts.h"

#include "updater/comparer/base/ScriptTexts.h"

namespace comparer {

// Constraints, grants and unknown numbers fall to None. Field gives Column, never ViewColumn,
// because the number alone does not tell a table from a view; a caller that knows the owner is a
// view must pass ViewColumn itself.
TDescribedKind DescribedKindOfObjType(std::uint8_t objType)
{
    switch (objType) {
    case objtype::Table:
        return TDescribedKind::Table;
    case objtype::View:
        return TDescribedKind::View;
    case objtype::Field:
        return TDescribedKind::Column;
    case objtype::Procedure:
        return TDescribedKind::Procedure;
    case objtype::Parameter:
        return TDescribedKind::Parameter;
    case objtype::Trigger:
        return TDescribedKind::Trigger;
    case objtype::Index:
        return TDescribedKind::Index;
    case objtype::Exception:
        return TDescribedKind::Exception;
    case objtype::Domain:
        return TDescribedKind::Domain;
    case objtype::Function:
        return TDescribedKind::Function;
    case objtype::Generator:
        return TDescribedKind::Generator;
    case objtype::Role:
        return TDescribedKind::Role;
    default:
        return TDescribedKind::None;
    }
}

namespace {

// Empty for None and for the kinds CommentOnText words itself: Database, both column kinds and
// Parameter.
QString commentWords(TDescribedKind kind)
{
    switch (kind) {
    case TDescribedKind::Domain:
        return QStringLiteral("DOMAIN");
    case TDescribedKind::Table:
        return QStringLiteral("TABLE");
    case TDescribedKind::View:
        return QStringLiteral("VIEW");
    case TDescribedKind::Procedure:
        return QStringLiteral("PROCEDURE");
    case TDescribedKind::Trigger:
        return QStringLiteral("TRIGGER");
    case TDescribedKind::Function:
        return QStringLiteral("EXTERNAL FUNCTION");
    case TDescribedKind::Exception:
        return QStringLiteral("EXCEPTION");
    case TDescribedKind::Generator:
        return QStringLiteral("GENERATOR");
    case TDescribedKind::Index:
        return QStringLiteral("INDEX");
    case TDescribedKind::Role:
        return QStringLiteral("ROLE");
    default:
        return QString();
    }
}

// Kept apart from commentWords because the two syntaxes differ: a function is FUNCTION here but
// EXTERNAL FUNCTION there.
QString describeWord(TDescribedKind kind)
{
    switch (kind) {
    case TDescribedKind::Domain:
        return QStringLiteral("DOMAIN");
    case TDescribedKind::Table:
        return QStringLiteral("TABLE");
    case TDescribedKind::Procedure:
        return QStringLiteral("PROCEDURE");
    case TDescribedKind::Trigger:
        return QStringLiteral("TRIGGER");
    case TDescribedKind::Exception:
        return QStringLiteral("EXCEPTION");
    case TDescribedKind::Index:
        return QStringLiteral("INDEX");
    case TDescribedKind::Function:
        return QStringLiteral("FUNCTION");
    case TDescribedKind::View:
        return QStringLiteral("VIEW");
    case TDescribedKind::Generator:
        return QStringLiteral("GENERATOR");
    case TDescribedKind::Role:
        return QStringLiteral("ROLE");
    default:
        return QString();
    }
}

} // namespace

QString CommentOnText(TDescribedKind kind, const QString& name, const QString& ownerName,
                      const QString& description,
                      const std::function<QString(const QString&)>& quote)
{
    // The description is quoted here, so callers pass it raw. If quote leaves the names bare,
    // column NAME of CUST with the text It's gives COMMENT ON COLUMN CUST.NAME IS, a line break,
    // then 'It''s'.
    const QString tail = QStringLiteral(" IS") + kCrLf + QuoteLiteral(description);
    switch (kind) {
    case TDescribedKind::Database:
        return QStringLiteral("COMMENT ON DATABASE") + tail;
    // Owner and name are quoted separately; quoting the joined text would make the dot part of one
    // identifier. An empty owner is not checked here, only in DescriptionStatement.
    case TDescribedKind::Column:
    case TDescribedKind::ViewColumn:
        return QStringLiteral("COMMENT ON COLUMN ") + quote(ownerName) + QLatin1Char('.') +
               quote(name) + tail;
    case TDescribedKind::Parameter:
        return QStringLiteral("COMMENT ON PARAMETER ") + quote(ownerName) + QLatin1Char('.') +
               quote(name) + tail;
    default: {
        const QString words = commentWords(kind);
        // None ends here, as it has no words.
        if (words.isEmpty())
            return QString();
        return QStringLiteral("COMMENT ON ") + words + QLatin1Char(' ') + quote(name) + tail;
    }
    }
}

QString DescriptionStatement(TUpdateDescriptionType mode, TDescribedKind kind, const QString& name,
                             const QString& ownerName, const QString& description,
                             const std::function<QString(const QString&)>& quote,
                             const QString& commentLine)
{
    const bool needsOwner = kind == TDescribedKind::Column || kind == TDescribedKind::ViewColumn ||
                            kind == TDescribedKind::Parameter;
    // Without its owner a column or parameter cannot be addressed, so nothing is written in any
    // mode, not even commentLine.
    if (needsOwner && ownerName.isEmpty())
        return QString();
    switch (mode) {
    case udSysTables:
        // The system tables are read-only on Firebird 3: the same effect through COMMENT ON.
        if (kind == TDescribedKind::None || kind == TDescribedKind::Database)
            return commentLine;
        // From here on this mode gives the same text as udComment; the two differ only for None
        // and Database.
        return CommentOnText(kind, name, ownerName, description, quote);
    case udDescribe: {
        const QString lit = kCrLf + QuoteLiteral(description);
        // DESCRIBE names the member first and its owner after it, the reverse of the owner.name
        // order in COMMENT ON. The owner's keyword, TABLE or VIEW, is why the two column kinds are
        // distinct.
        if (kind == TDescribedKind::Column || kind == TDescribedKind::ViewColumn)
            return QStringLiteral("DESCRIBE FIELD ") + quote(name) +
                   (kind == TDescribedKind::Column ? QStringLiteral(" TABLE ")
                                                   : QStringLiteral(" VIEW ")) +
                   quote(ownerName) + lit;
        if (kind == TDescribedKind::Parameter)
            return QStringLiteral("DESCRIBE PARAMETER ") + quote(name) +
                   QStringLiteral(" PROCEDURE ") + quote(ownerName) + lit;
        const QString word = describeWord(kind);
        // None and Database have no DESCRIBE form and yield an empty text; commentLine is not used
        // in this mode.
        if (word.isEmpty())
            return QString();
        return QStringLiteral("DESCRIBE ") + word + QLatin1Char(' ') + quote(name) + lit;
    }
    case udComment:
        return CommentOnText(kind, name, ownerName, description, quote);
    }
    // Reached only when mode holds a value outside the three enumerators.
    return QString();
}

} // namespace comparer
