// Views: their texts, and the view steps in the driver's order. A changed view is dropped and
// created again: what uses it is emptied first, its triggers are dropped and come back with
// empty bodies that the trigger pass writes back, and the grants on it are given again.

#include "DriverOrder.h"
#include "updater/comparer/model/GntData.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// Decoding as UTF-8 keeps literals such as "görünüm" whole, which a Latin-1 conversion would
// garble.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kBlank = q("\r\n");
// The blank before AS is part of the text; callers put the header with its line break in front.
const QString kEmptyTriggerBody = q(" AS Declare variable I integer;\r\nBEGIN I = 0; END");

// Builds the text expected for a view with the single column A: for W over T it is "CREATE VIEW
// W(", "A)", " AS " and the select, joined by CR LF. It has to follow TViwData::CreateText to the
// last blank.
QString createView(const char* name, const char* select)
{
    return q("CREATE VIEW ") + q(name) + q("(\r\nA)\r\n AS \r\n") + q(select);
}

QString createNote(const char* name)
{
    return q("/* Create view: ") + q(name) + q(" (ViwData.CreateDependDef) */");
}

// Both sides start with the same table T, so a test's differences come only from the views and
// other objects it adds.
struct ViewPair : ComparerPair
{
    explicit ViewPair(const TCmpObjSetType& kinds = {coView})
    {
        setCompared(*this, kinds);
        for (StructureBuilder* b : {&mb, &tb})
            b->table(q("T"), {{q("A"), q("INTEGER")}});
    }

    // Adds a view with the one column A and records what it reads. The name in over is looked up
    // among the views first and then among the tables, so the object read has to be added before
    // its reader, W before V.
    TViwData* view(StructureBuilder& b, const char* name, const char* select, const char* over)
    {
        // The side is chosen by the builder's address: anything other than mb itself counts as the
        // target, so a copy of mb would be looked up on the wrong side.
        TObjs& objs = &b == &mb ? master.Lists() : target.Lists();
        TViwData* v = b.view(q(name), {q("A")}, q(select));
        TDbObj* read = objs.FindView(q(over));
        b.depends(v, read ? read : objs.FindTable(q(over)));
        return v;
    }
};

// Gives the grantee SELECT alone on the object, which the chain test expects back as GRANT SELECT
// ON V2 TO U.
TGntData* addGrant(TObjs& o, const char* object, const char* grantee)
{
    auto* g = new TGntData(&o);
    g->ObjectName = q(object);
    g->ObjectType = 0;
    g->Grantee = q(grantee);
    g->Privileges = priv::Select;
    o.AddObject(g);
    return g;
}

} // namespace

// A view without named columns gets no parentheses at all, not an empty pair.
TEST(ViewTexts, ColumnsOnTheirOwnLinesAndAsBetweenBlanks)
{
    TObjs objs;
    StructureBuilder b(objs);
    TViwData* v = b.view(q("V"), {q("A"), q("B")}, q("SELECT A, B FROM T"));
    TViwData* w = b.view(q("W"), {}, q("SELECT A FROM T"));
    EXPECT_EQ(v->CreateText(), q("CREATE VIEW V(\r\nA,\r\nB)\r\n AS \r\nSELECT A, B FROM T"));
    EXPECT_EQ(w->CreateText(), q("CREATE VIEW W\r\n AS \r\nSELECT A FROM T"));
    EXPECT_EQ(v->DropText(), q("DROP VIEW V"));
}

// V comes before W by name but reads it, so creating in name order would fail here. The dependency
// decides, and a note names the view that W is created for.
TEST(ViewSteps, NewViewOverANewViewNamesBothThenCreatesTheReadOneFirst)
{
    ViewPair p;
    p.view(p.mb, "W", "SELECT A FROM T", "T");
    p.view(p.mb, "V", "SELECT A FROM W", "W");
    pairEverything(p);
    CreateViews(p.comparer);
    EXPECT_EQ(p.texts(),
              QStringList({q("/* Create Views... */"), q("Create view: W for view: V"),
                           createNote("W"), createView("W", "SELECT A FROM T"), createNote("V"),
                           createView("V", "SELECT A FROM W"), kBlank}));
}

