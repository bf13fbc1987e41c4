// The order of a comparison's steps, the script header and the database character set step.
// The order is what makes the script run: what uses an object is emptied or dropped before the
// object is dropped or altered, and what an object needs exists before it is created.

#include "updater/comparer/base/ScriptTexts.h"
#include "updater/comparer/engine/ConstraintSteps.h"
#include "updater/comparer/engine/DBComparer.h"
#include "updater/comparer/engine/DomainSteps.h"
#include "updater/comparer/engine/ExceptionSteps.h"
#include "updater/comparer/engine/ExternalFunctionSteps.h"
#include "updater/comparer/engine/GeneratorSteps.h"
#include "updater/comparer/engine/GrantSteps.h"
#include "updater/comparer/engine/IndexSteps.h"
#include "updater/comparer/engine/ProcedureSteps.h"
#include "updater/comparer/engine/TableSteps.h"
#include "updater/comparer/engine/TriggerSteps.h"
#include "updater/comparer/engine/ViewSteps.h"

#include <vector>

namespace comparer {

namespace {

struct Step
{
    // The step runs when any of these kinds is compared; an empty list means always.
    std::vector<TCmpObjType> kinds;
    void (*run)(TDBComparer&);
};

const std::vector<TCmpObjType> kAlways;
const std::vector<TCmpObjType> kConstraints = {coPrimaryKey, coForeignKey, coUnique, coCheck};
const std::vector<TCmpObjType> kGrants = {coGrant, coRoleGrant, coUserGrant};

const Step kSteps[] = {
    {kAlways, [](TDBComparer& c) { MatchTables(c); }},
    {kAlways, [](TDBComparer& c) { c.AddScriptHeader(); }},
    {kAlways, [](TDBComparer& c) { c.CompareDatabaseCharset(); }},
    {kConstraints, [](TDBComparer& c) { DropConstraints(c); }},
    {{coDomain}, [](TDBComparer& c) { CreateDomains(c); }},
    {{coFunction}, [](TDBComparer& c) { DeclareFunctions(c); }},
    {{coTrigger}, [](TDBComparer& c) { EmptyViewTriggersBeforeDrop(c); }},
    {{coProcedure}, [](TDBComparer& c) { DropProcedures(c); }},
    {{coTrigger}, [](TDBComparer& c) { DropTriggers(c); }},
    {{coIndex}, [](TDBComparer& c) { DropIndexes(c); }},
    {{coView}, [](TDBComparer& c) { DropViews(c); }},
    {{coFunction}, [](TDBComparer& c) { AlterFunctions(c); }},
    {{coException}, [](TDBComparer& c) { DropExceptions(c); }},
    {{coFunction}, [](TDBComparer& c) { DropFunctions(c); }},
    {{coDomain}, [](TDBComparer& c) { AlterDomains(c); }},
    {{coTable}, [](TDBComparer& c) { CreateTables(c); }},
    {{coTable},
     [](TDBComparer& c) {
         CreateColumns(c);
         CompareTables(c);
     }},
    {{coTable}, [](TDBComparer& c) { DropColumnsAndTables(c); }},
    {{coProcedure}, [](TDBComparer& c) { CreateProcedureStubs(c); }},
    // A view that cannot be created yet is reported; the second attempt below comes after
    // the objects it may still need.
    {{coView}, [](TDBComparer& c) { CreateViewsReportingErrors(c); }},
    {{coView}, [](TDBComparer& c) { AlterViews(c); }},
    {{coIndex},
     [](TDBComparer& c) {
         CreateIndexes(c);
         AlterIndexes(c);
     }},
    {{coGenerator}, [](TDBComparer& c) { CreateGenerators(c); }},
    {{coException},
     [](TDBComparer& c) {
         CreateExceptions(c);
         AlterExceptions(c);
     }},
    {kConstraints, [](TDBComparer& c) { CreateConstraints(c); }},
    {{coProcedure}, [](TDBComparer& c) { AlterProcedures(c); }},
    // Computed columns that waited for a procedure's change, or were dropped to make way for
    // a view made in place of a table they read, come (back) after it.
    {{coTable}, [](TDBComparer& c) { CreateColumns(c); }},
    {{coTrigger}, [](TDBComparer& c) { CreateTriggers(c); }},
    {{coView}, [](TDBComparer& c) { CreateViews(c); }},
    {{coTrigger}, [](TDBComparer& c) { AlterTriggers(c); }},
    {{coGenerator},
     [](TDBComparer& c) {
         AlterGenerators(c);
         DropGenerators(c);
     }},
    {{coProcedure}, [](TDBComparer& c) { AlterProcedures(c); }},
    // A domain goes after everything that used it has been changed or dropped.
    {{coDomain}, [](TDBComparer& c) { DropDomains(c); }},
    {{coTable}, [](TDBComparer& c) { UpdateFieldPositions(c); }},
    {{coRole},
     [](TDBComparer& c) {
         CreateRoles(c);
         AlterRoles(c);
     }},
    {kGrants,
     [](TDBComparer& c) {
         DropGrants(c);
         CreateGrants(c);
     }},
    // Grants that went with a view or procedure dropped and created again come back whatever
    // kinds are compared, before any role they name is dropped.
    {kAlways, [](TDBComparer& c) { RestoreLostGrants(c); }},
    {{coRole}, [](TDBComparer& c) { DropRoles(c); }},
};

bool anyCompared(const TCmpObjSetType& compared, const std::vector<TCmpObjType>& kinds)
{
    if (kinds.empty())
        return true;
    for (TCmpObjType k : kinds)
        if (compared.contains(k))
            return true;
    return false;
}

} // namespace

void TDBComparer::runSteps()
{
    for (const Step& step : kSteps)
        if (anyCompared(CompareObjects, step.kinds))
            step.run(*this);
}

void TDBComparer::AddScriptHeader()
{
    TCustomSQLExec* ex = SQLExec();
    const TCustomObjs* target = TargetObjs();
    if (!target)
        return;
    const TIBServerOptions& options = target->IBServerOptions;
    const QString info = ServerInfoText(options.IBDatabaseOptions);
    if (!info.isEmpty())
        ex->AddComment(info + kCrLf);
    const QString names = SetNamesText(options);
    if (!names.isEmpty())
        ex->AddStatement(names, TStatementKind::SetNames, options.DBCharSet());
    if (options.SQLDialect == 2 || options.SQLDialect == 3)
        ex->AddStatement(SqlDialectText(options), TStatementKind::SqlDialect,
                         QString::number(options.SQLDialect));
    const QString connect = ConnectText(IBServerOptions, target->ConnectionOptions);
    if (!connect.isEmpty())
        ex->AddStatement(connect, TStatementKind::Connect);
    if (!IBServerOptions.IBCompareOptions.GenerateCOMMIT)
        ex->AddStatement(QStringLiteral("SET AUTODDL ON"), TStatementKind::Set);
}

void TDBComparer::CompareDatabaseCharset()
{
    if (DatabaseType != dbInterBase || !IBServerOptions.IBCompareOptions.DbCharsetCompare ||
        !MasterObjs() || !TargetObjs())
        return;
    const QString master = MasterObjs()->IBServerOptions.DBCharSet();
    if (master == TargetObjs()->IBServerOptions.DBCharSet())
        return;
    const QString charSet = master.isEmpty() ? QStringLiteral("NONE") : master;
    TCustomSQLExec* ex = SQLExec();
    // Firebird 3 keeps RDB$DATABASE read-only; its own statement sets the default instead.
    ex->AddStatement(QStringLiteral("ALTER DATABASE SET DEFAULT CHARACTER SET ") +
                         QuoteName(charSet),
                     TStatementKind::Statement);
    ex->AddStatement(QStringLiteral("SET NAMES ") + charSet, TStatementKind::CharSet, charSet);
    // The rest of the script runs on a fresh connection that sees the new default.
    ex->AddConnect();
}

} // namespace comparer
