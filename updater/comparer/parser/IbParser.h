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

    TIBSQLServerVersionType ServerVersion;
    int SQLDialect = 3;

protected:
    void FillResWords() override;
    std::uint8_t KeywordKind() override;
};

} // namespace comparer
