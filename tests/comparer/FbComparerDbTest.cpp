// The comparer's connection, script run and creation script against real embedded
// Firebird 3 databases made by isql-fb.

#include "IsqlRunner.h"
#include "StructureBuilder.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/RolData.h"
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

// Gives each test a temporary directory with a fresh database made by isql, and a connection that
// is pointed at it but not yet opened. A test typically lets the connection or a script executor
// change a database, then checks the outcome through scalar() or an attachment of its own, which
// sees committed work alone. The member path says which database scalar() reads, so tests that
// make several databases move it before reading. Executors share the fixture's connection, so what
// a script does to that connection is visible in the test too.
class FbComparerDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // directory, an isql program and a database.
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(isql().isEmpty());
        path = dir.filePath(QStringLiteral("TARGET.FDB"));
        QString out;
        // The page size and character set chosen here are read back by the first test, so changing
        // them means changing its expected values 8192 and WIN1254.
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

    // Each call attaches anew to whatever path names at that moment and reads in a new
    // transaction. Changes the tested connection has not committed are therefore not seen, which
    // turns a plain read into a check that the commit took place. The locals are destroyed in
    // reverse order, so the transaction ends before the database object goes.
    QVariant scalar(const QString& sql)
    {
        db::Database db;
        db::ConnectParams p;
        p.database = path;
        p.charset = QStringLiteral("UTF8");
        db.attach(p);
        db::Transaction tr(db);
        return db::Query::scalar(tr, sql);
    }

    // Declared first and so destroyed last: the directory with the database files is removed after
    // the connection to them is gone.
    QTemporaryDir dir;
    QString path;
    TDBCConnectionFb conn;
    QStringList connErrors;
};

} // namespace

TEST_F(FbComparerDb, ConnectReadsTheDatabaseFacts)
{
    // SetConnected hands back no result here; success is read from Connected(), and the reason for
    // a failure arrives through OnErrorMessage.
    conn.SetConnected(true);
    ASSERT_TRUE(conn.Connected()) << connErrors.join(QStringLiteral("\n")).toStdString();
    const TIBDatabaseOptions& f = conn.IBServerOptions.IBDatabaseOptions;
    // Just the leading part of the version text is compared, so another Firebird 3 build passes as
    // well.
    EXPECT_TRUE(f.ServerVersion.contains(QStringLiteral("Firebird 3")))
        << f.ServerVersion.toStdString();
    // 12 is the major number of the on-disk structure that Firebird 3 creates; a newer server
    // making the file would change it.
    EXPECT_EQ(f.ODSMajor, 12);
    EXPECT_EQ(f.PageSize, 8192);
    EXPECT_EQ(f.SQLDialect, 3);
    EXPECT_EQ(f.ReadOnly, 0);
    EXPECT_GT(f.ImplementationNumber, 0);
    EXPECT_GT(f.ImplementationClass, 0);
    // A Firebird 3 server is classed under the 2.x value. The reserved word test passes the same
    // value to IsReservedName, so the two have to change together.
    EXPECT_EQ(conn.IBServerOptions.SQLServerVersion, st_FireBird_2x);
    EXPECT_EQ(conn.IBServerOptions.SQLDialect, 3);
    EXPECT_EQ(conn.IBServerOptions.DBCharSet(), QStringLiteral("WIN1254"));
    // Connecting also leaves a transaction open, without a separate call to start one.
    EXPECT_TRUE(conn.InTransaction());
    conn.SetConnected(false);
    EXPECT_FALSE(conn.Connected());
}

TEST_F(FbComparerDb, NewDatabaseTakesADefaultCharacterSetOnlyWhenOneIsSet)
{
    // One connection object makes both databases, and the order matters: PLAIN.FDB has to be made
    // before the character set is set, or it would receive WIN1254 too.
    TDBCConnectionFb maker;
    maker.OnErrorMessage = [this](TComponent*, const QString& t) { connErrors << t; };
    maker.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
    maker.ConnectionOptions.DatabaseName = dir.filePath(QStringLiteral("PLAIN.FDB"));
    ASSERT_TRUE(maker.CreateDatabase()) << connErrors.join(QStringLiteral("\n")).toStdString();
    // Set in lower case on purpose: the server stores the name in upper case, as the last check of
    // this test expects.
    maker.IBServerOptions.setDBCharSet(QStringLiteral("win1254"));
    maker.ConnectionOptions.DatabaseName = dir.filePath(QStringLiteral("TURKISH.FDB"));
    ASSERT_TRUE(maker.CreateDatabase());
    // COALESCE makes a null name read as NONE, so the check holds whether the server stores no
    // name or the name NONE. TRIM removes the padding of the system column.
    const QString read =
        QStringLiteral("SELECT COALESCE(TRIM(RDB$CHARACTER_SET_NAME), 'NONE') FROM RDB$DATABASE");
    // Moves the reads of scalar() to the first of the two files; the same is done below for the
    // second.
    path = dir.filePath(QStringLiteral("PLAIN.FDB"));
    EXPECT_EQ(scalar(read).toString(), QStringLiteral("NONE"));
    path = dir.filePath(QStringLiteral("TURKISH.FDB"));
    EXPECT_EQ(scalar(read).toString(), QStringLiteral("WIN1254"));
}

TEST_F(FbComparerDb, ReconnectWithAnotherCharsetAndBack)
{
    conn.SetConnected(true);
    ASSERT_TRUE(conn.Connected());
    // Goes away from the first character set and on to another, so that a reconnect is also tried
    // on a connection that was itself the result of one. The character set is checked in the
    // parameters of the open database object, and an empty error list shows that neither change
    // was reported as a failure.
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
    // No file of this name is ever made in the directory, so the attach has to fail.
    conn.ConnectionOptions.DatabaseName = dir.filePath(QStringLiteral("MISSING.FDB"));
    conn.SetConnected(true);
    EXPECT_FALSE(conn.Connected());
    // Exactly one: an unreported failure and one reported twice would both fail here.
    EXPECT_EQ(connErrors.size(), 1);
}

