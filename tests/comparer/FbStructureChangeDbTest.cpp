// Structure changes against real embedded Firebird 3 databases made by isql-fb: a master
// database shaped as the template wants it and a target holding rows. The comparer's domain,
// table and column steps write the script from hand-built structures of both sides, the
// script runs on the target, and the test reads rows and RDB$ facts back.

#include "ComparerFixture.h"
#include "IsqlRunner.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DomainSteps.h"
#include "updater/comparer/engine/TableSteps.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// Literals go through fromUtf8 because the test data holds Turkish letters such as ğ, ş and İ,
// which take two bytes in UTF-8. Read as Latin-1, such a letter would become two wrong characters,
// both in the SQL sent to the server and in the expected text.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A key constraint as the constraint steps will hold it: its ADD and DROP statements.
class KeyConstraint : public TDbObj
{
public:
    // The kind code set here is what compare() filters on when it adds keys back, and the name is
    // what the test hands to Find() to tie a key to its columns. The definition is the part after
    // the constraint's name, for example PRIMARY KEY (ID).
    KeyConstraint(TCustomObjs* owner, int code, const char* name, const char* table,
                  const char* definition)
        : TDbObj(owner), m_table(q(table)), m_definition(q(definition))
    {
        KindCode = code;
        Name = q(name);
    }
    QString CreateText() const override
    {
        return q("ALTER TABLE ") + m_table + q(" ADD CONSTRAINT ") + Name + q(" ") + m_definition;
    }
    QString DropText() const override
    {
        return q("ALTER TABLE ") + m_table + q(" DROP CONSTRAINT ") + Name;
    }

private:
    QString m_table;
    QString m_definition;
};

