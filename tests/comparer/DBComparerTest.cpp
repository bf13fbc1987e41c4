// The comparison driver over structures parsed from scripts: the script header, the database
// character set, the pairing and marking before the steps, the order and conditions of the
// steps, the reports of missing components, and the extractions it drives (with a fake
// extractor that parses a script into its structure).

#include "updater/comparer/engine/DBComparer.h"
#include "ParsedStructure.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/script/SQLExec.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// Decodes as UTF-8, so that non-ASCII literals such as the exception text in kSameObjects reach
// the parser intact.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The expected CONNECT statements below spell this path out again, so both must change together.
const QString kTargetFile = q("/data/FIRMA.FDB");

// These kinds can also occur after the header: a character set change writes its own SET NAMES. A
// kind alone therefore does not prove that a statement belongs to the header; body() also looks at
// the position.
bool isHeaderKind(TStatementKind k)
{
    return k == TStatementKind::Comment || k == TStatementKind::SetNames ||
           k == TStatementKind::SqlDialect || k == TStatementKind::Connect ||
           k == TStatementKind::Set;
}

// Joins two structures, a comparer and an executor. A test fills the structures with load(),
// adjusts options, calls Compare() and then reads the generated script from ex.Statements through
// texts(), body() or indexOf(). Comparer errors are collected in errors instead of being shown.
class Driver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        comparer.Name = q("Cmp");
        comparer.DatabaseType = dbInterBase;
        comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
        comparer.SetDBStructureMaster(&master);
        comparer.SetDBStructureTarget(&target);
        comparer.SetSQLExec(&ex);
        comparer.OnErrorMessage = [this](TComponent*, const QString& t) { errors << t; };
    }

    // Both scripts must parse without a single message, otherwise the test fails here and not in
    // some later comparison. The connection data is filled in after the parse and only for the
    // target, because that is the database the script's CONNECT names. Tests that want other
    // connection data must change it after this call.
    void load(const QString& masterScript, const QString& targetScript)
    {
        EXPECT_EQ(parseInto(master, masterScript), QStringList());
        EXPECT_EQ(parseInto(target, targetScript), QStringList());
        target.Lists().ConnectionOptions.DatabaseName = kTargetFile;
        target.Lists().ConnectionOptions.UserName = q("SYSDBA");
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& st : ex.Statements)
            out << st->Text();
        return out;
    }

    // The statements after the header.
    QStringList body() const
    {
        QStringList out;
        // Once a statement of another kind is met the flag stays false, so a later SET NAMES still
        // counts as body. For ALTER DATABASE, SET NAMES, RECONNECT behind the header, all three
        // are returned.
        bool inHeader = true;
        for (const auto& st : ex.Statements) {
            inHeader = inHeader && isHeaderKind(st->Kind);
            if (!inHeader)
                out << st->Text();
        }
        return out;
    }

    // Returns the position of the first statement containing the text, or -1, so tests can compare
    // the order of statements. It is a substring match: "CREATE TABLE T" would also find a table
    // named T2.
    int indexOf(const QString& text) const
    {
        const QStringList all = texts();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].contains(text))
                return i;
        return -1;
    }

    TDBStructure master;
    TDBStructure target;
    TDBComparer comparer;
    TIBSQLExec ex;
    QStringList errors;
};

// Covers many object kinds in one script, with dependencies among them: the table uses the domain,
// the view reads the table, the trigger calls the generator. SET TERM switches the terminator to ^
// around the procedure and trigger so that the semicolons inside their bodies do not end the
// statement.
const QString kSameObjects =
    q("CREATE DOMAIN D_AD VARCHAR(20) DEFAULT 'x' NOT NULL;\n"
      "CREATE TABLE T (ID INTEGER NOT NULL, AD D_AD, N NUMERIC(15,2) DEFAULT 0,\n"
      "  CONSTRAINT PK_T PRIMARY KEY (ID));\n"
      "CREATE INDEX IX_T ON T (AD);\n"
      "CREATE GENERATOR G_T;\n"
      "CREATE EXCEPTION E_T 'Kayıt yok';\n"
      "CREATE VIEW V (ID, AD) AS SELECT ID, AD FROM T;\n"
      "CREATE ROLE R_T;\n"
      "SET TERM ^;\n"
      "CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; SUSPEND; END^\n"
      "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.ID = GEN_ID(G_T, 1); END^\n"
      "SET TERM ;^\n"
      "GRANT SELECT ON T TO R_T;\n"
      "COMMENT ON TABLE T IS 'Tablo';\n");

} // namespace

