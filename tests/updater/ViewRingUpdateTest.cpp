// Views reading each other in a ring cannot be made or dropped by a script: the structure
// update, as the updater runs it (one call per database), says so and never ends as done; a
// comparison of its own afterwards, over structures extracted anew, still finds the ring.
#include "UpdaterFixture.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "updater/comparer/connection/DBCConnectionFb.h"
#include "updater/comparer/engine/DBComparer.h"
#include "updater/comparer/engine/DBStructure.h"
#include "updater/comparer/engine/IBDBExtract.h"
#include "updater/comparer/script/SQLExec.h"
#include "updater/update/ComparerStructureUpdate.h"

using updater::ComparerStructureUpdate;
using updater::StructureKind;
using updater::StructureUpdateResult;

namespace {

// A database made of the statements, each committed before the next (a view is altered into a
// ring only once the views it reads exist).
void makeDatabase(const QString& path, const QStringList& statements)
{
    db::ConnectParams params;
    params.database = path;
    db::Database db;
    db.create(params);
    db::Transaction tr(db);
    for (const QString& sql : statements) {
        db::Query::run(tr, sql);
        tr.commit();
    }
    db.detach();
}

// What a comparison of its own, over both databases extracted now, finds left to do.
QStringList differencesLeft(const QString& templatePath, const QString& databasePath)
{
    using namespace comparer;
    TDBCConnectionFb masterConn;
    TDBCConnectionFb targetConn;
    TDBStructure master;
    TDBStructure target;
    TIBDBExtract masterEx;
    TIBDBExtract targetEx;
    TIBSQLExec exec;
    TDBComparer comparer;
    QStringList errors;
    const auto collect = [&errors](TComponent*, const QString& text) { errors << text; };
    for (auto [ex, conn, path] : {std::tuple{&masterEx, &masterConn, templatePath},
                                  std::tuple{&targetEx, &targetConn, databasePath}}) {
        conn->ConnectionOptions.DatabaseName = path;
        conn->ConnectionOptions.UserName = QStringLiteral("SYSDBA");
        ex->SetDBCConnection(conn);
        ex->OnErrorMessage = collect;
    }
    exec.SetDBCConnection(&targetConn);
    exec.OnErrorMessage = collect;
    comparer.IBServerOptions.SQLServerVersion = st_FireBird_2x;
    comparer.SetExtractorMaster(&masterEx);
    comparer.SetExtractorTarget(&targetEx);
    comparer.SetDBStructureMaster(&master);
    comparer.SetDBStructureTarget(&target);
    comparer.SetSQLExec(&exec);
    comparer.OnErrorMessage = collect;
    EXPECT_TRUE(comparer.ExtractStructures()) << errors.join(QLatin1Char('\n')).toStdString();
    comparer.Compare();
    EXPECT_EQ(errors, QStringList());
    return exec.RemainingDifferences();
}

int count(const QString& path, const QString& sql)
{
    DirectDatabase db(path);
    return db::Query::scalar(db.tr, sql).toInt();
}

const QString kRoot = QStringLiteral("create table ROOT (ID integer)");

struct RingCase
{
    const char* name;
    QStringList templateDdl;
    QStringList databaseDdl;
    // What the update names as left undone; what the database holds afterwards as before.
    QStringList named;
    const char* views; // the views the database holds afterwards, in order of name
    // A computed column the database keeps afterwards ("TABLE.COLUMN"), or "" for none.
    const char* keptColumn = "";
};

void PrintTo(const RingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ViewRingUpdateTest : public ::testing::TestWithParam<RingCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        makeDatabase(templatePath(), GetParam().templateDdl);
        makeDatabase(databasePath(), GetParam().databaseDdl);
    }

    QString templatePath() const { return dir_.filePath(QStringLiteral("SABLON.GDB")); }
    QString databasePath() const { return dir_.filePath(QStringLiteral("DONEM.GDB")); }

    StructureUpdateResult update()
    {
        RecordingSink recorded;
        const StructureUpdateResult result = ComparerStructureUpdate().update(
            templatePath(), databasePath(), StructureKind::Company, {}, recorded.sink);
        script_ = recorded.script.join(QLatin1Char('\n'));
        return result;
    }

    QString views() const
    {
        DirectDatabase db(databasePath());
        QStringList names;
        for (const auto& row : db::Query::rows(
                 db.tr, QStringLiteral("select trim(RDB$RELATION_NAME) as N from RDB$RELATIONS "
                                       "where RDB$VIEW_BLR is not null order by 1")))
            names << row.value(QStringLiteral("N")).toString();
        return names.join(QStringLiteral(", "));
    }

    QString script_;

private:
    QTemporaryDir dir_;
};

