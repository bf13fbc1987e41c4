#include "DbError.h"

namespace {
// Firebird status codes (iberror.h); kept here so no caller needs Firebird headers.
constexpr qint64 kUniqueKeyViolation = 335544665;
constexpr qint64 kNoDuplicates = 335544349;
constexpr qint64 kLockConflict = 335544345;
constexpr qint64 kUpdateConflict = 335544336;
} // namespace

DbError::DbError(const QString& message, QVector<qint64> codes)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes))
{
}

bool DbError::isDuplicateKey() const
{
    return hasCode(kUniqueKeyViolation) || hasCode(kNoDuplicates);
}

bool DbError::isLockConflict() const
{
    return hasCode(kLockConflict) || hasCode(kUpdateConflict);
}
