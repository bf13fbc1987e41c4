// Whole comparisons on real embedded Firebird 3 databases made by isql-fb: the driver extracts
// the structures of a master and a target database, compares them, the script runs on the
// target, and the target extracted again differs from the master no more; its rows stay.

#include "ExtractedStructure.h"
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

// Decodes a literal as UTF-8, so the Turkish letters in DDL, rows and expected messages arrive as
// real characters. The test data passes through here before it is sent to isql, handed to a query
// or compared with a result.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// One case of the table-driven comparison, filled by position as an aggregate. The fields from
// comment on have defaults, so a case can stop after the fifth value. To set a late field such as
// left, the ones before it must be spelled out, which is why some cases repeat "WIN1254", "" ahead
// of it. An empty string means the check is not made; the test looks at the first character, so
// null is not allowed in a field.
struct Scenario
{
    // Also the suffix of the generated test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* master;              // DDL, or "@TEMPLATE" for a copy of the company template
    const char* target;              // DDL and rows
    // Run before the first comparison and after the last one, so it has to be valid against both
    // the old and the new structure of the target. A column that only one side has cannot be named
    // here.
    const char* rows;                // a query whose rows the update must keep ("" for none)
    // Rows joined by line breaks, each written as rows() writes it: cells in the alphabetical
    // order of their column names, not in the order selected. Empty means the rows must equal
    // those read before the update, not that there are none.
    const char* after;               // the rows expected afterwards when the update changes them
    // Searched for as a part of one comment statement. When left is empty, the same note must come
    // back in the second comparison and also be listed among the remaining differences.
    const char* comment = "";        // a note the script must hold (a change withheld)
    // Searched for in the whole text of the script, comments included and with case respected, so
    // it must not be a phrase that an expected note uses in the same spelling.
    const char* absent = "";         // a text the first script must not hold
    // "NONE" also changes the connection that builds the databases, because make() derives the SET
    // NAMES of the isql run from this value.
    const char* charSet = "WIN1254"; // both databases' default character set
    // Read by the RECONNECT cases, where a non-empty value also turns on the comparison of the
    // databases' default character sets. NothingLeftToChange does not pass it on to make().
    const char* masterCharSet = "";  // the master's, when it differs from the target's
    // The first difference the second comparison still finds when a withheld step leaves the
    // database short of its template (the update is reported as not done); "" for none.
    const char* left = "";
    // That difference is the only one left.
    bool leftAlone = false;
};

// Found by GoogleTest through argument-dependent lookup. Without it a failing parameter would be
// printed as the raw bytes of the struct, pointers included.
void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

// make() compares this by its characters and not by its address, so a case may spell the text out
// or use the constant.
const char kTemplate[] = "@TEMPLATE";

// Holds what a whole run needs: two database files in a temporary directory, an extractor with its
// own connection for each side, and the executor that the comparer writes into and that later runs
// the script on the target. A test calls make(), then compare(), inspects the script in ex, runs
// it and compares again with fresh structures. Every reported error ends up in one list, so a
// single check covers extraction, comparison and run.
class ComparerScenarioBase : public ::testing::Test
{
protected:
    // Sets only paths, users and the links between the objects. The database files do not exist
    // yet at this point; make() creates them, so nothing here may depend on an attachment.
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so without a temporary
        // directory or an isql program no test goes on to build databases.
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(isql().isEmpty());
        masterPath = dir.filePath(q("MASTER.FDB"));
        targetPath = dir.filePath(q("TARGET.FDB"));
        // The executor's connection leads to the target alone, so the script cannot change the
        // master, which the second comparison needs in its first state.
        conn.ConnectionOptions.DatabaseName = targetPath;
        conn.ConnectionOptions.UserName = q("SYSDBA");
        ex.ShowFullLog = false;
        ex.SetDBCConnection(&conn);
        // The handler captures this and appends to errors. A test that expects success therefore
        // checks both the result of RunScript() and that this list is empty.
        ex.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
        comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
        // From here on the comparer's steps go into ex, so the tests can read the script through
        // ex.Statements and run the very same statements.
        comparer.SetSQLExec(&ex);
        // Wires the two sides alike. The first entry names std::tuple and so fixes the element
        // type; the braces of the second are converted to it, so both must list extractor,
        // connection and path in this order.
        for (auto [extractor, connection, path] : {std::tuple(&masterEx, &masterConn, masterPath),
                                                   {&targetEx, &targetConn, targetPath}}) {
            connection->ConnectionOptions.DatabaseName = path;
            connection->ConnectionOptions.UserName = q("SYSDBA");
            extractor->SetDBCConnection(connection);
            extractor->OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
        }
        // ExtractStructures() reads through these two extractors into whichever structures
        // compare() has set last.
        comparer.SetExtractorMaster(&masterEx);
        comparer.SetExtractorTarget(&targetEx);
        comparer.ShowFullLog = false;
        comparer.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
    }

    // Both databases: template copies, and the others made by one isql-fb run.
    // A database without a character set is built over a connection without one, as its
    // own users would.
    void make(const char* masterDdl, const char* targetDdl, const char* charSet = "WIN1254",
              const char* masterCharSet = "")
    {
        // The script goes to isql as UTF-8, so the connection is declared UTF8 and the server
        // converts the text to each database's own set, for example 'Ayşe' to WIN1254. With NONE
        // no conversion takes place and the bytes are stored as they come.
        const QString names = q(charSet) == q("NONE") ? q("NONE") : q("UTF8");
        QString script = q("SET NAMES %1;\n").arg(names);
        // An empty master set falls back to the common one. With charSet "WIN1254" and
        // masterCharSet "" both sides get WIN1254; with "UTF8" the master is UTF8 while the target
        // stays WIN1254.
        const char* masterSet = *masterCharSet ? masterCharSet : charSet;
        // Both databases are written into one script, the master first. CREATE DATABASE leaves
        // isql connected to the new database, so the DDL that follows lands in it until the next
        // CREATE DATABASE.
        for (const auto& [path, ddl, set] :
             {std::tuple(masterPath, masterDdl, masterSet), {targetPath, targetDdl, charSet}}) {
            // A template side is a file copy and adds nothing to the script. If both sides were
            // templates, isql would be given only the SET NAMES line.
            if (q(ddl) == q(kTemplate)) {
                // On failure the assertion leaves make() only, not the test that called it; the
                // test is marked as failed but carries on with its next statement.
                ASSERT_TRUE(QFile::copy(builtTemplate(q("SABLON.GDB")), path));
                // QFile::copy hands the permissions of the source on to the copy. A template built
                // read-only would give a read-only database that neither the script nor the
                // inserts could change.
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                continue;
            }
            // arg() binds to the first literal alone and the DDL is appended afterwards, so a
            // percent sign within a case's DDL is never taken for a placeholder. The closing
            // COMMIT ends the inserts of this database before the next one is created. A case that
            // uses SET TERM must therefore switch back to the semicolon, or this COMMIT would not
            // be recognised.
            script += q("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET "
                        "%2;\n")
                          .arg(path, q(set)) +
                      q(ddl) + q("\nCOMMIT;\n");
        }
        QString out;
        // The exit status is the only judge here; what isql printed is shown when it is not zero.
        // A typing error in a case's DDL thus shows up here and not later as a strange difference.
        ASSERT_EQ(runIsql(script, &out), 0) << out.toStdString();
    }

    // Extracts both databases as they are now into the structures and compares them.
    void compare(TDBStructure& master, TDBStructure& target)
    {
        // The comparer is given the addresses, so the caller keeps both structures alive while it
        // works with the result. Tests pass a new pair for each comparison, so nothing read from
        // the earlier state of the target can mix with the later one.
        comparer.SetDBStructureMaster(&master);
        comparer.SetDBStructureTarget(&target);
        // A failed extraction returns before Compare(), which would otherwise work on half-filled
        // structures. The caller itself goes on, as the assertion leaves only this function.
        ASSERT_TRUE(comparer.ExtractStructures()) << errors.join(q("\n")).toStdString();
        comparer.Compare();
    }

    // Reads the target through an attachment of its own, apart from the executor's and the
    // extractors', and turns each row into one line of NAME=value cells. The map sorts the cells
    // by column name: SELECT I, A with values 1 and null gives "A=null I=1". Rows keep the order
    // in which the query delivers them, so a case with several rows needs an ORDER BY or a plan
    // whose order does not change.
    QStringList rows(const char* sql)
    {
        // A case without a query gets an empty list both times, so its comparison of rows before
        // and after holds by itself.
        if (!*sql)
            return {};
        db::Database db;
        db::ConnectParams cp;
        cp.database = targetPath;
        // Text is fetched as UTF-8 whatever the database's own set is, so the same expected string
        // serves WIN1254, UTF8 and NONE databases.
        cp.charset = q("UTF8");
        db.attach(cp);
        db::Transaction tr(db);
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(tr, q(sql))) {
            QStringList cells;
            // Iterating the map gives the keys in ascending order, which is what fixes the form of
            // the expected strings in the tables. NULL is written out as a word, so it differs
            // from an empty text, which leaves nothing after the equals sign.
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
        // Only the kinds listed count as a change. A RECONNECT or a note falls to the default
        // branch, so a second script that consists of nothing but such statements still counts as
        // no change. A new statement kind that alters the database has to be added here, or the
        // tests would overlook it.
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

    // Joins every statement, notes included. It serves as the explanation in failure messages and
    // as the text in which the tests look for phrases that must not occur.
    QString script() const
    {
        QStringList out;
        for (const auto& st : ex.Statements)
            out << st->Text();
        return out.join(q("\n"));
    }

    // Looks only at comment statements, so a phrase that stands in a real statement does not count
    // as a note. The match is a case-sensitive part of the text, which lets a case give just the
    // telling words of a longer note.
    bool holdsComment(const char* text) const
    {
        for (const auto& st : ex.Statements)
            if (st->Kind == TStatementKind::Comment && st->Text().contains(q(text)))
                return true;
        return false;
    }

    // Declared first and so destroyed last: the directory with the databases is removed only after
    // the connections, extractors and executor below are gone.
    QTemporaryDir dir;
    QString masterPath;
    QString targetPath;
    // Used by the executor alone. The extractors have their own connections, so the RECONNECT
    // cases can count the attachments of a run on this one without counting those made for reading
    // structures.
    TDBCConnectionFb conn;
    TDBCConnectionFb masterConn;
    TDBCConnectionFb targetConn;
    TIBDBExtract masterEx;
    TIBDBExtract targetEx;
    // Both the place the comparer writes its script to and the object that runs it. After a
    // comparison the tests take its Statements to be that comparison's script, and its
    // RemainingDifferences() to be what is still unequal.
    TIBSQLExec ex;
    TDBComparer comparer;
    // Grows through the whole test: messages from both extractors, the comparer and the executor
    // are appended in the order they come. A test that has provoked an error clears it before
    // comparing again.
    QStringList errors;
};

