// The template scripts, parsed as the templates are built from them, read without an error,
// and the dependencies the body parser finds in them equal the server's own RDB$DEPENDENCIES
// of the built templates.

#include "TemplateScripts.h"
#include "ParserHarness.h"
#include "db/Query.h"
#include "support/TempDatabase.h"
#include "updater/comparer/model/CtrData.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/IdxData.h"

#include <QSet>
#include <gtest/gtest.h>

namespace comparer::test {
namespace {

struct Template
{
    const char* script;
    const char* database;
};

void PrintTo(const Template& t, std::ostream* os)
{
    *os << t.script;
}

class TemplateScripts : public ::testing::TestWithParam<Template>
{
protected:
    void parseTemplate(ParserHarness& h)
    {
        h.parse(templateScriptLines(QString::fromUtf8(GetParam().script)).join(QLatin1Char('\n')));
        h.parser.LinkDependencies();
    }
};

TEST_P(TemplateScripts, ParseWithoutAnError)
{
    ParserHarness h;
    parseTemplate(h);
    EXPECT_TRUE(h.errors().isEmpty()) << h.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(h.objs.List(TObjListKind::Tables).Count(), 5);
    EXPECT_GT(h.statements.size(), 20u);
}

// "DEPENDENT -> DEPENDED_ON[.FIELD]"; a column reference also stands for its relation, so the
// two sides are compared without regard to whether either records the relation by itself.
QSet<QString> withRelations(const QSet<QString>& in)
{
    QSet<QString> out = in;
    for (const QString& s : in) {
        const int dot = s.indexOf(QLatin1Char('.'), s.indexOf(QLatin1String(" -> ")));
        if (dot > 0)
            out.insert(s.left(dot));
    }
    return out;
}

QSet<QString> parsedDependencies(const TObjs& objs)
{
    QSet<QString> out;
    auto add = [&out](const TDbObj* dependent) {
        for (const auto& r : dependent->DependsOn) {
            const TDbObj* l = r->LinkedObject;
            QString target;
            if (auto* f = dynamic_cast<const TFldData*>(l)) {
                if (!f->OwnerObject || f->OwnerObject->KindCode == kind::Procedure)
                    continue;
                target = f->OwnerName + QLatin1Char('.') + f->Name;
            } else if (l->KindCode == kind::Domain) {
                continue; // the server records no domain of a view's column
            } else {
                target = l->Name;
            }
            out.insert(dependent->Name + QStringLiteral(" -> ") + target);
        }
    };
    for (TObjListKind k : {TObjListKind::Procedures, TObjListKind::Triggers, TObjListKind::Views,
                           TObjListKind::Indexes})
        for (const auto& e : objs.List(k).Entries())
            if (k != TObjListKind::Indexes || !e.Obj->Source.isEmpty())
                add(e.Obj);
    return withRelations(out);
}

QSet<QString> serverDependencies(const QString& database)
{
    TempDatabase db(database);
    // What views, triggers, procedures and expression indexes use of tables, views, triggers,
    // procedures, exceptions, indexes, generators and functions; the triggers the server makes
    // for check constraints and the system's own objects are not the body parser's.
    const QString sql = QStringLiteral(
        "SELECT TRIM(D.RDB$DEPENDENT_NAME) AS DEP, TRIM(D.RDB$DEPENDED_ON_NAME) AS ON_NAME, "
        "TRIM(D.RDB$FIELD_NAME) AS FIELD, D.RDB$DEPENDED_ON_TYPE AS ON_TYPE "
        "FROM RDB$DEPENDENCIES D "
        "WHERE D.RDB$DEPENDENT_TYPE IN (1, 2, 5, 6) "
        "AND D.RDB$DEPENDED_ON_TYPE IN (0, 1, 2, 5, 7, 10, 14, 15) "
        "AND D.RDB$DEPENDED_ON_NAME NOT STARTING WITH 'RDB$' "
        "AND D.RDB$DEPENDENT_NAME NOT IN (SELECT C.RDB$TRIGGER_NAME FROM RDB$CHECK_CONSTRAINTS C)");
    QSet<QString> out;
    for (const QVariantMap& r : db::Query::rows(db.tr(), sql)) {
        const QString field = r.value(QStringLiteral("FIELD")).toString();
        QString target = r.value(QStringLiteral("ON_NAME")).toString();
        // A procedure is used whole: its output columns are no objects of their own.
        if (!field.isEmpty() && r.value(QStringLiteral("ON_TYPE")).toInt() != 5)
            target += QLatin1Char('.') + field;
        out.insert(r.value(QStringLiteral("DEP")).toString() + QStringLiteral(" -> ") + target);
    }
    // A trigger belongs to its table: the server keeps that in RDB$TRIGGERS, the structure as
    // a dependency of the trigger.
    const QString triggers = QStringLiteral(
        "SELECT TRIM(T.RDB$TRIGGER_NAME) AS DEP, TRIM(T.RDB$RELATION_NAME) AS ON_NAME "
        "FROM RDB$TRIGGERS T WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 "
        "AND T.RDB$RELATION_NAME IS NOT NULL "
        "AND T.RDB$TRIGGER_NAME NOT IN (SELECT C.RDB$TRIGGER_NAME FROM RDB$CHECK_CONSTRAINTS C)");
    for (const QVariantMap& r : db::Query::rows(db.tr(), triggers))
        out.insert(r.value(QStringLiteral("DEP")).toString() + QStringLiteral(" -> ") +
                   r.value(QStringLiteral("ON_NAME")).toString());
    return withRelations(out);
}

TEST_P(TemplateScripts, DependenciesEqualTheServers)
{
    ParserHarness h;
    parseTemplate(h);
    ASSERT_TRUE(h.errors().isEmpty());
    const QSet<QString> parsed = parsedDependencies(h.objs);
    const QSet<QString> server = serverDependencies(QString::fromUtf8(GetParam().database));
    ASSERT_FALSE(server.isEmpty());
    QStringList missing = QSet<QString>(server).subtract(parsed).values();
    QStringList extra = QSet<QString>(parsed).subtract(server).values();
    missing.sort();
    extra.sort();
    EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
        << "found by the server only:\n  " << missing.join(QStringLiteral("\n  ")).toStdString()
        << "\nfound by the parser only:\n  " << extra.join(QStringLiteral("\n  ")).toStdString();
}

const Template kTemplates[] = {{"sabsys", "SABSYS.GDB"}, {"sablon", "SABLON.GDB"}};

INSTANTIATE_TEST_SUITE_P(Templates, TemplateScripts, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<Template>& info) {
                             return std::string(info.param.script);
                         });

} // namespace
} // namespace comparer::test
