/*
 * Runs the structure comparer against real Firebird databases and checks both its verdict and what
 * it leaves behind. Each test changes a temporary database or a copy of its template, commits and
 * detaches, then has the update compare the file at that path with the template. The result says
 * whether the two now agree and, if not, why; the sink records the script. Tests that look into
 * the database afterwards attach to it again first.
 */
#include "UpdaterFixture.h"

#include "support/TempDatabase.h"
#include "updater/update/ComparerStructureUpdate.h"

using updater::ComparerStructureUpdate;
using updater::StructureKind;
using updater::StructureUpdateResult;

class ComparerStructureUpdateTest : public ::testing::Test
{
protected:
    // Works through the fixture's own transaction, so the database must be attached. Between
    // detach and the next attach it can't be used.
    int count(const QString& sql) { return db::Query::scalar(db_.tr(), sql).toInt(); }

    // Starts with the company tables, and so stands for one period's database.
    TempDatabase db_;
    RecordingSink recorded_;
};

TEST_F(ComparerStructureUpdateTest, BringsAPeriodDatabaseBackToItsTemplate)
{
    // One index and one column are taken away, so the run has to restore two kinds of object.
    db::Query::run(db_.tr(), QStringLiteral("drop index SIPARIS_TARIH"));
    db::Query::run(db_.tr(), QStringLiteral("alter table SIPARIS drop ACK"));
    // The update opens the file by its path on a connection of its own, which sees only committed
    // changes. The commit and the detach therefore both come before it.
    db_.tr().commit();
    db_.db().detach();
    // The password is a text that would not occur in a script by chance, so the search for it
    // below means something.
    const core::DbCredentials credentials{QStringLiteral("SYSDBA"), QStringLiteral("gizli-parola")};

    const StructureUpdateResult result =
        ComparerStructureUpdate().update(builtTemplate(QStringLiteral("SABLON.GDB")), db_.path(),
                                         StructureKind::Company, credentials, recorded_.sink);

    EXPECT_TRUE(result.clean) << result.failure.toStdString();
    const QString script = recorded_.script.join(QLatin1Char('\n'));
    EXPECT_TRUE(script.contains(QStringLiteral("SIPARIS_TARIH"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("< Compare finished. >")));
    // The script goes to the sink as text, and the password must not travel with it.
    EXPECT_FALSE(script.contains(credentials.password));
    db_.db().attach(db_.params());
    // The system tables are asked, not the script, since a statement in the script does not show
    // that it took effect.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RDB$INDICES "
                                   "where RDB$INDEX_NAME = 'SIPARIS_TARIH'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                   "RDB$RELATION_NAME = 'SIPARIS' and RDB$FIELD_NAME = 'ACK'")),
              1);
}

TEST_F(ComparerStructureUpdateTest, ChangeTheComparerCannotMakeMarksTheDatabaseFailed)
{
    // Narrowing a column back to the template would cut stored texts: the comparer only names
    // it, so the database stays different from its template.
    db::Query::run(db_.tr(), QStringLiteral("alter table SIPARIS alter ACK type varchar(200)"));
    db_.tr().commit();
    db_.db().detach();

    const StructureUpdateResult result =
        ComparerStructureUpdate().update(builtTemplate(QStringLiteral("SABLON.GDB")), db_.path(),
                                         StructureKind::Company, {}, recorded_.sink);

    EXPECT_FALSE(result.clean);
    // The reason has to reach the caller in the result, not only in the recorded script.
    EXPECT_TRUE(result.failure.contains(QStringLiteral("not supported"), Qt::CaseInsensitive))
        << result.failure.toStdString();
}

