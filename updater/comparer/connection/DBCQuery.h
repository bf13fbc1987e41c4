#pragma once
// A query created by a comparer connection; the base answers with empty defaults.

#include <QStringList>
#include <QVariant>

namespace comparer {

class TDBCQuery
{
public:
    virtual ~TDBCQuery() = default;

    // The SQL text; callers set it whole or add lines.
    QStringList SQL;

    virtual bool Eof() const { return true; }
    virtual void SetParamCheck(bool) {}
    virtual bool ParamCheck() const { return true; }
    virtual QStringList Params() const { return {}; }
    virtual int FieldCount() const { return 0; }
    virtual QVariant Field(int) const { return {}; }
    virtual void First() {}
    virtual void Last() {}
    virtual void Next() {}
    virtual QVariant FieldByName(const QString&) const { return {}; }
    virtual void Open() {}
    virtual void Close() {}
    virtual void ExecSQL() {}
    virtual void ParamByName(const QString&, const QVariant&) {}
    virtual void Prepare() {}
};

} // namespace comparer