TEST_F(FbComparerDb, ScriptRunGoesOnPastAFailedStatement)
{
    // The executor gets a connection that is still closed, so the run has to open it itself and
    // close it again at the end. Five statements are queued, of which the third is refused, to
    // show that those behind it still run.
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
    // The server refuses the unknown type. The pointer is used again after more statements were
    // added and the script was run, so the executor has to keep its statements at a fixed address
    // while its list grows.
    TStatement* bad =
        ex.AddStatement(QStringLiteral("CREATE TABLE C (ID NOSUCHTYPE)"), TStatementKind::Statement,
                        QStringLiteral("C"), objtype::Table, action::Create);
    // The body holds semicolons but is one statement: the executor sends it whole and does not
    // split it. It reads table A, so it also depends on the first statement having taken effect.
    ex.AddStatement(
        QStringLiteral("CREATE PROCEDURE P_COUNT RETURNS (N INTEGER) AS\r\n"
                       "BEGIN\r\n  SELECT COUNT(*) FROM A INTO :N;\r\n  SUSPEND;\r\nEND"),
        TStatementKind::Procedure, QStringLiteral("P_COUNT"), objtype::Procedure, action::Create);
    // The SQL text carries the apostrophe doubled and DescriptionValue carries it plain; the
    // stored description has to come out as the plain form.
    TStatement* d = ex.AddStatement(QStringLiteral("COMMENT ON TABLE A IS\r\n'Ali''s'"),
                                    TStatementKind::Description, QStringLiteral("A"),
                                    objtype::Table, action::Description);
    d->DescriptionValue = QStringLiteral("Ali's");
    QStringList events;
    // Progress and statement events go into one list, so their order relative to each other is
    // checked and not just their number.
    ex.OnProgressUpdate = [&](TComponent*, int v, int max) {
        events << QStringLiteral("p%1/%2").arg(v).arg(max);
    };
    ex.OnBeforeStatementExecute = [&](TComponent*, int i) {
        events << QStringLiteral("b%1").arg(i);
    };
    ex.OnAfterStatementExecute = [&](TComponent*, int i) {
        events << QStringLiteral("a%1").arg(i);
    };

    EXPECT_FALSE(ex.RunScript());
    // The maximum is the last index, 4 for five statements. After an opening p0/4 each statement
    // gives b, p and a with its own index, and the failed one is no exception: b2 p2/4 a2.
    EXPECT_EQ(events.join(QLatin1Char(' ')),
              QStringLiteral("p0/4 b0 p0/4 a0 b1 p1/4 a1 b2 p2/4 a2 b3 p3/4 a3 b4 p4/4 a4"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(ex.ErrorCount, 1);
    // The text reported through the event is also kept on the statement that caused it.
    EXPECT_EQ(bad->ErrorText, errors[0]);
    EXPECT_TRUE(log.contains(QStringLiteral("< Script executed: 1 errors... >")));
    EXPECT_FALSE(conn.Connected()); // left as it was found

    // C is among the names looked for, so a count of 2 shows that A and B exist and that the
    // refused table left nothing behind.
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
    // Two statements are queued and the first is run by itself. Its Executed mark then has to keep
    // it out of the script text and out of the later run.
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
    // The executed statement is missing from the text; the remaining one gets a closing semicolon
    // and is followed by an empty line.
    EXPECT_EQ(lines, QStringList({QStringLiteral("CREATE TABLE F (ID INTEGER);"), QString()}));
    // Success also proves the skip: creating E a second time would be refused by the server and
    // the run would return false.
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
    // With this set the first failure ends the run, in contrast to the script above that carries
    // on past one.
    ex.BreakOnError = true;
    int errors = 0;
    ex.OnErrorMessage = [&](TComponent*, const QString&) { ++errors; };
    // The failing statement has to come first. The missing table D is then the proof that the run
    // stopped, since nothing is wrong with that statement itself.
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
    // The table exists twice, on the server through isql and in the structure through the builder.
    // The run adds nothing but the description, so both have to use the same table and column
    // names.
    ASSERT_EQ(runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nCREATE TABLE \"DAY\" (NAME "
                                     "VARCHAR(10));\n")
                          .arg(path)),
              0);
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TTblData* t =
        b.table(QStringLiteral("DAY"), {{QStringLiteral("NAME"), QStringLiteral("VARCHAR(10)")}});
    // The letters outside ASCII have to survive the way into a WIN1254 database and back over the
    // UTF8 attachment of scalar().
    t->Fields[0]->Description = QStringLiteral("Müşteri adı");
    TIBSQLExec ex;
    ex.SetDBCConnection(&conn);
    // Just the field object is passed: the table and column names and the text to store have to be
    // taken from it.
    ex.AddDescription(t->Fields[0].get());
    EXPECT_TRUE(ex.RunScript());
    EXPECT_EQ(scalar(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE "
                                    "RDB$RELATION_NAME = 'DAY' AND RDB$FIELD_NAME = 'NAME'"))
                  .toString(),
              QStringLiteral("Müşteri adı"));
}

