/*
 * Checks the create and drop steps of single objects, without the comparison driver.
 * StructureBuilder fills a master and a target structure, depends() records which object uses
 * which, and CreateStep() or DropStep() then writes statements into a script store that both sides
 * share. The recorded dependencies decide what is created, emptied or dropped first, so most tests
 * check the number and order of the statements along with the Created, Pending and Emptied marks.
 */
#include "StructureBuilder.h"
#include "updater/comparer/script/SQLExec.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

// A master and a target structure linked as a comparison links them, both writing into one
// script store.
class DbObjSteps : public ::testing::Test
{
protected:
    // The links are set by hand because no comparer runs here. Each side gets its number, a
    // pointer to the other side's lists, which a drop step needs to see what the master has, and
    // the common script store.
    DbObjSteps() : mb(master.Lists()), tb(target.Lists())
    {
        master.Lists().SetSide(1);
        target.Lists().SetSide(2);
        master.Lists().OtherObjs = &target.Lists();
        target.Lists().OtherObjs = &master.Lists();
        master.Lists().SQLExec = &script;
        target.Lists().SQLExec = &script;
    }

    QStringList statements() const
    {
        QStringList out;
        for (const auto& st : script.Statements)
            out << st->Text();
        return out;
    }

    // The structures must stay ahead of the builders: members are constructed in declaration
    // order, and each builder is given its structure's lists.
    TDBStructure master;
    TDBStructure target;
    TIBSQLExec script;
    StructureBuilder mb;
    StructureBuilder tb;
};

} // namespace

TEST_F(DbObjSteps, ViewOnTableColumnDependsOnTheColumnObject)
{
    TTblData* t = mb.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    TViwData* v =
        mb.view(QStringLiteral("V"), {QStringLiteral("A")}, QStringLiteral("SELECT A FROM T"));
    // A reference to a column is attached to the field object and not to the table. The name is
    // matched without regard to case, a repeated reference adds no second pair, and an unknown
    // column such as NOPE adds nothing. The reverse entry in the field's UsedBy starts out
    // pending.
    mb.depends(v, t, QStringLiteral("a"));
    mb.depends(v, t, QStringLiteral("A")); // the same reference again: no second pair
    mb.depends(v, t, QStringLiteral("NOPE"));
    ASSERT_EQ(v->DependsOn.size(), 1u);
    EXPECT_EQ(v->DependsOn[0]->LinkedObject, t->Fields[0].get());
    EXPECT_TRUE(v->DependsOn[0]->FieldName.isEmpty());
    EXPECT_EQ(v->DependsOn[0]->KindCode, kind::Field);
    ASSERT_EQ(t->Fields[0]->UsedBy.size(), 1u);
    EXPECT_EQ(t->Fields[0]->UsedBy[0]->LinkedObject, v);
    EXPECT_EQ(t->Fields[0]->UsedBy[0]->Name, QStringLiteral("V"));
    EXPECT_TRUE(t->Fields[0]->UsedBy[0]->Pending);
    EXPECT_TRUE(t->UsedBy.empty());
}

TEST_F(DbObjSteps, TableOnDomainColumnRecordsTableAndColumn)
{
    TDmnData* d = mb.domain(QStringLiteral("D_NAME"), QStringLiteral("VARCHAR(40)"));
    TTblData* t = mb.table(QStringLiteral("T"),
                           {{QStringLiteral("NAME"), QStringLiteral("D_NAME"), false, {}, true}});
    // Naming the column records the dependency twice, once for the table and once for its field,
    // so the domain ends up with two users.
    mb.depends(t, d, QStringLiteral("NAME"));
    ASSERT_EQ(t->DependsOn.size(), 1u);
    EXPECT_EQ(t->DependsOn[0]->LinkedObject, d);
    ASSERT_EQ(t->Fields[0]->DependsOn.size(), 1u);
    EXPECT_EQ(d->UsedBy.size(), 2u);
}

TEST_F(DbObjSteps, CreateStepOfCreatedObjectAddsNothing)
{
    TTblData* t = mb.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    // Objects from the builder already count as created, so the step has nothing to do. Tests that
    // want a CREATE statement call SetCreated(false) first.
    t->CreateStep();
    EXPECT_EQ(script.StatementCount(), 0);
    EXPECT_TRUE(t->Created());
}

