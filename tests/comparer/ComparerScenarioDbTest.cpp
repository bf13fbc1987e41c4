// Whole comparisons on real embedded Firebird 3 databases made by isql-fb: the driver extracts
// the structures of a master and a target database, compares them, the script runs on the
// target, and the target extracted again differs from the master no more; its rows stay.

#include "IsqlRunner.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestPaths.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DBComparer.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/script/SQLExec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

struct Scenario
{
    const char* name;
    const char* master;       // DDL, or "@TEMPLATE" for a copy of the company template
    const char* target;       // DDL and rows
    const char* rows;         // a query whose rows the update must keep ("" for none)
    const char* after;        // the rows expected afterwards when the update changes them
    const char* comment = ""; // a comment the script must hold (a change refused)
};

void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

const char kTemplate[] = "@TEMPLATE";

class ComparerScenario : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(isql().isEmpty());
        masterPath = dir.filePath(q("MASTER.FDB"));
        targetPath = dir.filePath(q("TARGET.FDB"));
        conn.ConnectionOptions.DatabaseName = targetPath;
        conn.ConnectionOptions.UserName = q("SYSDBA");
        ex.ShowFullLog = false;
        ex.SetDBCConnection(&conn);
        ex.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
        comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
        comparer.SetSQLExec(&ex);
        for (auto [extractor, connection, path] : {std::tuple(&masterEx, &masterConn, masterPath),
                                                   {&targetEx, &targetConn, targetPath}}) {
            connection->ConnectionOptions.DatabaseName = path;
            connection->ConnectionOptions.UserName = q("SYSDBA");
            extractor->SetDBCConnection(connection);
            extractor->OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
        }
        comparer.SetExtractorMaster(&masterEx);
        comparer.SetExtractorTarget(&targetEx);
        comparer.ShowFullLog = false;
        comparer.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
    }

    // Both databases: template copies, and the others made by one isql-fb run.
    void make(const char* masterDdl, const char* targetDdl)
    {
        QString script = q("SET NAMES UTF8;\n");
        for (const auto& [path, ddl] :
             {std::pair(masterPath, masterDdl), {targetPath, targetDdl}}) {
            if (q(ddl) == q(kTemplate)) {
                ASSERT_TRUE(QFile::copy(builtTemplate(q("SABLON.GDB")), path));
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                continue;
            }
            script += q("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET "
                        "WIN1254;\n")
                          .arg(path) +
                      q(ddl) + q("\nCOMMIT;\n");
        }
        QString out;
        ASSERT_EQ(runIsql(script, &out), 0) << out.toStdString();
    }

    // Extracts both databases as they are now into the structures and compares them.
    void compare(TDBStructure& master, TDBStructure& target)
    {
        comparer.SetDBStructureMaster(&master);
        comparer.SetDBStructureTarget(&target);
        ASSERT_TRUE(comparer.ExtractStructures()) << errors.join(q("\n")).toStdString();
        comparer.Compare();
    }

    QStringList rows(const char* sql)
    {
        if (!*sql)
            return {};
        Database db;
        ConnectParams cp;
        cp.database = targetPath;
        cp.charset = q("UTF8");
        db.attach(cp);
        Transaction tr(db);
        QStringList out;
        for (const QVariantMap& r : Query::rows(tr, q(sql))) {
            QStringList cells;
            for (auto it = r.begin(); it != r.end(); ++it)
                cells << it.key() + q("=") +
                             (it.value().isNull() ? q("null") : it.value().toString());
            out << cells.join(q(" "));
        }
        return out;
    }

    // What the script would change: its statements other than the header and comments.
    QStringList changes() const
    {
        QStringList out;
        for (const auto& st : ex.Statements)
            switch (st->Kind) {
            case TStatementKind::Statement:
            case TStatementKind::Procedure:
            case TStatementKind::Trigger:
            case TStatementKind::Description:
            case TStatementKind::CharSet:
                out << st->Text();
                break;
            default:
                break;
            }
        return out;
    }

    QString script() const
    {
        QStringList out;
        for (const auto& st : ex.Statements)
            out << st->Text();
        return out.join(q("\n"));
    }

    bool holdsComment(const char* text) const
    {
        for (const auto& st : ex.Statements)
            if (st->Kind == TStatementKind::Comment && st->Text().contains(q(text)))
                return true;
        return false;
    }

    QTemporaryDir dir;
    QString masterPath;
    QString targetPath;
    TDBCConnectionFb conn;
    TDBCConnectionFb masterConn;
    TDBCConnectionFb targetConn;
    TIBDBExtract masterEx;
    TIBDBExtract targetEx;
    TIBSQLExec ex;
    TDBComparer comparer;
    QStringList errors;
};

} // namespace