TEST_F(FbComparerDb, CreationScriptOfAStructureIsAcceptedByIsql)
{
    // Builds a structure in memory, lets it write its own creation script, runs that script
    // through isql and then looks for the objects in the new database. It covers the order of the
    // script as well: a table needs its domains, the view and procedure need the table, and the
    // grant needs both table and role.
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TObjs& o = s.Lists();
    const QString created = dir.filePath(QStringLiteral("CREATED.FDB"));
    // A file that does not exist yet: the script itself has to create it, with the character set
    // and page size set below.
    o.ConnectionOptions.DatabaseName = created;
    // A recognisable value, so that the check on the finished script can tell whether the password
    // got into it.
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
    // The primary key's statement gives no constraint name, while the check constraint below is
    // named, so both forms pass through the script.
    o.AddObject(new TestConstraint(&o, kind::PrimaryKey, "", "INTEG_1",
                                   "ALTER TABLE CUSTOMERS ADD PRIMARY KEY (ID)"));
    o.AddObject(new TestConstraint(&o, kind::Check, "CHK_BALANCE", "",
                                   "ALTER TABLE CUSTOMERS ADD CONSTRAINT CHK_BALANCE "
                                   "CHECK(BALANCE < 1000000)"));
    auto* reader = new TRolData(&o);
    reader->Name = QStringLiteral("R_READ");
    o.AddObject(reader);
    auto g = std::make_unique<TGntData>(&o);
    g->Privileges = priv::Select;
    g->ObjectName = QStringLiteral("CUSTOMERS");
    g->ObjectType = 0;
    g->Grantee = QStringLiteral("R_READ");
    // The grant is handed over by move, so its fields have to be filled in before this point; g
    // must not be used afterwards.
    o.AddGrant(std::move(g));

    QStringList lines;
    o.SaveScript(lines);
    const QString script = lines.join(QStringLiteral("\r\n"));
    EXPECT_FALSE(script.contains(QStringLiteral("not-in-script")));
    QString out;
    // isql takes the whole script in one go, and a nonzero exit code stops the test before
    // anything is read from a database that may not exist. On failure both the output of isql and
    // the script are printed.
    ASSERT_EQ(runIsql(script, &out), 0) << out.toStdString() << script.toStdString();

    TDBCConnectionFb check;
    check.ConnectionOptions.DatabaseName = created;
    check.SetConnected(true);
    ASSERT_TRUE(check.Connected());
    // UTF8 comes from the structure; the fixture's own database has WIN1254, so the two cannot be
    // mistaken for each other.
    EXPECT_EQ(check.IBServerOptions.DBCharSet(), QStringLiteral("UTF8"));
    db::Database db;
    db::ConnectParams p;
    p.database = created;
    p.charset = QStringLiteral("UTF8");
    db.attach(p);
    db::Transaction tr(db);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE "
                                                   "RDB$PROCEDURE_NAME = 'P_BALANCE'"))
                  .toInt(),
              1);
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE "
                                                   "RDB$TRIGGER_NAME = 'CUSTOMERS_BI'"))
                  .toInt(),
              1);
    // The same system table also lists NOT NULL constraints, hence the filter on two types.
    // Sorting in the inner query gives LIST a fixed order, CHECK before PRIMARY KEY, to compare
    // with.
    EXPECT_EQ(
        db::Query::scalar(tr, QStringLiteral("SELECT LIST(TRIM(RDB$CONSTRAINT_TYPE)) FROM "
                                             "(SELECT RDB$CONSTRAINT_TYPE FROM "
                                             "RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = "
                                             "'CUSTOMERS' AND RDB$CONSTRAINT_TYPE IN ('CHECK', "
                                             "'PRIMARY KEY') ORDER BY 1)"))
            .toString(),
        QStringLiteral("CHECK,PRIMARY KEY"));
    // The privilege is stored as the letter S, the counterpart of the priv::Select given to the
    // grant above.
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE "
                                                   "RDB$USER = 'R_READ' AND RDB$RELATION_NAME = "
                                                   "'CUSTOMERS' AND RDB$PRIVILEGE = 'S'"))
                  .toInt(),
              1);
    // Shows that the column still refers to its domain. Had the script spelled out VARCHAR(40)
    // instead, the server would have made an unnamed domain with an RDB$ name for the column.
    EXPECT_EQ(db::Query::scalar(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_SOURCE) FROM "
                                                   "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                                   "'CUSTOMERS' AND RDB$FIELD_NAME = 'NAME'"))
                  .toString(),
              QStringLiteral("D_NAME"));
}