// A test runs in stages: make() builds databases with isql, p.mb and p.tb are filled by hand with
// the master's and target's structures, compare() has the steps write statements, and
// ex.RunScript() executes them on the target. The hand-built target must agree with the DDL given
// to make(), or the script is written for a table of another shape. Where a master database exists
// it supplies the expected facts; otherwise they are literals or the target's own earlier state.
class StructureChangeDb : public ::testing::Test
{
protected:
    // conn names the target file before make() has created it, so the attachment has to come
    // later. useExecutor() joins the comparer's steps to ex, the object whose script the tests run
    // and inspect. Messages collected in errors let a test count the failures or print them. If
    // the directory or isql is unavailable, the failed ASSERT ends SetUp and GoogleTest skips the
    // test body.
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
        p.useExecutor(&ex);
    }

    // SET NAMES UTF8 tells the server how the script's literals are encoded, while the database
    // stores them in WIN1254 at one byte per character. The path is filled in before the DDL is
    // appended, so a percent sign in the DDL is not taken for a placeholder. A nonzero exit code
    // fails the test with isql's output as the message.
    void make(const QString& path, const QString& ddl)
    {
        QString out;
        ASSERT_EQ(runIsql(q("SET NAMES UTF8;\nCREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                            "DEFAULT CHARACTER SET WIN1254;\n")
                                  .arg(path) +
                              ddl + q("\nCOMMIT;\n"),
                          &out),
                  0)
            << out.toStdString();
    }

    // Domains, then tables, as the driver orders them; constraints dropped on the way are
    // then added back, as the constraint steps do.
    void compare()
    {
        // Order matters from here on. The two sides are paired before tables are matched, domains
        // exist before columns that use them, and domains are dropped after the columns and tables
        // that may still refer to them. Field positions come after adding and dropping, when the
        // final set of columns is known.
        p.pair();
        MatchTables(p.comparer);
        CreateDomains(p.comparer);
        AlterDomains(p.comparer);
        CreateTables(p.comparer);
        CreateColumns(p.comparer);
        CompareTables(p.comparer);
        DropColumnsAndTables(p.comparer);
        DropDomains(p.comparer);
        UpdateFieldPositions(p.comparer);
        // Primary keys are added in a first pass and foreign keys in a second, since Firebird
        // accepts a foreign key only if the referenced columns already have a primary or unique
        // key. Created() filters out master constraints that the target still has, so a key that
        // was not dropped is not added twice.
        for (int code : {kind::PrimaryKey, kind::ForeignKey})
            for (const auto& e : p.master.Lists().List(TObjListKind::Constraints).Entries())
                if (e.Obj->KindCode == code && !e.Obj->Created())
                    e.Obj->CreateStep();
    }

    // Attaches afresh for one query, so the result shows what was committed to the file and not
    // the state of the executor's own transaction. The UTF8 connection charset makes the server
    // convert WIN1254 text, which lets Turkish letters be compared with literals.
    QList<QVariantMap> rows(const QString& path, const QString& sql)
    {
        db::Database db;
        db::ConnectParams cp;
        cp.database = path;
        cp.charset = q("UTF8");
        db.attach(cp);
        db::Transaction tr(db);
        return db::Query::rows(tr, sql);
    }

    // Gives one string per row. QVariantMap iterates by key, so cells come out in alphabetical
    // order of the column names and not in SELECT order: SELECT ID, NAME happens to agree, but
    // SELECT ID, A yields "A=7 ID=1". Expected strings must follow that order. NULL is written as
    // the word null, which keeps it apart from an empty string.
    QStringList lines(const QString& path, const QString& sql)
    {
        QStringList out;
        for (const QVariantMap& r : rows(path, sql)) {
            QStringList cells;
            for (auto it = r.begin(); it != r.end(); ++it)
                cells << it.key() + q("=") +
                             (it.value().isNull() ? q("null") : it.value().toString());
            out << cells.join(q(" "));
        }
        return out;
    }

    // The stored facts of a table's columns in position order.
    QStringList columns(const QString& path, const char* table)
    {
        // A column declared with a plain type gets a domain named RDB$ plus a number that differs
        // between databases, so such names are blanked and just user domains are compared. NF is
        // the column's own NOT NULL flag; one inherited from a domain does not show here. COALESCE
        // covers facts that are NULL for types they don't apply to, such as a character length on
        // an INTEGER.
        return lines(
            path, q("SELECT TRIM(RF.RDB$FIELD_NAME) AS N, RF.RDB$FIELD_POSITION AS P, "
                    "F.RDB$FIELD_TYPE AS T, F.RDB$FIELD_LENGTH AS L, "
                    "COALESCE(F.RDB$CHARACTER_LENGTH, 0) AS CL, COALESCE(F.RDB$FIELD_PRECISION, "
                    "0) AS PR, F.RDB$FIELD_SCALE AS S, COALESCE(RF.RDB$NULL_FLAG, 0) AS NF, "
                    "IIF(RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', "
                    "TRIM(RF.RDB$FIELD_SOURCE)) AS D FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS "
                    "F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                    "'%1' ORDER BY RF.RDB$FIELD_POSITION")
                      .arg(q(table)));
    }

    // Keeps script order, so a test can compare the list with the order in which the steps wrote
    // the statements.
    QStringList failedStatements() const
    {
        QStringList out;
        for (const auto& st : ex.Statements)
            if (!st->ErrorText.isEmpty())
                out << st->Text();
        return out;
    }

    // Declaration order matters because members are destroyed in reverse: p goes before the
    // executor it was given, and ex before conn, whose address it holds. The directory comes first
    // here and so is removed last, together with the database files.
    QTemporaryDir dir;
    QString masterPath;
    QString targetPath;
    TDBCConnectionFb conn;
    TIBSQLExec ex;
    QStringList errors;
    ComparerPair p;
};

} // namespace

