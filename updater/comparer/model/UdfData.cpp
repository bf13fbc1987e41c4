#include "updater/comparer/model/UdfData.h"

#include "updater/comparer/model/CustomObjs.h"
#include "updater/comparer/model/DependObj.h"
#include "updater/comparer/model/TblData.h"
#include "updater/comparer/model/ViwData.h"

#include <QStringList>

namespace comparer {

const char* const kExternalFunctionsQuery =
    "select * from rdb$Functions where (rdb$system_flag<>1 or rdb$system_flag is null) "
    "and rdb$legacy_flag = 1 and rdb$package_name is null order by Rdb$Function_Name ";

namespace {

QString stringLiteral(QString text)
{
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

TUdfData::TUdfData(TCustomObjs* owner) : TDbObj(owner), ReturnValue(new TFldData(owner))
{
    KindCode = kind::Function;
    ReturnValue->OwnerObject = this;
}

TFldData* TUdfData::AddArgument()
{
    auto f = std::make_unique<TFldData>(Owner);
    f->OwnerObject = this;
    f->Position = static_cast<int>(Arguments.size());
    Arguments.push_back(std::move(f));
    return Arguments.back().get();
}

QString TUdfData::CreateText() const
{
    QString text = QStringLiteral("DECLARE EXTERNAL FUNCTION ") + FullName() + kCrLf;
    if (!Arguments.empty()) {
        QStringList args;
        for (const auto& a : Arguments)
            args << a->TypeDefinition();
        text += args.join(QStringLiteral(", ")) + kCrLf;
    }
    text += QStringLiteral("RETURNS ") + ReturnValue->TypeDefinition();
    if (FreeIt)
        text += QStringLiteral(" FREE_IT");
    return text + kCrLf + QStringLiteral("ENTRY_POINT ") + stringLiteral(EntryPoint) +
           QStringLiteral(" MODULE_NAME ") + stringLiteral(ModuleName);
}

void TUdfData::ReleaseDependants()
{
    TDbObj::ReleaseDependants();
    TCustomObjs* live = Owner ? Owner->TargetObjs() : nullptr;
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        TDependObj* r = UsedBy[i].get();
        auto* column = dynamic_cast<TFldData*>(r->LinkedObject);
        if (!column)
            continue;
        if (TViwData* view = live ? live->FindView(column->OwnerName) : nullptr)
            view->DropStep();
        if (column->IsComputed() && column->Created())
            column->DropStep();
        r->Pending = false;
    }
}

void TUdfData::AfterDrop()
{
    SetCreated(false);
    TCustomObjs* master = Owner ? Owner->MasterObjs() : nullptr;
    if (!master)
        return;
    for (std::size_t i = 0; i < UsedBy.size(); ++i) {
        auto* column = dynamic_cast<TFldData*>(UsedBy[i]->LinkedObject);
        if (!column)
            continue;
        if (TViwData* view = master->FindView(column->OwnerName); view && !view->Created())
            view->CreateStep();
        if (!column->IsComputed())
            continue;
        if (TTblData* table = master->FindTable(column->OwnerName))
            if (TFldData* same = table->FindField(column->Name); same && !same->Created())
                same->CreateStep();
    }
}

} // namespace comparer
