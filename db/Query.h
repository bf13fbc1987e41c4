#pragma once
// One SQL statement on a transaction: :NAME parameters bound by name, rows
// fetched one at a time, values by column name as QVariant. Text is converted
// from and to the connection's character set here and nowhere else.
#include "db/Decimal.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace db {

class Transaction;

class Query
{
public:
    explicit Query(Transaction& tr, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Prepares the statement; :NAME markers become parameters.
    void prepare(const QString& sql);
    // Prepares the text as it stands, for statements whose colons belong to
    // the server (procedure bodies, execute block).
    void prepareRaw(const QString& sql);

    // Binds every marker of that name (case-insensitive). A null or invalid
    // QVariant binds NULL.
    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const QVariantMap& values);
    QStringList parameterNames() const;

    // Runs the statement, starting the transaction when it is not active.
    // A select opens a cursor to be read with next(); a statement that returns
    // one row (RETURNING, EXECUTE PROCEDURE) makes that row current at once.
    void exec();
    bool next();
    void close();

    int columnCount() const;
    QString columnName(int index) const;
    QStringList columnNames() const;
    bool hasColumn(const QString& name) const;
    QVariant value(int index) const;
    QVariant value(const QString& name) const; // throws for an unknown column
    // The column's exact value: a NUMERIC/DECIMAL column from its stored scaled integer, the
    // same as Decimal::fromVariant(value()) (value() holds such a column as the double nearest
    // to it while that names it exactly, else as Decimal or Rate itself, which reads as a
    // double, a whole number and a text alike). Other columns as Decimal::fromVariant reads
    // value(); null is 0. More than four decimals are rounded by the money rule; beyond the
    // decimal's range throws std::overflow_error.
    Decimal decimal(int index) const;
    Decimal decimal(const QString& name) const; // throws for an unknown column
    QVariantMap row() const;
    qint64 rowsAffected() const;

    // One-call helpers.
    static void run(Transaction& tr, const QString& sql, const QVariantMap& params = {});
    // The first column of the first row, or a null QVariant when there is none.
    static QVariant scalar(Transaction& tr, const QString& sql, const QVariantMap& params = {});
    static QList<QVariantMap> rows(Transaction& tr, const QString& sql,
                                   const QVariantMap& params = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The next value of the generator "<TABLE>_REFGEN", the key of a new row.
qint64 nextKey(Transaction& tr, const QString& table);
// The next value of a generator named in full.
qint64 generatorNext(Transaction& tr, const QString& generator, qint64 step = 1);
// A parameter value for an optional text column: an empty text is stored as NULL, so the
// column's "not given" reads the same whichever window wrote the row.
inline QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace db
