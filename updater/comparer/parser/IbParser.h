#pragma once
// The Firebird parser: the dialect's keywords and the server-version rule for them. Its
// statement loop is added by the script parser.

#include "updater/comparer/parser/CustomSQLParser.h"

namespace comparer {

class TIbParser : public TCustomSQLParser
{
public:
    explicit TIbParser(TCustomObjs* objs = nullptr,
                       TIBSQLServerVersionType serverVersion = st_FireBird_2x);

    QString ClassName() const override { return QStringLiteral("TIbParser"); }
    QString QuoteIdent(const QString& name) const override;
    // Grants classified and indexes that only repeat a key constraint removed before the
    // common linking; columns and the views reading them then depend on their domains.
    void LinkDependencies() override;

    TIBSQLServerVersionType ServerVersion;
    int SQLDialect = 3;

protected:
    void FillResWords() override;
    std::uint8_t KeywordKind() override;
};

} // namespace comparer
