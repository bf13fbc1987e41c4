// The dependency records the parsers leave in a structure: single references by name and
// kind codes, and the linking of a whole structure (grant classes, indexes that repeat a key,
// keys, foreign keys, grants and domains).

#include "StructureBuilder.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/GntData.h"
#include "updater/comparer/model/IdxData.h"
#include "updater/comparer/model/RolData.h"
#include "updater/comparer/parser/IbParser.h"

#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// What an object depends on, as "NAME (kind)" or "NAME.FIELD (kind)" for a column, with the
// field label of a record after a slash.
QStringList dependsOn(const TDbObj* obj)
{
    // The records come out in the order they were linked, so an expected list checks the order of
    // the links as well as their number.
    QStringList out;
    for (const auto& r : obj->DependsOn) {
        const TDbObj* l = r->LinkedObject;
        QString name = l->Name;
        // A column is known by its class, not by its kind code, and gets its table's name in front
        // only when it has an owner. Column A of table T reads "T.A (102)", while the table itself
        // reads "T (101)".
        if (const auto* f = dynamic_cast<const TFldData*>(l); f && f->OwnerObject)
            name = f->OwnerObject->Name + q(".") + f->Name;
        QString text = name + q(" (") + QString::number(l->KindCode) + q(")");
        // Most records carry no field label, so the slash appears only where the linking filled
        // one in.
        if (!r->FieldName.isEmpty())
            text += q(" / ") + r->FieldName;
        out << text;
    }
    return out;
}

class Linking : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, so objs must stay declared before b and
    // parser, which both take it here.
    Linking() : b(objs), parser(&objs)
    {
        // Keeps each message the parser reports, so that a test can check what the linking said as
        // well as what it did.
        parser.Events.OnMessage = [this](TCustomParser*, const QString& t) { messages << t; };
    }

    // Files a grant without setting its GrantClass, which leaves the class for LinkDependencies to
    // work out. The fields are filled before AddGrant because the list key is made from them,
    // privileges included.
    TGntData* grant(const char* object, int objectType, const char* grantee, int granteeType,
                    std::uint8_t privileges = priv::Select)
    {
        auto g = std::make_unique<TGntData>(&objs);
        g->ObjectName = q(object);
        g->ObjectType = objectType;
        g->Grantee = q(grantee);
        g->GranteeType = granteeType;
        g->Privileges = privileges;
        return objs.AddGrant(std::move(g));
    }

    TRolData* role(const char* name)
    {
        auto* r = new TRolData(&objs);
        r->Name = q(name);
        objs.AddObject(r);
        return r;
    }

    // Only a foreign key passes the last two arguments. For the other types the referred table and
    // columns stay empty.
    TCtrData* constraint(std::uint8_t type, const char* name, const char* table,
                         const QStringList& columns, const char* refTable = "",
                         const QStringList& refColumns = {})
    {
        auto* c = new TCtrData(&objs);
        c->SetConstraintType(type);
        c->Name = q(name);
        c->TableName = q(table);
        c->Columns = columns;
        c->RefTableName = q(refTable);
        c->RefColumns = refColumns;
        objs.AddObject(c);
        return c;
    }

    // Columns are added one by one in the order given.
    TIdxData* index(const char* name, const char* table, const QStringList& columns,
                    bool unique = false)
    {
        auto* i = new TIdxData(&objs);
        i->Name = q(name);
        i->TableName = q(table);
        i->Unique = unique;
        for (const QString& c : columns)
            i->AddColumn(c);
        objs.AddObject(i);
        return i;
    }

    TObjs objs;
    StructureBuilder b;
    TIbParser parser;
    QStringList messages;
};

struct LinkCase
{
    const char* name;
    // Looked up with FindProcedure, so it must name one of the two procedures the test builds.
    const char* dependent; // "PX" (another procedure) or "P" (the procedure itself)
    const char* reference;
    // May mix small object type codes such as 0 or 5 with kind codes from 100 up. An object is
    // found only if one of the codes covers its kind.
    TLinkKinds kinds;
    QStringList expected;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkDependCases : public Linking, public ::testing::WithParamInterface<LinkCase>
{
};

} // namespace