// The terminal words of the Firebird 3 server's own grammar (its reserved and non-reserved
// keywords alike), written down once from the grammar so that the reserved list is checked
// against words it was not made from.
const char* const kServerGrammarWords =
    "ABS ABSOLUTE ACCENT ACOS ACOSH ACTION ACTIVE ADD ADMIN AFTER ALL ALTER ALWAYS AND ANY "
    "AS ASC ASCII_CHAR ASCII_VAL ASIN ASINH AT ATAN ATAN2 ATANH AUTO AUTONOMOUS AVG BACKUP "
    "BEFORE BEGIN BETWEEN BIGINT BIND_PARAM BIN_AND BIN_NOT BIN_OR BIN_SHL BIN_SHR BIN_XOR "
    "BIT_LENGTH BLOB BLOCK BODY BOOLEAN BOTH BREAK BY CALLER CASCADE CASE CAST CEIL CHAR "
    "CHARACTER CHARACTER_LENGTH CHAR_LENGTH CHAR_TO_UUID CHECK CLOSE COALESCE COLLATE "
    "COLLATION COLUMN COMMENT COMMIT COMMITTED COMMON COMPUTED CONDITIONAL CONNECT "
    "CONSTRAINT CONTAINING CONTINUE CORR COS COSH COT COUNT COVAR_POP COVAR_SAMP CREATE "
    "CROSS CSTRING CURRENT CURRENT_CONNECTION CURRENT_DATE CURRENT_ROLE CURRENT_TIME "
    "CURRENT_TIMESTAMP CURRENT_TRANSACTION CURRENT_USER CURSOR DATA DATABASE DATE DATEADD "
    "DATEDIFF DAY DDL DEC DECIMAL DECLARE DECODE DECRYPT DEFAULT DELETE DELETING DENSE_RANK "
    "DESC DESCRIPTOR DETERMINISTIC DIFFERENCE DISCONNECT DISTINCT DO DOMAIN DOUBLE DROP ELSE "
    "ENCRYPT END ENGINE ENTRY_POINT ESCAPE EXCEPTION EXECUTE EXISTS EXIT EXP EXTERNAL "
    "EXTRACT FALSE FETCH FILE FILTER FIRST FIRSTNAME FIRST_VALUE FLOAT FLOOR FOR FOREIGN "
    "FREE_IT FROM FULL FUNCTION GDSCODE GENERATED GENERATOR GEN_ID GEN_UUID GLOBAL GRANT "
    "GRANTED GROUP HASH HAVING HOUR IDENTITY IF IGNORE IIF IN INACTIVE INCREMENT INDEX INNER "
    "INPUT_TYPE INSENSITIVE INSERT INSERTING INT INTEGER INTO IS ISOLATION JOIN KEY LAG LAST "
    "LASTNAME LAST_VALUE LEAD LEADING LEAVE LEFT LENGTH LEVEL LIKE LIMBO LINGER LIST LN "
    "LOCALTIME LOCALTIMESTAMP LOCK LOG LOG10 LONG LOWER LPAD MANUAL MAPPING MATCHED MATCHING "
    "MAXIMUM MAXVALUE MERGE MIDDLENAME MILLISECOND MINIMUM MINUTE MINVALUE MOD MODULE_NAME "
    "MONTH NAME NAMES NATIONAL NATURAL NCHAR NEXT NO NOT NTH_VALUE NULL NULLIF NULLS NUMERIC "
    "OCTET_LENGTH OF OFFSET ON ONLY OPEN OPTION OR ORDER OS_NAME OUTER OUTPUT_TYPE OVER "
    "OVERFLOW OVERLAY PACKAGE PAD PAGE PAGES PAGE_SIZE PARAMETER PARTITION PASSWORD PI "
    "PLACING PLAN PLUGIN POSITION POST_EVENT POWER PRECISION PRESERVE PRIMARY PRIOR "
    "PRIVILEGES PROCEDURE PROTECTED RAND RANK RDB$GET_CONTEXT RDB$RECORD_VERSION "
    "RDB$SET_CONTEXT READ REAL RECREATE RECURSIVE REFERENCES REGR_AVGX REGR_AVGY REGR_COUNT "
    "REGR_INTERCEPT REGR_R2 REGR_SLOPE REGR_SXX REGR_SXY REGR_SYY RELATIVE RELEASE REPLACE "
    "REQUESTS RESERVING RESTART RESTRICT RETAIN RETURN RETURNING RETURNING_VALUES RETURNS "
    "REVERSE REVOKE RIGHT ROLE ROLLBACK ROUND ROW ROWS ROW_COUNT ROW_NUMBER RPAD SAVEPOINT "
    "SCALAR_ARRAY SCROLL SECOND SEGMENT SELECT SENSITIVE SEQUENCE SERVERWIDE SET SHADOW "
    "SHARED SIGN SIMILAR SIN SINGULAR SINH SIZE SKIP SMALLINT SNAPSHOT SOME SORT SOURCE "
    "SPACE SQLCODE SQLSTATE SQRT STABILITY START STARTING STATEMENT STATISTICS STDDEV_POP "
    "STDDEV_SAMP SUBSTRING SUB_TYPE SUM SUSPEND TABLE TAGS TAN TANH TEMPORARY THEN TIME "
    "TIMEOUT TIMESTAMP TO TRAILING TRANSACTION TRIGGER TRIM TRUE TRUNC TRUSTED TWO_PHASE "
    "TYPE UNCOMMITTED UNDO UNION UNIQUE UNKNOWN UPDATE UPDATING UPPER USAGE USER USING "
    "UUID_TO_CHAR VALUE VALUES VARCHAR VARIABLE VARYING VAR_POP VAR_SAMP VERSION VIEW WAIT "
    "WEEK WEEKDAY WHEN WHERE WHILE WITH WORK WRITE YEAR YEARDAY ";

