/*
 * Implements the generic behaviour of a database object: its default texts and the recursive steps
 * that put its statements into the update script. CreateStep handles what the object needs before
 * writing its own statement, and DropStep first releases what depends on it, so the script order
 * follows from the recursion. The Created flag, shared with the counterpart on the other side,
 * tells later steps what exists at that point of the script. LeftInCycle and Withheld mark objects
 * that the script passes over, and Withheld spreads to whatever needs them.
 */
#include "updater/comparer/model/DbObj.h"

#include "updater/comparer/base/DescriptionTexts.h"
#include "updater/comparer/base/ObjectNames.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DataBaseObj.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DependencyWalk.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

TDbObj::TDbObj(TCustomObjs* owner) : Owner(owner)
{
}

// Defined here because the header only forward-declares TDependObj, and destroying the records
// needs the complete type.
TDbObj::~TDbObj()
{
    UsedBy.clear();
    DependsOn.clear();
}

void TDbObj::SetCreated(bool value)
{
    FCreated = value;
    // The counterpart's flag is written directly: calling its SetCreated would come back here
    // without end when the two point at each other.
    if (Counterpart)
        Counterpart->FCreated = value;
}

// An object with neither name, such as a constraint built without them, is shown by its create
// statement.
QString TDbObj::Caption() const
{
    if (!Name.isEmpty())
        return Name;
    if (!AltName.isEmpty())
        return AltName;
    return CreateText();
}

TDatabaseType TDbObj::DatabaseType() const
{
    return Owner ? Owner->DatabaseType : dbAbstract;
}

TCmpObjSetType TDbObj::CompareObjects() const
{
    return Owner ? Owner->CompareObjects : TCmpObjSetType();
}

TCustomSQLExec* TDbObj::ScriptStore() const
{
    // Null is a normal result: the steps then update their flags without writing statements.
    return Owner ? Owner->SQLExec : nullptr;
}

// A record counts only while it is marked pending and its object is still absent; a link to the
// object itself is ignored, as it could never be satisfied beforehand.
bool TDbObj::HasPendingDependencies() const
{
    for (const auto& r : DependsOn)
        if (r->Pending && r->LinkedObject && !r->LinkedObject->Created() && r->LinkedObject != this)
            return true;
    return false;
}

std::uint8_t TDbObj::StatementObjType() const
{
    switch (KindCode) {
    case kind::Domain:
        return objtype::Domain;
    case kind::Table:
        return objtype::Table;
    case kind::Field:
        return objtype::Field;
    case kind::View:
        return objtype::View;
    case kind::Index:
        return objtype::Index;
    case kind::Procedure:
        return objtype::Procedure;
    case kind::Trigger:
        return objtype::Trigger;
    case kind::Generator:
        return objtype::Generator;
    case kind::Exception:
        return objtype::Exception;
    case kind::Function:
        return objtype::Function;
    case kind::Role:
        return objtype::Role;
    case kind::Grant:
        return objtype::Grant;
    case kind::PrimaryKey:
        return objtype::PrimaryKey;
    case kind::ForeignKey:
        return objtype::ForeignKey;
    case kind::Unique:
        return objtype::Unique;
    case kind::Check:
        return objtype::Check;
    // The general constraint code counts as a foreign key, which agrees with the type a TCtrData
    // has until SetConstraintType is called.
    case kind::Constraint:
        return objtype::ForeignKey;
    default:
        return objtype::None;
    }
}

QString TDbObj::AlterText() const
{
    return QStringLiteral("/* Alter <...> */");
}

// An empty snapshot counts as none, and the text is then built from the present state.
QString TDbObj::BaselineText() const
{
    return SnapshotText.isEmpty() ? CreateText() : SnapshotText;
}

QString TDbObj::CommentLine(const QString& text) const
{
    return QStringLiteral("/* ") + text + QStringLiteral(" */");
}

QString TDbObj::QuotedName(const QString& text) const
{
    if (!Owner)
        return text;
    return QuoteName(text, Owner->DatabaseType, Owner->IBServerOptions);
}

