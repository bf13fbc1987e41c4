#pragma once
// The one error type of the database layer: carries the server's message text
// (never the connection password) and the Firebird status codes behind it.
#include <QString>
#include <QVector>
#include <stdexcept>

namespace db {

// The foreign key a statement violated, as the engine's own arguments of that error name it
// (never read from the message text): the constraint and the table it was checked on.
struct ForeignKeyNames
{
    QString constraint;
    QString table;
};

class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& message, QVector<qint64> codes = {},
                     QString uniqueConstraint = {}, QString engineText = {},
                     ForeignKeyNames foreignKey = {});

    // What the clerk reads: for an engine error the words engineErrorText chose by its codes,
    // else the engine's text.
    QString message() const { return message_; }
    // The engine's own text of an engine error (the message when none was given).
    QString engineText() const { return engineText_.isEmpty() ? message_ : engineText_; }
    const QVector<qint64>& codes() const { return codes_; }
    bool hasCode(qint64 code) const { return codes_.contains(code); }
    // Unique or primary key violated: the duplicate checks of the callers rely on it.
    bool isDuplicateKey() const;
    // The constraint a unique or primary key violation names (the engine's own argument of
    // that error, never read from the message text); empty for every other error.
    QString violatedUniqueConstraint() const { return uniqueConstraint_; }
    // A foreign key refused the statement: the record a row names is missing, or the record
    // being deleted is still named by a stored row.
    bool isForeignKeyViolation() const;
    // The row would name a record that does not exist (a save naming a record deleted meanwhile).
    bool isMissingReference() const;
    // The record is still named by a stored row (a delete of a record in use).
    bool isReferenceInUse() const;
    const ForeignKeyNames& foreignKey() const { return foreignKey_; }
    // A record the transaction wanted is held by another one (nowait).
    bool isLockConflict() const;
    // The connection itself is gone: the server or engine shut down, the network failed or
    // the server went away. Nothing more can be done on this attachment.
    bool isConnectionLost() const;

private:
    QString message_;
    QVector<qint64> codes_;
    QString uniqueConstraint_;
    QString engineText_;
    ForeignKeyNames foreignKey_;
};

} // namespace db