// Every word the keyword tables know, every word of the server's grammar and every word
// Firebird 3 reserves is tried as a bare column name: the server must refuse exactly the
// words reported as needing quotes.
TEST_F(FbComparerDb, ReservedWordsMatchTheServer)
{
    // A set, because the sources gathered below overlap and each word needs to be tried just once.
    QSet<QString> words;
    for (const QString& w :
         QString::fromLatin1(kServerGrammarWords).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.insert(w);
    // Words with a leading underscore are left out: an unquoted name cannot begin with one, so the
    // server's refusal would say nothing about whether the word is reserved.
    for (const auto& e : IbKeywordTable())
        if (!e.Word.startsWith(QLatin1Char('_')))
            words.insert(e.Word);
    // Walks the version values as integers, so the enumerators from st_InterBase_4x to
    // st_InterBase_75 have to stay in one unbroken run.
    for (int v = st_InterBase_4x; v <= st_InterBase_75; ++v)
        for (const QString& w : ExtraReservedWords(static_cast<TIBSQLServerVersionType>(v)))
            words.insert(w);
    for (const QString& w : Firebird3ReservedWords())
        words.insert(w);
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    db.attach(p);
    db::Transaction tr(db);
    QStringList mismatches;
    for (const QString& w : words) {
        // Starts anew for each word. Any database error while preparing counts as a refusal; as
        // the word is the one part of the statement that varies, it is taken to be the cause.
        bool refused = false;
        // The server parses a statement when it prepares it: a word it will not take as a
        // bare name is refused there, and nothing needs to be created and taken back.
        try {
            db::Query q(tr);
            q.prepareRaw(QStringLiteral("CREATE TABLE T (%1 INTEGER)").arg(w));
        } catch (const db::DbError&) {
            refused = true;
        }
        // Differences in both directions are gathered before the test fails. "(refused)" marks a
        // word the server rejects though the function calls it free, which would give broken
        // scripts; "(taken)" marks one that would be quoted without need.
        if (refused != IsReservedName(w, st_FireBird_2x))
            mismatches << w + (refused ? QStringLiteral(" (refused)") : QStringLiteral(" (taken)"));
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QStringLiteral(", ")).toStdString();
    // Guards against a pass without substance: with empty word sources there would be no
    // mismatches either.
    EXPECT_GT(words.size(), 400);
}

namespace {

// An executor on the fixture's connection that records its errors and log.
struct RecordingExec : TIBSQLExec
{
    // The two handlers capture this, so the object has to stay where it was constructed; the tests
    // create it as a local and never copy or move it.
    explicit RecordingExec(TDBCConnectionFb& conn)
    {
        ShowFullLog = false;
        SetDBCConnection(&conn);
        OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
        OnLogNextLine = [this](TComponent*, const QString& t) { log << t; };
    }
    // Queues a data statement under the name DOC, the table these tests work on. The returned
    // pointer lets a test read the statement's error text or Executed mark later.
    TStatement* data(TStatementKind kind, const QString& text)
    {
        return AddStatement(text, kind, QStringLiteral("DOC"), objtype::Table);
    }
    QStringList errors, log;
};

} // namespace

TEST_F(FbComparerDb, DataScriptLoadsBlobPiecesAndOffersOtherParameters)
{
    QFile lob(dir.filePath(QStringLiteral("DATA.LOB")));
    ASSERT_TRUE(lob.open(QIODevice::WriteOnly));
    // Twenty bytes whose positions are easy to count: the digits take offsets 0 to 9 and the
    // letters A to J take 10 to 19.
    lob.write("0123456789ABCDEFGHIJ");
    lob.close();
    RecordingExec ex(conn);
    // Only the directory of this name matters: DATA.LOB is given without a path and has to be
    // found beside the script.
    ex.ScriptFileName = dir.filePath(QStringLiteral("update.sql")); // need not exist
    QStringList offered;
    // Called for parameters that do not name a piece of the blob file. The value arrives null and
    // stays null unless the handler fills it, as happens for NOTE.
    ex.OnGetParamValue = [&](TComponent*, const QString& name, QVariant& value) {
        offered << name;
        EXPECT_TRUE(value.isNull());
        if (name == QLatin1String("NOTE"))
            value = QStringLiteral("Çiğdem");
    };
    ex.AddStatement(QStringLiteral("CREATE TABLE DOC (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB, "
                                   "NOTE VARCHAR(20))"),
                    TStatementKind::Statement);
    // Has to come before the statements that use pieces, since it opens the file they are cut
    // from.
    ex.AddStatement(QStringLiteral("BLOBFILE 'DATA.LOB'"), TStatementKind::BlobFile,
                    QStringLiteral("DATA.LOB"));
    // A piece name is H, the offset and the length, both as eight hex digits. 0000000A is offset
    // 10 and 00000004 is four bytes, which gives ABCD. The same statement mixes in an ordinary
    // parameter.
    ex.data(TStatementKind::Insert,
            QStringLiteral("INSERT INTO DOC VALUES (1, :H0000000A_00000004, :NOTE)"));
    // A lower-case h has to be recognised as well, and a length of zero has to be accepted.
    ex.data(TStatementKind::Insert,
            QStringLiteral("INSERT INTO DOC VALUES (2, :h00000000_00000000, 'x')"));
    // 18 characters but no underscore in tenth place: an ordinary parameter.
    ex.data(TStatementKind::Insert,
            QStringLiteral("INSERT INTO DOC VALUES (3, :H0000000AX00000004, 'y')"));
    ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (4, NULL, 'z')"));
    // Hex 12 is offset 18, so two bytes reach exactly to the end of the file at 20 and give IJ; a
    // piece may touch the end. It also shows that pieces work in an UPDATE, over a column that was
    // null.
    ex.data(TStatementKind::Update,
            QStringLiteral("UPDATE DOC SET BODY = :H00000012_00000002 WHERE ID = 4"));
    // Removes the row whose parameter only looked like a piece, which leaves the three rows read
    // below.
    ex.data(TStatementKind::Delete, QStringLiteral("DELETE FROM DOC WHERE ID = 3"));

    EXPECT_TRUE(ex.RunScript()) << ex.errors.join(QStringLiteral("\n")).toStdString();
    // The two ordinary parameters are offered in statement order and the piece names are not
    // offered at all.
    EXPECT_EQ(offered, QStringList({QStringLiteral("NOTE"), QStringLiteral("H0000000AX00000004")}));
    // Read back on an attachment of its own: the data statements were committed by the run.
    db::Database db;
    db::ConnectParams p;
    p.database = path;
    p.charset = QStringLiteral("UTF8");
    db.attach(p);
    db::Transaction tr(db);
    const auto rows =
        db::Query::rows(tr, QStringLiteral("SELECT ID, BODY, NOTE FROM DOC ORDER BY ID"));
    // Fatal, because the rows are then reached by index.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(QStringLiteral("BODY")).toByteArray(), QByteArray("ABCD"));
    EXPECT_EQ(rows[0].value(QStringLiteral("NOTE")).toString(), QStringLiteral("Çiğdem"));
    // A piece of length 0 is an empty blob, not a null.
    EXPECT_FALSE(rows[1].value(QStringLiteral("BODY")).isNull());
    EXPECT_TRUE(rows[1].value(QStringLiteral("BODY")).toByteArray().isEmpty());
    EXPECT_EQ(rows[2].value(QStringLiteral("ID")).toInt(), 4);
    EXPECT_EQ(rows[2].value(QStringLiteral("BODY")).toByteArray(), QByteArray("IJ"));
}

TEST_F(FbComparerDb, FailedStatementsDoNotTakeBackTheDataBeforeThem)
{
    ASSERT_EQ(runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nCREATE TABLE DOC (ID INTEGER "
                                     "NOT NULL PRIMARY KEY);\n")
                          .arg(path)),
              0);
    // Two failures of different kinds, a duplicate key and a refused CREATE TABLE, stand between
    // good inserts. If either one rolled back the work before it, a row would be missing at the
    // end.
    RecordingExec ex(conn);
    ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (1)"));
    TStatement* dup = ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (1)"));
    ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (2)"));
    ex.AddStatement(QStringLiteral("CREATE TABLE BAD (ID NOSUCHTYPE)"), TStatementKind::Statement);
    ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (3)"));
    EXPECT_FALSE(ex.RunScript());
    EXPECT_EQ(ex.errors.size(), 2);
    // value(0) gives an empty text when the list is empty, so a run that reports nothing fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(dup->ErrorText, ex.errors.value(0));
    // Row 1 stands before both failures, row 2 between them and row 3 after them, so the list
    // shows that none of the three was lost.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM DOC ORDER BY ID)")).toString(),
        QStringLiteral("1,2,3"));
}

