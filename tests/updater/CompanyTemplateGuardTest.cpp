// A company template that lacks a table or a column holding the firms' data, or that is older
// than the installed one, is refused before anything is replaced, on the road the window takes
// (the real structure comparer behind it), alone in the package or beside a system template;
// every period's rows stay as they were. The system template is held against the live
// system database the same way.
#include "UpdaterFixture.h"

#include "updater/update/ComparerStructureUpdate.h"
#include "updater/update/UpdateProcedure.h"

using updater::ComparerStructureUpdate;
using updater::UpdateOutcome;
using updater::UpdateProcedure;

namespace {

// Every row of every table of the database, as text, table by table.
QStringList rowsOf(const QString& database)
{
    DirectDatabase db(database);
    QStringList rows;
    // System tables and views are left out, so only stored rows count. Ordering by name gives the
    // tables the same place in both snapshots, which are compared as plain lists.
    const auto tables = db::Query::rows(
        db.tr, QStringLiteral("select trim(RDB$RELATION_NAME) as N from RDB$RELATIONS where "
                              "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null "
                              "order by 1"));
    for (const QVariantMap& table : tables) {
        const QString name = table.value(QStringLiteral("N")).toString();
        for (const QVariantMap& row :
             db::Query::rows(db.tr, QStringLiteral("select * from \"%1\"").arg(name))) {
            QStringList values;
            // QVariantMap iterates in key order, so the text of a row follows the column names and
            // not the order in which the columns were declared.
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                values << it.key() + QLatin1Char('=') + it.value().toString();
            // The table name and a colon open each line, so one table's rows can be picked out
            // with a filter, as the system template test does with "KISITLAMA:".
            rows << name + QLatin1Char(':') + values.join(QLatin1Char(','));
        }
    }
    // The transaction only read, so there is nothing to commit.
    db.tr.rollback();
    return rows;
}

// Whether the package holds the company template alone or a system template as well. The refusal
// has to be the same on both roads, so each way of preparing the package runs once with either.
enum class Shipped { Alone, BesideSystemTemplate };

struct GuardCase
{
    // Shown by PrintTo and used as the test's name suffix, so it may hold only letters and digits.
    const char* name;
    // Makes the package's company template (or the installation) what the case is about.
    void (*prepare)(class CompanyTemplateGuardTest& test);
    // A fragment the message must contain, in UTF-8 because of its Turkish letters.
    const char* named; // what the refusal names
    Shipped shipped;
};

// GoogleTest finds this by argument lookup and prints the case's name in its reports instead of
// the raw bytes of the struct.
void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

// The two path helpers are public because the prepare functions below are free functions that
// reach the fixture through them.
class CompanyTemplateGuardTest : public UpdaterFixture,
                                 public ::testing::WithParamInterface<GuardCase>
{
public:
    QString shippedTemplate() const { return packageFile(QStringLiteral("SABLON.GD_")); }
    QString installedTemplate() const { return paths().installedCompanyTemplate(); }
};

// The installed template is raised and the shipped one left as built. With both starting at 0, the
// step of 5 gives the "(0)" and "(5)" that the expected message sets against each other.
void olderThanInstalled(CompanyTemplateGuardTest& test)
{
    DirectDatabase installed(test.installedTemplate());
    // RDB$DATABASE holds exactly one row, so gen_id runs once and adds 5 once.
    db::Query::scalar(installed.tr,
                      QStringLiteral("select gen_id(SABLON_VERSION, 5) from RDB$DATABASE"));
    installed.tr.commit();
}

// An older release's template: the currency abbreviations and the default warehouse missing.
void lessTwoColumns(CompanyTemplateGuardTest& test)
{
    // Both dropped columns hold values in some period, DEFDEPO in the demo firm's and KISALTMA in
    // the second firm's, so each can be named in the refusal.
    DirectDatabase shipped(test.shippedTemplate());
    db::Query::run(shipped.tr, QStringLiteral("alter table DOVIZTIP drop KISALTMA"));
    db::Query::run(shipped.tr, QStringLiteral("alter table AYARLAR drop DEFDEPO"));
    shipped.tr.commit();
}

// A sound database that only passes for a company template.
void oneTable(CompanyTemplateGuardTest& test)
{
    // The test has already copied the built template to this path, and the new database is to be
    // created in its place.
    QFile::remove(test.shippedTemplate());
    db::ConnectParams params;
    params.database = test.shippedTemplate();
    db::Database db;
    db.create(params);
    db::Transaction tr(db);
    db::Query::run(tr, QStringLiteral("create table STOK (REFNO integer not null primary key, "
                                      "ADI varchar(50))"));
    tr.commit();
    db.detach();
}

// Builds two firms, spoils the package, takes snapshots, runs the whole procedure, then checks
// that it stopped with one message and that periods and templates are as they were.
TEST_P(CompanyTemplateGuardTest, IsRefusedWithEveryPeriodsRowsUnchanged)
{
    const GuardCase& c = GetParam();
    // A second firm with a period of its own shows that the check looks beyond the first one.
    const int second = addCompany(QStringLiteral("İKİNCİ FİRMA"), {QStringLiteral("2012")});
    {
        DirectDatabase period(paths().periodDatabase(second, QStringLiteral("2012")));
        // This row gives the 2012 period a table with a record and a KISALTMA with a value, which
        // the cases naming DOVIZTIP rely on. The enclosing block ends the connection object before
        // the update starts.
        db::Query::run(period.tr, QStringLiteral("insert into DOVIZTIP (REFNO, ADI, KISALTMA) "
                                                 "values (7, 'İsviçre Frangı', 'CHF')"));
        period.tr.commit();
    }
    // The copy comes before prepare, since lessTwoColumns alters the file in the package and
    // oneTable replaces it.
    copy(builtTemplate(QStringLiteral("SABLON.GDB")), QStringLiteral("SABLON.GD_"));
    if (c.shipped == Shipped::BesideSystemTemplate)
        copy(builtTemplate(QStringLiteral("SABSYS.GDB")), QStringLiteral("RAVOSYS.GD_"));
    // This has to precede the snapshots: olderThanInstalled changes the installed template itself,
    // and that change must be part of the state compared later.
    c.prepare(*this);
    const QStringList periods{paths().periodDatabase(demoCompany(), period()),
                              paths().periodDatabase(second, QStringLiteral("2012"))};
    QList<QStringList> rowsBefore;
    for (const QString& p : periods) {
        rowsBefore << rowsOf(p);
        // Two empty lists would be equal too, so a period without rows would prove nothing.
        ASSERT_FALSE(rowsBefore.last().isEmpty());
    }
    // The templates are compared byte by byte, since a refused update must not replace them. The
    // period databases are compared by rows, because merely attaching to a Firebird database and
    // reading it can change its header page.
    const QByteArray installedBefore = contents(installedTemplate());
    const QByteArray systemTemplateBefore = contents(paths().installedSystemTemplate());
    ComparerStructureUpdate structures;

    const UpdateOutcome outcome =
        UpdateProcedure(structures, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.stopped);
    for (qsizetype i = 0; i < periods.size(); ++i)
        EXPECT_EQ(rowsOf(periods[i]), rowsBefore[i]) << periods[i].toStdString();
    EXPECT_EQ(contents(installedTemplate()), installedBefore);
    EXPECT_EQ(contents(paths().installedSystemTemplate()), systemTemplateBefore);
    // An assertion and not an expectation, because first() below needs a list that is not empty.
    // The log is printed to show how far the run came.
    ASSERT_EQ(recorded_.messages.size(), 1) << recorded_.log.join(QLatin1Char('\n')).toStdString();
    const QString& message = recorded_.messages.first();
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("GÜNCELLEME PAKETİNDEKİ SABLON.GD_ DOSYASI KULLANILAMIYOR (")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.named))) << message.toStdString();
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
}

