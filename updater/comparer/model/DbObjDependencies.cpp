// The dependency walks of the generic steps: what must exist before an object is created,
// and what must be emptied or dropped before an object is dropped.

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DbObj.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

namespace {

// Returns null for a null object, for anything that is not a field, and for a field whose owner is
// not a table, such as the field description inside a domain.
TTblData* tableOwningColumn(const TDbObj* obj)
{
    const auto* col = dynamic_cast<const TFldData*>(obj);
    return col ? dynamic_cast<TTblData*>(col->OwnerObject) : nullptr;
}

} // namespace

// Settles the DependsOn records one at a time, with Pending as the switch between the branches:
// the first branch that deals with a record clears it and the later ones pass it by. Created() is
// asked again in each branch because a step run by an earlier one may have created the object
// meanwhile. A record no branch handles stays pending, and overrides rely on that: the domain
// version runs this walk first and then picks up the domains still pending.
void TDbObj::PrepareDependencies()
{
    auto* self = dynamic_cast<TFldData*>(this);
    if (self) {
        // A column never creates its own table.
        for (auto& r : DependsOn)
            if (r->LinkedObject && r->LinkedObject->Name == self->OwnerName)
                r->Pending = false;
    }
    // Index loop: creating others may add records to this list.
    for (std::size_t i = 0; i < DependsOn.size(); ++i) {
        // The list may grow and move its storage while steps run, but the record itself is held by
        // a unique_ptr, so this pointer stays good.
        TDependObj* r = DependsOn[i].get();
        TDbObj* l = r->LinkedObject;
        if (!r->Pending || !l)
            continue;
        auto* lTable = dynamic_cast<TTblData*>(l);
        // An empty FieldName means the dependency is on the table as a whole; a record with a
        // field label is not settled here.
        if (lTable && r->FieldName.isEmpty()) {
            if (self && self->IsComputed()) {
                const bool saved = lTable->DeferComputed;
                lTable->SetDeferComputed(true);
                // DeferComputed is turned off again when this column also depends on another
                // computed column of the same table. Depending on table T alone creates T with the
                // flag on; depending on T and on its computed column C creates it with the flag
                // off. The former value is put back afterwards.
                for (const auto& other : DependsOn) {
                    auto* oc = dynamic_cast<TFldData*>(other->LinkedObject);
                    if (other.get() != r && oc && oc->IsComputed() && oc->OwnerObject == lTable)
                        lTable->SetDeferComputed(false);
                }
                lTable->CreateStep();
                lTable->SetDeferComputed(saved);
            } else if (!(KindCode == kind::Table && Name == l->Name)) {
                l->CreateStep();
            }
            r->Pending = false;
        }
        if (r->Pending && !l->Created()) {
            // A column comes into being with its table, so the table's step is run instead of the
            // column's. The record is settled even when the table exists already and no step was
            // needed.
            if (TTblData* owner = tableOwningColumn(l)) {
                if (!owner->Created())
                    owner->CreateStep();
                r->Pending = false;
            }
        }
        if (r->Pending && !l->Created() && KindCode == kind::Trigger && l->KindCode == kind::View)
            l->CreateStep();
        if (r->Pending && !l->Created() && KindCode == kind::Table) {
            if (auto* col = dynamic_cast<TFldData*>(l); col && col->OwnerName == Name)
                r->Pending = false;
        }
        if (r->Pending && !l->Created()) {
            if (auto* prc = dynamic_cast<TPrcData*>(l)) {
                TCustomObjs* target = Owner ? Owner->TargetObjs() : nullptr;
                // A procedure the target already has gets no stub, and its record stays pending.
                if (!(target && target->FindProcedure(prc->Name))) {
                    // A stub with the full parameter list lets callers be created first.
                    if (TCustomSQLExec* script = ScriptStore())
                        script->AddStatement(prc->EmptyCreateText(), TStatementKind::Procedure,
                                             prc->Name, objtype::Procedure, action::CreateEmpty);
                    // Both flags are set even when there is no script. With Created() true, the
                    // next caller that depends on this procedure does not add a second stub.
                    prc->SetEmptied(true);
                    prc->SetCreated(true);
                    r->Pending = false;
                }
            }
        }
        if (r->Pending && !l->Created() && l->KindCode == kind::View) {
            // A view that refers to itself must not start its own step again; its record is only
            // cleared.
            if (!(KindCode == kind::View && Name == l->Name))
                l->CreateStep();
            r->Pending = false;
        }
    }
}

// Works through UsedBy in the same way: each branch clears the records it deals with, and what is
// left pending is open to the code that runs afterwards. A column runs its own pass before this
// one, a domain runs its pass after it.
void TDbObj::ReleaseDependants()
{
    auto* self = dynamic_cast<TFldData*>(this);
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        TDbObj* l = r->LinkedObject;
        if (self && r->Name == self->OwnerName)
            r->Pending = false; // a table's dependency on its own column
        if (!l)
            continue;
        // A dependant that does not exist at this point has nothing to empty or drop.
        if (!l->Created())
            r->Pending = false;
        if (r->Pending) {
            if (auto* prc = dynamic_cast<TPrcData*>(l)) {
                // A body emptied earlier is not emptied twice, but the record is settled either
                // way.
                if (prc->Source != TPrcData::EmptyBodyText())
                    prc->EmptyBodyStep(true);
                r->Pending = false;
            }
        }
        if (r->Pending && KindCode == kind::View) {
            if (auto* col = dynamic_cast<TFldData*>(l); col && col->IsComputed()) {
                col->DropStep();
                r->Pending = false;
            }
        }
        if (r->Pending && l->KindCode == kind::View) {
            l->DropStep();
            // A dropped view is marked as not created, so that a later create step can make it
            // again. One left in a cycle was not dropped and must keep its state.
            if (!l->LeftInCycle)
                l->SetCreated(false);
            r->Pending = false;
        }
        if (r->Pending) {
            if (auto* trg = dynamic_cast<TTrgData*>(l)) {
                // The trigger stays; only its body stops using this object.
                if (trg->Source != TTrgData::EmptyBodyText()) {
                    // The source is replaced before AlterText() is called, so the trigger already
                    // carries the empty body when the statement is built. The comparison above
                    // then keeps a second ALTER from being added for the same trigger.
                    trg->Source = TTrgData::EmptyBodyText();
                    if (TCustomSQLExec* script = ScriptStore())
                        script->AddStatement(trg->AlterText(), TStatementKind::Trigger, trg->Name,
                                             objtype::Trigger, action::EmptyBody);
                }
                r->Pending = false;
            }
        }
        if (r->Pending && l->KindCode == kind::Grant) {
            l->SetCreated(false); // granted again later
            r->Pending = false;
        }
    }
    if (auto* prc = dynamic_cast<TPrcData*>(this)) {
        if (prc->Source != TPrcData::EmptyBodyText()) {
            // Only the stored source changes here; no statement is added. An empty body refers to
            // nothing, so the procedure's own dependencies are settled with it.
            prc->Source = TPrcData::EmptyBodyText();
            for (auto& r : DependsOn)
                r->Pending = false;
        }
        // Second pass for a procedure's dependants. The loop above has settled the procedures,
        // views, triggers and grants it met, so this drops existing objects of other kinds. Fields
        // are left out.
        for (std::size_t i = 0; i < UsedBy.size(); ++i) {
            TDependObj* r = UsedBy[i].get();
            TDbObj* l = r->LinkedObject;
            if (r->Pending && l && l->Created() && l->KindCode != kind::Field) {
                l->DropStep();
                r->Pending = false;
            }
        }
    }
}

} // namespace comparer