// Adds the Scenario parameter to the shared fixture. ComparerWholeRun below derives from it too
// but is used with TEST_F, where no parameter exists, so its tests must not call GetParam().
class ComparerScenario : public ComparerScenarioBase, public ::testing::WithParamInterface<Scenario>
{
};

} // namespace

// The course of every table case: build both databases, note the rows, compare, look at the
// script, run it, extract and compare anew, and check the rows last. What the second comparison
// may still find depends on the case: a named first difference, the same note again, or nothing at
// all.
TEST_P(ComparerScenario, NothingLeftToChange)
{
    const Scenario& s = GetParam();
    make(s.master, s.target, s.charSet);
    // Read before the script runs, and after make() has filled the target. This is the reference
    // for cases that expect their rows unchanged.
    const QStringList before = rows(s.rows);

    TDBStructure master1, target1;
    compare(master1, target1);
    // Checked before the run, so a missing note is reported together with the script that ought to
    // hold it.
    if (*s.comment) {
        EXPECT_TRUE(holdsComment(s.comment)) << script().toStdString();
    }
    // Guards against a statement the server would accept but that does harm or does nothing. The
    // case with a filled ESKI table, for instance, forbids "DROP TABLE ESKI" while its note
    // explains why the table stays.
    if (*s.absent) {
        EXPECT_FALSE(script().contains(q(s.absent))) << script().toStdString();
    }
    // A withheld change must not make the run fail: the script holds it as a note only, so the
    // result is expected to be true for every case in the table, the ones with notes included.
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString() << "\n"
                                << script().toStdString();
    // The list has been collecting since SetUp, so this also catches messages from the extraction
    // and the comparison that did not stop them.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();

    TDBStructure master2, target2;
    // The target is extracted again from the database, not taken from the structures the comparer
    // worked on, so the check rests on what the server really holds now.
    compare(master2, target2);
    // A change the script could only name stays a difference: the update is not done.
    const QStringList left = ex.RemainingDifferences();
    // For cases whose database stays short of its template. Only the list of remaining differences
    // is judged here; neither the statements of the second script nor the note's return are looked
    // at.
    if (*s.left) {
        EXPECT_FALSE(left.isEmpty());
        // value(0) yields an empty string for an empty list, so a missing difference is reported
        // as a mismatch and does not read beyond the end.
        EXPECT_EQ(left.value(0), q(s.left)) << script().toStdString();
        // Shows that what belongs to a kept object is not listed as well. The kept ESKI table has
        // a primary key and an index the template lacks, yet the table's own line must be the only
        // one.
        if (s.leftAlone) {
            EXPECT_EQ(left.size(), 1) << left.join(q("\n")).toStdString();
        }
    } else if (*s.comment) {
        // The note alone may come back: no statement that changes anything is written the second
        // time, and the list of remaining differences must carry the note, so the update cannot
        // pass as complete.
        EXPECT_EQ(changes(), QStringList()) << script().toStdString();
        EXPECT_TRUE(holdsComment(s.comment)) << script().toStdString();
        EXPECT_TRUE(left.filter(q(s.comment)).size() > 0) << left.join(q("\n")).toStdString();
    } else {
        // Stricter than looking at changes(): the list must be empty, so a difference that is
        // merely noted would also fail a case that declares no comment.
        EXPECT_EQ(left, QStringList()) << script().toStdString();
    }

    // The query is run once more on the updated target. It is read after the second comparison, so
    // it also shows that comparing leaves the rows alone.
    const QStringList after = rows(s.rows);
    if (*s.after)
        EXPECT_EQ(after.join(q("\n")), q(s.after)) << script().toStdString();
    else
        EXPECT_EQ(after, before) << script().toStdString();
}

// The same whole comparison for cases that check more than rows kept.
class ComparerWholeRun : public ComparerScenario
{
protected:
    // Compares, runs the script and compares again: nothing may be left to change.
    void update()
    {
        // A shorter course than the table test's, for tests that look at the result themselves. It
        // ends with changes(), so a note remaining in the second script would not fail it; a test
        // that cares about notes has to check them on its own.
        TDBStructure master1, target1;
        compare(master1, target1);
        EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString() << "\n"
                                    << script().toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
        TDBStructure master2, target2;
        compare(master2, target2);
        EXPECT_EQ(changes(), QStringList()) << script().toStdString();
    }

    // Runs one statement in its own attachment and returns its single value as text. Unlike rows()
    // it commits, so an INSERT with RETURNING both delivers its value and leaves its row behind.
    QString scalar(const char* sql)
    {
        db::Database db;
        db::ConnectParams cp;
        cp.database = targetPath;
        cp.charset = q("UTF8");
        db.attach(cp);
        db::Transaction tr(db);
        const QString value = db::Query::scalar(tr, q(sql)).toString();
        // The value is copied into a string before the commit. Without the commit the rows added
        // by an INSERT passed in here would not be assured to later queries, which use other
        // attachments.
        tr.commit();
        return value;
    }

    // For statements without a result, each in its own attachment and transaction. Since it
    // commits before returning, the next rows() or scalar() call sees the change.
    void run(const char* sql)
    {
        db::Database db;
        db::ConnectParams cp;
        cp.database = targetPath;
        cp.charset = q("UTF8");
        db.attach(cp);
        db::Transaction tr(db);
        db::Query::run(tr, q(sql));
        tr.commit();
    }
};

// A generator the live database lacks starts above the keys its table already holds.
TEST_F(ComparerWholeRun, MissingGeneratorStartsAboveTheKeysOfItsTable)
{
    // The trigger is what ties G_T to the key column of T. The keys are inserted as 3, 41 and 7,
    // so neither the first, the last nor the number of rows gives the right start; only the
    // highest key does.
    make("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(10));\n"
         "CREATE GENERATOR G_T;\n"
         "SET TERM ^;\n"
         "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN\n"
         "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_T, 1); END^\n"
         "SET TERM ;^",
         "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(10));\n"
         "INSERT INTO T VALUES (3, 'c');\nINSERT INTO T VALUES (41, 'd');\n"
         "INSERT INTO T VALUES (7, 'e');");
    const QStringList before = rows("SELECT ID, AD FROM T ORDER BY ID");
    update();
    EXPECT_EQ(rows("SELECT ID, AD FROM T ORDER BY ID"), before);
    // The trigger draws the missing key with GEN_ID(G_T, 1), which adds one and returns the new
    // value, so a generator set to 41 yields 42. One that began at zero would yield 1 and run into
    // the existing key 3 two inserts later. The check stands last because it adds a row.
    EXPECT_EQ(scalar("INSERT INTO T (AD) VALUES ('yeni') RETURNING ID"), q("42"));
}