// A comment naming the object comes first, then the statement: for column B of table A, ALTER
// TABLE A DROP B. Kinds not listed in the switch get the comment alone, so they have to override
// this method, as constraints do.
QString TDbObj::DropText() const
{
    QString text = QStringLiteral("/* Drop: ") + Name + QStringLiteral(" (") + ClassName() +
                   QStringLiteral(") */") + kCrLf;
    switch (KindCode) {
    case kind::Domain:
        text += QStringLiteral("DROP DOMAIN ") + QuotedName(Name);
        break;
    case kind::Field:
        text += QStringLiteral("ALTER TABLE ") + QuotedName(ParentName()) +
                QStringLiteral(" DROP ") + QuotedName(Name);
        break;
    case kind::Index:
        text += QStringLiteral("DROP INDEX ") + QuotedName(Name);
        break;
    case kind::Exception:
        text += QStringLiteral("DROP EXCEPTION ") + QuotedName(Name);
        break;
    case kind::Function:
        text += QStringLiteral("DROP EXTERNAL FUNCTION ") + QuotedName(Name);
        break;
    default:
        break;
    }
    return text;
}

QString TDbObj::DescriptionText() const
{
    if (!CompareObjects().contains(coDescription))
        return QString();
    // The update mode is an InterBase option; for other database types, or without an owner, the
    // default is used.
    const TUpdateDescriptionType mode =
        DatabaseType() == dbInterBase && Owner
            ? Owner->IBServerOptions.IBCompareOptions.UpdateDescriptionMode
            : udDescribe;
    TDescribedKind dk = TDescribedKind::None;
    QString ownerName;
    switch (KindCode) {
    case kind::Domain:
        dk = TDescribedKind::Domain;
        break;
    case kind::Table:
        dk = TDescribedKind::Table;
        break;
    case kind::View:
        dk = TDescribedKind::View;
        break;
    case kind::Procedure:
        dk = TDescribedKind::Procedure;
        break;
    case kind::Trigger:
        dk = TDescribedKind::Trigger;
        break;
    case kind::Exception:
        dk = TDescribedKind::Exception;
        break;
    case kind::Index:
        dk = TDescribedKind::Index;
        break;
    case kind::Function:
        dk = TDescribedKind::Function;
        break;
    case kind::Generator:
        dk = TDescribedKind::Generator;
        break;
    case kind::Role:
        dk = TDescribedKind::Role;
        break;
    case kind::Field: {
        const auto* f = static_cast<const TFldData*>(this);
        // A column without an owner gives kind 0 and returns below, so OwnerObject is not null
        // where its name is read. The owner's kind also tells a table column, a view column and a
        // parameter apart.
        const int ownerKind = f->OwnerObject ? f->OwnerObject->KindCode : 0;
        if (ownerKind == kind::Table)
            dk = TDescribedKind::Column;
        else if (ownerKind == kind::View)
            dk = TDescribedKind::ViewColumn;
        else if (ownerKind == kind::Procedure)
            dk = TDescribedKind::Parameter;
        else
            return QString();
        ownerName = f->OwnerObject->Name;
        break;
    }
    default:
        // The database object sets no kind code of its own, so it is recognised by its class.
        if (dynamic_cast<const TDataBaseObj*>(this))
            dk = TDescribedKind::Database;
    }
    return DescriptionStatement(
        mode, dk, Name, ownerName, Description, [this](const QString& n) { return QuotedName(n); },
        CommentLine(Description));
}

namespace {

// Created takes precedence over both marks: a marked object that exists in the database does not
// hold back the objects that need it.
bool leftOut(const TDbObj& obj)
{
    return !obj.Created() && (obj.LeftInCycle || obj.Withheld);
}

// What obj needs that the script left out (a view left in a ring, a step withheld), directly or
// as the owner of a column it needs; nullptr when there is none.
const TDbObj* leftOutNeed(const TDbObj& obj)
{
    for (const auto& r : obj.DependsOn) {
        const TDbObj* l = r->LinkedObject;
        if (!l || l == &obj)
            continue;
        if (leftOut(*l))
            return l;
        // The mark sits on the table or view, not on its columns, so a needed column is traced to
        // its owner. The object's own columns are skipped, or it would be waiting for itself.
        if (const auto* column = dynamic_cast<const TFldData*>(l); column && column->OwnerObject &&
                                                                   column->OwnerObject != &obj &&
                                                                   leftOut(*column->OwnerObject))
            return column->OwnerObject;
    }
    return nullptr;
}

} // namespace

