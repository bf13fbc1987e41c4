// The extractor on real Firebird 3 databases: the built templates and a database holding
// every kind read back as the structures their scripts describe; Firebird 3's own kinds read
// as what they are; Turkish texts kept exactly; the driver's failures and options.

#include "ExtractedStructure.h"
#include "IsqlRunner.h"
#include "ParserHarness.h"
#include "TemplateScripts.h"
#include "support/TestPaths.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/ExcData.h"
#include "updater/comparer/model/GnrData.h"
#include "updater/comparer/model/GntData.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace comparer::test {
namespace {

// The script parser keeps ALTER COLUMN ... SET/DROP NOT NULL and DROP CONSTRAINT as
// statements only and leaves the structure as created; the server applies them. The template
// scripts use both, so the structure a script describes gets them here, statement by
// statement, as the server would.
void applyAsTheServer(TObjs& objs, const ReportedStatement& st)
{
    // A dropped constraint is matched by its own name and its table's, carried in subName. A drop
    // that matches nothing changes nothing and never reaches the nullability check below.
    if (st.objectType == 14 && st.action == action::Drop) {
        for (const auto& e : objs.List(TObjListKind::Constraints).Entries()) {
            auto* c = dynamic_cast<TCtrData*>(e.Obj);
            if (c && c->Name == st.name && c->TableName == st.subName) {
                objs.FreeObject(c);
                // The loop runs over the list that FreeObject just changed, so it must not take
                // another step.
                return;
            }
        }
        return;
    }
    static const QRegularExpression kNullability(
        QStringLiteral("ALTER\\s+COLUMN\\s+\\S+\\s+(SET|DROP)\\s+NOT\\s+NULL"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = kNullability.match(st.text);
    if (st.objectType != objtype::Field || st.action != action::Alter || !m.hasMatch())
        return;
    // DROP NOT NULL makes the field nullable and SET NOT NULL the opposite: ALTER COLUMN KOD DROP
    // NOT NULL captures DROP, the comparison gives 0 and Nullable becomes true. A field the
    // structure lacks is passed over.
    if (TFldData* f = objs.FindTableField(st.subName, st.name))
        f->Nullable = m.captured(1).compare(QLatin1String("DROP"), Qt::CaseInsensitive) == 0;
}

// A script's structure, parsed as scripts are loaded, in a database whose default character
// set is WIN1254 (as the templates are built).
void parseScript(ParserHarness& h, const QString& text)
{
    // Both the parser and the structure carry a default character set, and both are set before
    // parsing so that the text is read under the same default the database has.
    h.parser.DBCharSet = QStringLiteral("WIN1254");
    h.objs.IBServerOptions.setDBCharSet(QStringLiteral("WIN1254"));
    // The harness's own handler is kept as a copy, because the next assignment replaces it and the
    // new one still has to call it.
    auto record = h.parser.Events.OnStatement;
    h.parser.Events.OnStatement = [&h, record](TCustomParser* p, const QString& text,
                                               TStatementKind kind, const QString& name,
                                               std::uint8_t type, std::uint8_t act,
                                               const QString& sub, int& handle) {
        // The recording comes first: it appends the statement to h.statements, and back() on the
        // next line must be that statement, not the one before it.
        record(p, text, kind, name, type, act, sub, handle);
        applyAsTheServer(h.objs, h.statements.back());
    };
    h.parse(text);
    // Linking waits until the whole script is read, so an object can refer to one created further
    // down, and constraints dropped on the way no longer take part.
    h.parser.LinkDependencies();
}

QStringList errorsIn(const TMsgManager& messages)
{
    QStringList out;
    for (int i = 0; i < messages.Count(); ++i)
        if (messages.Item(i).Kind == TMsgManager::kError)
            out << messages.Item(i).Text;
    return out;
}

class ExtractFixture : public ::testing::Test
{
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so no test works with a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A fresh database made by isql-fb from the DDL, with WIN1254 as its default set.
    QString make(const QString& ddl)
    {
        // The counter gives each call its own file, DB1.FDB, then DB2.FDB, as CREATE DATABASE
        // fails on a file that exists.
        const QString path = dir.filePath(QStringLiteral("DB%1.FDB").arg(++m_count));
        QString out;
        // arg() fills in the path before the DDL is appended, so a % sign in the DDL cannot be
        // taken for a placeholder. SET NAMES UTF8 tells the server how the Turkish texts of the
        // script are encoded, and the closing COMMIT makes the work visible to the extractor's
        // connection.
        const int rc = runIsql(QStringLiteral("SET NAMES UTF8;\nSET SQL DIALECT 3;\nCREATE "
                                              "DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                              "DEFAULT CHARACTER SET WIN1254;\n")
                                       .arg(path) +
                                   ddl + QStringLiteral("\nCOMMIT;\n"),
                               &out);
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed isql run is
        // recorded and the path is returned all the same.
        EXPECT_EQ(rc, 0) << out.toStdString();
        return path;
    }

    QTemporaryDir dir;

private:
    int m_count = 0;
};

// Every kind the structure holds, with descriptions and Turkish texts.
const char* const kEveryKind = R"(
CREATE DOMAIN D_MIKTAR AS NUMERIC(15,2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0);
CREATE DOMAIN D_AD AS VARCHAR(40) COLLATE PXW_TURK;
CREATE DOMAIN D_NOT AS BLOB SUB_TYPE TEXT;
CREATE TABLE GRUP (REFNO INTEGER NOT NULL, AD D_AD,
  CONSTRAINT PK_GRUP PRIMARY KEY (REFNO) USING DESC INDEX GRUP_PK_DESC);
CREATE TABLE STOK (
  REFNO INTEGER NOT NULL,
  GRUPREFNO INTEGER,
  KOD VARCHAR(20) NOT NULL,
  AD D_AD,
  MIKTAR D_MIKTAR,
  FIYAT D_MIKTAR DEFAULT 1,
  TUTAR COMPUTED BY (MIKTAR * FIYAT),
  NOTU D_NOT,
  KISA CHAR(3) CHARACTER SET UTF8,
  ORAN DOUBLE PRECISION,
  DIZI INTEGER [1:5],
  TARIH TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (REFNO),
  CONSTRAINT UQ_STOK_KOD UNIQUE (KOD),
  CONSTRAINT FK_STOK_GRUP FOREIGN KEY (GRUPREFNO) REFERENCES GRUP (REFNO)
    ON UPDATE SET NULL ON DELETE CASCADE,
  CHECK (REFNO > 0));
CREATE DESC INDEX STOK_AD ON STOK (AD);
CREATE INDEX STOK_UAD ON STOK COMPUTED BY (UPPER(AD));
ALTER INDEX STOK_AD INACTIVE;
CREATE VIEW POZITIF (REFNO, MIKTAR) AS SELECT REFNO, MIKTAR FROM STOK WHERE MIKTAR > 0 WITH CHECK OPTION;
CREATE GENERATOR STOK_REFGEN;
CREATE EXCEPTION E_STOK 'Stok bulunamadı: ĞÜŞİÖÇ ğüşıöç';
SET TERM ^ ;
CREATE PROCEDURE STOK_EKLE (AD D_AD, MIKTAR NUMERIC(15,2) = 0)
RETURNS (REFNO INTEGER)
AS
BEGIN
  REFNO = GEN_ID(STOK_REFGEN, 1);
  INSERT INTO STOK (REFNO, KOD, AD, MIKTAR) VALUES (:REFNO, :REFNO, :AD, :MIKTAR);
  IF (REFNO < 0) THEN EXCEPTION E_STOK;
  SUSPEND;
END^
CREATE TRIGGER STOK_BI FOR STOK ACTIVE BEFORE INSERT POSITION 5
AS
BEGIN
  IF (NEW.REFNO IS NULL) THEN NEW.REFNO = GEN_ID(STOK_REFGEN, 1);
END^
CREATE TRIGGER STOK_BIU FOR STOK INACTIVE BEFORE INSERT OR UPDATE
AS
BEGIN
  NEW.KOD = UPPER(NEW.KOD);
END^
SET TERM ; ^
CREATE ROLE MUHASEBE;
GRANT SELECT, INSERT ON STOK TO KULLANICI;
GRANT SELECT ON GRUP TO KULLANICI WITH GRANT OPTION;
GRANT EXECUTE ON PROCEDURE STOK_EKLE TO MUHASEBE;
GRANT MUHASEBE TO KULLANICI;
COMMENT ON TABLE STOK IS 'Stok kartları: ğüşıöç';
COMMENT ON COLUMN STOK.AD IS 'Ürün adı';
COMMENT ON EXCEPTION E_STOK IS 'Türkçe açıklama: İŞĞ';
COMMENT ON DOMAIN D_AD IS 'Ad alanı';
COMMENT ON PROCEDURE STOK_EKLE IS 'Stok ekler';
COMMENT ON PARAMETER STOK_EKLE.AD IS 'Ürünün adı';
COMMENT ON GENERATOR STOK_REFGEN IS 'Sayaç';
COMMENT ON ROLE MUHASEBE IS 'Muhasebe rolü';
COMMENT ON INDEX STOK_AD IS 'İndeks';
COMMENT ON VIEW POZITIF IS 'Görünüm';
COMMENT ON TRIGGER STOK_BI IS 'Tetik';
DECLARE EXTERNAL FUNCTION UDF_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
DECLARE EXTERNAL FUNCTION UDF_SUBSTR CSTRING(80), SMALLINT, SMALLINT RETURNS CSTRING(80) FREE_IT
  ENTRY_POINT 'IB_UDF_substr' MODULE_NAME 'ib_udf';
DECLARE EXTERNAL FUNCTION UDF_KOPYA INTEGER, INTEGER RETURNS PARAMETER 2
  ENTRY_POINT 'kopya' MODULE_NAME 'ornek_udf';
)";

// The script goes two ways: the server builds a database from it that is extracted, and the parser
// builds a structure from it directly. The two structures must agree, so neither the extractor nor
// the parser is measured against a hand-written list.
TEST_F(ExtractFixture, EveryKindReadsAsItsScriptDescribesIt)
{
    const QString script = QString::fromUtf8(kEveryKind);
    Extraction e(make(script));
    ASSERT_TRUE(e.run()) << e.errors.join(QLatin1Char('\n')).toStdString();
    // run() can succeed with errors reported, as it does for a field whose domain is left out, so
    // the errors are checked on their own.
    EXPECT_TRUE(e.errors.isEmpty()) << e.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errorsIn(e.ex.Messages).isEmpty());
    ParserHarness h;
    parseScript(h, script);
    ASSERT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    // Guards the comparison below: a kind missing from both structures would compare as equal and
    // prove nothing.
    for (const auto& [kind, kindName] : kComparedKinds)
        EXPECT_GT(h.objs.List(kind).Count(), 0) << kindName;
    const QString difference = firstDifference(h.objs, e.objs());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    const QString dependencies = dependencyDifference(h.objs, e.objs());
    EXPECT_TRUE(dependencies.isEmpty()) << dependencies.toStdString();
}

TEST_F(ExtractFixture, TurkishMessageAndDescriptionSurviveByteForByte)
{
    Extraction e(make(QString::fromUtf8(kEveryKind)));
    ASSERT_TRUE(e.run());
    const auto* exception =
        dynamic_cast<TExcData*>(e.objs().FindException(QStringLiteral("E_STOK")));
    ASSERT_NE(exception, nullptr);
    // Comparing the UTF-8 bytes exposes a letter replaced on the way, such as a dotted İ that
    // became I.
    EXPECT_EQ(exception->Message.toUtf8(), QByteArray("Stok bulunamadı: ĞÜŞİÖÇ ğüşıöç"));
    EXPECT_EQ(exception->Description.toUtf8(), QByteArray("Türkçe açıklama: İŞĞ"));
    const TTblData* stok = e.objs().FindTable(QStringLiteral("STOK"));
    ASSERT_NE(stok, nullptr);
    EXPECT_EQ(stok->Description.toUtf8(), QByteArray("Stok kartları: ğüşıöç"));
    EXPECT_EQ(stok->FindField(QStringLiteral("AD"))->Description.toUtf8(), QByteArray("Ürün adı"));
}

TEST_F(ExtractFixture, GrantsOfOneGranteeAndObjectAreMerged)
{
    // The script parser reads no column list in a GRANT, so this grant is the database's only.
    Extraction e(make(QString::fromUtf8(kEveryKind) +
                      QStringLiteral("GRANT UPDATE (AD, MIKTAR) ON STOK TO KULLANICI;")));
    ASSERT_TRUE(e.run());
    QStringList texts;
    for (const auto& entry : e.objs().List(TObjListKind::Grants).Entries())
        texts << entry.Obj->CreateText();
    texts.sort();
    // SELECT, INSERT in the script comes back as one grant reading INSERT, SELECT. The UPDATE on
    // two columns goes to the same user and table but stays a separate statement, as its column
    // list must not spread to the other privileges.
    EXPECT_EQ(texts,
              QStringList({QStringLiteral("GRANT EXECUTE ON PROCEDURE STOK_EKLE TO MUHASEBE"),
                           QStringLiteral("GRANT INSERT, SELECT ON STOK TO KULLANICI"),
                           QStringLiteral("GRANT MUHASEBE TO KULLANICI"),
                           QStringLiteral("GRANT SELECT ON GRUP TO KULLANICI WITH GRANT OPTION"),
                           QStringLiteral("GRANT UPDATE (AD, MIKTAR) ON STOK TO KULLANICI")}));
}

TEST_F(ExtractFixture, Firebird3KindsReadAsWhatTheyAre)
{
    Extraction e(make(QStringLiteral(R"(
CREATE GLOBAL TEMPORARY TABLE GT_KORU (A INTEGER) ON COMMIT PRESERVE ROWS;
CREATE GLOBAL TEMPORARY TABLE GT_SIL (A INTEGER) ON COMMIT DELETE ROWS;
CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, FLAG BOOLEAN, PRIMARY KEY (ID));
CREATE GENERATOR G_USER;
SET TERM ^ ;
CREATE FUNCTION F_ADD (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A + 1; END^
CREATE PACKAGE PK AS BEGIN PROCEDURE PP (A INTEGER) RETURNS (B INTEGER); END^
CREATE PACKAGE BODY PK AS BEGIN PROCEDURE PP (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; END END^
CREATE PROCEDURE PP (X INTEGER) AS BEGIN END^
SET TERM ; ^
)")));
    ASSERT_TRUE(e.run()) << e.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(e.errors.isEmpty()) << e.errors.join(QLatin1Char('\n')).toStdString();
    const TObjs& o = e.objs();
    const TTblData* keep = o.FindTable(QStringLiteral("GT_KORU"));
    const TTblData* drop = o.FindTable(QStringLiteral("GT_SIL"));
    const TTblData* t = o.FindTable(QStringLiteral("T"));
    ASSERT_TRUE(keep && drop && t);
    EXPECT_TRUE(keep->GlobalTemporary);
    // ON COMMIT PRESERVE ROWS reads as 2 and, further down, ON COMMIT DELETE ROWS as 1.
    EXPECT_EQ(keep->OnCommitAction, 2);
    EXPECT_TRUE(drop->GlobalTemporary);
    EXPECT_EQ(drop->OnCommitAction, 1);
    EXPECT_FALSE(t->GlobalTemporary);
    EXPECT_TRUE(t->FindField(QStringLiteral("ID"))->Identity);
    EXPECT_FALSE(t->FindField(QStringLiteral("FLAG"))->Identity);
    EXPECT_EQ(t->FindField(QStringLiteral("FLAG"))->DataType, dt::Boolean);
    // The identity column's sequence is the server's, not a generator of the structure.
    EXPECT_EQ(o.List(TObjListKind::Generators).Count(), 1);
    EXPECT_NE(o.FindGenerator(QStringLiteral("G_USER")), nullptr);
    // F_ADD is written in PSQL; this list holds external functions, so it stays empty.
    EXPECT_EQ(o.List(TObjListKind::Functions).Count(), 0);
    // Only the procedure outside the package, with its own single parameter.
    ASSERT_EQ(o.List(TObjListKind::Procedures).Count(), 1);
    const TPrcData* pp = o.FindProcedure(QStringLiteral("PP"));
    ASSERT_NE(pp, nullptr);
    // The packaged procedure is also named PP and has parameters A and B. Reading parameters by
    // procedure name alone would mix them in; X alone as input and no output shows that they were
    // kept apart.
    ASSERT_EQ(pp->InputParams.size(), 1u);
    EXPECT_EQ(pp->InputParams[0]->Name, QStringLiteral("X"));
    EXPECT_TRUE(pp->OutputParams.empty());
}

TEST_F(ExtractFixture, ToolObjectsAreSkippedOnlyWhileTheOptionAsks)
{
    const QString path = make(QStringLiteral("CREATE TABLE IBE$X (A INTEGER);\n"
                                             "CREATE GENERATOR IBE$G;\n"
                                             "CREATE EXCEPTION IBE$E 'x';\n"));
    Extraction e(path);
    ASSERT_TRUE(e.run());
    // The option is on without being set here. It covers the table and the generator but not the
    // exception, which is read even so.
    EXPECT_EQ(e.objs().FindTable(QStringLiteral("IBE$X")), nullptr);
    EXPECT_EQ(e.objs().FindGenerator(QStringLiteral("IBE$G")), nullptr);
    EXPECT_NE(e.objs().FindException(QStringLiteral("IBE$E")), nullptr);
    e.objs().IBServerOptions.IBCompareOptions.IgnoreIBEObjects = false;
    // The same extraction runs a second time with the option off, so the difference comes from the
    // option and not from another database.
    ASSERT_TRUE(e.run());
    EXPECT_NE(e.objs().FindTable(QStringLiteral("IBE$X")), nullptr);
    EXPECT_NE(e.objs().FindGenerator(QStringLiteral("IBE$G")), nullptr);
}

TEST_F(ExtractFixture, KindsLeftOutAreAnnouncedButNotRead)
{
    Extraction e(make(QStringLiteral("CREATE DOMAIN D_AD AS VARCHAR(10);\n"
                                     "CREATE TABLE T (A D_AD, B D_AD, ID INTEGER NOT NULL "
                                     "PRIMARY KEY);\n")));
    e.ex.ExtractObjects.exclude(coDomain);
    e.ex.ShowFullLog = true;
    QStringList log;
    e.ex.OnLogNextLine = [&](TComponent*, const QString& t) { log << t; };
    QStringList captions;
    QList<int> positions;
    QStringList counted;
    // Kind 0 carries the caption of a step; other kinds carry a count, kept as text value/max, so
    // table T as the first of one becomes T 1/1.
    e.ex.OnStepProgress = [&](TComponent*, int kind, const QString& text, int value, int max) {
        if (kind == 0)
            captions << text;
        else
            counted << QStringLiteral("%1 %2/%3").arg(text).arg(value).arg(max);
    };
    e.ex.OnProgressUpdate = [&](TComponent*, int value, int) { positions << value; };
    ASSERT_TRUE(e.run());
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 16);
    EXPECT_TRUE(captions.contains(QStringLiteral("Domains")));
    EXPECT_EQ(e.objs().List(TObjListKind::Domains).Count(), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("Extracting domains...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Extracting tables...")));
    EXPECT_TRUE(log.contains(QStringLiteral("---T")));
    // Counted kinds announce their count, then each object; a key the server named shows
    // that name.
    EXPECT_TRUE(counted.contains(QStringLiteral("Tables 0/1")));
    EXPECT_TRUE(counted.contains(QStringLiteral("T 1/1")));
    EXPECT_TRUE(counted.contains(QStringLiteral("Primary keys 0/1")));
    // The key was given no name, so the server numbers one itself; the digits are matched by
    // pattern, and exactly one such entry is expected.
    EXPECT_EQ(counted.filter(QRegularExpression(QStringLiteral("^INTEG_\\d+ 1/1$"))).size(), 1);
    // One error for each field that needs the missing domain, although run() returned true: a gap
    // in the structure does not stop the extraction.
    EXPECT_EQ(e.errors, QStringList({QStringLiteral("Domain: D_AD not found for: T(A)."),
                                     QStringLiteral("Domain: D_AD not found for: T(B).")}));
    EXPECT_EQ(e.objs().FindTable(QStringLiteral("T"))->Fields[0]->DataType, dt::DomainRef);
}

TEST_F(ExtractFixture, AFailedQueryEndsTheExtractionWithItsOwnText)
{
    Extraction e(dir.filePath(QStringLiteral("MISSING.FDB")));
    EXPECT_FALSE(e.run());
    ASSERT_EQ(e.errors.size(), 1);
    // The text comes from the server or its client, so only its presence is checked, not its
    // wording.
    EXPECT_FALSE(e.errors.front().isEmpty());
    EXPECT_TRUE(e.ex.Messages.HasErrors());
    EXPECT_FALSE(e.conn.Connected());
}

TEST_F(ExtractFixture, TheConnectionIsClosedAfterwardsEvenWhenItWasOpen)
{
    Extraction e(make(QStringLiteral("CREATE TABLE T (A INTEGER);")));
    // Opened in advance, the connection is not one the extractor had to open itself; it is closed
    // at the end all the same, and the structure stays readable without it.
    e.conn.SetConnected(true);
    ASSERT_TRUE(e.run());
    EXPECT_FALSE(e.conn.Connected());
    EXPECT_NE(e.objs().FindTable(QStringLiteral("T")), nullptr);
}

// Each false flag leaves one property unset, and message is the exact text that then has to be
// reported.
struct MissingProperty
{
    const char* name;
    bool connection;
    bool connectionType;
    bool structure;
    const char* message;
};

void PrintTo(const MissingProperty& m, std::ostream* os)
{
    *os << m.name;
}

class ExtractDriverChecks : public ::testing::TestWithParam<MissingProperty>
{
};

TEST_P(ExtractDriverChecks, ReportOneMessageAndLeaveTheStructure)
{
    const MissingProperty& m = GetParam();
    TDBCConnectionFb conn;
    TDBStructure structure;
    // A generator put in beforehand shows whether the structure was cleared: the checks have to
    // fail before extraction touches it.
    auto* kept = new TGnrData(&structure.Lists());
    kept->Name = QStringLiteral("KEPT");
    structure.Lists().AddObject(kept);
    // Declared after conn and structure, so it is destroyed before the objects it points to.
    TIBDBExtract ex;
    QStringList errors;
    ex.OnErrorMessage = [&](TComponent*, const QString& t) { errors << t; };
    if (m.connection)
        ex.SetDBCConnection(&conn);
    if (!m.connectionType)
        conn.SetConnectionType(0);
    if (m.structure)
        ex.SetDBStructure(&structure);
    EXPECT_FALSE(ex.ExtractDatabase());
    EXPECT_EQ(errors, QStringList{QString::fromLatin1(m.message)});
    EXPECT_TRUE(ex.Messages.HasErrors());
    EXPECT_NE(structure.Lists().FindGenerator(QStringLiteral("KEPT")), nullptr);
}

// Each row has exactly one false flag, so the single expected message can only come from that
// property.
const MissingProperty kMissing[] = {
    {"NoConnection", false, true, true,
     "TIBDBExtract.ExtractDatabase(): Connection property not assigned."},
    {"NoConnectionType", true, false, true,
     "TIBDBExtract.ExtractDatabase(): ConnectionType in Connection not specified."},
    {"NoStructure", true, true, false, "TIBDBExtract.ExtractDatabase(): DBStructure not assigned."},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtractDriverChecks, ::testing::ValuesIn(kMissing),
                         [](const ::testing::TestParamInfo<MissingProperty>& info) {
                             // This becomes part of the test's name, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(ExtractComponent, ForgetsAConnectionThatIsDestroyed)
{
    TIBDBExtract ex;
    {
        // The inner scope destroys the connection while the extractor lives on. Without being
        // told, the extractor would keep a dangling pointer; the check inside the scope shows that
        // the link was there first.
        TDBCConnectionFb conn;
        ex.SetDBCConnection(&conn);
        EXPECT_EQ(ex.DBCConnection(), &conn);
    }
    EXPECT_EQ(ex.DBCConnection(), nullptr);
}

struct Template
{
    const char* script;
    const char* database;
};

void PrintTo(const Template& t, std::ostream* os)
{
    *os << t.script;
}

class ExtractTemplates : public ::testing::TestWithParam<Template>
{
};

TEST_P(ExtractTemplates, EqualTheStructureOfTheirScripts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("COPY.GDB"));
    // Extraction works on a copy, so the built template stays as it is for other tests.
    ASSERT_TRUE(QFile::copy(builtTemplate(QString::fromLatin1(GetParam().database)), path));
    // QFile::copy() carries the permissions over, so a read-only template would give a copy the
    // server cannot write to.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Extraction e(path);
    ASSERT_TRUE(e.run()) << e.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(e.errors.isEmpty()) << e.errors.join(QLatin1Char('\n')).toStdString();
    ParserHarness h;
    parseScript(
        h, templateScriptLines(QString::fromLatin1(GetParam().script)).join(QLatin1Char('\n')));
    ASSERT_TRUE(h.errors().isEmpty());
    // At least six tables must have been read, so two nearly empty structures cannot pass as
    // equal.
    EXPECT_GT(e.objs().List(TObjListKind::Tables).Count(), 5);
    const QString difference = firstDifference(h.objs, e.objs());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    const QString dependencies = dependencyDifference(h.objs, e.objs());
    EXPECT_TRUE(dependencies.isEmpty()) << dependencies.toStdString();
}

const Template kTemplates[] = {{"sabsys", "SABSYS.GDB"}, {"sablon", "SABLON.GDB"}};

INSTANTIATE_TEST_SUITE_P(Templates, ExtractTemplates, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<Template>& info) {
                             return std::string(info.param.script);
                         });

} // namespace
} // namespace comparer::test