// A schema written elsewhere, with what the company templates do not use yet, comes up on
// an empty database in one run and works.
TEST_F(ComparerWholeRun, ForeignSchemaComesUpOnAnEmptyDatabaseInOneRun)
{
    // Several things depend on order here. ALL_BUDGETS sorts before DEPT_BUDGET and DEPT_LIST by
    // name but calls both, one as a selectable source and one through EXECUTE PROCEDURE with its
    // argument outside brackets. SHOW_LANGS reads an array column with a variable subscript, and
    // the domain has a collation of its own besides NOT NULL. The target is an empty database, so
    // each piece has to be created by the one script.
    make("CREATE DOMAIN D_AD VARCHAR(30) CHARACTER SET WIN1254 NOT NULL COLLATE PXW_TURK;\n"
         "CREATE TABLE DEPT (DNO INTEGER NOT NULL PRIMARY KEY, AD D_AD, BUDGET INTEGER);\n"
         "CREATE TABLE JOB (CODE INTEGER NOT NULL PRIMARY KEY,\n"
         "  LANGUAGE_REQ VARCHAR(15) [1:5]);\n"
         "SET TERM ^;\n"
         "CREATE PROCEDURE DEPT_BUDGET (DNO INTEGER) RETURNS (TOT INTEGER) AS BEGIN\n"
         "  SELECT BUDGET FROM DEPT WHERE DNO = :DNO INTO :TOT; END^\n"
         "CREATE PROCEDURE DEPT_LIST RETURNS (DNO INTEGER) AS BEGIN\n"
         "  FOR SELECT DNO FROM DEPT ORDER BY DNO INTO :DNO DO SUSPEND; END^\n"
         "CREATE PROCEDURE ALL_BUDGETS RETURNS (DNO INTEGER, TOT INTEGER) AS BEGIN\n"
         "  FOR SELECT DNO FROM DEPT_LIST INTO :DNO DO BEGIN\n"
         "    EXECUTE PROCEDURE DEPT_BUDGET :DNO RETURNING_VALUES :TOT; SUSPEND; END END^\n"
         "CREATE PROCEDURE SHOW_LANGS (C INTEGER) RETURNS (L VARCHAR(15)) AS\n"
         "  DECLARE I INTEGER = 1; BEGIN\n"
         "  WHILE (I <= 5) DO BEGIN\n"
         "    SELECT LANGUAGE_REQ[:I] FROM JOB WHERE CODE = :C INTO :L;\n"
         "    I = I + 1; SUSPEND; END END^\n"
         "SET TERM ;^",
         "");
    update();
    // The two names begin with the dotted capital and the dotless small letter, which exist in
    // WIN1254, so the insert succeeds only if the domain's character set arrived as declared.
    run("INSERT INTO DEPT VALUES (2, 'İzmir', 20)");
    run("INSERT INTO DEPT VALUES (1, 'ıslak', 10)");
    // Department 2 was inserted first; DEPT_LIST sorts by DNO, so 1 comes first. The totals 10 and
    // 20 show that the inner procedure has its real body, not an empty one that would return null.
    EXPECT_EQ(rows("SELECT DNO, TOT FROM ALL_BUDGETS"),
              QStringList({q("DNO=1 TOT=10"), q("DNO=2 TOT=20")}));
    // The join uses the character set's number as well as the collation's, because collation
    // numbers repeat from one character set to the next. Names in the system tables are padded
    // with blanks, hence the trimming.
    EXPECT_EQ(scalar("SELECT C.RDB$COLLATION_NAME FROM RDB$FIELDS F JOIN RDB$COLLATIONS C ON "
                     "C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID AND C.RDB$COLLATION_ID = "
                     "F.RDB$COLLATION_ID WHERE F.RDB$FIELD_NAME = 'D_AD'")
                  .trimmed(),
              q("PXW_TURK"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SHOW_LANGS(1)"), q("5"));
}

// On a table with rows a NOT NULL column without a default is added nullable with a note,
// and the primary key over it is told, not written for the server to refuse.
TEST_F(ComparerWholeRun, NotNullKeyColumnOnATableWithRowsIsToldNotRefused)
{
    // The existing row has no value for A, and the template gives no default to fill it with, so
    // neither the NOT NULL nor the key can be put in force. update() does not fit here, since it
    // allows nothing to be left.
    make("CREATE TABLE T (I INTEGER, A INTEGER NOT NULL PRIMARY KEY);",
         "CREATE TABLE T (I INTEGER);\nINSERT INTO T VALUES (1);");
    TDBStructure master, target;
    compare(master, target);
    EXPECT_TRUE(holdsComment("NOT NULL not supported without a default")) << script().toStdString();
    // The note names the table and the column in brackets, so the reader of the script learns
    // which column holds the key back.
    EXPECT_TRUE(holdsComment("Primary key not supported while its column is nullable: T(A)"))
        << script().toStdString();
    // The search respects case: the note above says "Primary key" and does not match, while a
    // statement that adds the key would be written in capitals and would.
    EXPECT_FALSE(script().contains(q("PRIMARY KEY"))) << script().toStdString();
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
    EXPECT_EQ(rows("SELECT I, A FROM T"), QStringList{q("A=null I=1")});
}

// Every change of a column's type between the types the templates use is either made, the
// stored value read in the new type afterwards, or named as not supported: the server refuses
// none of the script's statements.
TEST_F(ComparerWholeRun, EveryTypeChangeIsMadeOrNamed)
{
    // A column type paired with an SQL literal valid for it. The value goes into the INSERT as it
    // stands, so text, dates and times carry their own quotes and prefixes.
    struct Type
    {
        const char* name;
        const char* value; // a value of the type, as the tables hold them
    };
    // The values are chosen to strain the conversions: -70000 does not fit into a SMALLINT,
    // 9000000000 not into an INTEGER, and 'x' and 'otuz' cannot be read as numbers, whereas '12'
    // can. Fifteen types give 15 x 14 = 210 ordered pairs, each with a column of its own; a type
    // added here adds its pairs by itself.
    const Type types[] = {{"SMALLINT", "7"},
                          {"INTEGER", "-70000"},
                          {"BIGINT", "9000000000"},
                          {"NUMERIC(9,2)", "-12.5"},
                          {"NUMERIC(4,1)", "3.5"},
                          {"NUMERIC(18,4)", "1.0001"},
                          {"FLOAT", "1.5"},
                          {"DOUBLE PRECISION", "2.25"},
                          {"DATE", "DATE '2020-01-02'"},
                          {"TIME", "TIME '10:11:12'"},
                          {"TIMESTAMP", "TIMESTAMP '2020-01-02 10:11:12'"},
                          {"BOOLEAN", "TRUE"},
                          {"CHAR(1)", "'x'"},
                          {"CHAR(12)", "'12'"},
                          {"VARCHAR(30)", "'otuz'"}};
    // Four lists that run in step: entry i of each belongs to the same column, once with its old
    // type, once with its new one, once as a bare name and once as the value stored.
    QStringList from, to, columns, values;
    int n = 0;
    for (const Type& a : types)
        for (const Type& b : types) {
            // Compares the addresses of the array's elements, so just the pair of a type with
            // itself is left out. C1 is then SMALLINT to INTEGER, and C15, the first of the second
            // round, INTEGER to SMALLINT.
            if (&a == &b)
                continue;
            const QString column = q("C%1").arg(++n);
            from << column + q(" ") + q(a.name);
            to << column + q(" ") + q(b.name);
            columns << column;
            values << q(a.value);
        }
    // The master gets the new types and the target the old ones. The byte arrays are named
    // variables because make() takes bare pointers into them.
    const QByteArray master = q("CREATE TABLE T (%1);").arg(to.join(q(", "))).toUtf8();
    // All values go into one row, so a single failed conversion would spoil that row or refuse its
    // statement and be seen. The three lists are passed to one arg() call, which fills all
    // placeholders at once, so text put in for one is not searched for the next.
    const QByteArray target =
        q("CREATE TABLE T (%1);\nINSERT INTO T (%2) VALUES (%3);")
            .arg(from.join(q(", ")), columns.join(q(", ")), values.join(q(", ")))
            .toUtf8();
    make(master.constData(), target.constData());

    TDBStructure master1, target1;
    compare(master1, target1);
    // The pairs that cannot be converted must have been turned into notes beforehand. If the
    // comparer wrote one of them as a statement that the server refuses, the error would show
    // here.
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
    TDBStructure master2, target2;
    compare(master2, target2);
    // What could be changed is changed, so the second script has nothing more to do; a conversion
    // that the server took without carrying it out would be written again and fail here.
    EXPECT_EQ(changes(), QStringList()) << script().toStdString();
    // Not every pair can be converted, so differences may remain, but each has to say so. One
    // without the words would be a change that was neither made nor named.
    for (const QString& left : ex.RemainingDifferences())
        EXPECT_TRUE(left.contains(q("not supported"))) << left.toStdString();
    // Counting the rows also fetches every column, so each stored value is read in its present
    // type, converted or not, and a value that could not be read would make the query fail.
    EXPECT_EQ(rows("SELECT * FROM T").size(), 1);
}

// Each entry is one database pair, given as name, master, target, rows, after and then the
// optional fields. The expected rows are worked out from the template: in
// ComputedColumnsFreeingAProcedureThatGoes A is 3, B becomes A + A = 6 and C becomes B + B = 12.
// In RepeatedUnnamedCheckRemoved three equal checks shrink to one, so K=1 stands before N=5.
// Queries on the RDB$ tables verify things the rows alone do not show, such as the character set
// number of a computed column.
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
        // The domain keeps its character set, and its rows stay readable.
        Scenario{"DomainWidenedKeepsItsCharacterSet",
                 "CREATE DOMAIN D_U VARCHAR(20) CHARACTER SET UTF8;\n"
                 "CREATE TABLE T (ID INTEGER, AD D_U);",
                 "CREATE DOMAIN D_U VARCHAR(10) CHARACTER SET UTF8;\n"
                 "CREATE TABLE T (ID INTEGER, AD D_U);\n"
                 "INSERT INTO T VALUES (1, 'Çağrı Ωμ');",
                 "SELECT ID, AD FROM T", ""},
        // Firebird 3 cannot name a collation in ALTER DOMAIN ... TYPE: the change is refused
        // rather than the collation lost.
        Scenario{"DomainWithACollationIsNotWidenedWithoutIt",
                 "CREATE DOMAIN D_T VARCHAR(20) CHARACTER SET WIN1254 COLLATE PXW_TURK;\n"
                 "CREATE TABLE T (ID INTEGER, AD D_T);",
                 "CREATE DOMAIN D_T VARCHAR(10) CHARACTER SET WIN1254 COLLATE PXW_TURK;\n"
                 "CREATE TABLE T (ID INTEGER, AD D_T);\n"
                 "INSERT INTO T VALUES (1, 'Şişli');",
                 "SELECT F.RDB$COLLATION_ID, T.AD FROM RDB$FIELDS F, T WHERE "
                 "F.RDB$FIELD_NAME = 'D_T'",
                 "", "would drop the collation PXW_TURK"},
        Scenario{"SelectableProcedureCallingAnotherFromNothing",
                 "CREATE TABLE LANGS (ID INTEGER, L VARCHAR(10));\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE SHOW_LANGS RETURNS (L VARCHAR(10)) AS BEGIN\n"
                 "  FOR SELECT L FROM LANGS INTO :L DO SUSPEND; END^\n"
                 "CREATE PROCEDURE ALL_LANGS RETURNS (L VARCHAR(10)) AS BEGIN\n"
                 "  FOR SELECT L FROM SHOW_LANGS INTO :L DO SUSPEND; END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE LANGS (ID INTEGER, L VARCHAR(10));\n"
                 "INSERT INTO LANGS VALUES (1, 'tr');",
                 "SELECT ID, L FROM LANGS", ""},
        Scenario{"ArgumentsWithoutBracketsAndArraySubscripts",
                 "CREATE TABLE JOB (CODE INTEGER, LANGUAGE_REQ VARCHAR(15) [1:5]);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE DEPT_BUDGET (DNO INTEGER) RETURNS (TOT INTEGER) AS BEGIN\n"
                 "  TOT = DNO * 2; END^\n"
                 "CREATE PROCEDURE SUB_TOT (DNO INTEGER) RETURNS (TOT INTEGER) AS\n"
                 "  DECLARE S INTEGER; BEGIN\n"
                 "  EXECUTE PROCEDURE DEPT_BUDGET :DNO RETURNING_VALUES :S; TOT = S + 1; END^\n"
                 "CREATE PROCEDURE SHOW_LANGS (C INTEGER) RETURNS (L VARCHAR(15)) AS\n"
                 "  DECLARE I INTEGER = 1; BEGIN\n"
                 "  WHILE (I <= 5) DO BEGIN\n"
                 "    SELECT LANGUAGE_REQ[:I] FROM JOB WHERE CODE = :C INTO :L;\n"
                 "    I = I + 1; SUSPEND; END END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE JOB (CODE INTEGER, LANGUAGE_REQ VARCHAR(15) [1:5]);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE DEPT_BUDGET (DNO INTEGER) RETURNS (TOT INTEGER) AS BEGIN\n"
                 "  TOT = DNO; END^\n"
                 "SET TERM ;^\n"
                 "INSERT INTO JOB (CODE) VALUES (7);",
                 "SELECT CODE FROM JOB", ""},
        // Firebird 3 takes a column's new character set without a word and keeps the old.
        Scenario{"ColumnCharacterSetChangeIsReported",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(25) CHARACTER SET NONE);\n"
                 "CREATE INDEX IX_AD ON T (AD);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE ETIKET RETURNS (AD VARCHAR(25) CHARACTER SET NONE) AS BEGIN\n"
                 "  FOR SELECT AD FROM T INTO :AD DO SUSPEND; END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(25) CHARACTER SET UTF8);\n"
                 "CREATE INDEX IX_AD ON T (AD);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE ETIKET RETURNS (AD VARCHAR(25) CHARACTER SET NONE) AS BEGIN\n"
                 "  FOR SELECT AD FROM T INTO :AD DO SUSPEND; END^\n"
                 "SET TERM ;^\n"
                 "INSERT INTO T VALUES (1, 'Ankara');",
                 "SELECT ID, AD FROM T", "", "Character set change not supported", "ALTER COLUMN"},
        Scenario{"ComputedColumnOnADatabaseWithoutCharacterSet",
                 "CREATE TABLE T (A VARCHAR(10), B VARCHAR(10), C COMPUTED BY (A || '-' || B));",
                 "CREATE TABLE T (A VARCHAR(10), B VARCHAR(10));\n"
                 "INSERT INTO T VALUES ('x', 'y');",
                 "SELECT T.A, T.B, F.RDB$CHARACTER_SET_ID AS CS FROM T, RDB$RELATION_FIELDS R "
                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE "
                 "R.RDB$RELATION_NAME = 'T' AND R.RDB$FIELD_NAME = 'C'",
                 "A=x B=y CS=0", "", "", "NONE"},
        Scenario{"ColumnsOnTheUserNameDomains",
                 "CREATE TABLE T (ID INTEGER, U SEC$USER_NAME, P SEC$NAME_PART);",
                 "CREATE TABLE T (ID INTEGER);\nINSERT INTO T VALUES (1);", "SELECT ID FROM T", ""},
        Scenario{"RecreatedCheckKeepsTheTemplatesText",
                 "CREATE TABLE T (ID INTEGER, N INTEGER, CONSTRAINT CK_N CHECK (N > 0));",
                 "CREATE TABLE T (ID INTEGER, N INTEGER);\nINSERT INTO T VALUES (1, 5);",
                 "SELECT DISTINCT CAST(RDB$TRIGGER_SOURCE AS VARCHAR(100)) AS S FROM "
                 "RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'CHECK_'",
                 "S=CHECK (N > 0)"},
        Scenario{"ColumnMovesOntoADomainOfTheSameCollation",
                 "CREATE DOMAIN D_T VARCHAR(20) COLLATE PXW_TURK;\n"
                 "CREATE TABLE T (ID INTEGER, AD D_T);",
                 "CREATE DOMAIN D_T VARCHAR(20) COLLATE PXW_TURK;\n"
                 "CREATE TABLE T (ID INTEGER, AD VARCHAR(20) COLLATE PXW_TURK);\n"
                 "INSERT INTO T VALUES (1, 'Işık');",
                 "SELECT ID, AD FROM T", "", "", "Collation change not supported"},
        Scenario{"ColumnAddedAtTheEndMovesNothing",
                 "CREATE TABLE T (A INTEGER, B VARCHAR(5), C INTEGER);",
                 "CREATE TABLE T (A INTEGER, B VARCHAR(5));\nINSERT INTO T VALUES (1, 'bir');",
                 "SELECT A, B FROM T", "", "", "POSITION"},
        // Views that read each other in a ring cannot be ordered: they are named and left.
        Scenario{"ViewsInACycleOverATemplateWithoutThem", "CREATE TABLE ROOT (I INTEGER);",
                 "CREATE TABLE ROOT (I INTEGER);\n"
                 "CREATE VIEW V1 AS SELECT I FROM ROOT;\nCREATE VIEW V2 AS SELECT I FROM V1;\n"
                 "COMMIT;\nALTER VIEW V1 AS SELECT I FROM V2;\nCOMMIT;\n"
                 "INSERT INTO ROOT VALUES (1);",
                 "SELECT I FROM ROOT", "", "circular dependency: V1, V2"},
        Scenario{"TemplateViewsInACycleOverATableAlone",
                 "CREATE TABLE ROOT (I INTEGER);\n"
                 "CREATE VIEW V1 AS SELECT I FROM ROOT;\nCREATE VIEW V2 AS SELECT I FROM V1;\n"
                 "COMMIT;\nALTER VIEW V1 AS SELECT I FROM V2;",
                 "CREATE TABLE ROOT (I INTEGER);\nINSERT INTO ROOT VALUES (1);",
                 "SELECT I FROM ROOT", "", "circular dependency: V1, V2"},
        // A number does not fit into one character: the change is named, not refused.
        Scenario{"IntegerIntoOneCharacterIsNamed", "CREATE TABLE T (ID INTEGER, A CHAR(1));",
                 "CREATE TABLE T (ID INTEGER, A INTEGER);\nINSERT INTO T VALUES (1, 7);",
                 "SELECT ID, A FROM T", "", "Conversion to fewer than 11 characters not supported"},
        // A trigger of a view left in a ring is left with it, named.
        Scenario{"TemplateViewsInACycleWithATrigger",
                 "CREATE TABLE ROOT (I INTEGER);\n"
                 "CREATE VIEW V1 AS SELECT I FROM ROOT;\nCREATE VIEW V2 AS SELECT I FROM V1;\n"
                 "COMMIT;\nALTER VIEW V1 AS SELECT I FROM V2;\nCOMMIT;\n"
                 "SET TERM ^;\nCREATE TRIGGER V1_BI FOR V1 BEFORE INSERT AS BEGIN END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE ROOT (I INTEGER);\nINSERT INTO ROOT VALUES (1);",
                 "SELECT I FROM ROOT", "", "V1_BI not made while V1"},
        // Three views in a ring and one reading the ring: the ring and what reads it are named
        // and left, the script is run without a refusal.
        Scenario{"ThreeViewsInACycleAndOneOverThemOverATemplateWithoutThem",
                 "CREATE TABLE ROOT (I INTEGER);",
                 "CREATE TABLE ROOT (I INTEGER);\n"
                 "CREATE VIEW V1 AS SELECT I FROM ROOT;\nCREATE VIEW V2 AS SELECT I FROM V1;\n"
                 "CREATE VIEW V3 AS SELECT I FROM V2;\nCOMMIT;\n"
                 "ALTER VIEW V1 AS SELECT I FROM V3;\nCREATE VIEW W AS SELECT I FROM V2;\n"
                 "COMMIT;\nINSERT INTO ROOT VALUES (1);",
                 "SELECT I FROM ROOT", "", "circular dependency: W reads V"},
        Scenario{"TemplateThreeViewsInACycleAndOneOverThemOverATableAlone",
                 "CREATE TABLE ROOT (I INTEGER);\n"
                 "CREATE VIEW V1 AS SELECT I FROM ROOT;\nCREATE VIEW V2 AS SELECT I FROM V1;\n"
                 "CREATE VIEW V3 AS SELECT I FROM V2;\nCOMMIT;\n"
                 "ALTER VIEW V1 AS SELECT I FROM V3;\nCREATE VIEW W AS SELECT I FROM V2;",
                 "CREATE TABLE ROOT (I INTEGER);\nINSERT INTO ROOT VALUES (1);",
                 "SELECT I FROM ROOT", "", "circular dependency: W reads V"},
        // A computed column dropped to make way for a change comes back with its place.
        Scenario{"ComputedColumnOverAWidenedColumn",
                 "CREATE TABLE T (ID INTEGER, A VARCHAR(20), B COMPUTED BY (A || 'x'));",
                 "CREATE TABLE T (ID INTEGER, A VARCHAR(10), B COMPUTED BY (A || 'x'));\n"
                 "INSERT INTO T (ID, A) VALUES (1, 'bir');",
                 "SELECT ID, A, B FROM T", "", "", "POSITION"},
        Scenario{"ComputedColumnOverAWidenedColumnOfAnotherTable",
                 "CREATE TABLE PARENT (ID INTEGER NOT NULL, CODE BIGINT);\n"
                 "CREATE TABLE CHILD (ID INTEGER, CODE COMPUTED BY ((SELECT MAX(CODE) FROM "
                 "PARENT)));",
                 "CREATE TABLE PARENT (ID INTEGER NOT NULL, CODE INTEGER);\n"
                 "CREATE TABLE CHILD (ID INTEGER, CODE COMPUTED BY ((SELECT MAX(CODE) FROM "
                 "PARENT)));\n"
                 "INSERT INTO PARENT VALUES (1, 7);\nINSERT INTO CHILD (ID) VALUES (2);",
                 "SELECT C.ID, C.CODE, P.CODE AS P FROM CHILD C, PARENT P", ""},
        Scenario{"ComputedColumnOverAViewMadeATable",
                 "CREATE TABLE BASE (I INTEGER);\nCREATE TABLE V (I INTEGER);\n"
                 "CREATE TABLE T (A INTEGER, B COMPUTED BY ((SELECT MAX(I) FROM V)));",
                 "CREATE TABLE BASE (I INTEGER);\nCREATE VIEW V AS SELECT I FROM BASE;\n"
                 "CREATE TABLE T (A INTEGER, B COMPUTED BY ((SELECT MAX(I) FROM V)));\n"
                 "INSERT INTO BASE VALUES (4);\nINSERT INTO T (A) VALUES (1);",
                 "SELECT A FROM T", ""},
        Scenario{"ComputedColumnsFreeingAProcedureThatGoes",
                 "CREATE TABLE T (A INTEGER, B COMPUTED BY (A + A), C COMPUTED BY (B + B));",
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P RETURNS (R INTEGER) AS BEGIN R = 1; SUSPEND; END^\n"
                 "SET TERM ;^\n"
                 "CREATE TABLE T (A INTEGER, B COMPUTED BY ((SELECT R FROM P)), C COMPUTED BY "
                 "(B + B));\n"
                 "INSERT INTO T (A) VALUES (3);",
                 "SELECT A, B, C FROM T", "A=3 B=6 C=12"},
        // A domain goes after what used it has changed.
        Scenario{"DomainOfAProcedureParameterGoes",
                 "SET TERM ^;\nCREATE PROCEDURE P (I INTEGER) AS BEGIN END^\nSET TERM ;^",
                 "CREATE DOMAIN D AS INTEGER;\n"
                 "SET TERM ^;\nCREATE PROCEDURE P (I D) AS BEGIN END^\nSET TERM ;^",
                 "", ""},
        Scenario{"DomainOfAViewCastGoes",
                 "CREATE TABLE T (A INTEGER);\n"
                 "CREATE VIEW V (C) AS SELECT CAST(A AS INTEGER) FROM T;",
                 "CREATE DOMAIN D AS INTEGER;\nCREATE TABLE T (A INTEGER);\n"
                 "CREATE VIEW V (C) AS SELECT CAST(A AS D) FROM T;\n"
                 "INSERT INTO T VALUES (5);",
                 "SELECT C FROM V", ""},
        // A parameter typed by a column takes its character set and collation from it.
        Scenario{"ParameterOfTheTypeOfAColumn",
                 "CREATE TABLE G (C VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P (I TYPE OF COLUMN G.C) AS BEGIN END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE G (C VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL);\n"
                 "INSERT INTO G VALUES ('abc');",
                 "SELECT C FROM G", "", "", "COLLATE"},
        Scenario{"ParameterOfTheTypeOfAColumnWithItsOwnCollation",
                 "CREATE TABLE G (C VARCHAR(10) CHARACTER SET WIN1252);\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P (I TYPE OF COLUMN G.C COLLATE PXW_SPAN) AS BEGIN END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE G (C VARCHAR(10) CHARACTER SET WIN1252);", "", ""},
        Scenario{"ParameterOfTheTypeOfADomain",
                 "CREATE DOMAIN D VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL;\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P (I TYPE OF D) AS BEGIN END^\n"
                 "SET TERM ;^",
                 "CREATE DOMAIN D VARCHAR(10) CHARACTER SET WIN1252 COLLATE PXW_INTL;", "", "", "",
                 "COLLATE"},
        // A variable typed by a column is read as a parameter so typed is, in a procedure and
        // in a trigger, whichever side holds it; so is a CAST to a column's type.
        Scenario{"VariableOfTheTypeOfAColumn",
                 "CREATE TABLE G (C VARCHAR(10));\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P RETURNS (O INTEGER) AS\n"
                 "  DECLARE VARIABLE V TYPE OF COLUMN G.C;\n"
                 "BEGIN V = CAST('a' AS TYPE OF COLUMN G.C); O = 1; SUSPEND; END^\n"
                 "CREATE TRIGGER G_BI FOR G BEFORE INSERT AS\n"
                 "  DECLARE VARIABLE V TYPE OF COLUMN G.C;\n"
                 "BEGIN V = NEW.C; NEW.C = UPPER(V); END^\n"
                 "SET TERM ;^",
                 "CREATE TABLE G (C VARCHAR(10));\nINSERT INTO G VALUES ('abc');",
                 "SELECT C FROM G", ""},
        Scenario{"VariableOfTheTypeOfAColumnGoes", "CREATE TABLE G (C VARCHAR(10));",
                 "CREATE TABLE G (C VARCHAR(10));\n"
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P RETURNS (O INTEGER) AS\n"
                 "  DECLARE VARIABLE V TYPE OF COLUMN G.C;\n"
                 "BEGIN V = 'a'; O = 1; SUSPEND; END^\n"
                 "CREATE TRIGGER G_BI FOR G BEFORE INSERT AS\n"
                 "  DECLARE VARIABLE V TYPE OF COLUMN G.C;\n"
                 "BEGIN V = NEW.C; NEW.C = UPPER(V); END^\n"
                 "SET TERM ;^\n"
                 "INSERT INTO G VALUES ('abc');",
                 "SELECT C FROM G", ""},
        // A table made a view: the computed column that reads it comes back after the view.
        Scenario{"ComputedColumnOverATableMadeAView",
                 "CREATE VIEW T (I) AS SELECT 1 FROM RDB$DATABASE;\n"
                 "CREATE TABLE T2 (I INTEGER, J COMPUTED BY ((SELECT FIRST 1 I FROM T)));",
                 "CREATE TABLE T (I INTEGER);\n"
                 "CREATE TABLE T2 (I INTEGER, J COMPUTED BY ((SELECT FIRST 1 I FROM T)));\n"
                 "INSERT INTO T VALUES (5);\nINSERT INTO T2 (I) VALUES (2);",
                 "SELECT I, J FROM T2", "I=2 J=1"},
        // A key left as a note takes the foreign keys to it along, named, not refused.
        Scenario{"ForeignKeyToAKeyLeftAsANote",
                 "CREATE TABLE A (I INTEGER, K INTEGER NOT NULL PRIMARY KEY);\n"
                 "CREATE TABLE B (ID INTEGER, K INTEGER REFERENCES A (K));",
                 "CREATE TABLE A (I INTEGER);\nCREATE TABLE B (ID INTEGER);\n"
                 "INSERT INTO A VALUES (1);\nINSERT INTO B VALUES (2);",
                 "SELECT A.I, B.ID FROM A, B", "", "Foreign key not made while the key it", "",
                 "WIN1254", "", "ALTER TABLE A ALTER COLUMN K SET NOT NULL"},
        // A computed column that selects from a procedure comes after the procedure's change.
        Scenario{"ComputedColumnOverAProcedureMadeSelectable",
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P (A INTEGER) RETURNS (OUT_I INTEGER) AS\n"
                 "BEGIN OUT_I = A + 1; SUSPEND; END^\n"
                 "SET TERM ;^\n"
                 "CREATE TABLE T (A INTEGER, B COMPUTED BY ((SELECT OUT_I FROM P(A))));",
                 "SET TERM ^;\n"
                 "CREATE PROCEDURE P (A INTEGER) RETURNS (OUT_I INTEGER) AS\n"
                 "BEGIN OUT_I = A; END^\n"
                 "SET TERM ;^\n"
                 "CREATE TABLE T (A INTEGER);\nINSERT INTO T VALUES (3);",
                 "SELECT A FROM T", ""},
        // A NOT NULL column joins an empty table as it is, and the key over it follows.
        Scenario{"NotNullKeyColumnOnAnEmptyTable",
                 "CREATE TABLE T (I INTEGER, A INTEGER NOT NULL PRIMARY KEY);",
                 "CREATE TABLE T (I INTEGER);", "", ""},
        // The same unnamed check made twice counts twice.
        Scenario{"RepeatedUnnamedCheckRemoved", "CREATE TABLE T (N INTEGER, CHECK (N > 0));",
                 "CREATE TABLE T (N INTEGER, CHECK (N > 0), CHECK (N > 0), CHECK (N > 0));\n"
                 "INSERT INTO T VALUES (5);",
                 "SELECT N, (SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                 "RDB$RELATION_NAME = 'T' AND RDB$CONSTRAINT_TYPE = 'CHECK') AS K FROM T",
                 "K=1 N=5"},
        Scenario{"RepeatedUnnamedCheckAdded",
                 "CREATE TABLE T (N INTEGER, CHECK (N > 0), CHECK (N > 0));",
                 "CREATE TABLE T (N INTEGER, CHECK (N > 0));\nINSERT INTO T VALUES (5);",
                 "SELECT N, (SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                 "RDB$RELATION_NAME = 'T' AND RDB$CONSTRAINT_TYPE = 'CHECK') AS K FROM T",
                 "K=2 N=5"},
        // A table or column the template lacks goes only while it is empty: one that holds
        // data is left as it is, named in Turkish as a difference left.
        Scenario{"TargetOnlyTableWithRowsIsKept", "CREATE TABLE T (ID INTEGER);",
                 "CREATE TABLE T (ID INTEGER);\n"
                 "CREATE TABLE ESKI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(10));\n"
                 "CREATE INDEX ESKI_AD ON ESKI (AD);\n"
                 "INSERT INTO ESKI VALUES (1, 'Çağrı');",
                 "SELECT ID, AD FROM ESKI", "", "\"ESKI\" tablosu kayıt tuttuğu için silinmedi",
                 "DROP TABLE ESKI", "WIN1254", "",
                 "/* Drop table: ESKI - \"ESKI\" tablosu kayıt tuttuğu için silinmedi */", true},
        Scenario{"TargetOnlyColumnWithValuesIsKeptAndTheEmptyOneGoes",
                 "CREATE TABLE T (ID INTEGER);",
                 "CREATE TABLE T (ID INTEGER, ESKI VARCHAR(10), BOS INTEGER);\n"
                 "INSERT INTO T VALUES (1, 'bir', NULL);\nINSERT INTO T VALUES (2, NULL, NULL);",
                 "SELECT ID, ESKI, (SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                 "RDB$RELATION_NAME = 'T') AS K FROM T ORDER BY ID",
                 "ESKI=bir ID=1 K=2\nESKI=null ID=2 K=2",
                 "\"T\" tablosunun \"ESKI\" alanı değer tuttuğu için silinmedi", "DROP ESKI",
                 "WIN1254", "",
                 "/* Drop field: T.ESKI - \"T\" tablosunun \"ESKI\" alanı değer tuttuğu için "
                 "silinmedi */",
                 true},
        // A column kept for its values keeps the domain it is typed by, whichever way the
        // template turns the table; so does a table kept for its rows the generator of its keys.
        Scenario{"KeptColumnsKeepTheirDomains",
                 "CREATE DOMAIN NUMBER INTEGER;\nCREATE TABLE T (I NUMBER);",
                 "CREATE DOMAIN D_SMALL SMALLINT;\nCREATE DOMAIN D_SMALL_CHAR VARCHAR(1);\n"
                 "CREATE TABLE T (A D_SMALL, B D_SMALL_CHAR);\n"
                 "INSERT INTO T VALUES (1, 'E');\nINSERT INTO T VALUES (2, 'H');",
                 "SELECT A, B FROM T ORDER BY A", "",
                 "\"D_SMALL\" alan tanımı, değer tuttuğu için silinmeyen \"T.A\" alanında "
                 "kullanıldığı için silinmedi",
                 "DROP DOMAIN"},
        Scenario{"KeptColumnKeepsItsDomainTheOtherWay",
                 "CREATE DOMAIN D_SMALL SMALLINT;\nCREATE DOMAIN D_SMALL_CHAR VARCHAR(1);\n"
                 "CREATE TABLE T (A D_SMALL, B D_SMALL_CHAR);",
                 "CREATE DOMAIN NUMBER INTEGER;\nCREATE TABLE T (I NUMBER);\n"
                 "INSERT INTO T VALUES (5);\nINSERT INTO T VALUES (6);",
                 "SELECT I FROM T ORDER BY I", "",
                 "\"NUMBER\" alan tanımı, değer tuttuğu için silinmeyen \"T.I\" alanında "
                 "kullanıldığı için silinmedi",
                 "DROP DOMAIN"},
        Scenario{"KeptTableKeepsItsGenerator", "CREATE TABLE T (ID INTEGER);",
                 "CREATE TABLE T (ID INTEGER);\n"
                 "CREATE TABLE ESKI (ID INTEGER NOT NULL PRIMARY KEY);\n"
                 "CREATE GENERATOR ESKI_REFGEN;\nINSERT INTO ESKI VALUES (1);",
                 "SELECT ID, (SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = "
                 "'ESKI_REFGEN') AS G FROM ESKI",
                 "",
                 "\"ESKI_REFGEN\" üreteci, kayıt tuttuğu için silinmeyen \"ESKI\" tablosunu "
                 "beslediği için silinmedi",
                 "DROP GENERATOR", "WIN1254", "",
                 "/* Drop table: ESKI - \"ESKI\" tablosu kayıt tuttuğu için silinmedi */", true},
        // Global temporary tables keep no rows past their transaction or attachment.
        Scenario{"TargetOnlyTemporaryTableGoes", "CREATE TABLE T (ID INTEGER);",
                 "CREATE TABLE T (ID INTEGER);\n"
                 "CREATE GLOBAL TEMPORARY TABLE GT (ID INTEGER) ON COMMIT PRESERVE ROWS;\n"
                 "INSERT INTO T VALUES (1);",
                 "SELECT ID FROM T", ""},
        Scenario{"FullTemplateOverEmpty", kTemplate, "", "", ""},
        // Every table of the template goes but the one holding a row (the settings).
        Scenario{
            "EmptyOverFullTemplate", "", kTemplate, "SELECT COUNT(*) AS N FROM AYARLAR", "",
            "\"AYARLAR\" tablosu kayıt tuttuğu için silinmedi", "DROP TABLE AYARLAR", "WIN1254", "",
            "/* Drop table: AYARLAR - \"AYARLAR\" tablosu kayıt tuttuğu için silinmedi */", true}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