// Every prepare function appears twice, alone and beside a system template. The two LessTwoColumns
// cases make the same change but look for different columns, AYARLAR.DEFDEPO of the first firm and
// DOVIZTIP.KISALTMA of the second, so between them both firms and both columns are covered.
INSTANTIATE_TEST_SUITE_P(
    Templates, CompanyTemplateGuardTest,
    ::testing::Values(
        GuardCase{"OlderAlone", &olderThanInstalled, "(0) kurulu firma şablonununkinden (5) eski",
                  Shipped::Alone},
        GuardCase{"OlderBesideSystemTemplate", &olderThanInstalled,
                  "(0) kurulu firma şablonununkinden (5) eski", Shipped::BesideSystemTemplate},
        GuardCase{"LessTwoColumnsAlone", &lessTwoColumns,
                  "ÖRNEK FİRMA firmasının 2011 döneminde AYARLAR.DEFDEPO sütunu değer tutuyor",
                  Shipped::Alone},
        GuardCase{"LessTwoColumnsBesideSystemTemplate", &lessTwoColumns,
                  "İKİNCİ FİRMA firmasının 2012 döneminde DOVIZTIP.KISALTMA sütunu değer tutuyor",
                  Shipped::BesideSystemTemplate},
        GuardCase{"OneTableAlone", &oneTable,
                  "İKİNCİ FİRMA firmasının 2012 döneminde DOVIZTIP tablosu kayıt tutuyor",
                  Shipped::Alone},
        GuardCase{"OneTableBesideSystemTemplate", &oneTable, "DOVIZTIP tablosu kayıt tutuyor",
                  Shipped::BesideSystemTemplate}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The system template passes the same check against the live system database: a table or a
// column holding rows there that the template drops, or makes a view of, stops the update
// before either template is replaced.
struct SystemGuardCase
{
    const char* name;
    // One or more statements parted by semicolons. The test splits the text at each one, so no
    // statement may contain a semicolon and none may follow the last.
    const char* change; // made in the package's system template
    const char* named;
};

void PrintTo(const SystemGuardCase& c, std::ostream* os)
{
    *os << c.name;
}

class SystemTemplateGuardTest : public UpdaterFixture,
                                public ::testing::WithParamInterface<SystemGuardCase>
{
};

// Both templates are in the package, and the system one is spoilt. The refusal must come before
// the company template is replaced as well, so both installed files are compared afterwards.
TEST_P(SystemTemplateGuardTest, IsRefusedWithTheRestrictionsUnchanged)
{
    const SystemGuardCase& c = GetParam();
    // User 2 may neither delete nor edit, user 3 may not delete.
    systemRun(QStringLiteral("insert into KISITLAMA (REFNO, KULREFNO, SILME, DUZELTME) "
                             "values (gen_id(KISITLAMA_REFGEN, 1), 2, 1, 1)"));
    systemRun(QStringLiteral("insert into KISITLAMA (REFNO, KULREFNO, SILME, DUZELTME) "
                             "values (gen_id(KISITLAMA_REFGEN, 1), 3, 1, 0)"));
    copy(builtTemplate(QStringLiteral("SABSYS.GDB")), QStringLiteral("RAVOSYS.GD_"));
    copy(builtTemplate(QStringLiteral("SABLON.GDB")), QStringLiteral("SABLON.GD_"));
    {
        DirectDatabase shipped(packageFile(QStringLiteral("RAVOSYS.GD_")));
        for (const QString& statement : QString::fromUtf8(c.change).split(QLatin1Char(';'))) {
            db::Query::run(shipped.tr, statement);
            // Firebird carries out DDL at commit. In TableMadeAView the name KISITLAMA is free for
            // the view only once the drop is committed; the retaining form keeps the transaction
            // open for the next statement.
            shipped.tr.commitRetaining();
        }
        shipped.tr.commit();
    }
    const QStringList systemBefore = rowsOf(systemDatabase());
    const QStringList periodBefore = rowsOf(paths().periodDatabase(demoCompany(), period()));
    // Exactly the two rows inserted above must be there, or the refusal could rest on other data.
    ASSERT_TRUE(systemBefore.filter(QStringLiteral("KISITLAMA:")).size() == 2);
    const QByteArray systemTemplateBefore = contents(paths().installedSystemTemplate());
    const QByteArray companyTemplateBefore = contents(paths().installedCompanyTemplate());
    ComparerStructureUpdate structures;

    const UpdateOutcome outcome =
        UpdateProcedure(structures, recorded_.sink).run(root(), package());

    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(rowsOf(systemDatabase()), systemBefore);
    EXPECT_EQ(rowsOf(paths().periodDatabase(demoCompany(), period())), periodBefore);
    EXPECT_EQ(contents(paths().installedSystemTemplate()), systemTemplateBefore);
    EXPECT_EQ(contents(paths().installedCompanyTemplate()), companyTemplateBefore);
    // Asks directly that KISITLAMA is still a table: a view of that name would have a RDB$VIEW_BLR
    // and not be counted.
    EXPECT_EQ(systemScalar(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                          "RDB$RELATION_NAME = 'KISITLAMA' and RDB$VIEW_BLR is "
                                          "null"))
                  .toInt(),
              1);
    ASSERT_EQ(recorded_.messages.size(), 1) << recorded_.log.join(QLatin1Char('\n')).toStdString();
    const QString& message = recorded_.messages.first();
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("GÜNCELLEME PAKETİNDEKİ RAVOSYS.GD_ DOSYASI KULLANILAMIYOR (")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.named))) << message.toStdString();
    EXPECT_EQ(recorded_.captions, QStringList{QStringLiteral("DİKKAT")});
}

// In TableMadeAView the view keeps the table's name and its four columns but returns no row, as 1
// = 0 is never true. A check by names alone would let it pass, though the two stored rows would be
// lost.
INSTANTIATE_TEST_SUITE_P(
    Templates, SystemTemplateGuardTest,
    ::testing::Values(
        SystemGuardCase{"TableMadeAView",
                        "drop table KISITLAMA;"
                        "create view KISITLAMA (REFNO, KULREFNO, SILME, DUZELTME) as select 0, "
                        "0, cast(0 as smallint), cast(0 as smallint) from RDB$DATABASE where 1 = 0",
                        "sistem veritabanında KISITLAMA tablosu kayıt tutuyor"},
        SystemGuardCase{"TableDropped", "drop table KISITLAMA",
                        "sistem veritabanında KISITLAMA tablosu kayıt tutuyor"},
        SystemGuardCase{"ColumnDropped", "alter table KISITLAMA drop DUZELTME",
                        "sistem veritabanında KISITLAMA.DUZELTME sütunu değer tutuyor"}),
    [](const ::testing::TestParamInfo<SystemGuardCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