TEST_P(ComparerScenario, NothingLeftToChange)
{
    const Scenario& s = GetParam();
    make(s.master, s.target);
    const QStringList before = rows(s.rows);

    TDBStructure master1, target1;
    compare(master1, target1);
    if (*s.comment) {
        EXPECT_TRUE(holdsComment(s.comment)) << script().toStdString();
    }
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString() << "\n"
                                << script().toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();

    TDBStructure master2, target2;
    compare(master2, target2);
    EXPECT_EQ(changes(), QStringList()) << script().toStdString();
    if (*s.comment) {
        EXPECT_TRUE(holdsComment(s.comment)) << script().toStdString();
    }

    const QStringList after = rows(s.rows);
    if (*s.after)
        EXPECT_EQ(after.join(q("\n")), q(s.after));
    else
        EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComparerScenario,
    ::testing::Values(
        Scenario{"Identical", "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20));",
                 "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20));\n"
                 "INSERT INTO T VALUES (1, 'bir');",
                 "SELECT ID, AD FROM T", ""},
        Scenario{"MasterOnlyTableWithKeysAndKeyTrigger",
                 "CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20));\n"
                 "CREATE GENERATOR G_HRK;\n"
                 "CREATE TABLE HRK (ID INTEGER NOT NULL, CARI INTEGER, TUTAR NUMERIC(15,2),\n"
                 "  CONSTRAINT PK_HRK PRIMARY KEY (ID),\n"
                 "  CONSTRAINT FK_HRK_CARI FOREIGN KEY (CARI) REFERENCES CARI (ID));\n"
                 "SET TERM ^;\n"
                 "CREATE TRIGGER HRK_BI FOR HRK BEFORE INSERT AS BEGIN\n"
                 "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_HRK, 1); END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE CARI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(20));\n"
                 "INSERT INTO CARI VALUES (1, 'Ayşe');",
                 "SELECT ID, AD FROM CARI", ""},
        Scenario{"TargetOnlyTableUsedByAProcedure",
                 "CREATE TABLE T (ID INTEGER);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE SAY RETURNS (N INTEGER) AS BEGIN\n"
                 "  SELECT COUNT(*) FROM T INTO :N; SUSPEND; END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE T (ID INTEGER);\nCREATE TABLE ESKI (ID INTEGER);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE SAY RETURNS (N INTEGER) AS BEGIN\n"
                 "  SELECT COUNT(*) FROM ESKI INTO :N; SUSPEND; END^\n"
                 "SET TERM ;^\n"
                 "INSERT INTO T VALUES (7);",
                 "SELECT ID FROM T", ""},
        Scenario{"WidenedColumnsKeepTheirRows",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(40), N NUMERIC(15,2), K BIGINT);",
                 "CREATE TABLE T (ID SMALLINT, AD VARCHAR(10), N NUMERIC(9,2), K INTEGER);\n"
                 "INSERT INTO T VALUES (3, 'Çağrı', 1234.56, 2000000000);",
                 "SELECT ID, AD, N, K FROM T", ""},
        Scenario{"NarrowingIsRefused", "CREATE TABLE T (ID INTEGER, AD VARCHAR(5));",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(20));\n"
                 "INSERT INTO T VALUES (1, 'uzun bir metin');",
                 "SELECT ID, AD FROM T", "", "not supported"},
        Scenario{"DefaultOfADomainOnThreeTables",
                 "CREATE DOMAIN D_DURUM CHAR(1) DEFAULT 'A';\n"
                 "CREATE TABLE T1 (ID INTEGER, D D_DURUM);\n"
                 "CREATE TABLE T2 (ID INTEGER, D D_DURUM);\n"
                 "CREATE TABLE T3 (ID INTEGER, D D_DURUM);",
                 "CREATE DOMAIN D_DURUM CHAR(1) DEFAULT 'P';\n"
                 "CREATE TABLE T1 (ID INTEGER, D D_DURUM);\n"
                 "CREATE TABLE T2 (ID INTEGER, D D_DURUM);\n"
                 "CREATE TABLE T3 (ID INTEGER, D D_DURUM);\n"
                 "INSERT INTO T1 VALUES (1, 'X');\nINSERT INTO T2 (ID) VALUES (2);\n"
                 "INSERT INTO T3 VALUES (3, NULL);",
                 "SELECT ID, D FROM T1 UNION ALL SELECT ID, D FROM T2 UNION ALL SELECT ID, D "
                 "FROM T3",
                 ""},
        // NULLs are filled with the template's default before the column is made NOT NULL.
        Scenario{"Nullability",
                 "CREATE TABLE T (ID INTEGER, MIKTAR INTEGER DEFAULT 0 NOT NULL, NOTU "
                 "VARCHAR(10));",
                 "CREATE TABLE T (ID INTEGER, MIKTAR INTEGER DEFAULT 0, NOTU VARCHAR(10) NOT "
                 "NULL);\n"
                 "INSERT INTO T VALUES (1, NULL, 'a');\nINSERT INTO T VALUES (2, 5, 'b');",
                 "SELECT ID, MIKTAR, NOTU FROM T ORDER BY ID",
                 "ID=1 MIKTAR=0 NOTU=a\nID=2 MIKTAR=5 NOTU=b"},
        Scenario{"CalledProcedureChangesItsParameters",
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE B (X INTEGER, Y INTEGER) RETURNS (R INTEGER) AS BEGIN\n"
                 "  R = X + Y; SUSPEND; END^\n"
                 "CREATE PROCEDURE A RETURNS (R INTEGER) AS BEGIN\n"
                 "  SELECT R FROM B(1, 2) INTO :R; SUSPEND; END^\n"
                 "SET TERM ;^",
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE B (X INTEGER) RETURNS (R INTEGER) AS BEGIN\n"
                 "  R = X; SUSPEND; END^\n"
                 "CREATE PROCEDURE A RETURNS (R INTEGER) AS BEGIN\n"
                 "  SELECT R FROM B(1) INTO :R; SUSPEND; END^\n"
                 "SET TERM ;^",
                 "SELECT R FROM A", "R=3"},
        Scenario{"ViewOverViewWithTriggerAndGrant",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(20), TUTAR INTEGER);\n"
                 "CREATE VIEW V1 (ID, AD, TUTAR) AS SELECT ID, AD, TUTAR FROM T;\n"
                 "CREATE VIEW V2 (ID, AD) AS SELECT ID, AD FROM V1;\n"
                 "SET TERM ^;\n"
                 "CREATE TRIGGER V2_BI FOR V2 BEFORE INSERT AS BEGIN\n"
                 "  INSERT INTO T (ID, AD) VALUES (NEW.ID, NEW.AD); END^\n"
                 "SET TERM ;^\n"
                 "GRANT SELECT ON V2 TO KULLANICI;",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(20), TUTAR INTEGER);\n"
                 "CREATE VIEW V1 (ID, AD) AS SELECT ID, AD FROM T;\n"
                 "CREATE VIEW V2 (ID, AD) AS SELECT ID, AD FROM V1;\n"
                 "SET TERM ^;\n"
                 "CREATE TRIGGER V2_BI FOR V2 BEFORE INSERT AS BEGIN\n"
                 "  INSERT INTO T (ID, AD) VALUES (NEW.ID, NEW.AD); END^\n"
                 "SET TERM ;^\n"
                 "GRANT SELECT ON V2 TO KULLANICI;\n"
                 "INSERT INTO T VALUES (1, 'bir', 10);",
                 "SELECT ID, AD FROM V2", ""},
        Scenario{"ExceptionTextWithQuotesAndTurkishLetters",
                 "CREATE EXCEPTION E_YOK 'Kayıt ''bulunamadı'': ğüşİıöç';",
                 "CREATE EXCEPTION E_YOK 'Kayit yok';", "", ""},
        // The same unnamed keys made in another order get other system names; the target-only
        // table's key goes by its system name.
        Scenario{"UnnamedConstraintsWithOtherSystemNames",
                 "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(5) UNIQUE);\n"
                 "CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, A_ID INTEGER REFERENCES A "
                 "(ID), N INTEGER CHECK (N > 0));",
                 "CREATE TABLE X (ID INTEGER NOT NULL PRIMARY KEY);\n"
                 "CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, A_ID INTEGER, N INTEGER "
                 "CHECK (N > 0));\n"
                 "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(5) UNIQUE);\n"
                 "ALTER TABLE B ADD FOREIGN KEY (A_ID) REFERENCES A (ID);\n"
                 "INSERT INTO A VALUES (1, 'K1');\nINSERT INTO B VALUES (1, 1, 5);",
                 "SELECT B.ID, B.A_ID, A.KOD FROM B JOIN A ON A.ID = B.A_ID", ""},
        // Live generators keep their numbers.
        Scenario{"Generators", "CREATE GENERATOR G_A;\nCREATE GENERATOR G_B;",
                 "CREATE GENERATOR G_B;\nCREATE GENERATOR G_ESKI;\nSET GENERATOR G_B TO 41;",
                 "SELECT GEN_ID(G_B, 0) AS G FROM RDB$DATABASE", ""},
        Scenario{"Descriptions",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(20));\n"
                 "COMMENT ON TABLE T IS 'Müşteri kartları';\n"
                 "COMMENT ON COLUMN T.AD IS 'Ünvan';",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(20));\n"
                 "COMMENT ON TABLE T IS 'eski';\n"
                 "COMMENT ON COLUMN T.ID IS 'anahtar';",
                 "", ""},
        Scenario{"ColumnOrder", "CREATE TABLE T (A INTEGER, B VARCHAR(5), C INTEGER);",
                 "CREATE TABLE T (C INTEGER, A INTEGER, B VARCHAR(5));\n"
                 "INSERT INTO T VALUES (3, 1, 'iki');",
                 "SELECT A, B, C FROM T", ""},
        Scenario{"RolesAndGrants",
                 "CREATE TABLE T (ID INTEGER);\nCREATE ROLE MUHASEBE;\n"
                 "GRANT SELECT, INSERT ON T TO MUHASEBE;\nGRANT MUHASEBE TO AYSE;\n"
                 "GRANT UPDATE ON T TO MEHMET;",
                 "CREATE TABLE T (ID INTEGER);\nCREATE ROLE ESKI_ROL;\n"
                 "GRANT SELECT ON T TO ESKI_ROL;\nGRANT DELETE ON T TO MEHMET;",
                 "", ""},
        Scenario{"FullTemplateOverEmpty", kTemplate, "", "", ""},
        Scenario{"EmptyOverFullTemplate", "", kTemplate, "", ""}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });
