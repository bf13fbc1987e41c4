#pragma once
// The Firebird script parser: the dialect's keywords and the server-version rule for them,
// the statement loop that splits a script into statements and reports each, and the readers
// that build the objects a schema statement describes into the structure.
//   IbParser.cpp        keywords, statement loop, settings, drops, descriptions, comments
//   IbParserTables.cpp  tables, domains, columns, data types and constraints
//   IbParserObjects.cpp indexes, views, procedures, triggers, functions, generators,
//                       exceptions, roles and grants

#include "updater/comparer/parser/CustomSQLParser.h"

#include <memory>
#include <vector>

namespace comparer {

class TCtrData;
class TDbObj;
class TDmnData;
class TFldData;
class TObjs;
class TPrcData;
class TTblData;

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

    // A script starts in dialect 1 with AUTODDL on; its own SET statements change them.
    void Parse(const QStringList& lines, TCustomObjs* objs) override;
    void ParseStatements() override;

    // Reads the source of a body or expression and stores it as the object's source; From
    // is the 1-based index where the source starts, or -1 for the reader's position.
    virtual void ReadBody(TDbObj* obj, int from);
    // Reads the value of a DEFAULT clause into text.
    virtual void ReadParenthesizedExpression(TDbObj* obj, QString& text);

    // Tables, domains, columns and constraints.
    void ParseCreateTable(bool globalTemporary);
    void ParseAlterTable();
    void ParseCreateDomain();
    std::unique_ptr<TFldData> ParseColumn(TDbObj* table);
    void ParseDataType(TFldData& field, TDmnData* domain);
    // What follows TYPE OF: a domain, or COLUMN and the table and column named.
    void parseTypeOf(TFldData& field, TDmnData* domain);
    void ParseLength(TFldData& field);
    void ParseArrayBounds(TFldData& field);
    void ParseFieldOptions(TFldData& field, bool isDomain);
    void ParseConstraint(TCtrData* constraint, TFldData* column, TTblData* table,
                         const QString& tableName);
    void ParseNamedConstraint(TFldData* column, TTblData* table, const QString& tableName);
    void ParseForeignKey(TTblData* table, TCtrData& constraint);
    void ParseUsingIndex(TCtrData& constraint);
    void ParseNameList(QStringList& list);

    // Indexes, views, procedures, triggers, functions, generators, exceptions, roles, grants.
    void ParseCreateIndex();
    void ParseAlterIndex();
    void ParseCreateView();
    void ParseProcedure(std::uint8_t operation);
    void ParseParameters(TPrcData& procedure);
    void ParseTrigger(std::uint8_t operation);
    void ParseExternalFunction();
    void ParseCreateGenerator();
    void ParseCreateRole();
    void ParseException(TDbObj* existing);
    void ParseGrant();

    TIBSQLServerVersionType ServerVersion;
    int SQLDialect = 3;
    bool AutoDDL = true;
    QString DBCharSet; // upper case
    int PageSize = 0;
    int StatementHandle = 0;
    // The text of the description statement being reported (DESCRIBE, COMMENT ON).
    QString DescriptionValue;

protected:
    void FillResWords() override;
    std::uint8_t KeywordKind() override;
    void ScanToken() override;

    // Reports the current statement with the kind Statement.
    void Report(const QString& name, std::uint8_t objectType, std::uint8_t action,
                const QString& subName = QString());
    void ReportKind(TStatementKind kind, const QString& name, std::uint8_t objectType,
                    std::uint8_t action, const QString& subName = QString());
    // Skips to the terminator (or the end) and reports the statement, then passes the
    // terminator.
    void SkipAndReport(TStatementKind kind, const QString& name, std::uint8_t objectType,
                       std::uint8_t action);
    void ExpectTerminatorAndNext() { ExpectAndNext(tk::Terminator); }
    bool AtStatementEnd() const { return TokenKind == tk::Terminator || TokenKind == tk::Eof; }
    TObjs* Structure() const;
    bool IgnoreIBEObjects() const;
    // The table a CREATE TABLE is reading; it joins the structure only at the statement's end.
    TTblData* m_tableInCreation = nullptr;
    // Removes every dependency record of the object, on both sides.
    void ReleaseRecords(TDbObj* obj);

private:
    void parseCreate();
    void parseAlter();
    void parseSet();
    void parseSetTerm();
    void parseDatabase(bool creating);
    void parseDrop();
    void parseRevoke();
    void parseDescribe();
    void parseComment();
    void parseDml();
    void parseBlob(TFldData& field);
    void setDescription(TDbObj* obj, const QString& text);

    bool m_inCreateTable = false;
    std::vector<TCtrData*> m_tableConstraints; // of the CREATE TABLE being read
};

// Operations of ParseProcedure and ParseTrigger.
namespace ibop {
constexpr std::uint8_t Create = 1, Alter = 2;
}

} // namespace comparer
