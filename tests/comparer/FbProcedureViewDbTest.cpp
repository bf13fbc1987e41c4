// Procedure, view and external function steps against real embedded Firebird 3 databases
// made by isql-fb: the script written from hand-built structures runs on the target, and the
// procedures, views, triggers, grants and functions read back equal the template's.

#include "DriverOrder.h"
#include "IsqlDatabasesFixture.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/ParameterForms.h"
#include "updater/comparer/model/UdfData.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class ProcedureViewDb : public IsqlDatabasesFixture
{
protected:
    // Rows with blanks and line breaks folded, since the script lays bodies out its own way.
    QStringList folded(const QString& path, const QString& sql)
    {
        QStringList out;
        // For example, "BEGIN\n  R = X;" and "BEGIN R = X;" both become "BEGIN R = X;". Letter
        // case and the blanks between tokens still count.
        for (const QString& line : lines(path, sql))
            out << line.simplified();
        return out;
    }

    // Runs the same query on both databases and compares the rows in order, so the query needs an
    // ORDER BY that fixes that order. Joining the rows into one string makes a failure show as a
    // text difference.
    void expectSameIn(const QString& sql)
    {
        const QStringList wanted = folded(masterPath, sql);
        // Two empty results would be equal, so a query that matches nothing in the template has to
        // fail here.
        EXPECT_FALSE(wanted.isEmpty()) << sql.toStdString();
        EXPECT_EQ(folded(targetPath, sql).join(q("\n")).toStdString(),
                  wanted.join(q("\n")).toStdString());
    }

    void run()
    {
        // The comparison has to come before RunScript(), which executes its outcome on the target.
        // A failed run prints the errors and the statements, but the test goes on, so later checks
        // still report what state the target was left in.
        p.comparer.Compare();
        EXPECT_TRUE(ex.RunScript()) << errors.join(q("\n")).toStdString() << "\n"
                                    << p.texts().join(q("\n")).toStdString();
    }
};

// The source is a blob, so it is cast to text; a body longer than 500 characters would make the
// cast fail. Only bodies are compared here, since parameters have their own rows in another system
// table.
const QString kProcedures =
    q("SELECT TRIM(RDB$PROCEDURE_NAME) AS N, CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(500)) AS S "
      "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");

// Parameters with what Firebird 3 keeps of their forms: default, NOT NULL, TYPE OF.
const QString kParameters =
    q("SELECT TRIM(P.RDB$PROCEDURE_NAME) || '.' || TRIM(P.RDB$PARAMETER_NAME) AS N, "
      "P.RDB$PARAMETER_TYPE AS T, P.RDB$PARAMETER_NUMBER AS I, "
      "CAST(P.RDB$DEFAULT_SOURCE AS VARCHAR(100)) AS D, P.RDB$NULL_FLAG AS NN, "
      "P.RDB$PARAMETER_MECHANISM AS M, TRIM(P.RDB$RELATION_NAME) AS R, "
      "TRIM(P.RDB$FIELD_NAME) AS C, F.RDB$FIELD_TYPE AS FT, F.RDB$FIELD_LENGTH AS FL, "
      "IIF(P.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', TRIM(P.RDB$FIELD_SOURCE)) AS DOM "
      "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
      "P.RDB$FIELD_SOURCE WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2");

// Views share RDB$RELATIONS with tables, and a non-null view source is what tells them apart.
const QString kViews = q("SELECT TRIM(RDB$RELATION_NAME) AS N, CAST(RDB$VIEW_SOURCE AS "
                         "VARCHAR(500)) AS S FROM RDB$RELATIONS WHERE RDB$VIEW_SOURCE IS NOT "
                         "NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");

const QString kTriggers =
    q("SELECT TRIM(RDB$TRIGGER_NAME) AS N, TRIM(RDB$RELATION_NAME) AS R, RDB$TRIGGER_TYPE AS T, "
      "CAST(RDB$TRIGGER_SOURCE AS VARCHAR(500)) AS S FROM RDB$TRIGGERS WHERE "
      "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");

// Firebird also records an owner's rights as rows, so SYSDBA and PUBLIC are left out. User type 8
// keeps grantees that are users and drops those that are objects, such as procedures.
const QString kGrants = q("SELECT TRIM(RDB$USER) AS U, TRIM(RDB$RELATION_NAME) AS O, "
                          "TRIM(RDB$PRIVILEGE) AS P FROM RDB$USER_PRIVILEGES WHERE RDB$USER "
                          "NOT IN ('SYSDBA', 'PUBLIC') AND RDB$USER_TYPE = 8 ORDER BY 1, 2, 3");