namespace {

// A place where the comparison writes a RECONNECT so that the engine sees what was committed
// before it.
struct ReconnectCase
{
    // Only its DDL, rows, expected rows and the two character sets are read here. A note or a
    // remaining difference set in it would go unchecked, since these cases must end with nothing
    // to change.
    Scenario scenario;
    // Looked up as a part of the statement text, and the first statement holding it decides, so
    // the phrase must be long enough not to fit an earlier statement.
    const char* next; // the start of the statement the script runs right after the RECONNECT
    // One when the run keeps its attachment across each RECONNECT, two when one of them really
    // attaches anew.
    int attaches;     // the attachments the run opens
};

// Prints the name of the case in place of the struct's raw bytes when a test fails.
void PrintTo(const ReconnectCase& c, std::ostream* os)
{
    *os << c.scenario.name;
}

// Keeps these cases apart from the table of Scenario because they look at the script's order and
// at the number of attachments, which the general course does not.
class ComparerReconnect : public ComparerScenarioBase,
                          public ::testing::WithParamInterface<ReconnectCase>
{
protected:
    // Whether the first statement holding the text comes right after a RECONNECT (comments
    // between them aside).
    bool followsAReconnect(const char* text) const
    {
        // Remembers whether the last statement that was not a comment was a RECONNECT. For
        // RECONNECT, note, DROP INDEX the answer is true; with any other statement between the
        // RECONNECT and the DROP INDEX it is false, because that statement resets the flag.
        bool reconnect = false;
        for (const auto& st : ex.Statements) {
            // Skipped before the text is examined, so a note that quotes the statement is neither
            // taken for it nor allowed to clear the flag.
            if (st->Kind == TStatementKind::Comment)
                continue;
            // Answers at the first match. The flag still describes the statement before this one,
            // as it is updated only below.
            if (st->Text().contains(q(text)))
                return reconnect;
            reconnect = st->Kind == TStatementKind::ReConnect;
        }
        // A script without the statement gives false as well, so the test fails in the same way
        // when the statement was not written at all.
        return false;
    }
};

} // namespace