// Only the select of V differs. P and TU use V and are altered to empty bodies; TV stands on V, so
// it is dropped before the view and created after it.
TEST(ViewSteps, ChangedViewEmptiesItsUsersDropsItsTriggersAndComesBackWithThem)
{
    ViewPair p({coView, coProcedure, coTrigger});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        const bool master = b == &p.mb;
        TViwData* v =
            p.view(*b, "V", master ? "SELECT A FROM T WHERE A > 0" : "SELECT A FROM T", "T");
        TPrcData* prc = b->procedure(q("P"), {}, {{q("R"), q("INTEGER")}},
                                     q("BEGIN SELECT MAX(A) FROM V INTO :R; END"));
        TTrgData* user = b->trigger(q("TU"), q("T"), 1, q("AS BEGIN SELECT 1 FROM V; END"));
        b->trigger(q("TV"), q("V"), 1, q("AS BEGIN END"));
        b->depends(prc, v);
        b->depends(user, v);
    }
    pairEverything(p);
    // Only the view step runs, so the output ends with the bodies still empty; writing them back
    // is left to the later procedure and trigger steps.
    AlterViews(p.comparer);
    EXPECT_EQ(p.texts(),
              QStringList({q("/* Alter View (Drop, Create)... */"), q("/* Drop altered view: V */"),
                           q("ALTER PROCEDURE P RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END"),
                           q("ALTER TRIGGER TU\r\n") + kEmptyTriggerBody, q("DROP TRIGGER TV"),
                           q("DROP VIEW V"), q("/* Create altered view: V */"), createNote("V"),
                           createView("V", "SELECT A FROM T WHERE A > 0"),
                           q("CREATE TRIGGER TV FOR V\r\nACTIVE BEFORE INSERT POSITION 0 \r\n") +
                               kEmptyTriggerBody}))
        << p.texts().join(q("\n|")).toStdString();
    // The flags stay set on the template's objects, because that is how the later steps know which
    // bodies to write back.
    EXPECT_TRUE(p.master.Lists().FindTrigger(q("TV"))->Emptied);
    EXPECT_TRUE(p.master.Lists().FindProcedure(q("P"))->Emptied);
}

// V1 changes; V2 reads V1 and carries a trigger and a grant; procedure P reads V2.
TEST(ViewSteps, ViewChainInTheDriversOrder)
{
    // V2 is equal on both sides but has to go too, since V1 cannot be replaced under a view that
    // reads it. The drops therefore run V2, V1 and the creations V1, V2.
    ViewPair p({coView, coProcedure, coTrigger, coGrant});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        const bool master = b == &p.mb;
        TObjs& objs = master ? p.master.Lists() : p.target.Lists();
        p.view(*b, "V1", master ? "SELECT A FROM T WHERE A > 0" : "SELECT A FROM T", "T");
        TViwData* v2 = p.view(*b, "V2", "SELECT A FROM V1", "V1");
        TTrgData* trg = b->trigger(q("TRG_V2"), q("V2"), 1,
                                   q("AS BEGIN INSERT INTO T (A) VALUES (NEW.A); END"));
        // The trigger's body inserts into T, so that use is recorded as well; P is linked to V2
        // below for the same reason.
        b->depends(trg, objs.FindTable(q("T")));
        TPrcData* prc = b->procedure(q("P"), {}, {{q("R"), q("INTEGER")}},
                                     q("BEGIN SELECT MAX(A) FROM V2 INTO :R; END"));
        b->depends(prc, v2);
        // The grant is the same on both sides, so the GRANT at the end comes only from V2 having
        // been dropped and created again.
        addGrant(objs, "V2", "U");
    }
    pairEverything(p);
    // Here the whole order runs, so the bodies of P and TRG_V2 come back after the views, and the
    // grant comes last.
    runObjectSteps(p);
    EXPECT_EQ(p.runnable(),
              QStringList({q("ALTER PROCEDURE P RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END"),
                           q("DROP TRIGGER TRG_V2"), q("DROP VIEW V2"), q("DROP VIEW V1"),
                           createView("V1", "SELECT A FROM T WHERE A > 0"),
                           createView("V2", "SELECT A FROM V1"),
                           q("CREATE TRIGGER TRG_V2 FOR V2\r\nACTIVE BEFORE INSERT POSITION 0 "
                             "\r\n") +
                               kEmptyTriggerBody,
                           q("ALTER PROCEDURE P RETURNS(R INTEGER)\r\n AS\r\nBEGIN SELECT MAX(A) "
                             "FROM V2 INTO :R; END"),
                           q("ALTER TRIGGER TRG_V2\r\nAS BEGIN INSERT INTO T (A) VALUES (NEW.A); "
                             "END"),
                           q("GRANT SELECT ON V2 TO U")}))
        << p.texts().join(q("\n|")).toStdString();
}

