/*
 * Builds the CREATE INDEX text from the flags and either an expression or column segments, and
 * asks the script for a reconnect when the index is released.
 */
#include "updater/comparer/model/IdxData.h"

#include "updater/comparer/script/CustomSQLExec.h"

#include <QStringList>

namespace comparer {

QString TIdxData::CreateText() const
{
    QString text = QStringLiteral("CREATE ");
    if (Unique)
        text += QStringLiteral("UNIQUE ");
    if (Descending)
        text += QStringLiteral("DESC ");
    text += QStringLiteral("INDEX ") + FullName() + QStringLiteral(" ON ") + QuotedName(TableName);
    // An expression replaces the column list entirely. It is appended with no separator, so Source
    // has to bring its own brackets.
    if (!Source.isEmpty())
        return text + QStringLiteral(" COMPUTED BY") + Source;
    QStringList columns;
    for (const auto& c : Columns)
        columns << QuotedName(c->Name);
    return text + QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void TIdxData::ReleaseDependants()
{
    TDbObj::ReleaseDependants();
    // The reconnect is queued after the generic release, and skipped when there is no script
    // store.
    if (TCustomSQLExec* script = ScriptStore())
        script->AddConnect();
}

// The index owns the new segment; the returned pointer stays valid as more are added, because the
// vector holds pointers.
TFldData* TIdxData::AddColumn(const QString& name)
{
    auto f = std::make_unique<TFldData>(Owner);
    f->Name = name;
    Columns.push_back(std::move(f));
    return Columns.back().get();
}

} // namespace comparer