TEST_F(DbObjSteps, ProcedureCreatesItsTableFirstAndStubsItsCallee)
{
    TTblData* t =
        mb.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER"), true}});
    TPrcData* callee =
        mb.procedure(QStringLiteral("P2"), {{QStringLiteral("X"), QStringLiteral("INTEGER")}}, {},
                     QStringLiteral("BEGIN END"));
    TPrcData* caller = mb.procedure(QStringLiteral("P1"), {}, {},
                                    QStringLiteral("BEGIN EXECUTE PROCEDURE P2(1); END"));
    // The casts give the braced list a single element type; three different pointer types could
    // not be deduced.
    for (TDbObj* o :
         {static_cast<TDbObj*>(t), static_cast<TDbObj*>(callee), static_cast<TDbObj*>(caller)})
        o->SetCreated(false);
    mb.depends(caller, t);
    mb.depends(caller, callee);
    // Creating P1 first settles what it depends on. T is created in full and followed by a blank
    // comment statement, P2 is written only as a stub with an empty body, and then P1 itself
    // follows, which makes four statements.
    caller->CreateStep();
    ASSERT_EQ(script.StatementCount(), 4);
    EXPECT_EQ(script.Statement(0)->Text(), QStringLiteral("CREATE TABLE T(A INTEGER NOT NULL)"));
    EXPECT_EQ(script.Statement(1)->Kind, TStatementKind::Comment); // blank line after a table
    EXPECT_EQ(script.Statement(2)->Text(),
              QStringLiteral("CREATE PROCEDURE P2(X INTEGER)\r\n AS\r\n BEGIN EXIT; END"));
    EXPECT_EQ(script.Statement(2)->Action, action::CreateEmpty);
    EXPECT_EQ(script.Statement(3)->Kind, TStatementKind::Procedure);
    EXPECT_EQ(script.Statement(3)->Action, action::Create);
    EXPECT_TRUE(callee->Created());
    EXPECT_TRUE(callee->Emptied);
    for (const auto& r : caller->DependsOn)
        EXPECT_FALSE(r->Pending);
    // P2 is marked as created as soon as its stub is written, so its own create step adds no
    // further statement.
    callee->CreateStep(); // the stub counts as created
    EXPECT_EQ(script.StatementCount(), 4);
}

TEST_F(DbObjSteps, ProcedureWithDescribedParametersAddsThreeDescriptions)
{
    TPrcData* p = mb.procedure(
        QStringLiteral("P"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}},
        {{QStringLiteral("B"), QStringLiteral("INTEGER")}}, QStringLiteral("BEGIN END"));
    p->SetCreated(false);
    p->Description = QStringLiteral("proc");
    p->InputParams[0]->Description = QStringLiteral("in");
    p->OutputParams[0]->Description = QStringLiteral("out");
    // One CREATE is followed by three descriptions, in the order procedure, input parameter,
    // output parameter. A parameter's description carries the procedure name as its parent.
    p->CreateStep();
    ASSERT_EQ(script.StatementCount(), 4);
    EXPECT_EQ(script.Statement(1)->Kind, TStatementKind::Description);
    EXPECT_EQ(script.Statement(1)->ObjType, objtype::Procedure);
    EXPECT_EQ(script.Statement(2)->ObjType, objtype::Parameter);
    EXPECT_EQ(script.Statement(2)->ParentName, QStringLiteral("P"));
    EXPECT_EQ(script.Statement(3)->DescriptionValue, QStringLiteral("out"));
}

