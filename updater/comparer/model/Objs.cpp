/*
 * Writes the complete creation script of a structure and offers lookups for fields, parameters and
 * roles. GenerateScript fills ScriptLines through the write helpers, which share the current
 * statement terminator, while SaveScript moves the result into a caller's list. Sections are
 * ordered so that domains precede tables, tables precede their indexes and constraints, and roles
 * precede grants. SnapshotBodies separately records the texts of views, procedures and triggers
 * before later steps alter them.
 */
#include "updater/comparer/model/Objs.h"

#include "updater/comparer/base/ScriptTexts.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/RolData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"

namespace comparer {

TObjs::~TObjs()
{
    FreeObjects();
}

void TObjs::Clear()
{
    FreeObjects();
    TCustomObjs::Clear();
}

// Call this while the bodies are still the original ones. Both fields start out equal; CurrentSQL
// can then follow changes, as when a procedure is reduced to its stub, while SnapshotText keeps
// the starting text.
void TObjs::SnapshotBodies()
{
    for (auto k : {TObjListKind::Views, TObjListKind::Procedures, TObjListKind::Triggers}) {
        for (const auto& e : List(k).Entries()) {
            e.Obj->SnapshotText = e.Obj->CreateText();
            e.Obj->CurrentSQL = e.Obj->SnapshotText;
        }
    }
}

TFldData* TObjs::FindTableField(const QString& table, const QString& column) const
{
    const TTblData* t = FindTable(table);
    return t ? t->FindField(column) : nullptr;
}

TFldData* TObjs::FindViewField(const QString& view, const QString& column) const
{
    const TViwData* v = FindView(view);
    return v ? v->FindColumn(column) : nullptr;
}

TFldData* TObjs::FindProcedureParameter(const QString& procedure, const QString& parameter) const
{
    const TPrcData* p = FindProcedure(procedure);
    if (!p)
        return nullptr;
    // Input parameters are searched first, so an input hides an output of the same name.
    if (TFldData* f = FindFieldIn(p->InputParams, parameter))
        return f;
    return FindFieldIn(p->OutputParams, parameter);
}

// Users, logins and roles share one list, so a name alone is not enough: RoleKind must match too.
// The name comparison here is case-sensitive.
TDbObj* TObjs::findRoleOfKind(const QString& name, int roleKind) const
{
    for (const auto& e : List(TObjListKind::Roles).Entries()) {
        const auto* r = dynamic_cast<const TRolData*>(e.Obj);
        if (r && r->RoleKind == roleKind && r->Name == name)
            return e.Obj;
    }
    return nullptr;
}

// Existing content of lines is kept and the script is appended to it. ScriptLines is left empty,
// so the text must be taken from lines.
void TObjs::SaveScript(QStringList& lines)
{
    ScriptLines.clear();
    GenerateScript();
    lines.append(ScriptLines);
    ScriptLines.clear();
}

void TObjs::writeHeader()
{
    const TIBServerOptions& so = IBServerOptions;
    const TIBDatabaseOptions& db = so.IBDatabaseOptions;
    // SET NAMES and the dialect come before CREATE DATABASE because they apply to the connection
    // that statement opens.
    if (ScriptOptions.DBCharSet && !SetNamesText(so).isEmpty())
        ScriptLines << SetNamesText(so) + QStringLiteral(";") + kCrLf;
    // Any dialect other than 2 or 3 writes no line.
    if (ScriptOptions.SQLDialect && (so.SQLDialect == 2 || so.SQLDialect == 3))
        ScriptLines << QStringLiteral("SET SQL DIALECT %1;").arg(so.SQLDialect) + kCrLf;
    // Without a database name the whole statement is left out; user, page size and character set
    // are each added only when known.
    if (ScriptOptions.Connect && !ConnectionOptions.DatabaseName.isEmpty()) {
        // The password never enters a script text; the runner supplies its own credential.
        QString text =
            QStringLiteral("CREATE DATABASE ") + QuoteLiteral(ConnectionOptions.DatabaseName);
        if (!ConnectionOptions.UserName.isEmpty())
            text += kCrLf + QStringLiteral(" USER ") + QuoteLiteral(ConnectionOptions.UserName);
        if (db.PageSize > 0)
            text += kCrLf + QStringLiteral("PAGE_SIZE ") + QString::number(db.PageSize);
        if (!so.DBCharSet().isEmpty())
            text += QStringLiteral("  DEFAULT CHARACTER SET ") + so.DBCharSet();
        ScriptLines << text + QStringLiteral(";") + kCrLf;
    }
    // A major ODS of 0 leaves out the version comment. Values 11 and 2 print as 11.2.
    if (db.ODSMajor > 0)
        ScriptLines << QStringLiteral("/* Server Version: ") + db.ServerVersion +
                           QStringLiteral(".  ODS Version: ") + QString::number(db.ODSMajor) +
                           QStringLiteral(".") + QString::number(db.ODSMinor) +
                           QStringLiteral(". */") + kCrLf;
}

// Suits objects whose text can end with the current terminator; bodies containing semicolons go
// through writeBodies.
void TObjs::writeObjects(TObjListKind kind, bool blankAfterEach)
{
    for (const auto& e : List(kind).Entries()) {
        const QString text = e.Obj->CreateText();
        // A role or grant that gives no creation text is left out of the script.
        if (text.isEmpty() && (kind == TObjListKind::Roles || kind == TObjListKind::Grants))
            continue;
        ScriptLines << text + Terminator;
        if (blankAfterEach)
            ScriptLines << QString();
    }
}

void TObjs::writeBodies(TObjListKind kind)
{
    // An empty list must not leave a bare pair of SET TERM lines.
    if (List(kind).Count() == 0)
        return;
    // Bodies contain semicolons, which would end the statement early, so ^ takes over as
    // terminator. Each SET TERM line is itself closed by the terminator still in force: the first
    // by ; and the last by ^.
    ScriptLines << QStringLiteral("SET TERM ^ ;") + kCrLf;
    Terminator = kCrLf + QStringLiteral("^");
    for (const auto& e : List(kind).Entries()) {
        ScriptLines << e.Obj->CreateText() + Terminator;
        ScriptLines << QString();
    }
    ScriptLines << QStringLiteral("SET TERM ; ^") + kCrLf;
    // Terminator is shared state and has to match the SET TERM just written, or the following
    // sections would end with ^.
    Terminator = QStringLiteral(";");
}

void TObjs::writeConstraints()
{
    // One pass per kind puts every primary and unique key ahead of the foreign keys, which can
    // only be created once the key they refer to exists.
    for (int pass : {kind::PrimaryKey, kind::Unique, kind::ForeignKey, kind::Check}) {
        for (const auto& e : List(TObjListKind::Constraints).Entries()) {
            TDbObj* c = e.Obj;
            // The general constraint code is treated as a foreign key, so such an entry is written
            // in the third pass.
            const int code = c->KindCode == kind::Constraint ? kind::ForeignKey : c->KindCode;
            if (code != pass)
                continue;
            if (!c->Name.isEmpty())
                ScriptLines << c->CommentLine(c->Name);
            // A constraint the server named carries that name as its label.
            if (!c->AltName.isEmpty())
                ScriptLines << c->CommentLine(c->AltName);
            ScriptLines << c->CreateText() + Terminator;
            ScriptLines << QString();
        }
    }
}

void TObjs::GenerateScript()
{
    TIBCompareOptions& co = IBServerOptions.IBCompareOptions;
    const TUpdateDescriptionType savedMode = co.UpdateDescriptionMode;
    // Descriptions are switched from system table updates to statements for the length of this
    // run: DESCRIBE below st_FireBird_2x, COMMENT from there on.
    if (co.UpdateDescriptionMode == udSysTables)
        co.UpdateDescriptionMode =
            IBServerOptions.SQLServerVersion < st_FireBird_2x ? udDescribe : udComment;
    ScriptLines.clear();
    Terminator = QStringLiteral(";");
    writeHeader();
    ScriptLines << QString() << QString();
    writeObjects(TObjListKind::Functions, true);
    ScriptLines << QString();
    writeObjects(TObjListKind::Domains, true);
    writeObjects(TObjListKind::Tables, true);
    writeObjects(TObjListKind::Indexes, false);
    writeConstraints();
    writeObjects(TObjListKind::Exceptions, true);
    ScriptLines << QString();
    writeObjects(TObjListKind::Generators, false);
    ScriptLines << QString();
    writeObjects(TObjListKind::Views, true);
    writeBodies(TObjListKind::Procedures);
    writeBodies(TObjListKind::Triggers);
    ScriptLines << QString();
    writeObjects(TObjListKind::Roles, false);
    ScriptLines << QString();
    writeObjects(TObjListKind::Grants, false);
    ScriptLines << QString();
    // The option belongs to the shared server options, so the caller's mode must be put back; an
    // early return added above would leave it changed.
    co.UpdateDescriptionMode = savedMode;
}

} // namespace comparer
