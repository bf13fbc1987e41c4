// What a column does around its own create and drop: clearing the way before a drop or a
// type change, creating what it needs first, and adding a NOT NULL column to a table that
// may already hold rows without inventing values for them.

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DependencyWalk.h"
#include "updater/comparer/model/DmnData.h"
#include "updater/comparer/model/FldData.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

// Runs the plain base step unless a NOT NULL column joins a table that may hold rows. In that case
// the work is split: for column F of table T with default 0, the script adds F as nullable, sets F
// = 0 where it is null, and then sets NOT NULL.
void TFldData::CreateStep()
{
    auto* table = dynamic_cast<TTblData*>(OwnerObject);
    // The table's counterpart tells whether there are rows. Without a counterpart the table is
    // treated as if it had some, and the careful way is taken.
    const auto* live = table ? dynamic_cast<const TTblData*>(table->Counterpart) : nullptr;
    // Only a NOT NULL column joining a table that already holds rows needs care: Firebird 3
    // would refuse or fill them with values nobody chose.
    if (Created() || Nullable || IsComputed() || !table || !table->Created() ||
        (live && !live->HoldsRows)) {
        TDbObj::CreateStep();
        return;
    }
    // Must stay a named local: its destructor takes the column off the walk, so the column counts
    // as being created until this method returns.
    const TWalkStep step(*this, TWalkKind::Create);
    if (!step.Proceed())
        return;
    PrepareDependencies();
    // Preparing the dependencies can itself find a cycle that includes this column, and then no
    // statement may be written for it.
    if (LeftInCycle)
        return;
    // The column may also have been created while its dependencies were prepared. Adding it a
    // second time would fail, so only the follow-up work remains.
    if (Created()) {
        AfterCreate();
        return;
    }
    if (TCustomSQLExec* script = ScriptStore()) {
        const QString t = QuotedName(OwnerName);
        const QString f = QuotedName(Name);
        const QString setNotNull = QStringLiteral("ALTER TABLE ") + t +
                                   QStringLiteral(" ALTER COLUMN ") + f +
                                   QStringLiteral(" SET NOT NULL");
        script->AddStatement(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD ") + f +
                                 QLatin1Char(' ') + NullableDefinition(),
                             TStatementKind::Statement, Name, objtype::Field, action::Create,
                             OwnerName);
        const QString fill = EffectiveDefault();
        // The fill has to come before SET NOT NULL, because rows still holding null conflict with
        // it. The WHERE clause leaves rows that already have a value alone.
        if (!fill.isEmpty()) {
            script->AddStatement(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + f +
                                     QStringLiteral(" = ") + fill + QStringLiteral(" WHERE ") + f +
                                     QStringLiteral(" IS NULL"),
                                 TStatementKind::Statement, Name, objtype::Field, action::Update,
                                 OwnerName);
            script->AddStatement(setNotNull, TStatementKind::Statement, Name, objtype::Field,
                                 action::Alter, OwnerName);
        } else {
            // With no value to fill in, the column stays nullable and the NOT NULL statement goes
            // into the script only as a comment.
            LeftNullable = true;
            script->AddWithheld(CommentLine(
                QStringLiteral("NOT NULL not supported without a default to fill existing "
                               "rows; the column was added nullable:") +
                kCrLf + setNotNull));
        }
        if (CompareObjects().contains(coDescription) && !Description.isEmpty())
            script->AddDescription(this);
    }
    SetCreated(true);
    AfterCreate();
}

// True when a computed column uses a procedure whose wanted text differs from the CurrentSQL of
// its counterpart. The texts are compared exactly, and a procedure without a counterpart does not
// count.
bool TFldData::AwaitsAProcedure() const
{
    if (!IsComputed())
        return false;
    for (const auto& r : DependsOn) {
        const auto* procedure = dynamic_cast<const TPrcData*>(r->LinkedObject);
        const auto* live =
            procedure ? dynamic_cast<const TPrcData*>(procedure->Counterpart) : nullptr;
        if (live && procedure->CreateText() != live->CurrentSQL)
            return true;
    }
    return false;
}

// Runs in three stages: this column's own dependants, with notes in the script saying why they are
// touched, then the target's views on the whole table, and last the base walk for what is still
// pending.
void TFldData::ReleaseDependants()
{
    TCustomSQLExec* script = ScriptStore();
    const QString self = OwnerName + QStringLiteral("(") + Name + QStringLiteral(")");
    // Index loop: dropping others may add records to this list.
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        TDbObj* l = r->LinkedObject;
        if (!r->Pending || !l)
            continue;
        if (auto* prc = dynamic_cast<TPrcData*>(l)) {
            // A procedure already emptied gets no second note or statement; its record stays
            // pending here and is left to the base walk.
            if (prc->Source != TPrcData::EmptyBodyText()) {
                if (script)
                    script->AddComment(CommentLine(QStringLiteral("Empty ") + prc->Name +
                                                   QStringLiteral(" for drop ") + self));
                prc->EmptyBodyStep(true);
                r->Pending = false;
            }
        } else if (auto* col = dynamic_cast<TFldData*>(l); col && col->IsComputed()) {
            const QString note =
                CommentLine(QStringLiteral("Drop ") + col->OwnerName + QStringLiteral("(") +
                            col->Name + QStringLiteral(") for drop ") + self);
            // The column's own drop may first drop views that read it.
            if (script)
                script->CommentStep(note, col->Name, [col] { col->DropStep(); });
            else
                col->DropStep();
            r->Pending = false;
        } else if (l->KindCode == kind::Index || kind::isConstraint(l->KindCode)) {
            l->DropStep();
            r->Pending = false;
        }
    }
    if (TCustomObjs* target = Owner ? Owner->TargetObjs() : nullptr) {
        for (const auto& e : target->List(TObjListKind::Views).Entries()) {
            TDbObj* view = e.Obj;
            for (std::size_t i = 0; i < view->DependsOn.size(); ++i) {
                TDependObj* r = view->DependsOn[i].get();
                // These views are tied to the table as a whole, so they are not found through this
                // column's UsedBy. The table is matched by name.
                if (r->Pending && r->LinkedObject && r->LinkedObject->KindCode == kind::Table &&
                    r->LinkedObject->Name == OwnerName) {
                    // Cleared before the drop, so that if the view's own step leads back here, the
                    // record no longer starts another drop.
                    r->Pending = false;
                    view->DropStep();
                }
            }
        }
    }
    TDbObj::ReleaseDependants();
}

void TFldData::PrepareDependencies()
{
    TDbObj::PrepareDependencies();
    if (DataType == dt::DomainRef && Owner) {
        // The domain is looked up by name among the master's objects, so it is created even if no
        // dependency record points to it.
        if (TCustomObjs* master = Owner->MasterObjs())
            if (TDmnData* d = master->FindDomain(DomainName); d && !d->Created())
                d->CreateStep();
    }
    if (IsComputed()) {
        // The base walk has no branch for functions, so those a computed expression calls are
        // still pending here and are created now.
        for (std::size_t i = 0; i < DependsOn.size(); ++i) {
            TDependObj* r = DependsOn[i].get();
            if (r->Pending && r->LinkedObject && r->LinkedObject->KindCode == kind::Function) {
                r->LinkedObject->CreateStep();
                r->Pending = false;
            }
        }
    }
}

void TFldData::AfterDrop()
{
    TDbObj::AfterDrop();
    // Dropping a column moves the ones behind it, so the table is told that its field order
    // changed. Fields owned by anything else are passed over.
    if (auto* table = dynamic_cast<TTblData*>(OwnerObject))
        table->SetFieldOrderChanged(true);
}

} // namespace comparer