TEST_F(DbObjSteps, TargetTableOrGeneratorThatTheMasterHasIsNeverDropped)
{
    mb.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    TTblData* tt =
        tb.table(QStringLiteral("t"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    TViwData* v = tb.view(QStringLiteral("V"), {}, QStringLiteral("SELECT A FROM T"));
    tb.depends(v, tt);
    // The master's T matches the target's t despite the case, so the drop is refused. The refusal
    // must come before dependents are handled, otherwise view V would already have been dropped
    // for a table that stays.
    tt->DropStep();
    auto* mg = new TDbObj(&master.Lists());
    mg->KindCode = kind::Generator;
    mg->Name = QStringLiteral("G");
    master.Lists().AddObject(mg);
    auto* tg = new TDbObj(&target.Lists());
    tg->KindCode = kind::Generator;
    tg->Name = QStringLiteral("G");
    target.Lists().AddObject(tg);
    tg->DropStep();
    EXPECT_EQ(script.StatementCount(), 0);
    EXPECT_TRUE(tt->Created());
    EXPECT_TRUE(v->Created());
}

TEST_F(DbObjSteps, DroppingWhatATriggerUsesEmptiesTheTriggerOnce)
{
    TTblData* t = tb.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    TDmnData* d = tb.domain(QStringLiteral("D_OLD"), QStringLiteral("INTEGER"));
    TTrgData* trg = tb.trigger(QStringLiteral("TRG"), QStringLiteral("T"), 1,
                               QStringLiteral("AS BEGIN NEW.A = 1; END"));
    EXPECT_EQ(trg->Relation, t);
    tb.depends(trg, d);
    // The trigger uses the domain, so its body is replaced by a dummy before the domain is
    // dropped. The trigger itself remains created; only the domain loses its mark.
    d->DropStep();
    ASSERT_EQ(script.StatementCount(), 2);
    EXPECT_EQ(
        script.Statement(0)->Text(),
        QStringLiteral("ALTER TRIGGER TRG\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END"));
    EXPECT_EQ(script.Statement(0)->Action, action::EmptyBody);
    EXPECT_EQ(script.Statement(1)->Text(),
              QStringLiteral("/* Drop: D_OLD (TDmnData) */\r\nDROP DOMAIN D_OLD"));
    EXPECT_EQ(script.Statement(1)->Action, action::Drop);
    EXPECT_TRUE(trg->Created());
    EXPECT_FALSE(d->Created());

    // Both marks are put back by hand so that the drop step runs in full again. Because the
    // trigger was already emptied, the count rises from two to three and not to four.
    d->SetCreated(true);
    d->UsedBy[0]->Pending = true;
    d->DropStep(); // the body is already empty: only the drop again
    EXPECT_EQ(script.StatementCount(), 3);
}

TEST_F(DbObjSteps, DroppingAProcedureEmptiesItsCallerAndDropsDependentViews)
{
    TPrcData* p =
        tb.procedure(QStringLiteral("P"), {}, {{QStringLiteral("R"), QStringLiteral("INTEGER")}},
                     QStringLiteral("BEGIN R = 1; SUSPEND; END"));
    TPrcData* caller =
        tb.procedure(QStringLiteral("Q"), {}, {}, QStringLiteral("BEGIN EXECUTE PROCEDURE P; END"));
    TViwData* v =
        tb.view(QStringLiteral("V"), {QStringLiteral("R")}, QStringLiteral("SELECT R FROM P"));
    tb.depends(caller, p);
    tb.depends(v, p);
    // The two users are treated differently: procedure Q keeps existing with an empty body, while
    // view V is dropped and its column loses its created mark too. Both happen before P itself is
    // dropped.
    p->DropStep();
    const QStringList s = statements();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], QStringLiteral("ALTER PROCEDURE Q AS\r\n BEGIN EXIT; END"));
    EXPECT_EQ(s[1], QStringLiteral("DROP VIEW V"));
    EXPECT_EQ(s[2], QStringLiteral("DROP PROCEDURE P"));
    EXPECT_FALSE(v->Created());
    EXPECT_FALSE(v->Columns[0]->Created());
    EXPECT_EQ(caller->CurrentSQL, caller->CreateText());
}

TEST_F(DbObjSteps, CreatingATriggerKeepsItsSourceAndSettlesItsUsers)
{
    mb.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    TTrgData* trg =
        mb.trigger(QStringLiteral("TRG_A"), QStringLiteral("T"), 1, QStringLiteral("AS BEGIN END"));
    trg->SetCreated(false);
    trg->CreateStep();
    ASSERT_EQ(script.StatementCount(), 1);
    EXPECT_EQ(script.Statement(0)->Kind, TStatementKind::Trigger);
    EXPECT_EQ(
        script.Statement(0)->Text(),
        QStringLiteral(
            "CREATE TRIGGER TRG_A FOR T\r\nACTIVE BEFORE INSERT POSITION 0 \r\nAS BEGIN END"));
    // The body is remembered exactly as it was written, without the generated header lines.
    EXPECT_EQ(trg->CreatedSource, QStringLiteral("AS BEGIN END"));
}

TEST(TriggerTypes, TypeTextsFromCodes)
{
    // The pairs fit a scheme of bits in code + 1: the lowest bit means AFTER, and each following
    // pair of bits names an event, 1 for insert, 2 for update, 3 for delete. For 17 the sum is 18,
    // binary 10010, giving BEFORE, insert, update. For 114 it is 115, binary 1110011, giving AFTER
    // and all three events.
    const std::pair<int, const char*> cases[] = {{1, "BEFORE INSERT"},
                                                 {6, "AFTER DELETE"},
                                                 {17, "BEFORE INSERT OR UPDATE"},
                                                 {28, "AFTER UPDATE OR DELETE"},
                                                 {114, "AFTER INSERT OR UPDATE OR DELETE"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(TTrgData::TypeTextOf(code), QString::fromLatin1(text)) << code;
}
