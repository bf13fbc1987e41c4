/*
 * Stores what an engine error carried and sorts it into kinds by its status codes alone, never by
 * its text. One error can carry several codes, so each test looks for its code anywhere in the
 * list, and more than one test may answer true.
 */
#include "DbError.h"

#include <ibase.h>

namespace {
// Firebird status codes (iberror.h); kept here so no caller needs Firebird headers.
constexpr qint64 kUniqueKeyViolation = 335544665;
constexpr qint64 kNoDuplicates = 335544349;
constexpr qint64 kLockConflict = 335544345;
constexpr qint64 kUpdateConflict = 335544336;
} // namespace

namespace db {

DbError::DbError(const QString& message, QVector<qint64> codes, QString uniqueConstraint,
                 QString engineText, ForeignKeyNames foreignKey)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)),
      uniqueConstraint_(std::move(uniqueConstraint)), engineText_(std::move(engineText)),
      foreignKey_(std::move(foreignKey))
{
}

bool DbError::isForeignKeyViolation() const
{
    return hasCode(isc_foreign_key);
}

bool DbError::isMissingReference() const
{
    // isc_foreign_key alone means the named record is missing; together with
    // isc_foreign_key_references_present it is the opposite case, a record still in use.
    return isForeignKeyViolation() && !hasCode(isc_foreign_key_references_present);
}

bool DbError::isReferenceInUse() const
{
    return hasCode(isc_foreign_key_references_present);
}

bool DbError::isDuplicateKey() const
{
    // Either code is enough, as with the two conflict codes below.
    return hasCode(kUniqueKeyViolation) || hasCode(kNoDuplicates);
}

bool DbError::isLockConflict() const
{
    return hasCode(kLockConflict) || hasCode(kUpdateConflict);
}

bool DbError::isConnectionLost() const
{
    for (const qint64 code : {isc_shutdown, isc_att_shutdown, isc_network_error, isc_net_read_err,
                              isc_net_write_err, isc_lost_db_connection, isc_conn_lost})
        if (hasCode(code))
            return true;
    return false;
}

} // namespace db