TEST_F(StructureChangeDb, WidenAddReorderAndKeyTypeKeepTheRows)
{
    // Compared with the target, the master has BIGINT keys, a wider NAME, CITY ahead of NAME and a
    // new NOTE column. ORD.CUST changes type along with CUST.ID, because the foreign key joins the
    // two.
    make(masterPath, q("CREATE TABLE CUST (ID BIGINT NOT NULL, CITY VARCHAR(20), NAME "
                       "VARCHAR(60), NOTE VARCHAR(10), CONSTRAINT PK_CUST PRIMARY KEY (ID));\n"
                       "CREATE TABLE ORD (ID INTEGER NOT NULL, CUST BIGINT, CONSTRAINT PK_ORD "
                       "PRIMARY KEY (ID), CONSTRAINT FK_ORD_CUST FOREIGN KEY (CUST) REFERENCES "
                       "CUST (ID));"));
    // The rows sit on the limits. The first name has exactly 30 characters, the full old width,
    // though its UTF-8 form takes 39 bytes; 2147483647 is the largest INTEGER and serves both as a
    // key and as a reference to it; order 12 has no customer.
    make(targetPath, q("CREATE TABLE CUST (ID INTEGER NOT NULL, NAME VARCHAR(30), CITY "
                       "VARCHAR(20), CONSTRAINT PK_CUST PRIMARY KEY (ID));\n"
                       "CREATE TABLE ORD (ID INTEGER NOT NULL, CUST INTEGER, CONSTRAINT PK_ORD "
                       "PRIMARY KEY (ID), CONSTRAINT FK_ORD_CUST FOREIGN KEY (CUST) REFERENCES "
                       "CUST (ID));\n"
                       "INSERT INTO CUST VALUES (1, 'Çağrı Gümüşoğlu Şirketi A.Ş.XY', 'İzmir');\n"
                       "INSERT INTO CUST VALUES (2147483647, 'Öztürk', NULL);\n"
                       "INSERT INTO ORD VALUES (10, 1);\n"
                       "INSERT INTO ORD VALUES (11, 2147483647);\n"
                       "INSERT INTO ORD VALUES (12, NULL);"));

    p.mb.table(q("CUST"), {{q("ID"), q("BIGINT"), true},
                           {q("CITY"), q("VARCHAR(20)")},
                           {q("NAME"), q("VARCHAR(60)")},
                           {q("NOTE"), q("VARCHAR(10)")}});
    p.mb.table(q("ORD"), {{q("ID"), q("INTEGER"), true}, {q("CUST"), q("BIGINT")}});
    TTblData* cust = p.tb.table(q("CUST"), {{q("ID"), q("INTEGER"), true},
                                            {q("NAME"), q("VARCHAR(30)")},
                                            {q("CITY"), q("VARCHAR(20)")}});
    TTblData* ord =
        p.tb.table(q("ORD"), {{q("ID"), q("INTEGER"), true}, {q("CUST"), q("INTEGER")}});
    // Both sides get the same three keys. Those on the target can be dropped to free their columns
    // for the type change, and compare() then creates the master's again wherever they are marked
    // as not created.
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        TObjs& o = b == &p.mb ? p.master.Lists() : p.target.Lists();
        o.AddObject(new KeyConstraint(&o, kind::PrimaryKey, "PK_CUST", "CUST", "PRIMARY KEY (ID)"));
        o.AddObject(new KeyConstraint(&o, kind::PrimaryKey, "PK_ORD", "ORD", "PRIMARY KEY (ID)"));
        o.AddObject(new KeyConstraint(&o, kind::ForeignKey, "FK_ORD_CUST", "ORD",
                                      "FOREIGN KEY (CUST) REFERENCES CUST (ID)"));
    }
    TObjs& t = p.target.Lists();
    TDbObj* fk = t.Find(TObjListKind::Constraints, q("FK_ORD_CUST"));
    // The key column is used by the foreign key first, then by its own primary key.
    p.tb.depends(fk, cust, q("ID"));
    p.tb.depends(t.Find(TObjListKind::Constraints, q("PK_CUST")), cust, q("ID"));
    p.tb.depends(fk, ord, q("CUST"));
    p.tb.depends(t.Find(TObjListKind::Constraints, q("PK_ORD")), ord, q("ID"));

    // Taken before the script runs. LEFT JOIN keeps order 12 with its NULL customer in the result,
    // and ORDER BY makes the two readings comparable line by line.
    const auto before = lines(targetPath, q("SELECT C.ID, C.NAME, C.CITY, O.ID AS OID FROM ORD O "
                                            "LEFT JOIN CUST C ON C.ID = O.CUST ORDER BY O.ID"));
    compare();
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();
    EXPECT_TRUE(errors.isEmpty());

    EXPECT_EQ(lines(targetPath, q("SELECT C.ID, C.NAME, C.CITY, O.ID AS OID FROM ORD O "
                                  "LEFT JOIN CUST C ON C.ID = O.CUST ORDER BY O.ID")),
              before);
    // Checked against the literal as well, because the comparison with the earlier reading would
    // also pass if both readings garbled the letters in the same way.
    EXPECT_EQ(rows(targetPath, q("SELECT NAME FROM CUST WHERE ID = 1"))
                  .value(0)
                  .value(q("NAME"))
                  .toString(),
              q("Çağrı Gümüşoğlu Şirketi A.Ş.XY"));
    for (const char* table : {"CUST", "ORD"})
        EXPECT_EQ(columns(targetPath, table), columns(masterPath, table)) << table;
    // NOT NULL constraints are left out since Firebird names them itself when the DDL does not,
    // and those names can differ between the databases.
    const QString keys = q("SELECT TRIM(RDB$CONSTRAINT_NAME) AS N, TRIM(RDB$CONSTRAINT_TYPE) AS K "
                           "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME IN ('CUST', "
                           "'ORD') AND RDB$CONSTRAINT_TYPE <> 'NOT NULL' ORDER BY 1");
    EXPECT_EQ(lines(targetPath, keys), lines(masterPath, keys));
    // The key's new type takes values beyond INTEGER now.
    db::Database db;
    db::ConnectParams cp;
    cp.database = targetPath;
    db.attach(cp);
    db::Transaction tr(db);
    // 3000000000 is above 2147483647, so this insert needs the widened CUST.ID. The next one needs
    // ORD.CUST widened too and the new key visible to the foreign key.
    db::Query::run(tr, q("INSERT INTO CUST (ID, NAME) VALUES (3000000000, 'büyük')"));
    db::Query::run(tr, q("INSERT INTO ORD (ID, CUST) VALUES (13, 3000000000)"));
    tr.commit();
}