// Marks a parameter as TYPE OF COLUMN table.column. The resolved data type is not touched, so the
// builder call must already have given it.
void typeOfColumn(TFldData* f, const char* table, const char* column)
{
    f->TypeOf = true;
    f->TypeOfRelation = q(table);
    f->TypeOfColumn = q(column);
}

} // namespace

// B gets a second parameter while A calls it; N is new and calls A; O is gone; FORMS gets
// parameters in every form Firebird 3 keeps.
TEST_F(ProcedureViewDb, ProceduresEndAsTheTemplateHasThem)
{
    // Ends with the terminator set to ^, because the procedure bodies that follow contain
    // semicolons. Each script that appends to it must switch the terminator back.
    const QString objects = q("CREATE DOMAIN D_X INTEGER DEFAULT 3 NOT NULL;\n"
                              "CREATE TABLE T (A INTEGER, B VARCHAR(10));\nSET TERM ^;\n");
    // Creation order matters: A selects from B and N from A, so each procedure must exist before
    // its caller is compiled.
    make(masterPath,
         objects +
             q("CREATE PROCEDURE B (X INTEGER, Y INTEGER = 0) RETURNS (R INTEGER) AS BEGIN R = X "
               "+ Y; SUSPEND; END^\n"
               "CREATE PROCEDURE A RETURNS (R INTEGER) AS BEGIN SELECT R FROM B(1, 2) INTO :R; "
               "SUSPEND; END^\n"
               "CREATE PROCEDURE N RETURNS (R INTEGER) AS BEGIN SELECT R FROM A INTO :R; "
               "SUSPEND; END^\n"
               "CREATE PROCEDURE FORMS (E D_X, C TYPE OF COLUMN T.B, K INTEGER NOT NULL = 5, M "
               "TYPE OF D_X = 7) RETURNS (Q TYPE OF COLUMN T.A NOT NULL) AS BEGIN Q = K; "
               "SUSPEND; END^\nSET TERM ;^\n"));
    make(targetPath,
         objects + q("CREATE PROCEDURE B (X INTEGER) RETURNS (R INTEGER) AS BEGIN R = X; "
                     "SUSPEND; END^\n"
                     "CREATE PROCEDURE A RETURNS (R INTEGER) AS BEGIN SELECT R FROM B(1) INTO :R; "
                     "SUSPEND; END^\n"
                     "CREATE PROCEDURE O RETURNS (R INTEGER) AS BEGIN SELECT R FROM B(1) INTO :R; "
                     "END^\n"
                     "CREATE PROCEDURE FORMS (E INTEGER) RETURNS (Q INTEGER) AS BEGIN Q = E; "
                     "SUSPEND; END^\nSET TERM ;^\n"));
    setCompared(p, {coProcedure});
    const std::vector<Col> r = {{q("R"), q("INTEGER")}};
    // The domain and the table are the same on both sides and are not compared, but the parameter
    // forms refer to them, so both structures need them.
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        b->domain(q("D_X"), q("INTEGER"), true, q("3"));
        b->table(q("T"), {{q("A"), q("INTEGER")}, {q("B"), q("VARCHAR(10)")}});
    }
    TPrcData* mb =
        p.mb.procedure(q("B"), {{q("X"), q("INTEGER")}, {q("Y"), q("INTEGER"), false, q("0")}}, r,
                       q("BEGIN R = X + Y; SUSPEND; END"));
    TPrcData* ma =
        p.mb.procedure(q("A"), {}, r, q("BEGIN SELECT R FROM B(1, 2) INTO :R; SUSPEND; END"));
    TPrcData* mn = p.mb.procedure(q("N"), {}, r, q("BEGIN SELECT R FROM A INTO :R; SUSPEND; END"));
    // The calls are stated by hand to match the bodies: A reads B and N reads A.
    p.mb.depends(ma, mb);
    p.mb.depends(mn, ma);
    // The values after a parameter's type are its NOT NULL flag, its default and a flag set for
    // the two parameters typed by domain D_X. So K is INTEGER NOT NULL with default 5, while E has
    // no default of its own.
    TPrcData* forms =
        p.mb.procedure(q("FORMS"),
                       {{q("E"), q("D_X"), false, {}, true},
                        {q("C"), q("VARCHAR(10)")},
                        {q("K"), q("INTEGER"), true, q("5")},
                        {q("M"), q("D_X"), false, q("7"), true}},
                       {{q("Q"), q("INTEGER"), true}}, q("BEGIN Q = K; SUSPEND; END"));
    typeOfColumn(forms->InputParams[1].get(), "T", "B");
    // M is TYPE OF D_X, so it takes the domain's type but not its NOT NULL or default, unlike E,
    // which uses the domain itself. No relation or column is set, which separates it from C.
    forms->InputParams[3]->TypeOf = true;
    typeOfColumn(forms->OutputParams[0].get(), "T", "A");
    TPrcData* tb =
        p.tb.procedure(q("B"), {{q("X"), q("INTEGER")}}, r, q("BEGIN R = X; SUSPEND; END"));
    TPrcData* ta =
        p.tb.procedure(q("A"), {}, r, q("BEGIN SELECT R FROM B(1) INTO :R; SUSPEND; END"));
    TPrcData* to = p.tb.procedure(q("O"), {}, r, q("BEGIN SELECT R FROM B(1) INTO :R; END"));
    p.tb.depends(ta, tb);
    // O exists only in the target, yet it calls B, so a change to B has to reckon with O as well
    // as with A.
    p.tb.depends(to, tb);
    p.tb.procedure(q("FORMS"), {{q("E"), q("INTEGER")}}, {{q("Q"), q("INTEGER")}},
                   q("BEGIN Q = E; SUSPEND; END"));

    run();

    expectSameIn(kProcedures);
    // Firebird generates RDB$ domain names for inline types, and their numbers can differ between
    // databases, so the query blanks them and compares field type and length instead.
    expectSameIn(kParameters);

    // Read back from the template's parameter rows, FORMS's parameters give the same texts.
    QStringList declared;
    // Inputs come before outputs, giving E, C, K, M, Q. The query below sorts by parameter type
    // and then number to yield the same order.
    for (const auto* list : {&forms->InputParams, &forms->OutputParams})
        for (const auto& f : *list)
            declared << f->CreateText();
    db::Database db;
    db::ConnectParams cp;
    cp.database = masterPath;
    cp.charset = q("UTF8");
    db.attach(cp);
    db::Transaction tr(db);
    QStringList read;
    // The shared column list is spliced into the middle of the select list, so it has to end with
    // a comma; the constant Z then closes the list.
    for (const QVariantMap& row : db::Query::rows(
             tr, q("SELECT TRIM(P.RDB$PARAMETER_NAME) AS N, TRIM(P.RDB$FIELD_SOURCE) AS "
                   "FS, F.RDB$FIELD_TYPE AS FT, P.RDB$PARAMETER_MECHANISM, ") +
                     QString::fromLatin1(kParameterFormColumns) +
                     q(" 0 AS Z FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME "
                       "= 'FORMS' ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER"))) {
        TFldData f(&p.master.Lists());
        f.OwnerObject = forms;
        f.Name = row.value(q("N")).toString();
        f.DataType = f.MapRawType(row.value(q("FT")).toInt());
        const QString source = row.value(q("FS")).toString();
        // A source without the RDB$ prefix is a user's domain: E and M give D_X and become domain
        // references. The others keep the raw type mapped above.
        if (!source.startsWith(q("RDB$"))) {
            f.DataType = dt::DomainRef;
            f.DomainName = source;
        }
        ApplyParameterForms(f, row);
        read << f.CreateText();
    }
    // Comparing whole lists also catches a parameter that is missing, extra or out of order.
    EXPECT_EQ(read, declared);
}