// The second call must add nothing: the first leaves CurrentSQL empty, which shows the view as
// gone.
TEST(ViewSteps, ObsoleteViewIsDroppedOnce)
{
    ViewPair p;
    TViwData* v = p.view(p.tb, "V", "SELECT A FROM T", "T");
    pairEverything(p);
    DropViews(p.comparer);
    DropViews(p.comparer);
    EXPECT_EQ(p.texts(), QStringList({q("/* Drop View... */"), q("DROP VIEW V"), kBlank}));
    EXPECT_TRUE(v->CurrentSQL.isEmpty());
}

// The selects and the view's own description are equal, so neither the create nor the alter step
// may drop the view; a single COMMENT ON COLUMN is the whole output.
TEST(ViewSteps, ColumnDescriptionAloneGivesOnlyItsDescription)
{
    ViewPair p({coView, coDescription});
    for (StructureBuilder* b : {&p.mb, &p.tb}) {
        TViwData* v = p.view(*b, "V", "SELECT A FROM T", "T");
        v->Description = q("görünüm");
        v->Columns[0]->Description = b == &p.mb ? q("yeni") : q("eski");
    }
    pairEverything(p);
    CreateViews(p.comparer);
    AlterViews(p.comparer);
    EXPECT_EQ(p.texts(), QStringList({q("COMMENT ON COLUMN V.A IS\r\n'yeni'")}));
}

namespace {

// An executor that refuses one statement, as a text it cannot take would.
class RefusingExec : public TIBSQLExec
{
public:
    TStatement* AddStatement(const QString& text, TStatementKind kind, const QString& name,
                             std::uint8_t objType, std::uint8_t act, const QString& parent,
                             const QString& terminator) override
    {
        // The throw comes before the base class is called, so nothing of V2 is added, while every
        // other statement is passed on unchanged.
        if (text.startsWith(QLatin1String("CREATE VIEW V2")))
            throw std::runtime_error("V2 cannot be written");
        return TIBSQLExec::AddStatement(text, kind, name, objType, act, parent, terminator);
    }
};

} // namespace

// V1 is written before V2 fails. The reporting call hands the exception's text to OnErrorMessage
// and returns normally, and the statement for V1 stays in the executor.
TEST(ViewSteps, FirstCreationReportsAnErrorAndKeepsWhatWasAdded)
{
    ViewPair p;
    RefusingExec ex;
    p.useExecutor(&ex);
    QStringList errors;
    p.comparer.OnErrorMessage = [&errors](TComponent*, const QString& t) { errors << t; };
    p.view(p.mb, "V1", "SELECT A FROM T", "T");
    p.view(p.mb, "V2", "SELECT A FROM V1", "V1");
    pairEverything(p);
    CreateViewsReportingErrors(p.comparer);
    EXPECT_EQ(errors, QStringList({q("V2 cannot be written")}));
    EXPECT_EQ(p.runnable(), QStringList({createView("V1", "SELECT A FROM T")}));
    // CreateViews by itself lets the same error out, so a caller that must go on needs the
    // reporting variant.
    EXPECT_THROW(CreateViews(p.comparer), std::runtime_error);
}