// Every case runs against the same full structure, so a reference that should find nothing has
// plenty of wrong objects it could hit.
TEST_P(LinkDependCases, FindsTheReferredObject)
{
    const LinkCase& c = GetParam();
    b.table(q("T"), {{q("A"), q("INTEGER")}});
    b.table(q("DUP"), {{q("A"), q("INTEGER")}});
    // The system table really is in the structure, so the empty result for it comes from its name
    // being skipped and not from a failed search.
    b.table(q("RDB$RELATIONS"), {{q("A"), q("INTEGER")}});
    b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    // Shares its name with a table to show which of the two a reference reaches when both kinds
    // are allowed.
    b.view(q("DUP"), {q("A")}, q("SELECT A FROM T"));
    b.procedure(q("P"), {}, {}, q("BEGIN EXECUTE PROCEDURE P; END"));
    b.procedure(q("PX"), {}, {}, q("BEGIN END"));
    b.trigger(q("TR"), q("T"), 1, q("AS BEGIN END"));
    b.domain(q("D"), q("INTEGER"));
    // A plain TDbObj is enough here because the link goes by kind code and name. Both are set
    // before AddObject, which is given nothing else to file the object by.
    auto* gen = new TDbObj(&objs);
    gen->KindCode = kind::Generator;
    gen->Name = q("G");
    objs.AddObject(gen);
    auto* exc = new TDbObj(&objs);
    exc->KindCode = kind::Exception;
    exc->Name = q("E");
    objs.AddObject(exc);
    index("IX", "T", {q("A")});

    TDbObj* dependent = objs.FindProcedure(q(c.dependent));
    parser.LinkDepend(dependent, q(c.reference), c.kinds);
    EXPECT_EQ(dependsOn(dependent), c.expected);
}

// The number in the expected text is the kind code of the object found, whichever code asked for
// it: 5 finds P as 105, and both 14 and 107 find G as 107. E is there in every case, but {0, 1, 5}
// does not cover exceptions, so that case expects an empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkDependCases,
    ::testing::Values(LinkCase{"TableByTypeCode", "PX", "T", {0, 1, 5}, {q("T (101)")}},
                      LinkCase{"TableByKindCodeIgnoringCase", "PX", "t", {101}, {q("T (101)")}},
                      LinkCase{"ViewByKindCode", "PX", "V", {103}, {q("V (103)")}},
                      LinkCase{"ProcedureBy5", "PX", "P", {5}, {q("P (105)")}},
                      LinkCase{"TriggerBy2", "PX", "TR", {2}, {q("TR (106)")}},
                      LinkCase{"GeneratorBy14", "PX", "G", {14}, {q("G (107)")}},
                      LinkCase{"GeneratorBy107", "PX", "G", {107}, {q("G (107)")}},
                      LinkCase{"IndexBy104", "PX", "IX", {104}, {q("IX (104)")}},
                      LinkCase{"ExceptionBy7", "PX", "E", {7}, {q("E (108)")}},
                      LinkCase{"DomainBy100", "PX", "D", {100}, {q("D (100)")}},
                      LinkCase{"KindNotAskedForFindsNothing", "PX", "E", {0, 1, 5}, {}},
                      LinkCase{"UnknownNameFindsNothing", "PX", "NOPE", {0, 1, 5}, {}},
                      LinkCase{"SystemNameIsIgnored", "PX", "rdb$relations", {0}, {}},
                      LinkCase{
                          "TableBeforeViewOfTheSameName", "PX", "DUP", {0, 1, 5}, {q("DUP (101)")}},
                      LinkCase{"ProcedureCallingItselfDoesNotDependOnItself", "P", "P", {5}, {}}));

// "T" and "t" lead to the same table, so the second call must find the record of the first,
// although it asks with other kinds.
TEST_F(Linking, SameReferenceTwiceLeavesOneRecord)
{
    b.table(q("T"), {{q("A"), q("INTEGER")}});
    TPrcData* p = b.procedure(q("P"), {}, {}, q("BEGIN END"));
    parser.LinkDepend(p, q("T"), {0});
    parser.LinkDepend(p, q("t"), {0, 1, 5});
    EXPECT_EQ(dependsOn(p), QStringList({q("T (101)")}));
    // A link is kept at both ends, so the table's own list must not grow on the repeated call
    // either.
    EXPECT_EQ(objs.FindTable(q("T"))->UsedBy.size(), 1u);
}

// The view reads only A, yet it also gets D_KOD, the domain of the table's other column K.
// D_UNUSED types no column of T and stays out. The second, equal call adds neither record again.
TEST_F(Linking, ViewReadingAColumnDependsOnItAndOnTheTablesDomains)
{
    b.domain(q("D_KOD"), q("VARCHAR(10)"));
    b.domain(q("D_UNUSED"), q("INTEGER"));
    b.table(q("T"), {{q("A"), q("INTEGER")}, {q("K"), q("D_KOD"), false, {}, true}});
    TViwData* v = b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    parser.AddDependency(v, objs.FindTable(q("T")), q("A"));
    parser.AddDependency(v, objs.FindTable(q("T")), q("A"));
    EXPECT_EQ(dependsOn(v), QStringList({q("T.A (102)"), q("D_KOD (100)")}));
}

