// Loading a Firebird script into the executor: the statements it holds, the settings it
// makes, and a script the parser cannot read whole is never run.

#include "updater/comparer/script/SQLExec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace comparer;

namespace {

// Holds copies of the statement fields under test, so assertions can index a plain vector instead
// of reaching through the executor's pointers.
struct Loaded
{
    TStatementKind kind;
    QString name;
    int objectType;
    QString text;
};

// Walks the executor by index from 0, so out[n] is the nth statement in script order and the tests
// can address statements by position.
std::vector<Loaded> loaded(const TSQLExec& ex)
{
    std::vector<Loaded> out;
    for (int i = 0; i < ex.StatementCount(); ++i) {
        const TStatement* st = ex.Statement(i);
        out.push_back({st->Kind, st->ObjName, st->ObjType, st->Text()});
    }
    return out;
}

TEST(ScriptLoad, AFileBecomesItsStatementsWithItsSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("update.sql"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Eleven script lines become nine statements: the two SET TERM lines steer the parser and are
    // not stored, which puts the procedure at index 8. The non-ASCII description has to come back
    // unchanged although the script names WIN1254.
    f.write("SET SQL DIALECT 3;\n"
            "SET NAMES WIN1254;\n"
            "CREATE TABLE T (A INTEGER);\n"
            "CREATE INDEX IX ON T (A);\n"
            "ALTER INDEX IX INACTIVE;\n"
            "COMMENT ON TABLE T IS 'Tablo';\n"
            "DESCRIBE TABLE T 'Açıklama';\n"
            "GRANT SELECT ON T TO PUBLIC;\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
            "SET TERM ; ^\n");
    // Closing flushes QFile's buffer; the executor opens the file again by name and could
    // otherwise read it short.
    f.close();
    TIBSQLExec ex;
    QStringList errors;
    // Set before loading, because parse errors are reported while the load runs.
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.LoadFromFile(name);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const std::vector<Loaded> st = loaded(ex);
    // An ASSERT, since the indexing below would run past the vector's end if statements were
    // missing.
    ASSERT_EQ(st.size(), 9u);
    EXPECT_EQ(st[0].kind, TStatementKind::SqlDialect);
    EXPECT_EQ(st[1].kind, TStatementKind::SetNames);
    EXPECT_EQ(st[2].text, QStringLiteral("CREATE TABLE T (A INTEGER)"));
    EXPECT_EQ(st[4].text, QStringLiteral("ALTER INDEX IX INACTIVE"));
    EXPECT_EQ(st[5].kind, TStatementKind::Description);
    EXPECT_EQ(st[5].text, QStringLiteral("COMMENT ON TABLE T IS 'Tablo'"));
    // DescriptionValue is the literal's content without its quotes, whereas the statement's text
    // keeps them.
    EXPECT_EQ(ex.Statement(6)->DescriptionValue, QStringLiteral("Açıklama"));
    EXPECT_EQ(st[7].objectType, objtype::Grant);
    // The semicolon after EXIT stays inside the body because ^ is the terminator there, and the ^
    // itself is not part of the text.
    EXPECT_EQ(st[8].text, QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
    // The two SET lines have a double effect: they are kept as statements 0 and 1 and also applied
    // to the executor's options.
    EXPECT_EQ(ex.IBServerOptions.SQLDialect, 3);
    EXPECT_EQ(ex.IBServerOptions.DBCharSet(), QStringLiteral("WIN1254"));
    EXPECT_FALSE(ex.Messages.HasErrors());
}

TEST(ScriptLoad, AScriptWithAParseErrorIsNotRun)
{
    TIBSQLExec ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    // The first statement is sound and the second has a column list that never closes. One bad
    // statement is enough to block the whole script.
    ex.LoadScript({QStringLiteral("CREATE TABLE T (A INTEGER);"),
                   QStringLiteral("CREATE TABLE U (A INTEGER,;")});
    EXPECT_TRUE(ex.Messages.HasErrors());
    ASSERT_FALSE(errors.isEmpty());
    // Drops the load errors so that the comparison after RunScript sees the refusal alone.
    errors.clear();
    // No connection is needed to refuse it: nothing of it is run.
    EXPECT_FALSE(ex.RunScript());
    // An exact match: the refusal comes before the check for a connection, which would have added
    // a message of its own.
    EXPECT_EQ(errors, QStringList{QStringLiteral("The script has parse errors; it was not run.")});
    // A fresh start forgets the refusal.
    ex.Reset();
    EXPECT_TRUE(ex.RunScript()); // an empty script
}

struct UnterminatedCase
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and limited to
    // characters googletest accepts there.
    const char* name;
    QStringList lines;
    // Searched for as a substring of the joined messages, so other errors may accompany it.
    const char* error;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnterminatedCase; without it a failing case is printed as raw bytes.
void PrintTo(const UnterminatedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnterminatedScript : public ::testing::TestWithParam<UnterminatedCase>
{
};

// An open comment or quote would take the rest of the script with it: the load says so, and
// the script is not run with statements missing or merged.
TEST_P(UnterminatedScript, IsALoadError)
{
    const UnterminatedCase& c = GetParam();
    TIBSQLExec ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.LoadScript(c.lines);
    EXPECT_TRUE(ex.Messages.HasErrors()) << ex.StatementCount();
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.join(QStringLiteral("\n")).contains(QString::fromUtf8(c.error)))
        << errors.join(QStringLiteral("\n")).toStdString();
    EXPECT_FALSE(ex.RunScript());
}

INSTANTIATE_TEST_SUITE_P(
    ScriptLoad, UnterminatedScript,
    ::testing::Values(UnterminatedCase{"Comment",
                                       {QStringLiteral("CREATE TABLE T (A INTEGER);"),
                                        QStringLiteral("/* the next table"),
                                        QStringLiteral("CREATE TABLE U (A INTEGER);")},
                                       "Unterminated comment (from line 2)"},
                      UnterminatedCase{"String",
                                       {QStringLiteral("CREATE EXCEPTION E 'eksik;"),
                                        QStringLiteral("CREATE TABLE U (A INTEGER);")},
                                       "Unterminated string (from line 1)"},
                      UnterminatedCase{
                          "StringInAProcedure",
                          {QStringLiteral("SET TERM ^;"),
                           QStringLiteral("CREATE PROCEDURE P AS BEGIN EXCEPTION E 'yarim; END^"),
                           QStringLiteral("SET TERM ;^"),
                           QStringLiteral("CREATE TABLE U (A INTEGER);")},
                          "Unterminated string (from line 2)"}),
    [](const ::testing::TestParamInfo<UnterminatedCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
