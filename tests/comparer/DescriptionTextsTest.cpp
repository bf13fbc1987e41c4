/*
 * Checks the statement an object's DescriptionText gives for its description in each update mode,
 * and two settings that change the generated text. The fixture builds one object of each sort in a
 * structure, gives them all the same description and files them under short names. A case picks an
 * object by that name, sets the mode on the structure's options and compares the text. The two
 * tests at the end build their own structure: one turns descriptions off, the other shows that
 * names stay unquoted in dialect 1.
 */
#include "StructureBuilder.h"
#include "updater/comparer/model/DataBaseObj.h"

#include <cctype>
#include <gtest/gtest.h>

using namespace comparer;
using namespace comparer::test;

namespace {

struct DescriptionCase
{
    const char* object; // what to describe, see objectFor()
    TUpdateDescriptionType mode;
    const char* expected;
};

// The same object appears under several modes, so the mode's number is added to tell the cases
// apart.
void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.object << '_' << int(c.mode);
}

class DescriptionTable : public ::testing::TestWithParam<DescriptionCase>
{
protected:
    // The builder works on the lists inside s, so s must stay declared before b.
    DescriptionTable() : b(s.Lists())
    {
        TTblData* t = b.table(QStringLiteral("DAY"),
                              {{QStringLiteral("NAME"), QStringLiteral("VARCHAR(40)")}});
        TViwData* v = b.view(QStringLiteral("V_CUST"), {QStringLiteral("C")},
                             QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        TPrcData* p =
            b.procedure(QStringLiteral("P"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}}, {},
                        QStringLiteral("BEGIN END"));
        TDmnData* d = b.domain(QStringLiteral("D_NAME"), QStringLiteral("VARCHAR(40)"));
        // The keys are the words the cases use in their object field. The test reads them with
        // at(), so a word missing here throws instead of adding an empty entry.
        objects = {{"table", t},
                   {"column", t->Fields[0].get()},
                   {"viewcolumn", v->Columns[0].get()},
                   {"param", p->InputParams[0].get()},
                   {"domain", d},
                   {"procedure", p}};
        // Stands for constraints, which have no description statement: the system table mode falls
        // back to a plain comment and the COMMENT ON mode gives nothing.
        auto* pk = new TDbObj(&s.Lists());
        pk->KindCode = kind::PrimaryKey;
        pk->Name = QStringLiteral("PK_DAY");
        s.Lists().AddObject(pk);
        objects["constraint"] = pk;
        // The database object is not added to the lists, so the fixture keeps it alive itself.
        db = std::make_unique<TDataBaseObj>(&s.Lists());
        objects["database"] = db.get();
        for (auto& [name, o] : objects)
            o->Description = QStringLiteral("Ali's");
    }

    TDBStructure s;
    StructureBuilder b;
    std::unique_ptr<TDataBaseObj> db;
    std::map<std::string, TDbObj*> objects;
};

} // namespace

TEST_P(DescriptionTable, StatementText)
{
    const auto& c = GetParam();
    // The text is built when it is asked for, so the mode can be set after the objects were made.
    s.Lists().IBServerOptions.IBCompareOptions.UpdateDescriptionMode = c.mode;
    EXPECT_EQ(objects.at(c.object)->DescriptionText(), QString::fromUtf8(c.expected));
}

// DAY is a reserved word and needs quotes in every statement, while names such as V_CUST and P
// stay bare.
INSTANTIATE_TEST_SUITE_P(
    ObjectNames, DescriptionTable,
    ::testing::Values(
        // The system-table mode writes COMMENT ON: Firebird 3 system tables are read-only.
        DescriptionCase{"table", udSysTables, "COMMENT ON TABLE \"DAY\" IS\r\n'Ali''s'"},
        DescriptionCase{"column", udSysTables, "COMMENT ON COLUMN \"DAY\".NAME IS\r\n'Ali''s'"},
        DescriptionCase{"param", udSysTables, "COMMENT ON PARAMETER P.A IS\r\n'Ali''s'"},
        DescriptionCase{"constraint", udSysTables, "/* Ali's */"},
        DescriptionCase{"database", udSysTables, "/* Ali's */"},
        DescriptionCase{"domain", udComment, "COMMENT ON DOMAIN D_NAME IS\r\n'Ali''s'"},
        DescriptionCase{"viewcolumn", udComment, "COMMENT ON COLUMN V_CUST.C IS\r\n'Ali''s'"},
        DescriptionCase{"database", udComment, "COMMENT ON DATABASE IS\r\n'Ali''s'"},
        DescriptionCase{"constraint", udComment, ""},
        DescriptionCase{"procedure", udDescribe, "DESCRIBE PROCEDURE P\r\n'Ali''s'"},
        DescriptionCase{"column", udDescribe, "DESCRIBE FIELD NAME TABLE \"DAY\"\r\n'Ali''s'"},
        DescriptionCase{"viewcolumn", udDescribe, "DESCRIBE FIELD C VIEW V_CUST\r\n'Ali''s'"},
        DescriptionCase{"param", udDescribe, "DESCRIBE PARAMETER A PROCEDURE P\r\n'Ali''s'"}));

// The description is filled in, so the empty text comes from the excluded kind alone. The column
// is asked too, since it builds its own statement.
TEST(ObjectNames, NoDescriptionWhenDescriptionsAreNotCompared)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    TTblData* t = b.table(QStringLiteral("T"), {{QStringLiteral("A"), QStringLiteral("INTEGER")}});
    t->Description = QStringLiteral("x");
    s.Lists().CompareObjects.exclude(coDescription);
    EXPECT_EQ(t->DescriptionText(), QString());
    EXPECT_EQ(t->Fields[0]->DescriptionText(), QString());
}

// Dialect 1 has no quoted identifiers, so even reserved words are written bare. The table name DAY
// is quoted in the cases above, where the dialect is left alone.
TEST(ObjectNames, DialectOneQuotesNothing)
{
    TDBStructure s;
    StructureBuilder b(s.Lists());
    s.Lists().IBServerOptions.SQLDialect = 1;
    TTblData* t =
        b.table(QStringLiteral("DAY"), {{QStringLiteral("SELECT"), QStringLiteral("INTEGER")}});
    EXPECT_EQ(t->CreateText(), QStringLiteral("CREATE TABLE DAY(SELECT INTEGER)"));
}
