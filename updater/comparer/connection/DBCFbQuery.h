/*
 * Declares a query that borrows its transaction, owns the prepared db::Query and keeps parameter
 * values apart from it, so they can be set before anything is prepared.
 */
#pragma once
// A comparer query over the project's database layer, reading its rows forward only.

#include "updater/comparer/connection/DBCQuery.h"

#include <QVariantMap>
#include <memory>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace comparer {

class TDBCFbQuery : public TDBCQuery
{
public:
    explicit TDBCFbQuery(db::Transaction& tr);
    ~TDBCFbQuery() override;

    bool Eof() const override { return m_eof; }
    void SetParamCheck(bool value) override { m_paramCheck = value; }
    bool ParamCheck() const override { return m_paramCheck; }
    QStringList Params() const override;
    int FieldCount() const override;
    QVariant Field(int index) const override;
    // Does not rewind: Open has already fetched the first row.
    void First() override {}
    void Last() override;
    void Next() override;
    QVariant FieldByName(const QString& name) const override;
    void Open() override;
    void Close() override;
    void ExecSQL() override;
    void ParamByName(const QString& name, const QVariant& value) override;
    void Prepare() override;

private:
    // Held by reference, so the transaction must outlive this query.
    db::Transaction& m_tr;
    std::unique_ptr<db::Query> m_query;
    QString m_preparedText;
    // Kept between runs; setting a name again replaces its value.
    QVariantMap m_values;
    bool m_paramCheck = true;
    // True until Open finds a row, so Last ends at once on an unopened query.
    bool m_eof = true;
};

} // namespace comparer
