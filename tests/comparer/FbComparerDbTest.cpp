// The comparer's connection, script run and creation script against real embedded
// Firebird 3 databases made by isql-fb.

#include "StructureBuilder.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/parser/IbKeywords.h"
#include "updater/comparer/script/SQLExec.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString isql()
{
    QString p = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return p.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("isql")) : p;
}

// Runs a script through isql-fb, stopping at the first error; returns its exit code.
int runIsql(const QString& script, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql(), {QStringLiteral("-q"), QStringLiteral("-b")});
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitCode();
}

class FbComparerDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(isql().isEmpty());
        path = dir.filePath(QStringLiteral("TARGET.FDB"));
        QString out;
        ASSERT_EQ(runIsql(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                         "DEFAULT CHARACTER SET WIN1254;\n")
                              .arg(path),
                          &out),
                  0)
            << out.toStdString();
        conn.ConnectionOptions.DatabaseName = path;
        conn.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
        conn.OnErrorMessage = [this](TComponent*, const QString& t) { connErrors << t; };
    }

    QVariant scalar(const QString& sql)
    {
        Database db;
        ConnectParams p;
        p.database = path;
        p.charset = QStringLiteral("UTF8");
        db.attach(p);
        Transaction tr(db);
        return Query::scalar(tr, sql);
    }

    QTemporaryDir dir;
    QString path;
    TDBCConnectionFb conn;
    QStringList connErrors;
};

} // namespace

TEST_F(FbComparerDb, ConnectReadsTheDatabaseFacts)
{
    conn.SetConnected(true);
    ASSERT_TRUE(conn.Connected()) << connErrors.join(QStringLiteral("\n")).toStdString();
    const TIBDatabaseOptions& f = conn.IBServerOptions.IBDatabaseOptions;
    EXPECT_TRUE(f.ServerVersion.contains(QStringLiteral("Firebird 3")))
        << f.ServerVersion.toStdString();
    EXPECT_EQ(f.ODSMajor, 12);
    EXPECT_EQ(f.PageSize, 8192);
    EXPECT_EQ(f.SQLDialect, 3);
    EXPECT_EQ(f.ReadOnly, 0);
    EXPECT_EQ(conn.IBServerOptions.SQLServerVersion, st_FireBird_2x);
    EXPECT_EQ(conn.IBServerOptions.SQLDialect, 3);
    EXPECT_EQ(conn.IBServerOptions.DBCharSet(), QStringLiteral("WIN1254"));
    EXPECT_TRUE(conn.InTransaction());
    conn.SetConnected(false);
    EXPECT_FALSE(conn.Connected());
}

TEST_F(FbComparerDb, ReconnectWithAnotherCharsetAndBack)
{
    conn.SetConnected(true);
    ASSERT_TRUE(conn.Connected());
    conn.ReconnectWithCharSet(QStringLiteral("NONE"));
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(conn.database().params().charset, QStringLiteral("NONE"));
    conn.ReconnectWithCharSet(QStringLiteral("UTF8"));
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(conn.database().params().charset, QStringLiteral("UTF8"));
    EXPECT_TRUE(connErrors.isEmpty());
}

TEST_F(FbComparerDb, RefusedConnectionIsReportedOnceAndStaysClosed)
{
    conn.ConnectionOptions.DatabaseName = dir.filePath(QStringLiteral("MISSING.FDB"));
    conn.SetConnected(true);
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(connErrors.size(), 1);
}