TEST_F(StructureChangeDb, NotNullOverRowsHoldingNulls)
{
    // Row 1 holds NULL in the four columns that are to become NOT NULL, by their own flag or
    // through a domain, while row 2 has values there that must survive. No master database is
    // made, as the template exists here just as a structure.
    make(targetPath, q("CREATE DOMAIN D_CODE AS VARCHAR(10);\n"
                       "CREATE DOMAIN D_PLAIN AS INTEGER;\n"
                       "CREATE TABLE T (ID INTEGER NOT NULL, A INTEGER, B INTEGER, C D_CODE, E "
                       "D_PLAIN);\n"
                       "INSERT INTO T VALUES (1, NULL, NULL, NULL, NULL);\n"
                       "INSERT INTO T VALUES (2, 5, 6, 'ğ', 8);"));
    p.mb.domain(q("D_CODE"), q("VARCHAR(10)"), true, q("'X'"));
    p.mb.domain(q("D_PLAIN"), q("INTEGER"), true);
    // In a column's braces the third value is NOT NULL, the fourth the default and the fifth says
    // that the type is a domain's name. A and N have a default to fill rows with; B and M have
    // none. C and E get NOT NULL from their domains, one with a default and one without.
    p.mb.table(q("T"), {{q("ID"), q("INTEGER"), true},
                        {q("A"), q("INTEGER"), true, q("7")},
                        {q("B"), q("INTEGER"), true},
                        {q("C"), q("D_CODE"), false, {}, true},
                        {q("E"), q("D_PLAIN"), false, {}, true},
                        {q("N"), q("INTEGER"), true, q("3")},
                        {q("M"), q("INTEGER"), true}});
    p.tb.domain(q("D_CODE"), q("VARCHAR(10)"));
    p.tb.domain(q("D_PLAIN"), q("INTEGER"));
    p.tb.table(q("T"), {{q("ID"), q("INTEGER"), true},
                        {q("A"), q("INTEGER")},
                        {q("B"), q("INTEGER")},
                        {q("C"), q("D_CODE"), false, {}, true},
                        {q("E"), q("D_PLAIN"), false, {}, true}});
    compare();
    // RunScript() reports failure but carries on past a refused statement: the domain's refusal
    // comes first, yet the table's later changes are found in the target below.
    EXPECT_FALSE(ex.RunScript());

    // Without a default nothing is invented: the server refuses and says so, once for each.
    EXPECT_EQ(failedStatements(), QStringList({q("ALTER DOMAIN D_PLAIN SET NOT NULL"),
                                               q("ALTER TABLE T ALTER COLUMN B SET NOT NULL")}));
    EXPECT_EQ(errors.size(), 2);
    // Row 1 shows the filling: A took 7, C took the domain's X and the new N took 3, while B and E
    // stay NULL for lack of a default. In row 2 the old values are untouched and N alone is
    // filled.
    EXPECT_EQ(lines(targetPath, q("SELECT ID, A, B, C, E, N, M FROM T ORDER BY ID")),
              QStringList({q("A=7 B=null C=X E=null ID=1 M=null N=3"),
                           q("A=5 B=6 C=ğ E=8 ID=2 M=null N=3")}));
    // C shows 0 although D_CODE is NOT NULL by now, because that flag is stored with the domain,
    // which the next query reads.
    EXPECT_EQ(lines(targetPath, q("SELECT TRIM(RDB$FIELD_NAME) AS F, COALESCE(RDB$NULL_FLAG, 0) "
                                  "AS NF FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T' "
                                  "ORDER BY RDB$FIELD_POSITION")),
              QStringList({q("F=ID NF=1"), q("F=A NF=1"), q("F=B NF=0"), q("F=C NF=0"),
                           q("F=E NF=0"), q("F=N NF=1"), q("F=M NF=0")}));
    EXPECT_EQ(lines(targetPath, q("SELECT TRIM(RDB$FIELD_NAME) AS D, COALESCE(RDB$NULL_FLAG, 0) "
                                  "AS NF FROM RDB$FIELDS WHERE RDB$FIELD_NAME IN ('D_CODE', "
                                  "'D_PLAIN') ORDER BY 1")),
              QStringList({q("D=D_CODE NF=1"), q("D=D_PLAIN NF=0")}));
    // The column added without a default stayed nullable, and the script says why.
    bool commented = false;
    // The kind is tested along with the text, as an executable statement with the same words would
    // be refused over the existing rows and must not count.
    for (const auto& st : ex.Statements)
        commented |= st->Kind == TStatementKind::Comment &&
                     st->Text().contains(q("ALTER TABLE T ALTER COLUMN M SET NOT NULL"));
    EXPECT_TRUE(commented);
}