TEST_F(FbComparerDb, BlobSourceErrorsFailTheirStatements)
{
    ASSERT_EQ(runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nCREATE TABLE DOC (ID INTEGER, "
                                     "BODY BLOB);\n")
                          .arg(path)),
              0);
    const QString lobPath = dir.filePath(QStringLiteral("SHORT.LOB"));
    QFile lob(lobPath);
    ASSERT_TRUE(lob.open(QIODevice::WriteOnly));
    // Just four bytes, so that a piece can be asked for that runs past the end.
    lob.write("0123");
    lob.close();
    RecordingExec ex(conn);
    int offered = 0;
    // Counts the offers and leaves the value as it came, so the offered parameter is stored as
    // null.
    ex.OnGetParamValue = [&](TComponent*, const QString&, QVariant&) { ++offered; };
    // A full path needs no script file name.
    ex.AddStatement(QStringLiteral("BLOBFILE"), TStatementKind::BlobFile, lobPath);
    // Offset 2 and length 4 would end at byte 6 of a four-byte file. The statement has to fail as
    // a whole and not store the two bytes that are there.
    TStatement* beyond = ex.data(TStatementKind::Insert,
                                 QStringLiteral("INSERT INTO DOC VALUES (1, :H00000002_00000004)"));
    // X.LOB has no path and ScriptFileName was not set, so there is no directory to look in.
    TStatement* noScript = ex.AddStatement(QStringLiteral("BLOBFILE"), TStatementKind::BlobFile,
                                           QStringLiteral("X.LOB"));
    // The failed source replaced the open one: the piece name is an ordinary parameter now.
    ex.data(TStatementKind::Insert,
            QStringLiteral("INSERT INTO DOC VALUES (2, :H00000000_00000002)"));
    EXPECT_FALSE(ex.RunScript());
    ASSERT_EQ(ex.errors.size(), 2);
    EXPECT_EQ(beyond->ErrorText, QStringLiteral("BlobFile piece out of range: H00000002_00000004"));
    EXPECT_EQ(noScript->ErrorText, QStringLiteral("ScriptFileName not specified (for BlobFile)."));
    // The one offer belongs to the last insert; the piece that was out of range failed without
    // being passed to the handler.
    EXPECT_EQ(offered, 1);
    // Joining a null to a text gives null in SQL and LIST leaves nulls out, so without COALESCE
    // the row would vanish from the result. Row 1 is absent because its insert failed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(ID || ':' || COALESCE(BODY, 'null')) FROM DOC"))
                  .toString(),
              QStringLiteral("2:null"));
}

TEST_F(FbComparerDb, ConnectStatementsSwitchDatabasesAndReportRefusals)
{
    const QString created = dir.filePath(QStringLiteral("NEW.FDB"));
    RecordingExec ex(conn);
    // These are the executor's own options and name the new file, while the connection it was
    // given still names the fixture's database. The script is to begin in the former and move to
    // the latter.
    ex.ConnectionOptions.DatabaseName = created;
    ex.ConnectionOptions.UserName = QStringLiteral("SYSDBA");
    ex.AddStatement(QStringLiteral("CREATE DATABASE '%1'").arg(created), TStatementKind::CreateDb);
    ex.AddStatement(QStringLiteral("CREATE TABLE IN_NEW (ID INTEGER)"), TStatementKind::Statement);
    // The character set comes from the statement's name argument and not from its text; it is read
    // back from IBServerOptions after the run.
    ex.AddStatement(QStringLiteral("SET NAMES WIN1254"), TStatementKind::SetNames,
                    QStringLiteral("WIN1254"));
    // From here on the statements go to the fixture's database, so IN_NEW and IN_TARGET must end
    // up in different files.
    ex.AddStatement(QStringLiteral("CONNECT '%1' USER 'SYSDBA'").arg(path),
                    TStatementKind::Connect);
    ex.AddStatement(QStringLiteral("CREATE TABLE IN_TARGET (ID INTEGER)"),
                    TStatementKind::Statement);
    // Stays with the database of the last CONNECT; the table created after it is looked for there.
    ex.AddStatement(QStringLiteral("RECONNECT"), TStatementKind::ReConnect);
    ex.AddStatement(QStringLiteral("CREATE TABLE AFTER_RECONNECT (ID INTEGER)"),
                    TStatementKind::Statement);
    // After this refusal the script has no database at all. The run goes on, but must not fall
    // back to the connection it had before.
    TStatement* refused = ex.AddStatement(
        QStringLiteral("CONNECT '%1'").arg(dir.filePath(QStringLiteral("MISSING.FDB"))),
        TStatementKind::Connect);
    // Valid in itself; it fails because there is nothing to run it on, with a text of its own in
    // place of a server error.
    TStatement* orphan = ex.AddStatement(QStringLiteral("CREATE TABLE NOWHERE (ID INTEGER)"),
                                         TStatementKind::Statement);

    EXPECT_FALSE(ex.RunScript());
    EXPECT_EQ(ex.IBServerOptions.DBCharSet(), QStringLiteral("WIN1254"));
    ASSERT_EQ(ex.errors.size(), 2) << ex.errors.join(QStringLiteral("\n")).toStdString();
    EXPECT_FALSE(refused->ErrorText.isEmpty());
    EXPECT_EQ(refused->ErrorText, ex.errors[0]);
    EXPECT_EQ(orphan->ErrorText, QStringLiteral("Disconnected from database..."));
    EXPECT_TRUE(ex.log.contains(QStringLiteral("Connect: \"%1\"").arg(path)));
    EXPECT_TRUE(ex.log.contains(QStringLiteral("ReConnect...")));
    EXPECT_TRUE(ex.log.contains(QStringLiteral("< Script executed: 2 errors... >")));

    // System relations are filtered out by their flag. NOWHERE being absent confirms that the last
    // statement did not reach the earlier database, and IN_NEW being absent that the switch took
    // place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(TRIM(RDB$RELATION_NAME)) FROM (SELECT "
                                    "RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                    "RDB$SYSTEM_FLAG = 0 ORDER BY 1)"))
                  .toString(),
              QStringLiteral("AFTER_RECONNECT,IN_TARGET"));
    // Moves scalar() to the database the script created first.
    path = created;
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                    "= 'IN_NEW'"))
                  .toInt(),
              1);
}