TEST_F(FbComparerDb, ScriptRunGoesOnPastAFailedStatement)
{
    TIBSQLExec ex;
    ex.ShowFullLog = false;
    ex.SetDBCConnection(&conn);
    QStringList errors, log;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    ex.OnLogNextLine = [&](TComponent*, const QString& t) { log << t; };
    ex.AddStatement(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL, NAME VARCHAR(20))"),
                    TStatementKind::Statement, QStringLiteral("A"), objtype::Table, action::Create);
    ex.AddStatement(QStringLiteral("CREATE TABLE B (ID INTEGER)"), TStatementKind::Statement,
                    QStringLiteral("B"), objtype::Table, action::Create);
    TStatement* bad =
        ex.AddStatement(QStringLiteral("CREATE TABLE C (ID NOSUCHTYPE)"), TStatementKind::Statement,
                        QStringLiteral("C"), objtype::Table, action::Create);
    ex.AddStatement(
        QStringLiteral("CREATE PROCEDURE P_COUNT RETURNS (N INTEGER) AS\r\n"
                       "BEGIN\r\n  SELECT COUNT(*) FROM A INTO :N;\r\n  SUSPEND;\r\nEND"),
        TStatementKind::Procedure, QStringLiteral("P_COUNT"), objtype::Procedure, action::Create);
    TStatement* d = ex.AddStatement(QStringLiteral("COMMENT ON TABLE A IS\r\n'Ali''s'"),
                                    TStatementKind::Description, QStringLiteral("A"),
                                    objtype::Table, action::Description);
    d->DescriptionValue = QStringLiteral("Ali's");

    EXPECT_FALSE(ex.RunScript());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(ex.ErrorCount, 1);
    EXPECT_EQ(bad->ErrorText, errors[0]);
    EXPECT_TRUE(log.contains(QStringLiteral("< Script executed: 1 errors... >")));
    EXPECT_FALSE(conn.Connected()); // left as it was found

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                    "IN ('A', 'B', 'C')"))
                  .toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE "
                                    "RDB$PROCEDURE_NAME = 'P_COUNT'"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE "
                                    "RDB$RELATION_NAME = 'A'"))
                  .toString(),
              QStringLiteral("Ali's"));
}

TEST_F(FbComparerDb, StatementRunOnItsOwnIsLeftOutOfTheScriptAndTheRun)
{
    TIBSQLExec ex;
    ex.ShowFullLog = false;
    ex.SetDBCConnection(&conn);
    QStringList log;
    ex.OnLogNextLine = [&](TComponent*, const QString& t) { log << t; };
    TStatement* first =
        ex.AddStatement(QStringLiteral("CREATE TABLE E (ID INTEGER)"), TStatementKind::Statement,
                        QStringLiteral("E"), objtype::Table, action::Create);
    ex.AddStatement(QStringLiteral("CREATE TABLE F (ID INTEGER)"), TStatementKind::Statement,
                    QStringLiteral("F"), objtype::Table, action::Create);
    EXPECT_TRUE(ex.ExecuteOne(first));
    EXPECT_TRUE(first->Executed);
    QStringList lines;
    ex.GetScriptText(lines, false);
    EXPECT_EQ(lines, QStringList({QStringLiteral("CREATE TABLE F (ID INTEGER);"), QString()}));
    EXPECT_TRUE(ex.RunScript());
    EXPECT_TRUE(log.contains(QStringLiteral("< Skipping statement >: E: create")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                    "IN ('E', 'F')"))
                  .toInt(),
              2);
}

TEST_F(FbComparerDb, BreakOnErrorStopsAfterTheFailure)
{
    TIBSQLExec ex;
    ex.SetDBCConnection(&conn);
    ex.BreakOnError = true;
    int errors = 0;
    ex.OnErrorMessage = [&](TComponent*, const QString&) { ++errors; };
    ex.AddStatement(QStringLiteral("CREATE TABLE C (ID NOSUCHTYPE)"), TStatementKind::Statement);
    ex.AddStatement(QStringLiteral("CREATE TABLE D (ID INTEGER)"), TStatementKind::Statement);
    EXPECT_FALSE(ex.RunScript());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'D'"))
            .toInt(),
        0);
}

TEST_F(FbComparerDb, DescriptionFromAStructureIsStoredAsAComment)
{
    ASSERT_EQ(runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nCREATE TABLE \"DAY\" (NAME "
                                     "VARCHAR(10));\n")
                          .arg(path)),
              0);
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TTblData* t =
        b.table(QStringLiteral("DAY"), {{QStringLiteral("NAME"), QStringLiteral("VARCHAR(10)")}});
    t->Fields[0]->Description = QStringLiteral("Müşteri adı");
    TIBSQLExec ex;
    ex.SetDBCConnection(&conn);
    ex.AddDescription(t->Fields[0].get());
    EXPECT_TRUE(ex.RunScript());
    EXPECT_EQ(scalar(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE "
                                    "RDB$RELATION_NAME = 'DAY' AND RDB$FIELD_NAME = 'NAME'"))
                  .toString(),
              QStringLiteral("Müşteri adı"));
}