// V1 changes; V2 reads V1 and carries a trigger and a grant; procedure P reads V2.
TEST_F(ProcedureViewDb, ViewChainEndsAsTheTemplateHasIt)
{
    // Everything here is identical in both databases, so V1's condition is the only difference and
    // V2, its trigger, its grant and P must come through the change intact.
    const QString tail =
        q("CREATE VIEW V2 (A) AS SELECT A FROM V1;\nSET TERM ^;\n"
          "CREATE TRIGGER TRG_V2 FOR V2 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN INSERT INTO T "
          "(A) VALUES (NEW.A); END^\n"
          "CREATE PROCEDURE P RETURNS (R INTEGER) AS BEGIN SELECT MAX(A) FROM V2 INTO :R; END^\n"
          "SET TERM ;^\nGRANT SELECT ON V2 TO U;\n");
    make(masterPath, q("CREATE TABLE T (A INTEGER);\nCREATE VIEW V1 (A) AS SELECT A FROM T WHERE "
                       "A > 0;\n") +
                         tail);
    make(targetPath,
         q("CREATE TABLE T (A INTEGER);\nCREATE VIEW V1 (A) AS SELECT A FROM T;\n") + tail);
    setCompared(p, {coView, coProcedure, coTrigger, coGrant});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        const bool master = b == &p.mb;
        TObjs& objs = master ? p.master.Lists() : p.target.Lists();
        TTblData* t = b->table(q("T"), {{q("A"), q("INTEGER")}});
        TViwData* v1 = b->view(q("V1"), {q("A")},
                               master ? q("SELECT A FROM T WHERE A > 0") : q("SELECT A FROM T"));
        b->depends(v1, t);
        TViwData* v2 = b->view(q("V2"), {q("A")}, q("SELECT A FROM V1"));
        b->depends(v2, v1);
        // Type 1 is BEFORE INSERT, as in the SQL above. The trigger sits on V2 but its body
        // inserts into T, hence the dependency on the table.
        TTrgData* trg = b->trigger(q("TRG_V2"), q("V2"), 1,
                                   q("AS BEGIN INSERT INTO T (A) VALUES (NEW.A); END"));
        b->depends(trg, t);
        TPrcData* prc = b->procedure(q("P"), {}, {{q("R"), q("INTEGER")}},
                                     q("BEGIN SELECT MAX(A) FROM V2 INTO :R; END"));
        b->depends(prc, v2);
        // The grant is built against the same list it is then added to, so each side gets its own
        // object.
        auto* g = new TGntData(&objs);
        g->ObjectName = q("V2");
        g->ObjectType = 0;
        g->Grantee = q("U");
        g->Privileges = priv::Select;
        objs.AddObject(g);
    }

    run();

    expectSameIn(kViews);
    // Dropping a view takes its triggers and grants with it, so these checks show whether they
    // were put back if V2 had to be recreated.
    expectSameIn(kTriggers);
    expectSameIn(kProcedures);
    expectSameIn(kGrants);
}