// A RECONNECT keeps the open attachment, with a new transaction, when only metadata statements
// ran on it; after data, a procedure run or a character set change it attaches anew. Either
// way the statements after it succeed.
TEST_F(FbComparerDb, ReconnectAttachesAnewOnlyAfterWhatTheAttachmentKeeps)
{
    struct Step
    {
        TStatementKind kind;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int attaches;       // by the run, its CONNECT included
        const char* tables; // the user tables afterwards
    };
    using K = TStatementKind;
    // The counts include the CONNECT put in front of the steps. Three RECONNECTs among metadata
    // still give 1. In DataRun the first RECONNECT attaches anew and the second finds nothing run
    // since, so the total is 2 and not 3. EXECUTE PROCEDURE has the same kind as the CREATE TABLE
    // steps, so the kind alone does not reveal a procedure run. The DROP statements after a
    // RECONNECT show that nothing still holds the objects.
    const Case cases[] = {
        {"MetadataOnly",
         {{K::Statement, "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY)"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "CREATE TABLE B (ID INTEGER, A_ID INTEGER REFERENCES A (ID))"},
          {K::Statement, "CREATE INDEX IX_B ON B (ID)"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "/* Drop: IX_B (TIdxData) */\r\nDROP INDEX IX_B"},
          {K::Statement, "DROP TABLE B"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "DROP TABLE A"},
          {K::Statement, "CREATE TABLE C (ID INTEGER)"}},
         1,
         "C"},
        {"BackToBackRightAfterTheConnect",
         {{K::ReConnect, "RECONNECT"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "CREATE TABLE A (ID INTEGER)"}},
         1,
         "A"},
        {"DataRun",
         {{K::Statement, "CREATE TABLE A (ID INTEGER)"},
          {K::Insert, "INSERT INTO A VALUES (1)"},
          {K::ReConnect, "RECONNECT"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "DROP TABLE A"}},
         2,
         ""},
        {"ProcedureRun",
         {{K::Statement, "CREATE TABLE A (ID INTEGER)"},
          {K::Procedure,
           "CREATE PROCEDURE P RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM A INTO :N; END"},
          {K::Statement, "EXECUTE PROCEDURE P"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "DROP PROCEDURE P"},
          {K::Statement, "DROP TABLE A"}},
         2,
         ""},
        {"DefaultCharacterSetChange",
         {{K::Statement, "ALTER DATABASE SET DEFAULT CHARACTER SET UTF8"},
          {K::CharSet, "SET NAMES UTF8"},
          {K::ReConnect, "RECONNECT"},
          {K::Statement, "CREATE TABLE A (AD VARCHAR(5))"}},
         2,
         "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a database of its own, as table names such as A repeat and one case
        // changes the default character set.
        path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".FDB"));
        ASSERT_EQ(runIsql(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                         "DEFAULT CHARACTER SET WIN1254;\n")
                              .arg(path)),
                  0);
        conn.ConnectionOptions.DatabaseName = path;
        RecordingExec ex(conn);
        ex.AddStatement(QStringLiteral("CONNECT '%1' USER 'SYSDBA'").arg(path),
                        TStatementKind::Connect);
        // Only the character set step needs a name, since the set to use is passed there; the
        // others get an empty one.
        for (const Step& step : c.steps)
            ex.AddStatement(QString::fromLatin1(step.text), step.kind,
                            step.kind == K::CharSet ? QStringLiteral("UTF8") : QString());
        int attaches = 0;
        // Fires on each successful attach, so the count tells a real new attachment from a
        // RECONNECT that kept the old one.
        conn.OnAfterConnect = [&attaches](TComponent*) { ++attaches; };
        EXPECT_TRUE(ex.RunScript()) << ex.errors.join(QStringLiteral("\n")).toStdString();
        // The handler refers to a local of this loop pass, while conn lives on into the next one,
        // so it has to be removed here.
        conn.OnAfterConnect = nullptr;
        EXPECT_EQ(ex.errors, QStringList());
        EXPECT_EQ(attaches, c.attaches);
        // LIST over no rows gives null; COALESCE turns it into the empty text expected by the two
        // cases that drop all their tables.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(LIST(TRIM(RDB$RELATION_NAME)), '') FROM "
                                        "(SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                        "RDB$SYSTEM_FLAG = 0 ORDER BY 1)"))
                      .toString(),
                  QString::fromLatin1(c.tables));
    }
}

// A description whose text is not already a COMMENT ON statement is stored from the
// statement's object type, names and value, one kind of object after another.
TEST_F(FbComparerDb, DescriptionsOfEveryObjectTypeReachTheirSystemTables)
{
    QString out;
    // Makes one object of each kind the cases describe. The table name is quoted in lower case, so
    // it is found later only if its case is kept; unquoted it would become DAY.
    ASSERT_EQ(
        runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\n"
                               "CREATE DOMAIN D_NAME VARCHAR(20);\n"
                               "CREATE TABLE \"day\" (NAME D_NAME);\n"
                               "CREATE INDEX IX_NAME ON \"day\" (NAME);\n"
                               "CREATE EXCEPTION E_FAIL 'x';\n"
                               "CREATE GENERATOR G_ID;\n"
                               "CREATE ROLE R_READ;\n"
                               "CREATE VIEW V_DAY AS SELECT NAME FROM \"day\";\n"
                               "SET TERM ^ ;\n"
                               "CREATE PROCEDURE P_X (A INTEGER) AS BEGIN END ^\n"
                               "CREATE TRIGGER T_BI FOR \"day\" BEFORE INSERT AS BEGIN END ^\n"
                               "SET TERM ; ^\n")
                    .arg(path),
                &out),
        0)
        << out.toStdString();
    struct Case
    {
        std::uint8_t objType;
        const char* name;
        // Filled in for a column and a parameter alone, whose names mean something only within
        // their table or procedure.
        const char* parent;
        const char* read; // the stored description
    };
    // The queries for a column and a parameter name just the owner, which is enough because the
    // table has one column and the procedure one parameter.
    const Case cases[] = {
        {objtype::Table, "day", "",
         "SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'day'"},
        {objtype::View, "V_DAY", "",
         "SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'V_DAY'"},
        {objtype::Field, "NAME", "day",
         "SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'day'"},
        {objtype::Procedure, "P_X", "",
         "SELECT RDB$DESCRIPTION FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P_X'"},
        {objtype::Parameter, "A", "P_X",
         "SELECT RDB$DESCRIPTION FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = "
         "'P_X'"},
        {objtype::Trigger, "T_BI", "",
         "SELECT RDB$DESCRIPTION FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'T_BI'"},
        {objtype::Index, "IX_NAME", "",
         "SELECT RDB$DESCRIPTION FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_NAME'"},
        {objtype::Exception, "E_FAIL", "",
         "SELECT RDB$DESCRIPTION FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'E_FAIL'"},
        {objtype::Domain, "D_NAME", "",
         "SELECT RDB$DESCRIPTION FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'D_NAME'"},
        {objtype::Generator, "G_ID", "",
         "SELECT RDB$DESCRIPTION FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'G_ID'"},
        {objtype::Role, "R_READ", "",
         "SELECT RDB$DESCRIPTION FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'R_READ'"},
    };
    RecordingExec ex(conn);
    for (const Case& c : cases) {
        TStatement* st = ex.AddStatement(QStringLiteral("DESCRIBE"), TStatementKind::Description,
                                         QString::fromLatin1(c.name), c.objType,
                                         action::Description, QString::fromLatin1(c.parent));
        // The object type is part of the text, so a description stored on the wrong object is
        // noticed. The apostrophe and the Turkish letters check quoting and character set along
        // the way.
        st->DescriptionValue = QStringLiteral("Ali'nin %1. ğün").arg(c.objType);
    }
    EXPECT_TRUE(ex.RunScript()) << ex.errors.join(QStringLiteral("\n")).toStdString();
    // Read after the whole run, so a later description that overwrote an earlier one would show
    // up.
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QString::fromLatin1(c.read)).toString(),
                  QStringLiteral("Ali'nin %1. ğün").arg(c.objType))
            << c.name;
}