struct GrantClassCase
{
    const char* name;
    const char* grantee;
    TCmpObjType expected;
};

void PrintTo(const GrantClassCase& c, std::ostream* os)
{
    *os << c.name;
}

class GrantClasses : public Linking, public ::testing::WithParamInterface<GrantClassCase>
{
};

// The grantee type is 8 in each case, so the class can only come from looking up the grantee's
// name among the objects. Roles are looked at first, as the role named T shows.
TEST_P(GrantClasses, ByWhatTheGranteeIs)
{
    b.table(q("T"), {{q("A"), q("INTEGER")}});
    b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    b.procedure(q("P"), {}, {}, q("BEGIN END"));
    b.trigger(q("TR"), q("T"), 1, q("AS BEGIN END"));
    role("R");
    role("T"); // a role named like a table wins
    TGntData* g = grant("T", 0, GetParam().grantee, 8);
    parser.LinkDependencies();
    EXPECT_EQ(g->GrantClass, GetParam().expected);
}

// KULLANICI is the one grantee that names no object in the structure, which is what makes it a
// user.
INSTANTIATE_TEST_SUITE_P(Table, GrantClasses,
                         ::testing::Values(GrantClassCase{"Role", "R", coRoleGrant},
                                           GrantClassCase{"RoleBeforeTable", "T", coRoleGrant},
                                           GrantClassCase{"View", "V", coObjGrant},
                                           GrantClassCase{"Procedure", "P", coObjGrant},
                                           GrantClassCase{"Trigger", "TR", coObjGrant},
                                           GrantClassCase{"User", "KULLANICI", coUserGrant}));

// Each grant gets a record for its object first and then one for its grantee. U is only a user,
// with no object behind the name, so the grants to it keep the object's record alone.
TEST_F(Linking, GrantsDependOnTheirObjectAndGrantee)
{
    b.table(q("T"), {{q("A"), q("INTEGER")}});
    b.view(q("V"), {q("A")}, q("SELECT A FROM T"));
    b.procedure(q("P"), {}, {}, q("BEGIN END"));
    b.trigger(q("TR"), q("T"), 1, q("AS BEGIN END"));
    role("R");
    TGntData* toRole = grant("T", 0, "R", 13);
    TGntData* onView = grant("V", 0, "U", 8); // Firebird's object type of a view is 0
    TGntData* toTrigger = grant("P", 5, "TR", 2, priv::Execute);
    // Membership in a role is a grant whose object is the role itself, without any privilege bits.
    TGntData* membership = grant("R", 13, "U", 8, 0);
    TGntData* classified = grant("T", 0, "X", 8);
    classified->GrantClass = coUserGrant;
    // The grant was filed under a key with SELECT alone. From here until the linking, its key in
    // the list and its fields disagree.
    toRole->Privileges |= priv::Insert; // a key that changed after filing
    parser.LinkDependencies();

    EXPECT_EQ(toRole->GrantClass, coRoleGrant);
    EXPECT_EQ(dependsOn(toRole), QStringList({q("T (101)"), q("R (110)")}));
    EXPECT_EQ(dependsOn(onView), QStringList({q("V (103)")}));
    EXPECT_EQ(dependsOn(toTrigger), QStringList({q("P (105)"), q("TR (106)")}));
    EXPECT_EQ(dependsOn(membership), QStringList({q("R (110)")}));
    EXPECT_EQ(classified->GrantClass, coUserGrant);
    // Finding the grant by its present text shows that the linking filed it again under the new
    // key.
    EXPECT_EQ(objs.Find(TObjListKind::Grants, q("GRANT INSERT, SELECT ON T TO R")), toRole);
}