// Runs the prerequisites, then writes the create statement at most once. The walk step object
// lives until this method returns, so it spans the nested steps as well. Kinds adapt the step
// through PrepareDependencies, CreateStatementText and AfterCreate.
void TDbObj::CreateStep()
{
    const TWalkStep step(*this, TWalkKind::Create);
    if (!step.Proceed())
        return;
    PrepareDependencies();
    // Prerequisites may have been written by now, but an object left in a cycle adds no statement
    // and stays uncreated.
    if (LeftInCycle)
        return;
    // Tested after the prerequisites, since a nested step may have created this object. An
    // existing object also passes here: it gets no statement, but AfterCreate still runs.
    if (Created()) {
        AfterCreate();
        return;
    }
    TCustomSQLExec* script = ScriptStore();
    // The server would refuse it for want of what was left out: it is left out too, named.
    if (const TDbObj* need = leftOutNeed(*this)) {
        // The mark makes the omission spread: if view A is left in a cycle, procedure B that needs
        // A is withheld, and a trigger that needs B is withheld in its turn when its step runs.
        Withheld = true;
        if (script)
            script->AddWithheld(CommentLine(Name + QStringLiteral(" not made while ") + need->Name +
                                            QStringLiteral(" is not")));
        return;
    }
    if (script) {
        if (KindCode == kind::Procedure) {
            script->AddStatement(CreateStatementText(), TStatementKind::Procedure, Name,
                                 objtype::Procedure, action::Create);
        } else if (KindCode == kind::Trigger) {
            script->AddStatement(CreateStatementText(), TStatementKind::Trigger, Name,
                                 objtype::Trigger, action::Create);
        } else {
            // The parent name is passed on so that a column's statement is recorded together with
            // its table.
            script->AddStatement(CreateStatementText(), TStatementKind::Statement, Name,
                                 StatementObjType(), action::Create, ParentName());
        }
    }
    if (auto* trg = dynamic_cast<TTrgData*>(this)) {
        trg->CreatedSource = Source;
        // The trigger is in the script now, so the records of its users no longer count as
        // pending.
        for (auto& r : UsedBy)
            r->Pending = false;
    }
    // Descriptions follow the create statement because the object has to exist before it can be
    // described. This step covers columns, procedures and procedure parameters; empty descriptions
    // are skipped.
    if (script && CompareObjects().contains(coDescription)) {
        if (KindCode == kind::Field && !Description.isEmpty()) {
            script->AddDescription(this);
        } else if (auto* prc = dynamic_cast<TPrcData*>(this)) {
            if (!Description.isEmpty())
                script->AddDescription(this);
            for (const auto* list : {&prc->InputParams, &prc->OutputParams})
                for (const auto& p : *list)
                    if (!p->Description.isEmpty())
                        script->AddDescription(p.get());
        }
    }
    // Set before AfterCreate, so whatever that starts already sees this object, and its
    // counterpart, as existing.
    SetCreated(true);
    AfterCreate();
}

// Mirrors CreateStep: dependants go first, then the object itself. An object already gone returns
// at once, so several dependency paths may lead to the same drop.
void TDbObj::DropStep()
{
    if (!Created())
        return;
    if (Owner && (KindCode == kind::Table || KindCode == kind::Generator)) {
        // What the template still has is kept, whatever depends on it.
        if (TCustomObjs* master = Owner->MasterObjs()) {
            const TObjListKind list =
                KindCode == kind::Table ? TObjListKind::Tables : TObjListKind::Generators;
            // Returning here leaves Created true, so a caller can see that the object is still
            // there. Without a linked master this test is passed over.
            if (master->Find(list, Name))
                return;
        }
    }
    const TWalkStep step(*this, TWalkKind::Drop);
    if (!step.Proceed())
        return;
    ReleaseDependants();
    if (LeftInCycle)
        return;
    // Tested again because releasing the dependants can lead back to this object and drop it, and
    // a second DROP would fail.
    if (Created()) {
        // The columns vanish with their table or view, so only their flags change. A later
        // DropStep on such a column then returns at once instead of altering a table that is gone.
        if (auto* t = dynamic_cast<TTblData*>(this))
            for (auto& f : t->Fields)
                f->SetCreated(false);
        if (auto* v = dynamic_cast<TViwData*>(this))
            for (auto& f : v->Columns)
                f->SetCreated(false);
        if (TCustomSQLExec* script = ScriptStore()) {
            // An unnamed constraint is recorded under the name the server gave it, the one its
            // drop statement uses.
            const QString objName = kind::isConstraint(KindCode) && Name.isEmpty() ? AltName : Name;
            script->AddStatement(DropText(), TStatementKind::Statement, objName, StatementObjType(),
                                 action::Drop, ParentName());
        }
        SetCreated(false);
    }
    AfterDrop();
}

} // namespace comparer