TEST_F(FbComparerDb, StatementRunOnItsOwnCommitsOrIsReportedAndMarkedDone)
{
    ASSERT_EQ(runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nCREATE TABLE DOC (ID INTEGER "
                                     "NOT NULL PRIMARY KEY);\n")
                          .arg(path)),
              0);
    RecordingExec ex(conn);
    // Both inserts use key 7, so the order of the calls below decides which one succeeds and which
    // one breaks the primary key.
    TStatement* ins = ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (7)"));
    TStatement* dup = ex.data(TStatementKind::Insert, QStringLiteral("INSERT INTO DOC VALUES (7)"));
    TStatement* set = ex.AddStatement(QStringLiteral("SET AUTODDL ON"), TStatementKind::Set);
    EXPECT_TRUE(ex.ExecuteOne(ins));
    // A failure returns false but still sets Executed, so a later script run passes over this
    // statement as well.
    EXPECT_FALSE(ex.ExecuteOne(dup));
    EXPECT_FALSE(ex.ExecuteOne(set)); // not a statement for the server: left alone
    EXPECT_TRUE(ins->Executed);
    EXPECT_TRUE(dup->Executed);
    EXPECT_FALSE(set->Executed);
    // The refused duplicate is the one error counted; the SET statement also returned false, but
    // is neither an error nor marked as executed.
    EXPECT_EQ(ex.ErrorCount, 1);
    EXPECT_EQ(dup->ErrorText, ex.errors.value(0));
    // Committed: another attachment sees the row while this one stays open.
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOC")).toInt(), 1);
}

// Statements run with the text they were given: a body or description written with LF or
// CR alone comes back from the server exactly so, not with CR LF.
TEST_F(FbComparerDb, LineBreaksRoundTripByteForByte)
{
    ASSERT_EQ(runIsql(QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nCREATE TABLE A (ID INTEGER);\n"
                                     "CREATE TABLE B (ID INTEGER);\nCREATE TABLE C (ID INTEGER);\n")
                          .arg(path)),
              0);
    // LF alone, CR alone, and CR LF including one at the very end, so a step that trimmed or
    // unified line breaks would change at least one of them. The entries pair up by index with the
    // tables below.
    const QString texts[] = {QStringLiteral("bir\niki\nüç"), QStringLiteral("bir\riki"),
                             QStringLiteral("bir\r\niki\r\n")};
    const char* const tables[] = {"A", "B", "C"};
    RecordingExec ex(conn);
    for (int i = 0; i < 3; ++i) {
        TStatement* d = ex.AddStatement(QStringLiteral("COMMENT ON TABLE %1 IS\n'%2'")
                                            .arg(QString::fromLatin1(tables[i]), texts[i]),
                                        TStatementKind::Description, QString::fromLatin1(tables[i]),
                                        objtype::Table, action::Description);
        // The same text is given in the SQL and as the value, so whichever of the two is stored,
        // the expected result is the same.
        d->DescriptionValue = texts[i];
    }
    // Mixes LF with a lone CR in one body; a conversion to CR LF anywhere on the way would be
    // caught by the checks at the end.
    const QString body = QStringLiteral("AS\nBEGIN\n  N = 1;\r  SUSPEND;\nEND");
    ex.AddStatement(QStringLiteral("CREATE PROCEDURE P RETURNS (N INTEGER) ") + body,
                    TStatementKind::Procedure, QStringLiteral("P"), objtype::Procedure,
                    action::Create);
    EXPECT_TRUE(ex.RunScript()) << ex.errors.join(QStringLiteral("\n")).toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scalar(QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$RELATIONS WHERE "
                                        "RDB$RELATION_NAME = '%1'")
                             .arg(QString::fromLatin1(tables[i])))
                      .toString(),
                  texts[i])
            << tables[i];
    const QString source = scalar(QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                                 "WHERE RDB$PROCEDURE_NAME = 'P'"))
                               .toString();
    // Only the end of the source is compared, so it does not matter how much of the text before
    // BEGIN the server keeps.
    EXPECT_TRUE(source.endsWith(QStringLiteral("BEGIN\n  N = 1;\r  SUSPEND;\nEND")))
        << source.toStdString();
    // Covers the whole stored source, including the part in front of BEGIN that the comparison
    // above does not look at.
    EXPECT_FALSE(source.contains(QStringLiteral("\r\n")));
}