// Firebird 3 keeps PSQL functions and packaged functions beside the legacy declarations;
// only the legacy ones are external functions, and only they are redeclared.
TEST_F(ProcedureViewDb, OnlyLegacyDeclarationsAreExternalFunctions)
{
    // Goes into the target only, so RDB$FUNCTIONS there holds PF, the packaged KF and the legacy
    // UF.
    const QString psql =
        q("SET TERM ^;\n"
          "CREATE FUNCTION PF (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END^\n"
          "CREATE PACKAGE PK AS BEGIN FUNCTION KF (A INTEGER) RETURNS INTEGER; END^\n"
          "CREATE PACKAGE BODY PK AS BEGIN FUNCTION KF (A INTEGER) RETURNS INTEGER AS BEGIN "
          "RETURN A; END END^\nSET TERM ;^\n");
    // The placeholder takes the module name, lib2 for the template and lib for the target.
    // Firebird does not load the library when a function is declared, so no such module has to
    // exist.
    const QString declare = q("DECLARE EXTERNAL FUNCTION UF INTEGER RETURNS INTEGER BY VALUE "
                              "ENTRY_POINT 'fn' MODULE_NAME '%1';\n");
    make(masterPath, declare.arg(q("lib2")));
    make(targetPath, declare.arg(q("lib")) + psql);

    db::Database db;
    db::ConnectParams cp;
    cp.database = targetPath;
    db.attach(cp);
    {
        // The inner block ends the transaction before the database is detached, and the detach
        // comes before the script changes the target.
        db::Transaction tr(db);
        QStringList names;
        for (const QVariantMap& row :
             db::Query::rows(tr, QString::fromLatin1(kExternalFunctionsQuery)))
            names << row.value(q("RDB$FUNCTION_NAME")).toString().trimmed();
        EXPECT_EQ(names, QStringList({q("UF")}));
    }
    db.detach();

    setCompared(p, {coFunction});
    for (TObjs* o : {&p.master.Lists(), &p.target.Lists()}) {
        auto* f = new TUdfData(o);
        f->Name = q("UF");
        StructureBuilder::setType(*f->AddArgument(), q("INTEGER"));
        StructureBuilder::setType(*f->ReturnValue, q("INTEGER"));
        f->ReturnValue->ByValue = true;
        f->EntryPoint = q("fn");
        // The module name is the only difference between the two sides, matching the two
        // declarations made above.
        f->ModuleName = o == &p.master.Lists() ? q("lib2") : q("lib");
        o->AddObject(f);
    }
    run();
    // Columns appear in name order, so M precedes N. PF has no module and shows an empty M; its
    // presence proves that a PSQL function found only in the target is not dropped. KF is filtered
    // out by its package name, and UF now points to lib2.
    EXPECT_EQ(
        folded(targetPath, q("SELECT TRIM(RDB$FUNCTION_NAME) AS N, TRIM(RDB$MODULE_NAME) AS "
                             "M FROM RDB$FUNCTIONS WHERE RDB$PACKAGE_NAME IS NULL ORDER BY 1")),
        QStringList({q("M= N=PF"), q("M=lib2 N=UF")}));
}
