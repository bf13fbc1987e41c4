// The script parser's statement loop: how each statement is classified and reported, and the
// settings a script makes.

#include "ParserHarness.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/model/TblData.h"

#include <gtest/gtest.h>

namespace comparer::test {
namespace {

// One script of a single statement, with everything the parser must report about it. The object
// type and action are compared as the plain numbers the parser reports, so renumbering either one
// breaks these rows.
struct StatementCase
{
    const char* label;
    const char* script;
    TStatementKind kind;
    const char* name;
    int objectType;
    int action;
    const char* text; // the reported text
};

void PrintTo(const StatementCase& c, std::ostream* os)
{
    *os << c.label;
}

class ScriptStatements : public ::testing::TestWithParam<StatementCase>
{
};

// Checks that one statement gives one report and that each part of the report matches the row.
TEST_P(ScriptStatements, ReportedOnceWithItsClassification)
{
    const StatementCase& c = GetParam();
    ParserHarness h;
    // Passing false leaves out the dialect statement that the harness otherwise puts first. With
    // it, the count below would be two and the first report would not be the row's own.
    h.parse(QString::fromUtf8(c.script), false);
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    // Fatal, because the first report is read next.
    ASSERT_EQ(h.statements.size(), 1u);
    const ReportedStatement& s = h.statements[0];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.name, QString::fromUtf8(c.name));
    EXPECT_EQ(s.objectType, c.objectType);
    EXPECT_EQ(s.action, c.action);
    EXPECT_EQ(s.text, QString::fromUtf8(c.text));
}

using SK = TStatementKind;
// The reported text is the statement without its terminator, while a quoted name is reported
// without quotes, as db.fdb is. A SET that has no kind of its own stays SK::Set with an empty name
// and is no error. GRANT reports its table as the name, but REVOKE reports none.
const StatementCase kStatements[] = {
    {"Connect", "CONNECT 'db.fdb' USER 'SYSDBA';", SK::Connect, "db.fdb", 0, 8,
     "CONNECT 'db.fdb' USER 'SYSDBA'"},
    {"Reconnect", "RECONNECT;", SK::ReConnect, "", 0, 0, "RECONNECT"},
    {"SetAutoddl", "SET AUTODDL OFF;", SK::Set, "", 0, 8, "SET AUTODDL OFF"},
    {"SetDialect", "SET SQL DIALECT 3;", SK::SqlDialect, "3", 0, 8, "SET SQL DIALECT 3"},
    {"SetBlobfile", "SET BLOBFILE 'b.lob';", SK::BlobFile, "b.lob", 0, 8, "SET BLOBFILE 'b.lob'"},
    {"SetNames", "SET NAMES WIN1254;", SK::SetNames, "WIN1254", 0, 8, "SET NAMES WIN1254"},
    {"SetUnknown", "SET TRANSACTION READ COMMITTED;", SK::Set, "", 0, 8,
     "SET TRANSACTION READ COMMITTED"},
    {"SetGenerator", "SET GENERATOR G TO -5;", SK::Statement, "G", 9, 2, "SET GENERATOR G TO -5"},
    {"SetStatistics", "SET STATISTICS INDEX IX;", SK::Statement, "IX", 6, 8,
     "SET STATISTICS INDEX IX"},
    {"DropSequence", "DROP SEQUENCE S;", SK::Statement, "S", 9, 3, "DROP SEQUENCE S"},
    {"DropTable", "DROP TABLE T;", SK::Statement, "T", 1, 3, "DROP TABLE T"},
    {"DropExternalFunction", "DROP EXTERNAL FUNCTION F;", SK::Statement, "F", 4, 3,
     "DROP EXTERNAL FUNCTION F"},
    {"Revoke", "REVOKE ALL ON T FROM U;", SK::Statement, "", 22, 3, "REVOKE ALL ON T FROM U"},
    {"AlterDomain", "ALTER DOMAIN D SET DEFAULT 0;", SK::Statement, "D", 7, 2,
     "ALTER DOMAIN D SET DEFAULT 0"},
    {"AlterSequence", "ALTER SEQUENCE S RESTART WITH 10;", SK::Statement, "S", 9, 2,
     "ALTER SEQUENCE S RESTART WITH 10"},
    {"Insert", "INSERT INTO T (A) VALUES (1);", SK::Insert, "T", 1, 12,
     "INSERT INTO T (A) VALUES (1)"},
    {"Update", "UPDATE T SET A = 1;", SK::Update, "T", 1, 13, "UPDATE T SET A = 1"},
    {"Delete", "DELETE FROM T WHERE A = 1;", SK::Delete, "T", 1, 14, "DELETE FROM T WHERE A = 1"},
    {"Select", "SELECT * FROM T;", SK::Select, "", 0, 0, "SELECT * FROM T"},
    {"Describe", "DESCRIBE TABLE T 'Cari';", SK::Description, "T", 1, 11,
     "DESCRIBE TABLE T 'Cari'"},
    {"CommentOnIsKept", "COMMENT ON TABLE T IS 'Cari';", SK::Description, "T", 1, 11,
     "COMMENT ON TABLE T IS 'Cari'"},
    {"GrantIsKept", "GRANT SELECT ON T TO PUBLIC;", SK::Statement, "T", 22, 1,
     "GRANT SELECT ON T TO PUBLIC"},
    {"AlterIndexIsKept", "ALTER INDEX IX INACTIVE;", SK::Statement, "IX", 6, 2,
     "ALTER INDEX IX INACTIVE"},
};

// Uses the label as the test name's suffix, so it must be unique and limited to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Loop, ScriptStatements, ::testing::ValuesIn(kStatements),
                         [](const ::testing::TestParamInfo<StatementCase>& info) {
                             return std::string(info.param.label);
                         });