// An index goes only when a key constraint has the same name and the same columns. UQ_A meets both
// conditions, and each of the other three indexes fails one.
TEST_F(Linking, IndexRepeatingAKeyIsRemovedWithOneMessage)
{
    b.table(q("T"), {{q("A"), q("INTEGER")}, {q("B"), q("INTEGER")}});
    TCtrData* uq = constraint(ctr::Unique, "UQ_A", "T", {q("A")});
    index("UQ_A", "T", {q("A")}, true);
    index("UQ_B", "T", {q("A")}, true); // another name
    index("CK_A", "T", {q("A")});       // only a check of that name
    constraint(ctr::Check, "CK_A", "T", {q("A")});
    index("PK_T", "T", {q("A"), q("B")}); // the key has other columns
    constraint(ctr::PrimaryKey, "PK_T", "T", {q("A")});
    // A body that named the index before the linking must not keep a record of it.
    TPrcData* p = b.procedure(q("P"), {}, {}, q("BEGIN END"));
    parser.LinkDepend(p, q("UQ_A"), {104});
    // Makes sure the record existed, so that the empty list at the end proves a removal.
    ASSERT_EQ(p->DependsOn.size(), 1u);

    parser.LinkDependencies();

    QStringList left;
    for (const auto& e : objs.List(TObjListKind::Indexes).Entries())
        left << e.Obj->Name;
    // The list gives its entries in name order, not in the order they were added.
    EXPECT_EQ(left, QStringList({q("CK_A"), q("PK_T"), q("UQ_B")}));
    // Only the removal messages are compared, so other messages of the linking do not matter. The
    // exact list also shows that no second index was reported.
    EXPECT_EQ(messages.filter(q("Remove index")),
              QStringList({q("Remove index: CREATE UNIQUE INDEX UQ_A ON T(A)\r\n"
                             "for constraint: ") +
                           uq->CreateText()}));
    // A record left here would point at an index that is no longer in the structure.
    EXPECT_TRUE(p->DependsOn.empty());
    EXPECT_EQ(dependsOn(uq), QStringList({q("T (101)"), q("T.A (102)")}));
}

// A foreign key is linked to its own table and columns, then to the referred table and columns,
// and last to the key it rests on. CARI has two keys, and the referred column ID picks PK_CARI,
// since UQ_CARI covers KOD.
TEST_F(Linking, ForeignKeysDependOnTablesColumnsAndTheKeyTheyReferTo)
{
    b.table(q("CARI"), {{q("ID"), q("INTEGER")}, {q("KOD"), q("VARCHAR(10)")}});
    b.table(q("FATURA"), {{q("ID"), q("INTEGER")}, {q("CARI"), q("INTEGER")}});
    TCtrData* pk = constraint(ctr::PrimaryKey, "PK_CARI", "CARI", {q("ID")});
    TCtrData* uq = constraint(ctr::Unique, "UQ_CARI", "CARI", {q("KOD")});
    TCtrData* fk = constraint(ctr::ForeignKey, "FK_FAT", "FATURA", {q("CARI")}, "CARI", {q("ID")});
    // NOPE is no column of FATURA. The linking passes over it and still records the table and the
    // column that exists.
    TIdxData* ix = index("IX_FAT", "FATURA", {q("CARI"), q("NOPE")});
    parser.LinkDependencies();

    EXPECT_EQ(
        dependsOn(fk),
        QStringList({q("FATURA (101)"), q("FATURA.CARI (102)"), q("CARI (101)"), q("CARI.ID (102)"),
                     q("PK_CARI (") + QString::number(pk->KindCode) + q(")")}));
    EXPECT_EQ(dependsOn(uq), QStringList({q("CARI (101)"), q("CARI.KOD (102)")}));
    EXPECT_EQ(dependsOn(ix), QStringList({q("FATURA (101)"), q("FATURA.CARI (102)")}));
}

// A column is linked to the domain that types it, and a view to the domains of the columns it
// reads. D_NONE is not in the structure, so YOK ends without a record.
TEST_F(Linking, ColumnsAndTheViewsReadingThemDependOnTheirDomain)
{
    b.domain(q("D_TUTAR"), q("NUMERIC(15,2)"));
    TTblData* t = b.table(q("T"), {{q("ID"), q("INTEGER")},
                                   {q("TUTAR"), q("D_TUTAR"), false, {}, true},
                                   {q("YOK"), q("D_NONE"), false, {}, true}});
    TViwData* v = b.view(q("V"), {q("TUTAR")}, q("SELECT TUTAR FROM T"));
    TViwData* other = b.view(q("W"), {q("ID")}, q("SELECT ID FROM T"));
    // The column records of the views must be there before LinkDependencies, which finds the
    // domains through them.
    b.depends(v, t, q("TUTAR"));
    b.depends(other, t, q("ID"));
    parser.LinkDependencies();

    EXPECT_EQ(dependsOn(t->FindField(q("TUTAR"))), QStringList({q("D_TUTAR (100)")}));
    EXPECT_TRUE(t->FindField(q("YOK"))->DependsOn.empty());
    // The label after the slash names the column through which the view came to the domain.
    EXPECT_EQ(dependsOn(v), QStringList({q("T.TUTAR (102)"), q("D_TUTAR (100) / TUTAR")}));
    // W reads only ID, which has no domain. Unlike the direct AddDependency call tested above, the
    // linking does not bring in the domains of columns the view leaves unread.
    EXPECT_EQ(dependsOn(other), QStringList({q("T.ID (102)")}));
}