TEST_P(ViewRingUpdateTest, UpdateNamesTheRingAndNeverEndsAsDone)
{
    const RingCase& c = GetParam();

    const StructureUpdateResult first = update();

    EXPECT_FALSE(first.clean) << script_.toStdString();
    EXPECT_FALSE(first.failure.contains(QStringLiteral("request depth"), Qt::CaseInsensitive))
        << first.failure.toStdString();
    EXPECT_FALSE(script_.contains(QStringLiteral("Error:"))) << script_.toStdString();
    for (const QString& name : c.named) {
        EXPECT_TRUE(script_.contains(name)) << name.toStdString() << "\n" << script_.toStdString();
        EXPECT_TRUE(first.failure.contains(name)) << first.failure.toStdString();
    }
    EXPECT_EQ(views(), QString::fromLatin1(c.views));
    EXPECT_EQ(count(databasePath(), QStringLiteral("select count(*) from ROOT")), 1);
    if (*c.keptColumn) {
        const QStringList parts = QString::fromLatin1(c.keptColumn).split(QLatin1Char('.'));
        EXPECT_EQ(count(databasePath(),
                        QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                       "RDB$RELATION_NAME = '%1' and RDB$FIELD_NAME = '%2'")
                            .arg(parts.value(0), parts.value(1))),
                  1)
            << script_.toStdString();
    }

    const QStringList left = differencesLeft(templatePath(), databasePath());
    for (const QString& name : c.named)
        EXPECT_FALSE(left.filter(name).isEmpty()) << name.toStdString() << "\n"
                                                  << left.join(QLatin1Char('\n')).toStdString();

    const StructureUpdateResult second = update();
    EXPECT_FALSE(second.clean) << script_.toStdString();
    EXPECT_EQ(views(), QString::fromLatin1(c.views));
}

INSTANTIATE_TEST_SUITE_P(
    Rings, ViewRingUpdateTest,
    ::testing::Values(
        RingCase{"TwoViewsInTheTemplate",
                 {kRoot, QStringLiteral("create view V1 as select ID from ROOT"),
                  QStringLiteral("create view V2 as select ID from V1"),
                  QStringLiteral("alter view V1 as select ID from V2")},
                 {kRoot, QStringLiteral("insert into ROOT values (1)")},
                 {QStringLiteral("circular dependency: V1, V2")},
                 ""},
        RingCase{"ThreeViewsInTheTemplateAndOneOverThem",
                 {kRoot, QStringLiteral("create view V1 as select ID from ROOT"),
                  QStringLiteral("create view V2 as select ID from V1"),
                  QStringLiteral("create view V3 as select ID from V2"),
                  QStringLiteral("create view V4 as select ID from V1"),
                  QStringLiteral("alter view V1 as select ID from V3")},
                 {kRoot, QStringLiteral("insert into ROOT values (1)")},
                 {QStringLiteral("circular dependency: V1, V2, V3"),
                  QStringLiteral("V4 reads V1, left in a ring")},
                 ""},
        // The server recurses through the ring for any statement on a trigger of one of its
        // views: the trigger stays with its view, named.
        RingCase{"TriggerOnAViewOfARingInTheDatabase",
                 {kRoot},
                 {kRoot, QStringLiteral("insert into ROOT values (1)"),
                  QStringLiteral("create view V1 as select ID from ROOT"),
                  QStringLiteral("create view V2 as select ID from V1"),
                  QStringLiteral("alter view V1 as select ID from V2"),
                  QStringLiteral("create trigger V1_BI for V1 before insert as begin end")},
                 {QStringLiteral("circular dependency: V1, V2"),
                  QStringLiteral("V1_BI not dropped while V1 is left in a ring")},
                 "V1, V2"},
        // A computed column reading a view of the ring, its expression other than the
        // template's (made before the ring closed, as the server makes none over a ring): the
        // new one could not be added while the ring is left, so the column keeps the old one
        // rather than the table losing it.
        RingCase{"ComputedColumnOverARingWithAnotherExpression",
                 {kRoot, QStringLiteral("create view V1 as select ID from ROOT"),
                  QStringLiteral("create view V2 as select ID from V1"),
                  QStringLiteral("create table T (A integer, B computed by ((select count(*) "
                                 "from V2)))"),
                  QStringLiteral("alter view V1 as select ID from V2")},
                 {kRoot, QStringLiteral("insert into ROOT values (1)"),
                  QStringLiteral("create view V1 as select ID from ROOT"),
                  QStringLiteral("create view V2 as select ID from V1"),
                  QStringLiteral("create table T (A integer, B computed by ((select max(ID) "
                                 "from V2)))"),
                  QStringLiteral("alter view V1 as select ID from V2")},
                 {QStringLiteral("circular dependency: V1, V2"),
                  QStringLiteral("Alter Field (Computed) not made while V2 is left in a ring")},
                 "V1, V2",
                 "T.B"}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

} // namespace
