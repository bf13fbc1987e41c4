#pragma once
// SQL layer of the parser family: comments, the "||" operator, the statement terminator and
// the connection options that CONNECT and CREATE DATABASE statements of a script carry.

#include "updater/comparer/base/ComparerOptions.h"
#include "updater/comparer/parser/CustomParser.h"

#include <initializer_list>

namespace comparer {

class TCustomSQLParser : public TCustomParser
{
public:
    explicit TCustomSQLParser(TCustomObjs* objs = nullptr);

    QString ClassName() const override { return QStringLiteral("TCustomSQLParser"); }
    void Parse(const QStringList& lines, TCustomObjs* objs) override;

    virtual bool ReadComment();
    virtual void SkipUntil(std::initializer_list<std::uint8_t> kinds);
    virtual QString StatementText(int from) const;
    virtual QString QuoteIdent(const QString& name) const { return name; }
    // Grants re-keyed; indexes and constraints on their tables and columns, foreign keys on
    // the keys they refer to, grants on their objects and grantees.
    void LinkDependencies() override;

    TConnectionOptions ConnectionOptions;
    QString CommentText;

protected:
    void ScanToken() override;
    bool SkipWhite() override;
};

} // namespace comparer
