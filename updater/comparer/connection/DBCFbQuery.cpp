/*
 * Joins the SQL lines into one text, prepares it, binds the stored values and executes it. Open
 * then fetches one row ahead, so m_eof tells whether there is a current row; without one the field
 * readers return an empty QVariant. Running an unchanged text again reuses the prepared query.
 */
#include "updater/comparer/connection/DBCFbQuery.h"

#include "db/Query.h"

#include "updater/comparer/base/ComparerTypes.h"

namespace comparer {

TDBCFbQuery::TDBCFbQuery(db::Transaction& tr) : m_tr(tr)
{
}

// Defined here because deleting the unique_ptr member needs the complete db::Query type.
TDBCFbQuery::~TDBCFbQuery() = default;

void TDBCFbQuery::Prepare()
{
    const QString text = SQL.join(kCrLf);
    // Only the text is compared, so the parameter check has to be set before a text is first
    // prepared.
    if (m_query && m_preparedText == text)
        return;
    m_query = std::make_unique<db::Query>(m_tr);
    // Without the parameter check the text goes as it stands: PSQL bodies carry colons.
    if (m_paramCheck)
        m_query->prepare(text);
    else
        m_query->prepareRaw(text);
    m_preparedText = text;
}

QStringList TDBCFbQuery::Params() const
{
    return m_query ? m_query->parameterNames() : QStringList();
}

int TDBCFbQuery::FieldCount() const
{
    return m_query ? m_query->columnCount() : 0;
}

QVariant TDBCFbQuery::Field(int index) const
{
    return m_query && !m_eof ? m_query->value(index) : QVariant();
}

QVariant TDBCFbQuery::FieldByName(const QString& name) const
{
    return m_query && !m_eof ? m_query->value(name) : QVariant();
}

void TDBCFbQuery::ParamByName(const QString& name, const QVariant& value)
{
    m_values.insert(name, value);
}

void TDBCFbQuery::Open()
{
    Prepare();
    m_query->bind(m_values);
    m_query->exec();
    m_eof = !m_query->next();
}

void TDBCFbQuery::Next()
{
    if (m_query && !m_eof)
        m_eof = !m_query->next();
}

void TDBCFbQuery::Last()
{
    while (!m_eof)
        Next();
}

void TDBCFbQuery::Close()
{
    if (m_query)
        m_query->close();
    m_eof = true;
}

void TDBCFbQuery::ExecSQL()
{
    Prepare();
    m_query->bind(m_values);
    m_query->exec();
    m_eof = true;
}

} // namespace comparer
