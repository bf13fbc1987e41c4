#include "updater/comparer/model/TblData.h"

#include "updater/comparer/base/ScriptTexts.h"
#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/DependencyWalk.h"
#include "updater/comparer/model/TrgData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

TFldData* TTblData::AddField(const QString& name)
{
    auto f = std::make_unique<TFldData>(Owner);
    f->Name = name;
    f->OwnerName = Name;
    f->OwnerObject = this;
    f->Position = static_cast<int>(Fields.size());
    Fields.push_back(std::move(f));
    return Fields.back().get();
}

QString TTblData::CreateText() const
{
    QString text = QStringLiteral("CREATE ");
    if (GlobalTemporary)
        text += QStringLiteral("GLOBAL TEMPORARY ");
    text += QStringLiteral("TABLE ") + FullName();
    if (!ExternalFile.isEmpty())
        text += kCrLf + QStringLiteral("EXTERNAL FILE ") + QuoteLiteral(ExternalFile) + kCrLf;
    if (!Fields.empty()) {
        QString cols;
        for (const auto& f : Fields) {
            if (DeferComputed && f->IsComputed())
                continue;
            cols += f->CreateText() + QStringLiteral(",") + kCrLf;
        }
        cols.chop(1 + kCrLf.size());
        text += QStringLiteral("(") + cols + QStringLiteral(")");
    }
    if (OnCommitAction == 1)
        text += kCrLf + QStringLiteral(" ON COMMIT DELETE ROWS");
    else if (OnCommitAction == 2)
        text += kCrLf + QStringLiteral(" ON COMMIT PRESERVE ROWS");
    return text;
}

QString TTblData::DropText() const
{
    return QStringLiteral("DROP TABLE ") + FullName();
}

void TTblData::SetFieldOrderChanged(bool value)
{
    FieldOrderChanged = value;
    if (auto* other = dynamic_cast<TTblData*>(Counterpart))
        other->FieldOrderChanged = true;
}

void TTblData::SetRelationType(int relationType)
{
    GlobalTemporary = relationType == 4 || relationType == 5;
    OnCommitAction = relationType == 4 ? 2 : relationType == 5 ? 1 : 0;
}

void TTblData::ReleaseDependants()
{
    if (TCustomObjs* target = Owner ? Owner->TargetObjs() : nullptr) {
        for (const auto& e : target->List(TObjListKind::Triggers).Entries()) {
            auto* trg = dynamic_cast<TTrgData*>(e.Obj);
            if (trg && trg->RelationName == Name && trg->Created())
                trg->DropStep();
        }
        // An index names its table as its parent.
        for (const auto& e : target->List(TObjListKind::Indexes).Entries())
            if (e.Obj->ParentName() == Name)
                e.Obj->DropStep();
    }
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        TDbObj* l = r->LinkedObject;
        if (l == this) {
            r->Pending = false;
            continue;
        }
        if (!r->Pending || !l)
            continue;
        if (kind::isConstraint(l->KindCode)) {
            l->DropStep();
            r->Pending = false;
        } else if (auto* col = dynamic_cast<TFldData*>(l); col && col->IsComputed()) {
            col->DropStep();
        }
    }
    for (const auto& f : Fields)
        if (f->Created() && f->IsComputed())
            f->ReleaseDependants();
    TDbObj::ReleaseDependants();
}

void TTblData::PrepareDependencies()
{
    for (const auto& f : Fields) {
        if (!f->IsComputed() || !DeferComputed)
            f->SetCreated(true);
        if (f->IsComputed() && !DeferComputed)
            f->PrepareDependencies();
    }
}

void TTblData::CreateStep()
{
    const TWalkStep step(*this, TWalkKind::Create);
    if (!step.Proceed())
        return;
    if (Created() && !DeferComputed) {
        for (const auto& f : Fields) {
            if (f->IsComputed() && !f->Created() && !f->HasPendingDependencies() &&
                !f->AwaitsAProcedure()) {
                f->CreateStep();
                SetFieldOrderChanged(true);
            }
        }
        return;
    }
    if (Created())
        return;
    PrepareDependencies();
    if (LeftInCycle)
        return;
    if (!Created()) {
        if (TCustomSQLExec* script = ScriptStore()) {
            script->AddStatement(CreateStatementText(), TStatementKind::Statement, Name,
                                 objtype::Table, action::Create);
            script->AddComment(kCrLf);
        }
    }
    SetCreated(true);
    AfterCreate();
}

} // namespace comparer