TEST_F(FbComparerDb, CreationScriptOfAStructureIsAcceptedByIsql)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TObjs& o = s.Lists();
    const QString created = dir.filePath(QStringLiteral("CREATED.FDB"));
    o.ConnectionOptions.DatabaseName = created;
    o.ConnectionOptions.Password = QStringLiteral("not-in-script");
    o.IBServerOptions.setDBCharSet(QStringLiteral("UTF8"));
    o.IBServerOptions.IBDatabaseOptions.PageSize = 8192;
    b.domain(QStringLiteral("D_NAME"), QStringLiteral("VARCHAR(40)"), true, QStringLiteral("''"));
    b.domain(QStringLiteral("D_AMOUNT"), QStringLiteral("NUMERIC(15,2)"), false,
             QStringLiteral("0"), QStringLiteral("(VALUE >= 0)"));
    b.table(QStringLiteral("CUSTOMERS"),
            {{QStringLiteral("ID"), QStringLiteral("INTEGER"), true},
             {QStringLiteral("NAME"), QStringLiteral("D_NAME"), false, {}, true},
             {QStringLiteral("BALANCE"), QStringLiteral("D_AMOUNT"), false, {}, true},
             {QStringLiteral("NOTE"), QStringLiteral("BLOB SUB_TYPE 1")},
             {QStringLiteral("DAY"), QStringLiteral("DATE")}});
    b.view(QStringLiteral("V_NAMES"), {QStringLiteral("ID"), QStringLiteral("NAME")},
           QStringLiteral("SELECT ID, NAME FROM CUSTOMERS"));
    b.procedure(QStringLiteral("P_BALANCE"), {{QStringLiteral("CUST"), QStringLiteral("INTEGER")}},
                {{QStringLiteral("TOTAL"), QStringLiteral("NUMERIC(15,2)")}},
                QStringLiteral("BEGIN\r\n  SELECT SUM(BALANCE) FROM CUSTOMERS WHERE ID = :CUST "
                               "INTO :TOTAL;\r\n  SUSPEND;\r\nEND"));
    b.trigger(
        QStringLiteral("CUSTOMERS_BI"), QStringLiteral("CUSTOMERS"), 1,
        QStringLiteral("AS\r\nBEGIN\r\n  IF (NEW.BALANCE IS NULL) THEN NEW.BALANCE = 0;\r\nEND"));

    QStringList lines;
    o.SaveScript(lines);
    const QString script = lines.join(QStringLiteral("\r\n"));
    EXPECT_FALSE(script.contains(QStringLiteral("not-in-script")));
    QString out;
    ASSERT_EQ(runIsql(script, &out), 0) << out.toStdString() << script.toStdString();

    TDBCConnectionFb check;
    check.ConnectionOptions.DatabaseName = created;
    check.SetConnected(true);
    ASSERT_TRUE(check.Connected());
    EXPECT_EQ(check.IBServerOptions.DBCharSet(), QStringLiteral("UTF8"));
    Database db;
    ConnectParams p;
    p.database = created;
    p.charset = QStringLiteral("UTF8");
    db.attach(p);
    Transaction tr(db);
    EXPECT_EQ(Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE "
                                               "RDB$PROCEDURE_NAME = 'P_BALANCE'"))
                  .toInt(),
              1);
    EXPECT_EQ(Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE "
                                               "RDB$TRIGGER_NAME = 'CUSTOMERS_BI'"))
                  .toInt(),
              1);
    EXPECT_EQ(Query::scalar(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_SOURCE) FROM "
                                               "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                               "'CUSTOMERS' AND RDB$FIELD_NAME = 'NAME'"))
                  .toString(),
              QStringLiteral("D_NAME"));
}

// Every word the keyword tables know, and every word Firebird 3 reserves, is tried as a bare
// column name: the server must refuse exactly the words reported as needing quotes.
TEST_F(FbComparerDb, ReservedWordsMatchTheServer)
{
    QSet<QString> words;
    for (const auto& e : IbKeywordTable())
        if (!e.Word.startsWith(QLatin1Char('_')))
            words.insert(e.Word);
    for (int v = st_InterBase_4x; v <= st_InterBase_75; ++v)
        for (const QString& w : ExtraReservedWords(static_cast<TIBSQLServerVersionType>(v)))
            words.insert(w);
    for (const QString& w : Firebird3ReservedWords())
        words.insert(w);
    Database db;
    ConnectParams p;
    p.database = path;
    db.attach(p);
    Transaction tr(db);
    QStringList mismatches;
    for (const QString& w : words) {
        bool refused = false;
        try {
            Query q(tr);
            q.prepareRaw(QStringLiteral("CREATE TABLE T (%1 INTEGER)").arg(w));
            q.exec();
        } catch (const DbError&) {
            refused = true;
        }
        if (tr.isActive())
            tr.rollback();
        if (refused != IsReservedName(w, st_FireBird_2x))
            mismatches << w + (refused ? QStringLiteral(" (refused)") : QStringLiteral(" (taken)"));
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(words.size(), 250);
}