// Whether the run keeps its attachment at a RECONNECT or opens a new one, the statements after
// it succeed, nothing is left to change and the rows stay.
TEST_P(ComparerReconnect, StatementsAfterItSucceed)
{
    const ReconnectCase& c = GetParam();
    const Scenario& s = c.scenario;
    // The default character sets are compared only in the cases that give the master a set of its
    // own. The option must be set before compare(), as it decides whether a change of the default
    // enters the script.
    comparer.IBServerOptions.IBCompareOptions.DbCharsetCompare = *s.masterCharSet != 0;
    make(s.master, s.target, s.charSet, s.masterCharSet);
    const QStringList before = rows(s.rows);

    TDBStructure master1, target1;
    compare(master1, target1);
    EXPECT_TRUE(followsAReconnect(c.next)) << script().toStdString();
    int attaches = 0;
    // Hooked in after the first comparison, so the count covers the run alone. The first
    // attachment of the run is counted too, which is why a run that never attaches anew gives 1
    // and not 0.
    conn.OnAfterConnect = [&attaches](TComponent*) { ++attaches; };
    EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString() << "\n"
                                << script().toStdString();
    // The handler refers to a local variable, so it is taken off before the function ends and
    // before the next comparison could add to the count.
    conn.OnAfterConnect = nullptr;
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
    // Checked for equality: too many attachments would mean that a RECONNECT was carried out
    // needlessly, too few that a change of the default character set was followed by statements on
    // the old attachment.
    EXPECT_EQ(attaches, c.attaches);

    TDBStructure master2, target2;
    compare(master2, target2);
    // A statement that ran on an outdated view of the metadata might succeed without taking
    // effect; the difference would then be written again here.
    EXPECT_EQ(changes(), QStringList()) << script().toStdString();
    const QStringList after = rows(s.rows);
    // The character set cases need an expected text, as their query asks for the set of a table
    // that does not exist beforehand: CS is null before the run and UTF8 or NONE after it.
    if (*s.after)
        EXPECT_EQ(after.join(q("\n")), q(s.after));
    else
        EXPECT_EQ(after, before);
}