// The semicolons inside the body must not split the procedure while ^ is the terminator. The two
// SET TERM lines change the parser's state and are not reported, so four statements in the script
// give two reports, plus the dialect in front.
TEST(ScriptParser, SetTermKeepsAProcedureBodyOneStatement)
{
    ParserHarness h;
    h.parse(QStringLiteral("SET TERM ^ ;\n"
                           "CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN X = 1; END^\n"
                           "SET TERM ; ^\n"
                           "CREATE GENERATOR G;"));
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(h.statements.size(), 3u); // the dialect, the procedure, the generator
    EXPECT_EQ(h.statements[1].text,
              QStringLiteral("CREATE PROCEDURE P AS DECLARE X INTEGER; BEGIN X = 1; END"));
    EXPECT_EQ(h.statements[1].objectType, 2);
    EXPECT_EQ(h.statements[2].name, QStringLiteral("G"));
    // The second SET TERM must have taken effect, or the generator's semicolon would not have
    // ended its statement.
    EXPECT_EQ(h.parser.Terminator, QStringLiteral(";"));
}

// The same statement is run before and after the dialect is changed, so only the dialect can
// explain the different outcome.
TEST(ScriptParser, DoubleQuotesAreNamesOnlyInDialect3)
{
    ParserHarness h;
    // No dialect statement may come first here, because the first CREATE has to be read in dialect
    // 1.
    h.parse(QStringLiteral("CREATE GENERATOR \"Gen\";\n"
                           "SET SQL DIALECT 3;\n"
                           "CREATE GENERATOR \"Gen\";"),
            false);
    // In dialect 1 the quoted text is no name: an error, and only the dialect 3 statement
    // makes a generator, named with its case kept.
    ASSERT_FALSE(h.errors().isEmpty());
    EXPECT_EQ(h.objs.List(TObjListKind::Generators).Count(), 1);
    ASSERT_TRUE(h.objs.FindGenerator(QStringLiteral("Gen")));
    // Compares the stored name itself, so the case is checked apart from how the lookup matches
    // names.
    EXPECT_EQ(h.objs.FindGenerator(QStringLiteral("Gen"))->Name, QStringLiteral("Gen"));
}

// The clauses end up in three places: the file name in the report, the user and password in
// ConnectionOptions, and the page size and character set both in the parser and in the structure's
// server options.
TEST(ScriptParser, CreateDatabaseFillsTheOptions)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE DATABASE 'c:\\\\data\\\\x.gdb' USER 'SYSDBA' PASSWORD 'pw' "
                           "PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1254;"),
            false);
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(h.statements.size(), 1u);
    EXPECT_EQ(h.statements[0].kind, TStatementKind::CreateDb);
    // The C++ literal stands for a path with two backslashes at each step, in the script as in the
    // result. The parser must treat a backslash in a string as an ordinary character and keep
    // both.
    EXPECT_EQ(h.statements[0].name, QStringLiteral("c:\\\\data\\\\x.gdb"));
    EXPECT_EQ(h.parser.ConnectionOptions.UserName, QStringLiteral("SYSDBA"));
    EXPECT_EQ(h.parser.ConnectionOptions.Password, QStringLiteral("pw"));
    EXPECT_EQ(h.parser.PageSize, 4096);
    EXPECT_EQ(h.parser.DBCharSet, QStringLiteral("WIN1254"));
    EXPECT_EQ(h.objs.IBServerOptions.DBCharSet(), QStringLiteral("WIN1254"));
    EXPECT_EQ(h.objs.IBServerOptions.IBDatabaseOptions.PageSize, 4096);
}

// These statements are read to their end without an error or a report, so a listener on statements
// never learns of them.
TEST(ScriptParser, CommitAndReinsertAreConsumedSilently)
{
    ParserHarness h;
    h.parse(QStringLiteral("COMMIT WORK;\nREINSERT INTO T VALUES (1);\nCOMMIT;"), false);
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(h.statements.empty());
}

// A statement that cannot be recognised must not stop the run, and the generator after it still
// has to be created.
TEST(ScriptParser, UnknownStatementsAreErrorsAndTheLoopGoesOn)
{
    ParserHarness h;
    h.parse(QStringLiteral("FROB X;\nCREATE GENERATOR G;"), false);
    ASSERT_GE(h.errors().size(), 1);
    // FROB is no keyword, so the message names the kind of token found and not the word itself.
    EXPECT_EQ(h.errors()[0], QStringLiteral("Unknown statement: <Ident>"));
    EXPECT_EQ(h.errorEvents.size(), 1); // only the first error reaches the event
    EXPECT_TRUE(h.objs.FindGenerator(QStringLiteral("G")));
}

// Both spellings, DESCRIBE and COMMENT ON, store their text on the model object. The field's text
// must go to the field and leave the table's own description alone.
TEST(ScriptParser, DescribeSetsTheDescriptionOfTheObject)
{
    ParserHarness h;
    h.parse(QStringLiteral("CREATE TABLE T (A INTEGER);\n"
                           "DESCRIBE FIELD A TABLE T 'Alan';\n"
                           "COMMENT ON TABLE T IS 'Tablo';"));
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    TTblData* t = h.objs.FindTable(QStringLiteral("T"));
    // Fatal, since the table is dereferenced below.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Description, QStringLiteral("Tablo"));
    EXPECT_EQ(t->FindField(QStringLiteral("A"))->Description, QStringLiteral("Alan"));
    // Index 2 is the DESCRIBE FIELD statement, after the dialect and the CREATE TABLE. For a
    // field, the owning table is reported in subName.
    EXPECT_EQ(h.statements[2].subName, QStringLiteral("T"));
    EXPECT_EQ(h.statements[2].objectType, 11);
}

} // namespace
} // namespace comparer::test
