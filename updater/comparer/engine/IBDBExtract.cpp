/*
 * Drives one extraction and supplies the parts its steps share. ExtractDatabase checks its
 * properties, clears the structure, opens the connection, reads which optional system columns the
 * database has, and then runs a table of steps in a fixed order, reporting progress as it goes.
 * The driver's parts work on one query, m_query, so each use must close it before the next begins.
 * Server options travel both ways: from the structure to the connection before it opens, and from
 * the connection back afterwards. An exception from opening or from a step ends the run, is
 * reported as one error message and makes the result False.
 */
#include "updater/comparer/engine/IBDBExtract.h"

#include "db/ErrorText.h"
#include "updater/comparer/base/ComparerUi.h"
#include "updater/comparer/connection/DBCCustomConnection.h"
#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/engine/ExtractDecoding.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/FldData.h"

#include <exception>
#include <stdexcept>

namespace comparer {

namespace {

// Equals the number of rows in kSteps in runSteps. A step added there needs this raised too, or
// the progress position runs past its maximum.
constexpr int kStepCount = 16;

// One select of the facts query: a relation's column, or a relation alone.
QString factSelect(int typ, const char* relation, const char* field)
{
    // The type number tells ReadDatabaseFacts which fact a row proves. A missing column gives no
    // row rather than an error, so the presence of the row is the whole answer. The casts give
    // every branch of the union the same column types.
    QString text = QStringLiteral(" select cast(%1 as integer) Typ, "
                                  "cast(rdb$relation_name as varchar(64)) Val1, ")
                       .arg(typ);
    if (field) {
        text += QStringLiteral("cast(rdb$field_name as varchar(64)) Val2 from rdb$relation_fields "
                               "where rdb$relation_name = '%1' and rdb$field_name = '%2'")
                    .arg(QLatin1String(relation), QLatin1String(field));
    } else {
        // The blank Val2 keeps this branch at three columns, as the union requires.
        text += QStringLiteral("cast(' ' as varchar(64)) Val2 from rdb$relations "
                               "where rdb$relation_name = '%1'")
                    .arg(QLatin1String(relation));
    }
    return text;
}

} // namespace

TIBDBExtract::TIBDBExtract()
{
    ProgressMax = kStepCount;
    ProgressPos = 0;
    DatabaseType = dbInterBase;
}

TIBDBExtract::~TIBDBExtract()
{
    // Ends the registration made in SetDBCConnection, so that the connection does not notify an
    // extractor that is gone.
    if (m_connection)
        m_connection->RemoveFreeNotification(this);
}

void TIBDBExtract::SetDBCConnection(TDBCCustomConnection* value)
{
    // The old connection is unregistered before the new one is stored. Null is accepted and leaves
    // the extractor without a connection, which ExtractDatabase refuses. The connection is not
    // owned here.
    if (m_connection)
        m_connection->RemoveFreeNotification(this);
    m_connection = value;
    if (m_connection)
        m_connection->FreeNotification(this);
}

void TIBDBExtract::SetDBStructure(TCustomDBStructure* value)
{
    TCustomExtract::SetDBStructure(value);
}

void TIBDBExtract::Notification(TComponent* removed)
{
    TCustomExtract::Notification(removed);
    // Without this the destructor would call into a connection that has already been destroyed.
    if (removed == m_connection)
        m_connection = nullptr;
}

TCustomObjs& TIBDBExtract::objs() const
{
    // Dereferences without a test; ExtractDatabase checks both pointers before the first step
    // runs.
    return *DBStructure()->Objs;
}

bool TIBDBExtract::ignoreIBEObjects() const
{
    return objs().IBServerOptions.IBCompareOptions.IgnoreIBEObjects;
}

QString TIBDBExtract::ibeLine(const QString& column) const
{
    // The text begins with "and", so it can only follow an existing where condition. For the
    // column rdb$field_name it gives " and rdb$field_name not like 'IBE$%' ", and an empty string
    // when the option is off.
    return ignoreIBEObjects() ? QStringLiteral(" and %1 not like 'IBE$%' ").arg(column) : QString();
}

std::unique_ptr<TDBCQuery> TIBDBExtract::newQuery() const
{
    std::unique_ptr<TDBCQuery> q = m_connection->CreateQuery();
    // Thrown here so that callers can use the result without testing it for null.
    if (!q)
        throw std::runtime_error("The connection gives no query.");
    return q;
}

bool TIBDBExtract::ExtractDatabase()
{
    ProgressMax = kStepCount;
    ProgressPos = 0;
    DoProgressUpdate(0, kStepCount);
    DoStepProgress(0, QStringLiteral("Starting"), 0, kStepCount);
    if (!m_connection) {
        DoErrorMessage(
            QStringLiteral("TIBDBExtract.ExtractDatabase(): Connection property not assigned."));
        return false;
    }
    if (m_connection->ConnectionType == 0) {
        DoErrorMessage(QStringLiteral(
            "TIBDBExtract.ExtractDatabase(): ConnectionType in Connection not specified."));
        return false;
    }
    if (!DBStructure() || !DBStructure()->Objs) {
        DoErrorMessage(QStringLiteral("TIBDBExtract.ExtractDatabase(): DBStructure not assigned."));
        return false;
    }
    // Cleared only after all the checks, so a refused call leaves the earlier content of the
    // structure as it was.
    DBStructure()->ClearStructure();
    DBStructure()->SetDatabaseType(dbInterBase);
    objs().ConnectionOptions.assign(m_connection->ConnectionOptions);

    m_query = newQuery();
    bool failed = false;
    try {
        KeepResponsive();
        openConnection();
        KeepResponsive();
        runSteps();
        ProgressPos = kStepCount;
        DoProgressUpdate(kStepCount, kStepCount);
    } catch (const std::exception& e) {
        DoErrorMessage(db::errorText(e));
        failed = true;
    }
    // Queries go before the attachment that made them.
    m_query.reset();
    // Reached after success and after a caught failure alike, so neither leaves the database
    // attached.
    m_connection->SetConnected(false);
    return !failed;
}

void TIBDBExtract::openConnection()
{
    TCustomObjs& o = objs();
    // An attachment that is already open is closed first, since the options assigned next have to
    // apply to the new one.
    m_connection->SetConnected(false);
    m_connection->IBServerOptions.assign(o.IBServerOptions);
    // The connection reports a failed attachment to its own handler; here it is the
    // extraction's error, reported once by the driver.
    QString openError;
    const TErrorMessageEvent saved = m_connection->OnErrorMessage;
    m_connection->OnErrorMessage = [&openError](TComponent*, const QString& text) {
        if (openError.isEmpty())
            openError = text;
    };
    m_connection->SetConnected(true);
    m_connection->OnErrorMessage = saved;
    // Either sign counts as failure: no attachment, or a reported error although one exists. Of
    // several messages the first is kept, and a general text stands in when there was none.
    if (!m_connection->Connected() || !openError.isEmpty())
        throw std::runtime_error(
            (openError.isEmpty() ? QStringLiteral("The database could not be opened.") : openError)
                .toStdString());
    o.ConnectionOptions.assign(m_connection->ConnectionOptions);
    TIBServerOptions& so = o.IBServerOptions;
    const TIBServerOptions& read = m_connection->IBServerOptions;
    // Only what the attachment determines is copied back, field by field, so the compare options
    // in the structure stay as the caller set them.
    so.IBDatabaseOptions.assign(read.IBDatabaseOptions);
    so.setDBCharSet(read.DBCharSet());
    so.SQLDialect = read.SQLDialect;
    // The structure describes the server it was read from; the body parser's keywords
    // follow it.
    so.SQLServerVersion = read.SQLServerVersion;
}

void TIBDBExtract::runSteps()
{
    // Comes before the table of steps, so that the Has flags and the character set are known when
    // the first step starts.
    ReadDatabaseFacts();
    KeepResponsive();
    struct Step
    {
        const char* caption;
        int kind; // a TCmpObjType, or -1 for always
        void (TIBDBExtract::*read)();
    };
    static const Step kSteps[] = {
        {"Functions", coFunction, &TIBDBExtract::ExtractFunctions},
        {"Domains", coDomain, &TIBDBExtract::ExtractDomains},
        {"Tables", coTable, &TIBDBExtract::ExtractTables},
        {"Views", coView, &TIBDBExtract::ExtractViews},
        {"Generators", coGenerator, &TIBDBExtract::ExtractGenerators},
        {"Procedures", coProcedure, &TIBDBExtract::ExtractProcedures},
        {"Triggers", coTrigger, &TIBDBExtract::ExtractTriggers},
        {"Indexes", coIndex, &TIBDBExtract::ExtractIndexes},
        {"Exceptions", coException, &TIBDBExtract::ExtractExceptions},
        {"Unique's", coUnique, &TIBDBExtract::ExtractUniques},
        {"Primary keys", coPrimaryKey, &TIBDBExtract::ExtractPrimaryKeys},
        {"Foreign keys", coForeignKey, &TIBDBExtract::ExtractForeignKeys},
        {"Checks", coCheck, &TIBDBExtract::ExtractChecks},
        {"Roles", coRole, &TIBDBExtract::ExtractRoles},
        {"Grants", coGrant, &TIBDBExtract::ExtractGrants},
        {"Parsing bodies", -1, &TIBDBExtract::ParseBodies},
    };
    for (const Step& s : kSteps) {
        DoStepProgress(0, QString::fromLatin1(s.caption), ProgressPos, ProgressMax);
        // A kind that was not asked for is skipped but still advances the progress. With only
        // coTable in ExtractObjects, "Tables" and "Parsing bodies" run, and the position still
        // ends at 16.
        if (s.kind < 0 || ExtractObjects.contains(static_cast<TCmpObjType>(s.kind)))
            (this->*s.read)();
        ++ProgressPos;
        DoProgressUpdate(ProgressPos, ProgressMax);
    }
    DoStepProgress(0, QStringLiteral("Finished"), ProgressPos, ProgressMax);
}

void TIBDBExtract::ReadDatabaseFacts()
{
    // The query below can only turn flags on, so they are all cleared first; otherwise a second
    // extraction would keep facts of the previous database.
    HasRoles = HasFieldPrecision = HasArgumentPrecision = HasGeneratorDescription = false;
    HasRoleDescription = HasRoleSystemFlag = HasRelationType = false;
    HasUpdateRule = HasDeleteRule = HasParameterMechanism = false;
    QStringList selects;
    // The left join keeps the database's row even when its character set has no match in
    // rdb$character_sets.
    selects << QStringLiteral(
        " select cast(1 as integer) Typ, cast(d.rdb$character_set_name as varchar(64)) Val1, "
        "cast(c.rdb$default_collate_name as varchar(64)) Val2  from rdb$database d left join "
        "rdb$character_sets c ON (d.rdb$character_set_name = c.rdb$character_set_name)");
    // These numbers must agree with the cases of the switch below; the order of the selects does
    // not matter.
    selects << factSelect(2, "RDB$FIELDS", "RDB$FIELD_PRECISION")
            << factSelect(6, "RDB$RELATIONS", "RDB$RELATION_TYPE")
            << factSelect(7, "RDB$GENERATORS", "RDB$DESCRIPTION")
            << factSelect(8, "RDB$ROLES", "RDB$DESCRIPTION")
            << factSelect(9, "RDB$ROLES", "RDB$SYSTEM_FLAG") << factSelect(10, "RDB$ROLES", nullptr)
            << factSelect(11, "RDB$REF_CONSTRAINTS", "RDB$UPDATE_RULE")
            << factSelect(12, "RDB$REF_CONSTRAINTS", "RDB$DELETE_RULE")
            << factSelect(14, "RDB$PROCEDURE_PARAMETERS", "RDB$PARAMETER_MECHANISM")
            << factSelect(13, "RDB$FUNCTION_ARGUMENTS", "RDB$FIELD_PRECISION");
    TDBCQuery& q = *m_query;
    // All facts come from one statement. A database without RDB$ROLES returns no rows 8, 9 and 10,
    // so HasRoleDescription, HasRoleSystemFlag and HasRoles stay false.
    q.SQL = QStringList{selects.join(QStringLiteral(" union "))};
    for (q.Open(); !q.Eof(); q.Next()) {
        switch (IntOf(q.FieldByName(QStringLiteral("TYP")))) {
        case 1:
            // Replaces the character set that openConnection took over from the connection with
            // the one the database itself records.
            objs().IBServerOptions.setDBCharSet(TrimmedText(q.FieldByName(QStringLiteral("VAL1"))));
            break;
        case 2:
            HasFieldPrecision = true;
            break;
        case 6:
            HasRelationType = true;
            break;
        case 7:
            HasGeneratorDescription = true;
            break;
        case 8:
            HasRoleDescription = true;
            break;
        case 9:
            HasRoleSystemFlag = true;
            break;
        case 10:
            HasRoles = true;
            break;
        case 11:
            HasUpdateRule = true;
            break;
        case 12:
            HasDeleteRule = true;
            break;
        case 13:
            HasArgumentPrecision = true;
            break;
        case 14:
            HasParameterMechanism = true;
            break;
        default:
            break;
        }
    }
    q.Close();
    q.SQL.clear();
}

int TIBDBExtract::countObjects(const QStringList& lines, const QString& caption)
{
    // The count serves only the progress display, so without a listener the query is saved. The -1
    // is meant to be handed on to objectDone, which then reports no position.
    if (!OnStepProgress)
        return -1;
    // Uses the shared query and replaces its text, so a step has to count before it opens its own
    // rows on m_query.
    TDBCQuery& q = *m_query;
    q.SQL = lines;
    q.Open();
    const int count = q.Eof() ? 0 : IntOf(q.Field(0));
    q.Close();
    q.SQL.clear();
    DoStepProgress(1, caption, 0, count);
    return count;
}

void TIBDBExtract::objectDone(const QString& name, int number, int count)
{
    // Zero is a real count; only the negative value from countObjects turns the report off.
    if (count >= 0)
        DoStepProgress(1, name, number, count);
    if (ShowFullLog)
        DoLogNextLine(QStringLiteral("---") + name);
    KeepResponsive();
}

void TIBDBExtract::fieldType(TFldData& field, const QVariant& rawType) const
{
    field.RawType = IntOf(rawType);
    field.DataType = field.MapRawType(field.RawType);
}

void TIBDBExtract::decodeNumeric(TFldData& field, const QVariant& fieldType,
                                 const QVariant& subType, const QVariant& precision,
                                 const QVariant& scale, bool hasPrecisionColumn) const
{
    // Without the precision column a null value is passed along with the flag, so whatever the
    // caller had in precision is ignored. The dialect test relies on the server options that
    // openConnection filled.
    DecodeNumericPrecision(field, IntOf(fieldType), IntOf(subType),
                           hasPrecisionColumn ? precision : QVariant(), scale, hasPrecisionColumn,
                           objs().IBServerOptions.supportsDialect3());
}

} // namespace comparer