// The scenario sits in inner braces, followed by the statement to find and the number of
// attachments. Four cases change indexes, keys and tables and stay on one attachment. The two that
// change the database's default character set expect a second one, and they check through the new
// table YENI that it was created under the new default and not under WIN1254.
INSTANTIATE_TEST_SUITE_P(
    Situation, ComparerReconnect,
    ::testing::Values(
        // The index is dropped after a RECONNECT and made again over other columns.
        ReconnectCase{{"IndexDroppedAndMadeAgain",
                       "CREATE TABLE T (ID INTEGER, A INTEGER, B VARCHAR(10));\n"
                       "CREATE INDEX IX_T ON T (A, B);",
                       "CREATE TABLE T (ID INTEGER, A INTEGER, B VARCHAR(10));\n"
                       "CREATE INDEX IX_T ON T (A);\n"
                       "INSERT INTO T VALUES (1, 2, 'üç');\nINSERT INTO T VALUES (2, 2, 'dört');",
                       "SELECT ID, A, B FROM T ORDER BY A, B", ""},
                      "DROP INDEX IX_T",
                      1},
        // The key under a foreign key is made anew: after a RECONNECT the foreign key is
        // dropped, then the key; the foreign key is made again after the next one.
        ReconnectCase{{"KeyUnderAForeignKeyMadeAnew",
                       "CREATE TABLE A (ID INTEGER NOT NULL, CONSTRAINT PK_A PRIMARY KEY (ID));\n"
                       "CREATE TABLE B (ID INTEGER, A_ID INTEGER, CONSTRAINT FK_B_A FOREIGN KEY "
                       "(A_ID) REFERENCES A (ID));",
                       "CREATE TABLE A (ID INTEGER NOT NULL, CONSTRAINT PK_ESKI PRIMARY KEY "
                       "(ID));\n"
                       "CREATE TABLE B (ID INTEGER, A_ID INTEGER, CONSTRAINT FK_B_A FOREIGN KEY "
                       "(A_ID) REFERENCES A (ID));\n"
                       "INSERT INTO A VALUES (1);\nINSERT INTO B VALUES (10, 1);",
                       "SELECT B.ID, B.A_ID FROM B JOIN A ON A.ID = B.A_ID", ""},
                      "ALTER TABLE B DROP CONSTRAINT FK_B_A",
                      1},
        ReconnectCase{{"ForeignKeyMadeAfterItsKey",
                       "CREATE TABLE A (ID INTEGER NOT NULL, CONSTRAINT PK_A PRIMARY KEY (ID));\n"
                       "CREATE TABLE B (ID INTEGER, A_ID INTEGER, CONSTRAINT FK_B_A FOREIGN KEY "
                       "(A_ID) REFERENCES A (ID));",
                       "CREATE TABLE A (ID INTEGER NOT NULL);\n"
                       "CREATE TABLE B (ID INTEGER, A_ID INTEGER);\n"
                       "INSERT INTO A VALUES (1);\nINSERT INTO B VALUES (10, 1);",
                       "SELECT B.ID, B.A_ID FROM B JOIN A ON A.ID = B.A_ID", ""},
                      "ALTER TABLE B ADD CONSTRAINT FK_B_A",
                      1},
        // Empty tables the template no longer has, one referring to the other: the foreign key
        // and the key under it go, then the tables after a RECONNECT.
        ReconnectCase{{"TablesWithAForeignKeyDropped", "CREATE TABLE T (ID INTEGER);",
                       "CREATE TABLE T (ID INTEGER);\n"
                       "CREATE TABLE X (ID INTEGER NOT NULL, CONSTRAINT PK_X PRIMARY KEY (ID));\n"
                       "CREATE TABLE Y (ID INTEGER, X_ID INTEGER, CONSTRAINT FK_Y_X FOREIGN KEY "
                       "(X_ID) REFERENCES X (ID));\n"
                       "INSERT INTO T VALUES (5);",
                       "SELECT ID FROM T", ""},
                      "DROP TABLE X",
                      1},
        // After a new default character set the run attaches anew, its connection's own set
        // following the database's; the table made after the RECONNECT takes the new default.
        ReconnectCase{{"DefaultCharacterSetChangedThenUsed",
                       "CREATE TABLE T (ID INTEGER);\n"
                       "CREATE TABLE YENI (AD VARCHAR(10));",
                       "CREATE TABLE T (ID INTEGER);\nINSERT INTO T VALUES (3);",
                       "SELECT T.ID, (SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM "
                       "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                       "R.RDB$FIELD_SOURCE JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = "
                       "F.RDB$CHARACTER_SET_ID WHERE R.RDB$RELATION_NAME = 'YENI') AS CS FROM T",
                       "CS=UTF8 ID=3", "", "", "WIN1254", "UTF8"},
                      "CREATE TABLE YENI",
                      2},
        ReconnectCase{{"DefaultCharacterSetDroppedThenUsed",
                       "CREATE TABLE T (ID INTEGER);\n"
                       "CREATE TABLE YENI (AD VARCHAR(10));",
                       "CREATE TABLE T (ID INTEGER);\nINSERT INTO T VALUES (3);",
                       "SELECT T.ID, (SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM "
                       "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                       "R.RDB$FIELD_SOURCE JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = "
                       "F.RDB$CHARACTER_SET_ID WHERE R.RDB$RELATION_NAME = 'YENI') AS CS FROM T",
                       "CS=NONE ID=3", "", "", "WIN1254", "NONE"},
                      "CREATE TABLE YENI",
                      2}),
    [](const ::testing::TestParamInfo<ReconnectCase>& info) {
        return std::string(info.param.scenario.name);
    });