// A table and a column the template lacks that hold data stay with their data, named in
// Turkish as differences left; an empty table the template lacks goes.
TEST_F(ComparerStructureUpdateTest, TableAndColumnHoldingDataTheTemplateLacksAreKeptAndNamed)
{
    db::Query::run(db_.tr(), QStringLiteral("create table ESKI (ID integer, AD varchar(20))"));
    db::Query::run(db_.tr(), QStringLiteral("create table BOS (ID integer)"));
    db::Query::run(db_.tr(), QStringLiteral("alter table AYARLAR add ESKINOT varchar(20)"));
    // The new tables and the new column can be written to only after the DDL is committed, hence
    // one commit here and another after the rows.
    db_.tr().commit();
    db::Query::run(db_.tr(), QStringLiteral("insert into ESKI values (1, 'Çağrı')"));
    db::Query::run(db_.tr(), QStringLiteral("update AYARLAR set ESKINOT = 'not'"));
    db_.tr().commit();
    // Without a row in AYARLAR the update above would have changed nothing, and ESKINOT would be a
    // column without data that may go.
    ASSERT_GT(count(QStringLiteral("select count(*) from AYARLAR")), 0);
    // The count ran in a transaction again, which is ended before detaching.
    db_.tr().commit();
    db_.db().detach();

    const StructureUpdateResult result =
        ComparerStructureUpdate().update(builtTemplate(QStringLiteral("SABLON.GDB")), db_.path(),
                                         StructureKind::Company, {}, recorded_.sink);

    EXPECT_FALSE(result.clean);
    for (const char* said :
         {"\"ESKI\" tablosu kayıt tuttuğu için silinmedi",
          "\"AYARLAR\" tablosunun \"ESKINOT\" alanı değer tuttuğu için silinmedi"})
        EXPECT_TRUE(result.failure.contains(QString::fromUtf8(said)))
            << result.failure.toStdString();
    db_.db().attach(db_.params());
    // The Turkish letters also show that the text itself survived, not just the row.
    EXPECT_EQ(db::Query::scalar(db_.tr(), QStringLiteral("select AD from ESKI")).toString(),
              QStringLiteral("Çağrı"));
    // Comparing with the full count shows that no row of AYARLAR lost its value.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AYARLAR where ESKINOT = 'not'")),
              count(QStringLiteral("select count(*) from AYARLAR")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from RDB$RELATIONS "
                                   "where RDB$RELATION_NAME = 'BOS'")),
              0);
}

TEST_F(ComparerStructureUpdateTest, ChangeOnlyNamedInTheScriptIsADifferenceLeft)
{
    // Views reading each other in a ring cannot be ordered: the script only names them, so
    // the database is not its template's, though the script holds no statement.
    for (const char* ddl :
         {"create view V1 as select REFNO from STOK", "create view V2 as select REFNO from V1"})
        db::Query::run(db_.tr(), QString::fromLatin1(ddl));
    db_.tr().commit();
    // The ring can only be closed in a second step. A view must read something that exists, so V1
    // first reads STOK, V2 is built on V1, and then V1 is turned to read V2.
    db::Query::run(db_.tr(), QStringLiteral("alter view V1 as select REFNO from V2"));
    db_.tr().commit();
    db_.db().detach();

    const StructureUpdateResult result =
        ComparerStructureUpdate().update(builtTemplate(QStringLiteral("SABLON.GDB")), db_.path(),
                                         StructureKind::Company, {}, recorded_.sink);

    EXPECT_FALSE(result.clean);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("circular dependency: V1, V2")))
        << result.failure.toStdString();
}

// Stands outside the fixture because it needs a database made from the system template, not the
// company one.
TEST(ComparerStructureUpdateSystemTest, SystemDatabaseEqualToItsTemplateIsLeftAlone)
{
    TempDatabase db(QStringLiteral("SABSYS.GDB"));
    db.db().detach();
    RecordingSink recorded;

    const StructureUpdateResult result =
        ComparerStructureUpdate().update(builtTemplate(QStringLiteral("SABSYS.GDB")), db.path(),
                                         StructureKind::System, {}, recorded.sink);

    EXPECT_TRUE(result.clean) << result.failure.toStdString();
    // The script and the end of the comparison, and no second script from a run.
    EXPECT_EQ(recorded.script.size(), 2);
    // The closing line comes last, so nothing was written to the sink after the comparison ended.
    EXPECT_EQ(recorded.script.last(), QStringLiteral("< Compare finished. >"));
}

