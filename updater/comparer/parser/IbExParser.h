#pragma once
// The PSQL body parser: follows the procedural and query grammar of Firebird through the
// body of a procedure or trigger, the query of a view and the expression of a computed
// column, an expression index or a check constraint, and records a dependency of the parsed
// object for every database object it meets. It builds no syntax tree.
//   IbExParser.cpp            entry points, errors, contexts and column references
//   IbExParserStatements.cpp  declarations, blocks and PSQL statements
//   IbExParserQueries.cpp     selects, FROM lists, plans and data statements
//   IbExParserExpressions.cpp conditions, values and factors

#include "updater/comparer/parser/IbParser.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace comparer {

class TFldData;

// One query level: the reader state at the start of its select list and the relations of
// its FROM clause (or of the statement's target).
class TSelectContext
{
public:
    int Line = 0;
    int Column = 0;
    QChar CurChar;
    int Position = 0;
    std::uint8_t TokenKind = 0;
    int TokenStart = 0;
    QString TokenText;
    QString StrValue;
    qint32 IntValue = 0;
    double FloatValue = 0;
    QChar QuoteChar;
    QStringList Tables;
    QStringList Aliases;
    bool Resolved = false;
};

class TIbExParser : public TIbParser
{
public:
    explicit TIbExParser(TCustomObjs* objs = nullptr,
                         TIBSQLServerVersionType serverVersion = st_FireBird_2x);
    ~TIbExParser() override;

    QString ClassName() const override { return QStringLiteral("TIbExParser"); }

    // Parses the source of a procedure, trigger, view, expression index, computed column or
    // check constraint and records what it uses.
    void ParseObject(TDbObj* obj);
    void ReadBody(TDbObj* obj, int from) override;
    void ReadParenthesizedExpression(TDbObj* obj, QString& text) override;
    void Error(const QString& text) override;
    // Inside a body a missing token never reads past the statement's terminator, so one bad
    // body does not take the statements after it along.
    void ExpectAndNext(std::uint8_t kind) override;

    QStringList LocalNames;
    TDbObj* CurrentObject = nullptr;

private:
    // Entry and bookkeeping (IbExParser.cpp).
    void parseBody(TDbObj* obj);
    void beginObject();
    bool objectHadErrors() const { return m_errorCount > m_errorsAtObjectStart; }
    void useEveryColumnNamed(TDbObj* obj, const QString& source);
    TSelectContext* pushContext();
    void popContext();
    TSelectContext* innermost() const;
    void saveState(TSelectContext& c) const;
    void restoreState(const TSelectContext& c);
    TDbObj* findRelation(const QString& name) const;
    bool relationHasColumn(TDbObj* relation, const QString& column) const;
    void columnRef(const QString& qualifier, const QString& column);
    void newOldRef(const QString& column);
    QString tableOfObject(TDbObj* obj) const;
    bool isWord(const char* word) const { return IsWord(QLatin1String(word)); }
    QChar nextNonBlank() const;
    bool enter();
    void leave() { --m_depth; }

    // Declarations, blocks and statements (IbExParserStatements.cpp).
    void parseDeclarations();
    void parseSubRoutine();
    void parseSubRoutineParams();
    void parseBlock();
    void parseStatement();
    void parseFor();
    void parseExecute();
    void parseFetch();
    void parseWhen();
    void parseAssignment();
    void parseVariables();
    void expectSemicolon();

    // Queries and data statements (IbExParserQueries.cpp).
    void parseSelectAfterKeyword();
    void parseWithSelect();
    void parseSelectTail();
    void parseList();
    void parseFromList();
    void parseJoinedRelation();
    void parseRelation();
    void parsePlan();
    void parsePlanItem();
    void parseInsert();
    void parseUpdate();
    void parseDelete();
    void parseMerge();
    void parseTargetRelation(QString& name, QString& alias);
    void parseRowsClauses();
    void parseReturning();

    // Expressions (IbExParserExpressions.cpp).
    void parseCondition();
    void parsePredicate();
    void parseValue();
    void parseFactor();
    void parseFunctionArgs(bool conditions, bool inSeparates);
    void parseOver();
    void parseCase();
    void parseSubquery();

    std::unique_ptr<TFldData> m_scratchField;
    std::vector<std::unique_ptr<TSelectContext>> m_contexts;
    int m_errorCount = 0;
    int m_errorsAtObjectStart = 0;
    int m_depth = 0;
};

} // namespace comparer