namespace {

// A step that drops or empties what depends on an object before changing it, refused by the
// server part-way: a metadata trigger of the target (the comparer neither reads nor writes
// such triggers) refuses the statements whose text meets a condition.
struct UndoneCase
{
    // Becomes part of the test's name in the table below, so there it must be unique and made of
    // letters and digits. The test outside the table leaves it empty.
    const char* name;
    const char* master; // DDL
    // Runs before the refusing trigger exists, so it may contain the very words that the condition
    // forbids later.
    const char* target; // DDL and rows
    // Over S, the statement's text: the step's change, and where a later statement would make
    // a dependant again from the template, that statement too (then only undoing the step
    // keeps the dependant).
    const char* refused;
    // Must work both before and after the failed run, so it can name only what the target already
    // has. Some cases select from the dependent view or computed column itself, which would fail
    // if that object had been lost.
    const char* rows;    // a query whose rows the run must keep
    // Names the object whose change failed. The common remainder of the message, which says that
    // the step was undone, is appended by the test and must not be repeated here.
    const char* failure; // the start of the Turkish report
};

// Prints the case by its name when a test fails, instead of the bytes of its pointers.
void PrintTo(const UndoneCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both databases hold the exception the refusal raises, so that it is no difference.
const char kRefusal[] = "CREATE EXCEPTION RED 'degisiklik reddedildi';\n";

// The target with the case's refusal: a trigger before any metadata statement.
QByteArray refusingTarget(const UndoneCase& c)
{
    // The trigger comes last, after a COMMIT, so the statements that build the target are not
    // refused themselves. Only the last literal has a placeholder, and arg() applies to it alone,
    // so the case's DDL is taken as it stands. The condition reads the text of the statement being
    // run: with S CONTAINING 'COMPUTED' any later DDL that mentions the word raises RED, and the
    // rest goes through. CONTAINING ignores case, so the spelling the script uses does not matter.
    return (q(kRefusal) + q(c.target) +
            q("\nCOMMIT;\nSET TERM ^;\n"
              "CREATE TRIGGER RED_DDL BEFORE ANY DDL STATEMENT AS\n"
              "  DECLARE S VARCHAR(255);\n"
              "BEGIN\n"
              "  S = RDB$GET_CONTEXT('DDL_TRIGGER', 'SQL_TEXT');\n"
              "  IF (%1) THEN EXCEPTION RED;\n"
              "END^\nSET TERM ;^")
                .arg(q(c.refused)))
        .toUtf8();
}

// Takes its cases from the table below; all members come from the shared fixture.
class ComparerUndoneStep : public ComparerScenarioBase,
                           public ::testing::WithParamInterface<UndoneCase>
{
};

// For a test that builds its UndoneCase in its own body and runs under TEST_F, without a
// parameter.
class ComparerUndoneStepAlone : public ComparerScenarioBase
{
};

} // namespace

// The server refuses a step after its drops ran: the step is undone whole, the object and what
// depends on it are exactly as the database had them, the rows stay, and the failure is told
// in Turkish naming the object, the engine's words only as the detail. The step is still a
// difference left.
TEST_P(ComparerUndoneStep, LeavesTheObjectAndItsDependantsAsTheyWere)
{
    const UndoneCase& c = GetParam();
    // The master gets the exception but not the trigger. The exception must be on both sides, or
    // the comparer would drop it from the target as an object the template lacks.
    const QByteArray master = (q(kRefusal) + q(c.master)).toUtf8();
    make(master.constData(), refusingTarget(c).constData());
    const QStringList before = rows(c.rows);
    // A snapshot of the target's structure, read separately from the comparer's own extraction. It
    // has to be taken before the run, since it is the measure for what undone whole means.
    Extraction was(targetPath);
    ASSERT_TRUE(was.run()) << was.errors.join(q("\n")).toStdString();

    TDBStructure master1, target1;
    compare(master1, target1);
    // One refused step makes the whole run report failure, even though the other statements of the
    // script may have succeeded.
    EXPECT_FALSE(ex.RunScript()) << script().toStdString();
    // Exactly one message: the statements after the refused step must not fail in turn, for
    // instance by recreating a dependant that is still there.
    EXPECT_EQ(errors.size(), 1) << errors.join(q("\n")).toStdString() << "\n"
                                << script().toStdString();
    // Fatal on purpose, because the checks below take the first element, which must not be done on
    // an empty list.
    ASSERT_FALSE(errors.isEmpty());
    // Puts the case's own beginning and the shared ending together and demands them at the very
    // start, so the engine's words can only follow. The expected text promises that object and
    // dependants are as before, which the snapshots below then verify.
    EXPECT_TRUE(errors.first().startsWith(
        q(c.failure) + q("; bu adımda yapılanlar geri alındı, nesne ve ona bağlı nesneler eskisi "
                         "gibi kaldı; veritabanı motorunun iletisi: ")))
        << errors.first().toStdString();
    // The text of the exception RED proves that the failure came from the refusing trigger and not
    // from some other mistake in the script.
    EXPECT_TRUE(errors.first().contains(q("degisiklik reddedildi")))
        << errors.first().toStdString();

    // The second snapshot, read from the database after the failed run. Both extractions stay
    // alive to the end of the test, as the comparisons below use the structures they hold.
    Extraction is(targetPath);
    ASSERT_TRUE(is.run()) << is.errors.join(q("\n")).toStdString();
    // Compares whole structures, not just the object of the case, so a dependant that was dropped
    // and not brought back, or came back altered, is found too. The dependencies are compared
    // separately after it, as two objects can read the same while the links between them differ.
    EXPECT_EQ(firstDifference(was.objs(), is.objs()), QString()) << script().toStdString();
    EXPECT_EQ(dependencyDifference(was.objs(), is.objs()), QString());
    EXPECT_EQ(rows(c.rows), before);

    // The list still holds the expected refusal; it is emptied so that it cannot be mixed up with
    // errors of the next extraction.
    errors.clear();
    TDBStructure master2, target2;
    compare(master2, target2);
    // The undone step must be written again, so a later run can try it once more. A comparison
    // without changes would mean that the failed update looked complete.
    EXPECT_NE(changes(), QStringList());
}

// The condition often refuses two things, as in IndexOnAColumnWhoseTypeChanges: the statement with
// ' TYPE ' and also 'CREATE INDEX'. With the type change alone refused, a later CREATE INDEX from
// the template could bring the index back and hide that the step was not undone. Refusing both
// means that the index can be there afterwards only if its drop was rolled back. The blanks around
// TYPE keep the word from matching inside a name.
INSTANTIATE_TEST_SUITE_P(
    Refused, ComparerUndoneStep,
    ::testing::Values(
        UndoneCase{"IndexOnAColumnWhoseTypeChanges",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER);\n"
                   "CREATE INDEX T_C ON T (C);",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C SMALLINT);\n"
                   "CREATE INDEX T_C ON T (C);\n"
                   "INSERT INTO T VALUES (1, 5);\nINSERT INTO T VALUES (2, 7);",
                   "S CONTAINING ' TYPE ' OR S CONTAINING 'CREATE INDEX'",
                   "SELECT ID, C FROM T ORDER BY ID",
                   "\"T\" tablosunun \"C\" alanı değiştirilemedi"},
        UndoneCase{"TriggerReadingAColumnWhoseTypeChanges",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER, N INTEGER);\n"
                   "SET TERM ^;\n"
                   "CREATE TRIGGER T_BU FOR T BEFORE UPDATE AS BEGIN\n"
                   "  NEW.N = NEW.C + 1; END^\n"
                   "SET TERM ;^",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C SMALLINT, N INTEGER);\n"
                   "SET TERM ^;\n"
                   "CREATE TRIGGER T_BU FOR T BEFORE UPDATE AS BEGIN\n"
                   "  NEW.N = NEW.C + 1; END^\n"
                   "SET TERM ;^\n"
                   "INSERT INTO T VALUES (1, 5, NULL);",
                   "S CONTAINING ' TYPE '", "SELECT ID, C, N FROM T",
                   "\"T\" tablosunun \"C\" alanı değiştirilemedi"},
        UndoneCase{"ViewOverAColumnWhoseTypeChanges",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER);\n"
                   "CREATE VIEW V (ID, C) AS SELECT ID, C FROM T;",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C SMALLINT);\n"
                   "CREATE VIEW V (ID, C) AS SELECT ID, C FROM T;\n"
                   "INSERT INTO T VALUES (1, 5);",
                   "S CONTAINING ' TYPE ' OR S CONTAINING 'CREATE VIEW'", "SELECT ID, C FROM V",
                   "\"T\" tablosunun \"C\" alanı değiştirilemedi"},
        UndoneCase{"ComputedColumnOverAColumnWhoseTypeChanges",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER,\n"
                   "  D COMPUTED BY (C * 2));",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C SMALLINT,\n"
                   "  D COMPUTED BY (C * 2));\n"
                   "INSERT INTO T (ID, C) VALUES (1, 5);",
                   "S CONTAINING ' TYPE ' OR S CONTAINING 'COMPUTED'", "SELECT ID, C, D FROM T",
                   "\"T\" tablosunun \"C\" alanı değiştirilemedi"},
        UndoneCase{"ForeignKeyOnAKeyWhoseTypeChanges",
                   "CREATE TABLE P (ID INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID));\n"
                   "CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, P INTEGER,\n"
                   "  CONSTRAINT FK_K_P FOREIGN KEY (P) REFERENCES P (ID));",
                   "CREATE TABLE P (ID SMALLINT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID));\n"
                   "CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, P INTEGER,\n"
                   "  CONSTRAINT FK_K_P FOREIGN KEY (P) REFERENCES P (ID));\n"
                   "INSERT INTO P VALUES (3);\nINSERT INTO K VALUES (1, 3);",
                   "S CONTAINING ' TYPE ' OR S CONTAINING 'ADD CONSTRAINT'",
                   "SELECT K.ID, K.P FROM K JOIN P ON P.ID = K.P",
                   "\"P\" tablosunun \"ID\" alanı değiştirilemedi"},
        UndoneCase{"IndexOnAColumnWhoseDomainTypeChanges",
                   "CREATE DOMAIN D_SAYI INTEGER;\n"
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C D_SAYI);\n"
                   "CREATE INDEX T_C ON T (C);",
                   "CREATE DOMAIN D_SAYI SMALLINT;\n"
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C D_SAYI);\n"
                   "CREATE INDEX T_C ON T (C);\n"
                   "INSERT INTO T VALUES (1, 5);",
                   "S CONTAINING ' TYPE ' OR S CONTAINING 'CREATE INDEX'", "SELECT ID, C FROM T",
                   "\"D_SAYI\" alan tanımının türü değiştirilemedi"},
        // The column is dropped to be added with its new expression, and the add is refused.
        UndoneCase{"ComputedColumnWhoseNewExpressionIsRefused",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER,\n"
                   "  D COMPUTED BY (C * 3));\n"
                   "CREATE VIEW V (ID, D) AS SELECT ID, D FROM T;",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER,\n"
                   "  D COMPUTED BY (C * 2));\n"
                   "CREATE VIEW V (ID, D) AS SELECT ID, D FROM T;\n"
                   "INSERT INTO T (ID, C) VALUES (1, 5);",
                   "S CONTAINING 'COMPUTED'", "SELECT ID, D FROM V",
                   "\"T\" tablosunun \"D\" alanı değiştirilemedi"},
        // A view dropped to be made again with its new query, and the making is refused.
        UndoneCase{"ViewWhoseNewQueryIsRefused",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER);\n"
                   "CREATE VIEW V (ID, C) AS SELECT ID, C + 1 FROM T;",
                   "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER);\n"
                   "CREATE VIEW V (ID, C) AS SELECT ID, C FROM T;\n"
                   "INSERT INTO T VALUES (1, 5);",
                   "S CONTAINING 'CREATE VIEW'", "SELECT ID, C FROM V",
                   "\"V\" görünümü yeniden yapılamadı"}),
    [](const ::testing::TestParamInfo<UndoneCase>& info) { return std::string(info.param.name); });