namespace {

// A refusal the engine gives on the firm's own data reaches the administrator in Turkish,
// naming the table, the column and the cause, with the engine's words after; no other user is
// blamed, and the rows stay as they were.
struct DataRefusalCase
{
    const char* name;
    const char* templateChange; // made in a copy of the company template
    // Inserted while the period still has its old structure, which accepts them; only the changed
    // template makes them a hindrance.
    QStringList rows;           // written in the period beforehand
    // Run before and after the update, so it names its rows and sorts them to give comparable
    // answers.
    const char* probe;          // the rows' answer, unchanged by the run
    const char* told;
};

void PrintTo(const DataRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the period database, the sink and count() from the tests above and adds only the
// parameter.
class DataRefusalTest : public ComparerStructureUpdateTest,
                        public ::testing::WithParamInterface<DataRefusalCase>
{
};

// Here the template is changed and the period left as it is, the reverse of the tests above: the
// comparer must try to carry the change over and fail on the rows.
TEST_P(DataRefusalTest, IsToldInTurkishNamingTableColumnAndCause)
{
    const DataRefusalCase& c = GetParam();
    QTemporaryDir dir;
    const QString changed = dir.filePath(QStringLiteral("SABLON.GDB"));
    // The change is made in a copy, because the built template serves other tests too.
    ASSERT_TRUE(QFile::copy(builtTemplate(QStringLiteral("SABLON.GDB")), changed));
    // QFile::copy takes over the permissions of the source, so the owner's right to write is set
    // before the copy is altered.
    QFile::setPermissions(changed, QFile::ReadOwner | QFile::WriteOwner);
    {
        DirectDatabase shipped(changed);
        db::Query::run(shipped.tr, QString::fromUtf8(c.templateChange));
        shipped.tr.commit();
    }
    for (const QString& row : c.rows)
        db::Query::run(db_.tr(), row);
    db_.tr().commit();
    // Reads through db_ each time it is called, so it works only while the database is attached:
    // once before the detach and once after attaching again.
    const auto answer = [&] {
        QStringList out;
        for (const QVariantMap& r : db::Query::rows(db_.tr(), QString::fromUtf8(c.probe)))
            for (auto it = r.cbegin(); it != r.cend(); ++it)
                out << it.key() + QLatin1Char('=') + it.value().toString();
        return out;
    };
    const QStringList rowsBefore = answer();
    // An empty answer would equal another empty one and prove nothing about the rows.
    ASSERT_FALSE(rowsBefore.isEmpty());
    db_.tr().commit();
    db_.db().detach();

    const StructureUpdateResult result = ComparerStructureUpdate().update(
        changed, db_.path(), StructureKind::Company, {}, recorded_.sink);

    EXPECT_FALSE(result.clean);
    EXPECT_TRUE(result.failure.contains(QString::fromUtf8(c.told))) << result.failure.toStdString();
    // This joint stands between the Turkish explanation and the engine's own message, so finding
    // it shows that the second part was added.
    EXPECT_TRUE(result.failure.contains(QStringLiteral("; veritabanı motorunun iletisi: ")))
        << result.failure.toStdString();
    // The administrator should meet the Turkish sentence first, not an English one.
    EXPECT_FALSE(result.failure.startsWith(QStringLiteral("Cannot")))
        << result.failure.toStdString();
    EXPECT_FALSE(result.failure.contains(QStringLiteral("KULLANICI"), Qt::CaseInsensitive))
        << result.failure.toStdString();
    db_.db().attach(db_.params());
    EXPECT_EQ(answer(), rowsBefore);
}

// In the first case row 902 has no IL, so the column cannot become NOT NULL, while row 901 with
// 'ANKARA' would allow it. In the second, rows 901 and 902 share the barcode 869001, so the unique
// index cannot be built, and the message quotes that value.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DataRefusalTest,
    ::testing::Values(
        DataRefusalCase{"NullsWhereTheTemplateRequiresAValue",
                        "alter table CARI alter IL set not null",
                        {QStringLiteral("insert into CARI (REFNO, UNVANI, IL) values (901, 'BİR', "
                                        "'ANKARA')"),
                         QStringLiteral("insert into CARI (REFNO, UNVANI) values (902, 'İKİ')")},
                        "select REFNO, IL from CARI where REFNO in (901, 902) order by REFNO",
                        "CARI tablosunun IL alanı zorunlu (NOT NULL) yapılamadı: tablodaki "
                        "kayıtların bir kısmında bu alan boş (NULL)"},
        DataRefusalCase{"DuplicateBarcodesUnderAUniqueIndex",
                        "create unique index STOK_BARKOD_TEK on STOK (BARKOD)",
                        {QStringLiteral("insert into STOK (REFNO, STOKADI, BARKOD) values (901, "
                                        "'BİR', '869001')"),
                         QStringLiteral("insert into STOK (REFNO, STOKADI, BARKOD) values (902, "
                                        "'İKİ', '869001')")},
                        "select REFNO, BARKOD from STOK where REFNO in (901, 902) order by REFNO",
                        "STOK tablosunun BARKOD alanında birden çok kayıt aynı değeri taşıyor "
                        "(\"BARKOD\" = '869001')"}),
    [](const ::testing::TestParamInfo<DataRefusalCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