TEST_F(StructureChangeDb, DomainTypeAndDefaultOnADomainUsedByTables)
{
    const QString tables = q("CREATE TABLE T1 (ID INTEGER, NAME D_NAME);\n"
                             "CREATE TABLE T2 (ID INTEGER, NAME D_NAME);\n");
    make(masterPath, q("CREATE DOMAIN D_NAME AS VARCHAR(40) DEFAULT 'yok';\n") + tables);
    // The name in T1 has exactly 20 characters, the old limit of the domain. The NULL in T2 is
    // there to show that a new default does not reach rows already stored.
    make(targetPath, q("CREATE DOMAIN D_NAME AS VARCHAR(20);\n") + tables +
                         q("INSERT INTO T1 VALUES (1, 'Şükrü Ağaoğlu İçerik');\n"
                           "INSERT INTO T2 VALUES (2, NULL);"));
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        const bool master = b == &p.mb;
        b->domain(q("D_NAME"), master ? q("VARCHAR(40)") : q("VARCHAR(20)"), false,
                  master ? q("'yok'") : QString());
        for (const char* t : {"T1", "T2"})
            b->table(q(t), {{q("ID"), q("INTEGER")}, {q("NAME"), q("D_NAME"), false, {}, true}});
    }
    compare();
    // The list is matched in full, so it also proves that T1 and T2 get no statements of their
    // own: one change to the domain serves both tables.
    EXPECT_EQ(p.runnable(),
              QStringList({q("ALTER DOMAIN D_NAME TYPE VARCHAR(40) CHARACTER SET WIN1254"),
                           q("ALTER DOMAIN D_NAME SET DEFAULT 'yok'")}));
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();

    EXPECT_EQ(lines(targetPath, q("SELECT ID, NAME FROM T1 UNION ALL SELECT ID, NAME FROM T2")),
              QStringList({q("ID=1 NAME=Şükrü Ağaoğlu İçerik"), q("ID=2 NAME=null")}));
    for (const char* table : {"T1", "T2"})
        EXPECT_EQ(columns(targetPath, table), columns(masterPath, table)) << table;
    // The default's source is a text blob, and the cast turns it into a plain string that can be
    // compared with the master's.
    const QString domain = q("SELECT RDB$CHARACTER_LENGTH AS CL, CAST(RDB$DEFAULT_SOURCE AS "
                             "VARCHAR(100)) AS DS FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'D_NAME'");
    EXPECT_EQ(lines(targetPath, domain), lines(masterPath, domain));
    db::Database db;
    db::ConnectParams cp;
    cp.database = targetPath;
    db.attach(cp);
    db::Transaction tr(db);
    // NAME is left out so that the server applies the default. The row is read back in the same
    // transaction and needs no commit.
    db::Query::run(tr, q("INSERT INTO T1 (ID) VALUES (3)"));
    EXPECT_EQ(db::Query::scalar(tr, q("SELECT NAME FROM T1 WHERE ID = 3")).toString(), q("yok"));
}