TEST_F(Driver, IdenticalStructuresGiveOnlyTheHeader)
{
    load(kSameObjects, kSameObjects);
    // A reference into the target's own lists, so these assignments change what Compare() reads.
    // The server version ends up in a leading comment, which makes the header five statements
    // long; NothingComparedGivesOnlyTheHeader sets no such facts and counts four.
    TIBDatabaseOptions& facts = target.Lists().IBServerOptions.IBDatabaseOptions;
    facts.ServerVersion = q("LI-V3.0.10 Firebird 3.0");
    facts.ODSMajor = 12;
    facts.SQLDialect = 3;
    // Set only to prove that it does not leak: the CONNECT text carries the user name alone, and
    // the check below searches the whole script for this value.
    target.Lists().ConnectionOptions.Password = q("gizli");

    comparer.Compare();

    ASSERT_EQ(ex.StatementCount(), 5) << texts().join(q("\n")).toStdString();
    EXPECT_EQ(ex.Statement(0)->Kind, TStatementKind::Comment);
    EXPECT_TRUE(ex.Statement(0)->Text().contains(q("LI-V3.0.10 Firebird 3.0")));
    EXPECT_EQ(texts().mid(1),
              QStringList({q("SET NAMES WIN1254"), q("SET SQL DIALECT 3"),
                           q("CONNECT '/data/FIRMA.FDB' USER 'SYSDBA'"), q("SET AUTODDL ON")}));
    EXPECT_EQ(ex.Statement(1)->Kind, TStatementKind::SetNames);
    EXPECT_EQ(ex.Statement(1)->ObjName, q("WIN1254"));
    EXPECT_EQ(ex.Statement(2)->ObjName, q("3"));
    EXPECT_EQ(ex.Statement(3)->Kind, TStatementKind::Connect);
    EXPECT_EQ(ex.Statement(4)->Kind, TStatementKind::Set);
    EXPECT_FALSE(texts().join(q(" ")).contains(q("gizli")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
    // The executor works on the target: it connects there with the target's settings.
    EXPECT_EQ(ex.ConnectionOptions.DatabaseName, kTargetFile);
    EXPECT_EQ(ex.IBServerOptions.DBCharSet(), q("WIN1254"));
    EXPECT_EQ(comparer.ConnectionOptions.DatabaseName, kTargetFile);
}

namespace {

// One variation of the header. setUp is a plain function pointer, so the lambdas given for it
// cannot capture anything and get the comparer and the target lists as arguments.
struct HeaderCase
{
    const char* name;
    void (*setUp)(TDBComparer&, TObjs& target);
    QStringList expected;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface is used because Driver already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class DriverHeader : public Driver, public ::testing::WithParamInterface<HeaderCase>
{
};

} // namespace

TEST_P(DriverHeader, Statements)
{
    // Empty structures leave no differences, so the whole script is the header and can be compared
    // in full. setUp must run after load(), which would otherwise overwrite a changed database
    // name.
    load(q(""), q(""));
    GetParam().setUp(comparer, target.Lists());
    comparer.Compare();
    EXPECT_EQ(texts(), GetParam().expected);
}

// The usual header is SET NAMES, SET SQL DIALECT 3, CONNECT and SET AUTODDL ON, and each case
// changes one input. With GenerateCOMMIT on, for instance, the AUTODDL line goes away and the
// other three stay. The last argument turns the case name into the test name, so names must be
// unique and contain no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverHeader,
    ::testing::Values(
        HeaderCase{"CommitsWrittenNeedNoAutoDdl",
                   [](TDBComparer& c, TObjs&) {
                       c.IBServerOptions.IBCompareOptions.GenerateCOMMIT = true;
                   },
                   {q("SET NAMES WIN1254"), q("SET SQL DIALECT 3"),
                    q("CONNECT '/data/FIRMA.FDB' USER 'SYSDBA'")}},
        HeaderCase{"DialectOneIsNotSet",
                   [](TDBComparer&, TObjs& t) { t.IBServerOptions.SQLDialect = 1; },
                   {q("SET NAMES WIN1254"), q("CONNECT '/data/FIRMA.FDB' USER 'SYSDBA'"),
                    q("SET AUTODDL ON")}},
        // Dialect 2 has no SET text of its own, so nothing is written for it.
        HeaderCase{"DialectTwoHasNoText",
                   [](TDBComparer&, TObjs& t) { t.IBServerOptions.SQLDialect = 2; },
                   {q("SET NAMES WIN1254"), q("CONNECT '/data/FIRMA.FDB' USER 'SYSDBA'"),
                    q("SET AUTODDL ON")}},
        HeaderCase{"NoCharacterSetNoSetNames",
                   [](TDBComparer&, TObjs& t) { t.IBServerOptions.setDBCharSet(q("NONE")); },
                   {q("SET SQL DIALECT 3"), q("CONNECT '/data/FIRMA.FDB' USER 'SYSDBA'"),
                    q("SET AUTODDL ON")}},
        HeaderCase{"RoleIsNamedInTheConnect",
                   [](TDBComparer&, TObjs& t) { t.ConnectionOptions.RoleName = q("R_ADMIN"); },
                   {q("SET NAMES WIN1254"), q("SET SQL DIALECT 3"),
                    q("CONNECT '/data/FIRMA.FDB' USER 'SYSDBA' ROLE 'R_ADMIN'"),
                    q("SET AUTODDL ON")}},
        HeaderCase{"NoDatabaseNameNoConnect",
                   [](TDBComparer&, TObjs& t) { t.ConnectionOptions.DatabaseName.clear(); },
                   {q("SET NAMES WIN1254"), q("SET SQL DIALECT 3"), q("SET AUTODDL ON")}}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

namespace {

// One pair of database character sets, with the switch that turns their comparison on, and the
// statements expected behind the header.
struct CharsetCase
{
    const char* name;
    bool compare;
    const char* master;
    const char* target;
    QStringList expected;
};

void PrintTo(const CharsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class DriverCharset : public Driver, public ::testing::WithParamInterface<CharsetCase>
{
};

} // namespace

TEST_P(DriverCharset, Statements)
{
    const CharsetCase& c = GetParam();
    load(q(""), q(""));
    master.Lists().IBServerOptions.setDBCharSet(q(c.master));
    target.Lists().IBServerOptions.setDBCharSet(q(c.target));
    comparer.IBServerOptions.IBCompareOptions.DbCharsetCompare = c.compare;
    comparer.Compare();
    EXPECT_EQ(body(), c.expected);
}

// The master's set wins: WIN1254 against UTF8 alters the target to WIN1254, then repeats SET NAMES
// and reconnects. An empty master set is written as NONE. With the switch off, the same difference
// between WIN1254 and UTF8 produces nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverCharset,
    ::testing::Values(CharsetCase{"OffGivesNothing", false, "WIN1254", "UTF8", {}},
                      CharsetCase{"SameGivesNothing", true, "WIN1254", "WIN1254", {}},
                      CharsetCase{"DifferentSetsTheTemplatesDefault",
                                  true,
                                  "WIN1254",
                                  "UTF8",
                                  {q("ALTER DATABASE SET DEFAULT CHARACTER SET WIN1254"),
                                   q("SET NAMES WIN1254"), q("RECONNECT")}},
                      CharsetCase{"TemplateWithoutOneSetsNone",
                                  true,
                                  "",
                                  "UTF8",
                                  {q("ALTER DATABASE SET DEFAULT CHARACTER SET NONE"),
                                   q("SET NAMES NONE"), q("RECONNECT")}}),
    [](const ::testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

TEST_F(Driver, MasterOnlyTableIsCreatedBeforeIndexExceptionAndKey)
{
    load(q("CREATE TABLE T (ID INTEGER NOT NULL, AD VARCHAR(10), CONSTRAINT PK_T PRIMARY KEY "
           "(ID));\nCREATE INDEX IX_T ON T (AD);\nCREATE EXCEPTION E_T 'x';\n"),
         q(""));
    comparer.Compare();
    const int table = indexOf(q("CREATE TABLE T"));
    const int index = indexOf(q("CREATE INDEX IX_T"));
    const int exception = indexOf(q("CREATE EXCEPTION E_T"));
    const int key = indexOf(q("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY"));
    // Only the table's position needs its own check. Each later position must be greater than the
    // one before, so a missing statement, found at -1, breaks the chain as well. The primary key
    // is expected as a separate ALTER TABLE after the exception, not within CREATE TABLE.
    ASSERT_GE(table, 0) << texts().join(q("\n")).toStdString();
    EXPECT_LT(table, index);
    EXPECT_LT(index, exception);
    EXPECT_LT(exception, key) << texts().join(q("\n")).toStdString();
}

TEST_F(Driver, CheckOptionDifferingOnlyInCaseLeavesTheViewAlone)
{
    const QString table = q("CREATE TABLE T (ID INTEGER);\n");
    load(table + q("CREATE VIEW V (ID) AS SELECT ID FROM T WHERE ID > 0 WITH CHECK OPTION;"),
         table + q("CREATE VIEW V (ID) AS SELECT ID FROM T WHERE ID > 0 with check option;"));
    comparer.Compare();
    EXPECT_EQ(body(), QStringList()) << texts().join(q("\n")).toStdString();

    // Any other difference still makes the view differ.
    TDBStructure other;
    // The second round swaps in a target whose condition is ID > 1 instead of ID > 0 while keeping
    // the lower-case check option. The view is now dropped, which shows that ignoring case in the
    // option does not hide a real difference.
    comparer.SetDBStructureTarget(&other);
    EXPECT_EQ(parseInto(other, table + q("CREATE VIEW V (ID) AS SELECT ID FROM T WHERE ID > 1 with "
                                         "check option;")),
              QStringList());
    comparer.Compare();
    EXPECT_GE(indexOf(q("DROP VIEW V")), 0) << texts().join(q("\n")).toStdString();
}

TEST_F(Driver, IndexStepsRunOnlyWhenIndexesAreCompared)
{
    const QString table = q("CREATE TABLE T (A INTEGER, B INTEGER);\n");
    load(table + q("CREATE INDEX IX_NEW ON T (A);"), table + q("CREATE INDEX IX_OLD ON T (B);"));
    // Both rounds use the same structures and rely on Compare() starting afresh each time. A
    // default kind set includes indexes, as the first round shows, so only the second round has to
    // change it.
    for (bool withIndexes : {true, false}) {
        TCmpObjSetType kinds;
        if (!withIndexes)
            kinds.exclude(coIndex);
        comparer.SetCompareObjects(kinds);
        comparer.Compare();
        EXPECT_EQ(indexOf(q("CREATE INDEX IX_NEW")) >= 0, withIndexes);
        EXPECT_EQ(indexOf(q("DROP INDEX IX_OLD")) >= 0, withIndexes)
            << texts().join(q("\n")).toStdString();
    }
}

TEST_F(Driver, NothingComparedGivesOnlyTheHeader)
{
    load(kSameObjects, q("CREATE TABLE OTHER (X INTEGER);"));
    comparer.SetCompareObjects(TCmpObjSetType::none());
    comparer.Compare();
    EXPECT_EQ(body(), QStringList());
    // SET NAMES, the dialect, CONNECT and AUTODDL; there is no comment statement because no server
    // facts were set.
    EXPECT_EQ(ex.StatementCount(), 4);
}

TEST_F(Driver, EveryCompareStartsAFreshScript)
{
    load(q("CREATE TABLE T (ID INTEGER);"), q(""));
    comparer.Compare();
    const QStringList first = texts();
    EXPECT_GE(indexOf(q("CREATE TABLE T")), 0);
    // Clearing the old statements is not enough for an equal script: T must also count as not yet
    // created again, because a create step adds nothing for an object already marked as created.
    comparer.Compare();
    EXPECT_EQ(texts(), first);
}

TEST_F(Driver, MissingStructuresAreReportedAndNothingIsWritten)
{
    bool compared = false;
    // The flag shows that the check for missing structures comes before the notification. Each of
    // the two calls to Compare() lacks one structure and adds one error.
    comparer.OnBeforeCompare = [&](TComponent*) { compared = true; };
    comparer.SetDBStructureTarget(nullptr);
    comparer.Compare();
    comparer.SetDBStructureTarget(&target);
    comparer.SetDBStructureMaster(nullptr);
    comparer.Compare();
    EXPECT_EQ(errors,
              QStringList({q("TDBComparer(Cmp): property DBStructureTarget not assigned."),
                           q("TDBComparer(Cmp): property DBStructureMaster not assigned.")}));
    EXPECT_FALSE(compared);
    EXPECT_EQ(ex.StatementCount(), 0);
}

TEST_F(Driver, AnErrorWithoutHandlerIsShown)
{
    comparer.OnErrorMessage = nullptr;
    comparer.SetDBStructureMaster(nullptr);
    // The shown texts are global, so what earlier tests left there must go before the exact
    // comparison below.
    clearShownTexts();
    comparer.Compare();
    EXPECT_EQ(shownTexts(),
              QStringList({q("TDBComparer(Cmp): property DBStructureMaster not assigned.")}));
}

TEST_F(Driver, PairsAndMarksBeforeTheNotification)
{
    load(q("CREATE TABLE T (ID INTEGER, NEW_COL INTEGER);\nCREATE TABLE NEW_T (X INTEGER);"),
         q("CREATE TABLE T (ID INTEGER, OLD_COL INTEGER);\nCREATE TABLE OLD_T (X INTEGER);"));
    TTblData* mt = master.Lists().FindTable(q("T"));
    TTblData* tt = target.Lists().FindTable(q("T"));
    std::vector<bool> seen;
    // The marks are sampled inside the handler because the steps that follow change them; after
    // Compare() the new table would already count as created. At this point T and its ID field are
    // paired, NEW_T and NEW_COL are not created, and the target's own OLD_T and OLD_COL are.
    comparer.OnBeforeCompare = [&](TComponent*) {
        seen = {mt->Counterpart == tt,
                tt->Counterpart == mt,
                mt->FindField(q("ID"))->Counterpart == tt->FindField(q("ID")),
                mt->Created(),
                !master.Lists().FindTable(q("NEW_T"))->Created(),
                !mt->FindField(q("NEW_COL"))->Created(),
                target.Lists().FindTable(q("OLD_T"))->Created(),
                tt->FindField(q("OLD_COL"))->Created()};
    };
    comparer.Compare();
    // Also fails when the handler never ran, since seen would then be empty instead of holding
    // eight values.
    EXPECT_EQ(seen, std::vector<bool>(8, true));
}

TEST_F(Driver, OwnExecutorGetsTheComparersHandlers)
{
    // No executor is assigned here, so the comparer has to supply one itself. The test then checks
    // that this executor has the target's connection and that a line logged through it arrives at
    // the comparer's own handler.
    TDBComparer own;
    own.DatabaseType = dbInterBase;
    own.SetDBStructureMaster(&master);
    own.SetDBStructureTarget(&target);
    load(q("CREATE TABLE T (ID INTEGER);"), q(""));
    QStringList log;
    own.OnLogNextLine = [&](TComponent*, const QString& t) { log << t; };
    own.Compare();
    auto* ownEx = dynamic_cast<TSQLExec*>(own.SQLExec());
    ASSERT_NE(ownEx, nullptr);
    EXPECT_NE(ownEx, &ex);
    EXPECT_GT(ownEx->StatementCount(), 0);
    EXPECT_EQ(ownEx->ConnectionOptions.DatabaseName, kTargetFile);
    EXPECT_TRUE(log.contains(q("Comparing databases...")));
    ownEx->DoLogNextLine(q("from the executor"));
    EXPECT_EQ(log.last(), q("from the executor"));
}

namespace {

// Fills its structure by parsing a script, as an extraction would fill it from a database.
class ScriptExtract : public TCustomExtract
{
public:
    // Keeps a reference to the caller's list, so both sides write into one timeline and the list
    // must outlive the extractor. The empty error handler keeps a simulated failure from being
    // shown.
    ScriptExtract(QString side, QStringList& calls) : m_side(std::move(side)), m_calls(calls)
    {
        DatabaseType = dbInterBase;
        OnErrorMessage = [](TComponent*, const QString&) {};
    }
    // Fills the structure before looking at Error, so a simulated failure leaves a parsed
    // structure behind and only the result and the message tell that it failed. The database name
    // is built from the side, as in TARGET.FDB, which lets a test see whose connection data the
    // comparer took over.
    bool ExtractDatabase() override
    {
        m_calls << m_side + q(" extract");
        auto* structure = static_cast<TDBStructure*>(DBStructure());
        parseInto(*structure, Script);
        structure->Lists().ConnectionOptions.DatabaseName = m_side + q(".FDB");
        structure->Lists().IBServerOptions.IBDatabaseOptions.ODSMajor = 12;
        if (!Error.isEmpty())
            DoErrorMessage(Error);
        return Error.isEmpty();
    }

    QString Script;
    QString Error;

private:
    QString m_side;
    QStringList& m_calls;
};

// Adds a fake extractor for each side to Driver and records every extraction event in calls, so
// that the order of handlers and extractions can be compared as one list. The scripts differ only
// in column A, which the master alone has.
class DriverExtract : public Driver
{
protected:
    void SetUp() override
    {
        Driver::SetUp();
        masterEx.Script = q("CREATE TABLE T (ID INTEGER, A INTEGER);");
        targetEx.Script = q("CREATE TABLE T (ID INTEGER);");
        comparer.SetExtractorMaster(&masterEx);
        comparer.SetExtractorTarget(&targetEx);
        comparer.DatabaseType = dbAbstract; // taken from the extractors
        // Builds one handler per event. The text pointer is copied into the handler and stays
        // valid because it is only given string literals.
        auto note = [this](const char* text) {
            return [this, text](TComponent*) { calls << q(text); };
        };
        comparer.OnBeforeExtract = note("before");
        comparer.OnBeforeExtractTarget = note("before target");
        comparer.OnAfterExtractTarget = note("after target");
        comparer.OnBeforeExtractMaster = note("before master");
        comparer.OnAfterExtractMaster = note("after master");
        comparer.OnAfterExtract = note("after");
    }

    // Must be declared before the two extractors, which bind a reference to it while they are
    // constructed.
    QStringList calls;
    ScriptExtract masterEx{q("MASTER"), calls};
    ScriptExtract targetEx{q("TARGET"), calls};
};

} // namespace

TEST_F(DriverExtract, TargetFirstThenMasterThenPairs)
{
    TCmpObjSetType kinds{coTable, coView};
    comparer.SetCompareObjects(kinds);
    comparer.ShowFullLog = false;
    EXPECT_TRUE(comparer.ExtractStructures());
    EXPECT_FALSE(targetEx.ShowFullLog);
    EXPECT_FALSE(masterEx.ShowFullLog);
    EXPECT_EQ(calls, QStringList({q("before"), q("before target"), q("TARGET extract"),
                                  q("after target"), q("before master"), q("MASTER extract"),
                                  q("after master"), q("after")}));
    EXPECT_EQ(comparer.DatabaseType, dbInterBase);
    EXPECT_EQ(comparer.ConnectionOptions.DatabaseName, q("TARGET.FDB"));
    EXPECT_EQ(comparer.IBServerOptions.IBDatabaseOptions.ODSMajor, 12);
    EXPECT_EQ(comparer.IBServerOptions.DBCharSet(), q("WIN1254"));
    // The compared kinds go both to the extractor and to the structure, and after extraction the
    // tables are already paired. Column A has no partner in the target and is therefore marked as
    // not created, without any call to Compare().
    EXPECT_TRUE(targetEx.ExtractObjects == kinds);
    EXPECT_TRUE(master.Lists().CompareObjects == kinds);
    EXPECT_EQ(master.Lists().FindTable(q("T"))->Counterpart, target.Lists().FindTable(q("T")));
    EXPECT_FALSE(master.Lists().FindTable(q("T"))->FindField(q("A"))->Created());
}

TEST_F(DriverExtract, AllKindsAreExtractedWhenNotOnlyTheComparedOnes)
{
    comparer.SetCompareObjects({coTable});
    comparer.IBServerOptions.IBCompareOptions.ExtractOnlyComparedObjects = false;
    EXPECT_TRUE(comparer.ExtractStructures());
    // With ExtractOnlyComparedObjects off the extractor gets the full default set, while the
    // structure still limits the comparison to tables.
    EXPECT_TRUE(masterEx.ExtractObjects == TCmpObjSetType());
    EXPECT_TRUE(master.Lists().CompareObjects == TCmpObjSetType({coTable}));
}

TEST_F(DriverExtract, ExecuteExtractsAndCompares)
{
    comparer.Execute();
    // Table T exists on both sides and A only in the master, so the one step from Execute() to the
    // script must be an added column.
    EXPECT_GE(indexOf(q("ALTER TABLE T ADD A INTEGER")), 0) << texts().join(q("\n")).toStdString();
}

TEST_F(DriverExtract, AFailedTargetExtractionSkipsTheMasterAndTheComparison)
{
    targetEx.Error = q("cannot attach");
    // After the target fails, the master is not extracted but the closing "after" event still
    // comes. The failure is kept in comparer.Messages. A later Compare() then writes nothing, and
    // it adds nothing to errors either.
    comparer.Execute();
    EXPECT_FALSE(calls.contains(q("MASTER extract")));
    EXPECT_TRUE(calls.contains(q("after")));
    EXPECT_FALSE(comparer.ExtractionSucceeded());
    EXPECT_TRUE(comparer.Messages.HasErrors());
    comparer.Compare();
    EXPECT_EQ(ex.StatementCount(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DriverExtract, AHandlerMaySkipTheTarget)
{
    // The handler clears ExtractTarget during the event itself, so the flag has to be read after
    // OnBeforeExtractTarget. With no target extraction the connection data comes from the master,
    // hence MASTER.FDB below.
    comparer.OnBeforeExtractTarget = [this](TComponent*) { comparer.ExtractTarget = false; };
    EXPECT_TRUE(comparer.ExtractStructures());
    EXPECT_FALSE(calls.contains(q("TARGET extract")));
    EXPECT_EQ(comparer.ConnectionOptions.DatabaseName, q("MASTER.FDB"));
}

TEST_F(DriverExtract, MissingExtractorsAreReported)
{
    comparer.SetExtractorTarget(nullptr);
    // Without a target extractor the call fails before the master is extracted, although the
    // master's extractor is assigned.
    EXPECT_FALSE(comparer.ExtractStructures());
    comparer.SetExtractorTarget(&targetEx);
    comparer.SetExtractorMaster(nullptr);
    EXPECT_FALSE(comparer.ExtractStructures());
    EXPECT_EQ(errors, QStringList({q("TDBComparer(Cmp): property ExtractorTarget not assigned."),
                                   q("TDBComparer(Cmp): property ExtractorMaster not assigned.")}));
    EXPECT_FALSE(calls.contains(q("MASTER extract")));
}
