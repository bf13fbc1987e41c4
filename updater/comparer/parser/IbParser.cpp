#include "updater/comparer/parser/IbParser.h"

#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/parser/IbKeywords.h"

namespace comparer {

TIbParser::TIbParser(TCustomObjs* objs, TIBSQLServerVersionType serverVersion)
    : TCustomSQLParser(objs), ServerVersion(serverVersion)
{
    // The base constructor could only reach the base word list.
    ResWords.Clear();
    FillResWords();
}

void TIbParser::FillResWords()
{
    TCustomSQLParser::FillResWords();
    for (const auto& e : IbKeywordTable())
        ResWords.AddWord(e.Word, e.Kind);
}

std::uint8_t TIbParser::KeywordKind()
{
    const std::uint8_t kind = TCustomSQLParser::KeywordKind();
    if (kind >= tk::FirstKeyword && !IsKindReserved(kind, ServerVersion))
        return tk::Ident;
    return kind;
}

QString TIbParser::QuoteIdent(const QString& name) const
{
    return QuoteName(name, dbInterBase, ServerVersion, SQLDialect);
}

} // namespace comparer