TEST_F(StructureChangeDb, DamagingConversionsAreCommentsAndTheDataStays)
{
    // Several values would visibly suffer if a conversion ran: the timestamps carry a time of day,
    // 1.2345 has more than two decimals, the text has 30 characters against a new limit of 10, and
    // 9000000000 does not fit an INTEGER.
    make(targetPath, q("CREATE DOMAIN D_TS AS TIMESTAMP;\n"
                       "CREATE TABLE K (ID INTEGER NOT NULL, TS TIMESTAMP, N NUMERIC(15,4), I "
                       "INTEGER, V VARCHAR(30), D DOUBLE PRECISION, BL BLOB SUB_TYPE 0, BG "
                       "BIGINT, DT D_TS, C VARCHAR(10));\n"
                       "CREATE TABLE TMP (A INTEGER);\n"
                       "INSERT INTO K VALUES (1, '2024-05-06 07:08:09', 1.2345, 2147483647, "
                       "'otuz karakterlik uzun bir yazı', 45000.75, 'ikili', 9000000000, "
                       "'2024-05-06 23:59:59', 'çğ');\n"
                       "INSERT INTO TMP VALUES (42);"));
    p.tb.domain(q("D_TS"), q("TIMESTAMP"));
    p.mb.domain(q("D_TS"), q("DATE"));
    p.tb.table(q("K"), {{q("ID"), q("INTEGER"), true},
                        {q("TS"), q("TIMESTAMP")},
                        {q("N"), q("NUMERIC(15,4)")},
                        {q("I"), q("INTEGER")},
                        {q("V"), q("VARCHAR(30)")},
                        {q("D"), q("DOUBLE PRECISION")},
                        {q("BL"), q("BLOB")},
                        {q("BG"), q("BIGINT")},
                        {q("DT"), q("D_TS"), false, {}, true},
                        {q("C"), q("VARCHAR(10)")}});
    // ID and C are built as named objects because their difference lies in identity and collation,
    // which are set as fields. Their types are the same on both sides.
    Col id{q("ID"), q("INTEGER"), true};
    id.identity = true;
    Col c{q("C"), q("VARCHAR(10)")};
    c.collation = q("PXW_TURK");
    p.mb.table(q("K"), {id,
                        {q("TS"), q("DATE")},
                        {q("N"), q("NUMERIC(15,2)")},
                        {q("I"), q("NUMERIC(15,2)")},
                        {q("V"), q("VARCHAR(10)")},
                        {q("D"), q("TIMESTAMP")},
                        {q("BL"), q("BLOB SUB_TYPE 1")},
                        {q("BG"), q("INTEGER")},
                        {q("DT"), q("D_TS"), false, {}, true},
                        c});
    p.tb.table(q("TMP"), {{q("A"), q("INTEGER")}});
    // Relation type 4 makes the template's TMP a temporary table, while the target's is an
    // ordinary one holding a row.
    p.mb.table(q("TMP"), {{q("A"), q("INTEGER")}})->SetRelationType(4);

    // One query covers both tables. The subselect must return a single row, which holds because
    // TMP has just the value 42.
    const QString all = q("SELECT K.*, (SELECT A FROM TMP) AS TMP_A FROM K");
    const auto before = lines(targetPath, all);
    const auto facts = columns(targetPath, "K");
    compare();
    EXPECT_TRUE(p.runnable().isEmpty()) << p.runnable().join(q("\n")).toStdString();
    int comments = 0;
    // DT adds nothing to the count: both sides name the domain D_TS, so its change is counted
    // once, at the domain.
    for (const auto& st : ex.Statements)
        comments += st->Text().contains(q("not supported")) ? 1 : 0;
    // Domain, TS, N, I, V, D, BL, BG, the identity, the collation and the temporary table.
    EXPECT_EQ(comments, 11);
    // A script made up of comments alone has to count as a success and leave rows, column facts
    // and the table's type as they were.
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();
    EXPECT_EQ(lines(targetPath, all), before);
    EXPECT_EQ(columns(targetPath, "K"), facts);
    EXPECT_EQ(lines(targetPath, q("SELECT RDB$RELATION_TYPE AS RT FROM RDB$RELATIONS WHERE "
                                  "RDB$RELATION_NAME = 'TMP'")),
              QStringList({q("RT=0")}));
}
