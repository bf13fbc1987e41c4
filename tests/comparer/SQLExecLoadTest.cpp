// Loading a Firebird script into the executor: the statements it holds, the settings it
// makes, and a script the parser cannot read whole is never run.

#include "updater/comparer/script/SQLExec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace comparer;

namespace {

struct Loaded
{
    TStatementKind kind;
    QString name;
    int objectType;
    QString text;
};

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
    f.close();
    TIBSQLExec ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.LoadFromFile(name);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const std::vector<Loaded> st = loaded(ex);
    ASSERT_EQ(st.size(), 9u);
    EXPECT_EQ(st[0].kind, TStatementKind::SqlDialect);
    EXPECT_EQ(st[1].kind, TStatementKind::SetNames);
    EXPECT_EQ(st[2].text, QStringLiteral("CREATE TABLE T (A INTEGER)"));
    EXPECT_EQ(st[4].text, QStringLiteral("ALTER INDEX IX INACTIVE"));
    EXPECT_EQ(st[5].kind, TStatementKind::Description);
    EXPECT_EQ(st[5].text, QStringLiteral("COMMENT ON TABLE T IS 'Tablo'"));
    EXPECT_EQ(ex.Statement(6)->DescriptionValue, QStringLiteral("Açıklama"));
    EXPECT_EQ(st[7].objectType, objtype::Grant);
    EXPECT_EQ(st[8].text, QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
    EXPECT_EQ(ex.IBServerOptions.SQLDialect, 3);
    EXPECT_EQ(ex.IBServerOptions.DBCharSet(), QStringLiteral("WIN1254"));
    EXPECT_FALSE(ex.Messages.HasErrors());
}

TEST(ScriptLoad, AScriptWithAParseErrorIsNotRun)
{
    TIBSQLExec ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.LoadScript({QStringLiteral("CREATE TABLE T (A INTEGER);"),
                   QStringLiteral("CREATE TABLE U (A INTEGER,;")});
    EXPECT_TRUE(ex.Messages.HasErrors());
    ASSERT_FALSE(errors.isEmpty());
    errors.clear();
    // No connection is needed to refuse it: nothing of it is run.
    EXPECT_FALSE(ex.RunScript());
    EXPECT_EQ(errors, QStringList{QStringLiteral("The script has parse errors; it was not run.")});
    // A fresh start forgets the refusal.
    ex.Reset();
    EXPECT_TRUE(ex.RunScript()); // an empty script
}

} // namespace