// The new expression calls a procedure the template adds: its stub is made inside the step,
// before the column. The step is undone, the stub is made again on its own (the procedure's
// body is written later, as the script counts on), and the column keeps its old expression.
TEST_F(ComparerUndoneStepAlone, WhatTheStepMadeFirstIsMadeAgainOnItsOwn)
{
    // D goes from C * 2 to a query on P, so P must exist before the column can be added. The
    // refusal hits only text with COMPUTED, which lets the statements for the procedure through.
    // With C = 5 the old expression gives 10 and the new one would give 15, so the row query tells
    // which expression is in force.
    const UndoneCase c{"",
                       "SET TERM ^;\n"
                       "CREATE PROCEDURE P (X INTEGER) RETURNS (R INTEGER) AS BEGIN\n"
                       "  R = X * 3; SUSPEND; END^\n"
                       "SET TERM ;^\n"
                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER,\n"
                       "  D COMPUTED BY ((SELECT R FROM P(C))));",
                       "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER,\n"
                       "  D COMPUTED BY (C * 2));\n"
                       "INSERT INTO T (ID, C) VALUES (1, 5);",
                       "S CONTAINING 'COMPUTED'",
                       "SELECT ID, C, D FROM T",
                       "\"T\" tablosunun \"D\" alanı değiştirilemedi"};
    const QByteArray master = (q(kRefusal) + q(c.master)).toUtf8();
    // The byte array returned by refusingTarget() is a temporary; it lives until the end of this
    // whole statement, and so through the call to make() that uses its pointer.
    make(master.constData(), refusingTarget(c).constData());
    const QStringList before = rows(c.rows);
    Extraction was(targetPath);
    ASSERT_TRUE(was.run()) << was.errors.join(q("\n")).toStdString();

    TDBStructure master1, target1;
    compare(master1, target1);
    EXPECT_FALSE(ex.RunScript()) << script().toStdString();
    // The message about the column must stand alone. Writing the body of P later in the script
    // would add a second one if the stub had vanished with the undone step.
    EXPECT_EQ(errors.size(), 1) << errors.join(q("\n")).toStdString() << "\n"
                                << script().toStdString();
    ASSERT_FALSE(errors.isEmpty());
    // Only the part that names the table and column is compared here, not the sentence that
    // follows it.
    EXPECT_TRUE(errors.first().startsWith(q(c.failure))) << errors.first().toStdString();

    Extraction is(targetPath);
    ASSERT_TRUE(is.run()) << is.errors.join(q("\n")).toStdString();
    const TDbObj* table = is.objs().FindTable(q("T"));
    ASSERT_NE(table, nullptr);
    // Compares just the table. The structures as a whole are not equal this time, since P is new
    // in the target and would be reported as a difference.
    EXPECT_EQ(objectText(table), objectText(was.objs().FindTable(q("T"))));
    // P was not in the target before, so finding it shows that it survived the undoing of the step
    // in which its stub was first made.
    const TDbObj* procedure = is.objs().FindProcedure(q("P"));
    ASSERT_NE(procedure, nullptr);
    // The product appears in the template's body of P, so this tells the finished procedure from a
    // stub that was left without its real body.
    EXPECT_TRUE(procedure->CreateText().contains(q("X * 3")))
        << procedure->CreateText().toStdString();
    // The query includes D, so an unchanged result also shows that the computed column still works
    // out C * 2.
    EXPECT_EQ(rows(c.rows), before);
}
