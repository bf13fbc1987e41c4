// The dependency walks of a procedure: the views its body reads before it is created or
// altered, and the computed columns that call it before it is dropped.

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/PrcData.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"
#include "updater/comparer/script/CustomSQLExec.h"

namespace comparer {

void TPrcData::PrepareDependencies()
{
    TDbObj::PrepareDependencies();
    TCustomSQLExec* script = ScriptStore();
    TCustomObjs* master = Owner ? Owner->MasterObjs() : nullptr;
    TCustomObjs* target = Owner ? Owner->TargetObjs() : nullptr;
    // Index loop: creating a view may add records to this list.
    for (std::size_t i = 0; i < DependsOn.size(); ++i) {
        auto* view = dynamic_cast<TViwData*>(DependsOn[i]->LinkedObject);
        if (!view)
            continue;
        const QString names = view->Name + QStringLiteral(" for procedure: ") + Name;
        if (!view->Created()) {
            if (script)
                script->AddComment(QStringLiteral("Create view: ") + names);
            view->CreateStep();
        }
        TViwData* mv = master ? master->FindView(view->Name) : nullptr;
        TViwData* tv = target ? target->FindView(view->Name) : nullptr;
        if (!mv || !tv || mv->CurrentSQL == tv->CurrentSQL)
            continue;
        if (script) {
            script->AddComment(CommentLine(QStringLiteral("Alter view (drop/create): ") + names));
            script->AddComment(CommentLine(QStringLiteral("Alter view (drop): ") + names));
        }
        tv->DropStep();
        if (script)
            script->AddComment(CommentLine(QStringLiteral("Alter view (create): ") + names));
        mv->CreateStep();
        tv->CurrentSQL = mv->CurrentSQL;
    }
}

void TPrcData::ReleaseDependants()
{
    TDbObj::ReleaseDependants();
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        if (!r->Pending || !r->LinkedObject)
            continue;
        TFldData* column = dynamic_cast<TFldData*>(r->LinkedObject);
        if (!column && !r->FieldName.isEmpty())
            if (auto* table = dynamic_cast<TTblData*>(r->LinkedObject))
                column = table->FindField(r->FieldName);
        if (column && column->IsComputed()) {
            column->DropStep();
            r->Pending = false;
        }
    }
}

} // namespace comparer
